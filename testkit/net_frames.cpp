/*
 * Builds login and map-entry frames, plus the small byte helpers that tests use to compose, join
 * and cut messages. makeFrame lays down the length at offset 0 and the opcode at 2 over a zeroed
 * buffer, and the message builders fill in the body by offset. Fixed text fields go through one
 * helper that keeps them zero-terminated. Results are plain byte vectors returned by value, so a
 * caller can alter one without touching another.
 */
#include "testkit/net_frames.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Clears the field, then copies at most size - 1 bytes, so the last byte remains a terminator. The
// cut is by bytes, not characters: 16 letters and a double-byte character in an 18-byte field keep
// only that character's first byte. size must be at least 1.
void putText(Frame& f, size_t at, size_t size, const std::string& text) {
    std::memset(f.data() + at, 0, size);
    std::memcpy(f.data() + at, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

}  // namespace

// length counts the whole frame with its header and must be at least 4, since both header words
// are written regardless.
Frame makeFrame(uint16_t opcode, uint16_t length) {
    Frame f(length, 0);
    writeU16LE(f.data(), length);
    writeU16LE(f.data() + 2, opcode);
    return f;
}

// Works on its own copy, so the caller's frame stays whole. Rewriting the length makes the
// shortened frame agree with itself, leaving the body as the only thing too short; n must be at
// least 2.
Frame cutFrame(Frame f, size_t n) {
    f.resize(n);
    writeU16LE(f.data(), static_cast<uint16_t>(n));
    return f;
}

Frame wordsLE(std::initializer_list<uint16_t> values) {
    Frame out;
    for (uint16_t v : values) out.push_back(static_cast<uint8_t>(v)), out.push_back(static_cast<uint8_t>(v >> 8));
    return out;
}

// Joins bytes only: a length field at the start of a is not updated.
Frame joinFrames(Frame a, const Frame& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Unlike putText this may fill the whole field and leave no terminator: an 18-byte name takes all
// 18 bytes.
Frame withNameField(Frame head, const char* name, size_t field) {
    const size_t at = head.size();
    head.resize(at + field, 0);
    std::memcpy(head.data() + at, name, std::min(std::strlen(name), field));
    return head;
}

Frame commandBody(uint16_t code, std::initializer_list<uint16_t> args) {
    Frame out = wordsLE({code});
    int n = 0;
    for (uint16_t a : args) out = joinFrames(out, wordsLE({a})), ++n;
    // Pads to six arguments, so commandBody(5, {7}) is 14 bytes: 5, 7 and five zero words. More
    // than six arguments are kept and lengthen the body.
    for (; n < 6; ++n) out = joinFrames(out, wordsLE({0}));
    return out;
}

// Members keep their own headers and lie end to end from offset 12: sizes 10 and 8 give a 30-byte
// bundle with members at 12 and 22. The total must fit the 16-bit length.
Frame makeBundle(const std::vector<Frame>& members) {
    size_t total = 12;
    for (const Frame& m : members) total += m.size();
    Frame f = makeFrame(0x1128, static_cast<uint16_t>(total));
    writeU32LE(f.data() + 8, static_cast<uint32_t>(members.size()));
    size_t at = 12;
    for (const Frame& m : members) {
        std::memcpy(f.data() + at, m.data(), m.size());
        at += m.size();
    }
    return f;
}

Frame makeLoginResult(uint32_t result, uint32_t loginKey, uint16_t loginSeed, const std::string& notice) {
    Frame f = makeFrame(0x1101, 16 + 256);
    writeU32LE(f.data() + 6, result);
    writeU32LE(f.data() + 10, loginKey);
    writeU16LE(f.data() + 14, loginSeed);
    putText(f, 16, 256, notice);
    return f;
}

Frame makeServerList(uint16_t loginSeed, const std::vector<DemoServerRow>& rows) {
    Frame f = makeFrame(0x1102, static_cast<uint16_t>(10 + 38 * rows.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(rows.size()));
    writeU16LE(f.data() + 8, loginSeed);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t at = 10 + 38 * i;
        putText(f, at, 32, rows[i].name);
        writeU16LE(f.data() + at + 32, rows[i].status);
        writeU16LE(f.data() + at + 34, rows[i].orderKey);
        writeU16LE(f.data() + at + 36, rows[i].textIndex);
    }
    return f;
}

// The fields fill the 48 bytes exactly. The name keeps at most 17 bytes and the address 15, just
// enough for a dotted IPv4 address of full length.
std::vector<uint8_t> makeCharacterEntry(const DemoCharacter& c) {
    Frame e(48, 0);
    writeU16LE(e.data(), c.slot);
    putText(e, 2, 18, c.name);
    writeU16LE(e.data() + 20, c.shownValue);
    writeU16LE(e.data() + 22, c.level);
    for (int i = 0; i < 3; ++i) writeU16LE(e.data() + 24 + 2 * i, c.looks[i]);
    writeU16LE(e.data() + 30, c.lastMap);
    putText(e, 32, 16, c.serverAddress);
    return e;
}

Frame makeCharacterList(uint16_t loginSeed, const std::vector<DemoCharacter>& characters) {
    Frame f = makeFrame(0x1103, 8 + 48 * 6);
    writeU16LE(f.data() + 6, loginSeed);
    // The list has a fixed six places, so the frame is 296 bytes for any number of characters;
    // those past the sixth are left out. Place follows the vector's order, while the slot number
    // inside an entry comes from the character.
    for (int i = 0; i < 6; ++i) {
        uint8_t* e = f.data() + 8 + 48 * i;
        if (i < static_cast<int>(characters.size())) {
            const std::vector<uint8_t> entry = makeCharacterEntry(characters[i]);
            std::memcpy(e, entry.data(), 48);
        } else {
            std::memset(e, 0, 48);
            // Slot 0xFFFF marks an empty place; zero would read as slot 0.
            writeU16LE(e, 0xFFFF);
        }
    }
    return f;
}

Frame makeCharacterChosen(uint16_t loginSeed, uint16_t result) {
    Frame f = makeFrame(0x1109, 12);
    writeU16LE(f.data() + 8, loginSeed);
    writeU16LE(f.data() + 10, result);
    return f;
}

// Result comes before the seed here, the reverse of makeCharacterChosen.
Frame makeCharacterDeleted(uint16_t loginSeed, uint16_t result) {
    Frame f = makeFrame(0x1105, 10);
    writeU16LE(f.data() + 6, result);
    writeU16LE(f.data() + 8, loginSeed);
    return f;
}

Frame makeWelcome(const Welcome& w) {
    Frame f = makeFrame(0x1120, 181 + 34);
    writeU16LE(f.data() + 6, w.result);
    writeU32LE(f.data() + 8, w.packedClock);
    writeU16LE(f.data() + 12, w.mapIndex);
    writeU16LE(f.data() + 14, w.checkSeed);
    writeU16LE(f.data() + 16, w.sequenceStart);
    writeU32LE(f.data() + 20, w.worldValue);
    putText(f, 24, 64, w.mapText);
    // A row of any other size is left out and its 93 bytes stay zero, which keeps the hall name at
    // 181.
    if (w.keyRow.size() == 93) std::memcpy(f.data() + 88, w.keyRow.data(), 93);
    putText(f, 181, 34, w.guildHallName);
    return f;
}

Frame makeKeyRefresh(uint16_t keyNumber, const std::vector<uint8_t>& keyRow) {
    Frame f = makeFrame(0x129b, 8 + 93);
    writeU16LE(f.data() + 6, keyNumber);
    if (keyRow.size() == 93) std::memcpy(f.data() + 8, keyRow.data(), 93);
    return f;
}

Frame makeJoinResult(const Join& j) {
    Frame f = makeFrame(0x1121, j.skillBlock ? 200 : 180);
    writeU16LE(f.data() + 6, j.result);
    writeU16LE(f.data() + 8, j.actorIndex);
    writeU32LE(f.data() + 16, j.flags);
    writeU16LE(f.data() + 20, j.levelWord);
    writeU16LE(f.data() + 22, j.mapNumber);
    writeU16LE(f.data() + 24, j.mapCondition);
    writeU32LE(f.data() + 64, j.partyId);
    // Must follow the party id, whose high half it overwrites: party 0x00050007 with flags 1
    // leaves 07 00 01 00. Zero flags leave the id whole.
    if (j.joinFlags) writeU16LE(f.data() + 66, j.joinFlags);
    writeU16LE(f.data() + 76, j.statPercent);
    // Ten words with the values 1 to 10 fill bytes 180 to 199, which exist only in the longer
    // form.
    if (j.skillBlock)
        for (int i = 0; i < 10; ++i) writeU16LE(f.data() + 180 + 2 * i, static_cast<uint16_t>(i + 1));
    return f;
}

Frame makeLeaveOrder(const std::string& reason, uint16_t opcode) {
    Frame f = makeFrame(opcode, 6 + 128);
    putText(f, 6, 128, reason);
    return f;
}

Frame makeRelayServer(uint16_t relayId, const std::string& address) {
    Frame f = makeFrame(0x1270, static_cast<uint16_t>(8 + address.size() + 1));
    writeU16LE(f.data() + 6, relayId);
    std::memcpy(f.data() + 8, address.c_str(), address.size() + 1);
    return f;
}

// The same seed gives the same row, so both ends of a test can rebuild it. The arithmetic wraps at
// 32 bits, and bits 16 to 23 are used because the low bits of such a generator repeat quickly;
// seed 0 starts with byte 198.
std::vector<uint8_t> makeKeyRow(uint32_t seed) {
    std::vector<uint8_t> row(93);
    uint32_t s = seed * 2654435761u + 1;
    for (uint8_t& b : row) {
        s = s * 1103515245u + 12345u;
        b = static_cast<uint8_t>(s >> 16);
    }
    return row;
}

}  // namespace testkit
