/*
 * Builds server field messages as byte frames for tests. makeFrame gets an opcode and a total
 * length, then the fields are written little-endian at fixed offsets from 6 upwards. Messages
 * ending in free text go through textFrame, which sizes the frame to the text, while the two
 * battle messages have fixed name fields filled by putText. Bytes no writer sets stay as makeFrame
 * left them. sampleFieldEventMessages runs the builders on chosen values and returns the frames in
 * one list.
 */
#include "testkit/field_event_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {
namespace {

// Copies at most `room` bytes and adds no terminator, so a text that fills its field ends without
// one.
void putText(Frame& f, size_t at, const std::string& text, size_t room) {
    std::memcpy(f.data() + at, text.data(), std::min(text.size(), room));
}

// A frame whose text runs from `at` to its end, with its terminator.
Frame textFrame(uint16_t opcode, size_t at, const std::string& text) {
    // The extra byte is the terminator's: "Bram" at 12 makes a frame of 12 + 4 + 1 = 17 bytes.
    Frame f = makeFrame(opcode, static_cast<uint16_t>(at + text.size() + 1));
    putText(f, at, text, text.size());
    return f;
}

}  // namespace

Frame makeChestEvent(uint16_t subCode, uint16_t chestId, uint16_t actorOrSlot, const std::string& text,
                     uint16_t opcode) {
    Frame f = textFrame(opcode, 12, text);
    writeU16LE(f.data() + 6, subCode);
    writeU16LE(f.data() + 8, chestId);
    writeU16LE(f.data() + 10, actorOrSlot);
    return f;
}

Frame makeMapObjectEvent(uint16_t objectSlot, uint16_t itemSlot, uint16_t subCode, const std::string& name) {
    // Bytes 10 and 11 lie between the item slot and the sub-code and are not set here.
    Frame f = textFrame(0x1248, 14, name);
    writeU16LE(f.data() + 6, objectSlot);
    writeU16LE(f.data() + 8, itemSlot);
    writeU16LE(f.data() + 12, subCode);
    return f;
}

Frame makeTrapEvent(uint16_t subCode, uint16_t value, const std::string& text, uint16_t opcode) {
    Frame f = textFrame(opcode, 12, text);
    writeU16LE(f.data() + 6, subCode);
    writeU16LE(f.data() + 8, value);
    return f;
}

Frame makeFieldControl(uint16_t subCode, int32_t a, int32_t b) {
    Frame f = makeFrame(0x125c, 16);
    writeU16LE(f.data() + 6, subCode);
    // The cast keeps the bit pattern of a negative number: INT32_MIN goes out as 0x80000000.
    writeU32LE(f.data() + 8, static_cast<uint32_t>(a));
    writeU32LE(f.data() + 12, static_cast<uint32_t>(b));
    return f;
}

// The masks keep an oversized value out of its neighbour's bits. Actor 1, actionPlusOne 3 and
// direction 5 give 1 + 0x3000 + 0xa0000 = 0xa3001.
uint32_t PoseEntryWriter::word() const {
    return (actor & 0xfffu) | (uint32_t{actionPlusOne} & 0x1f) << 12 | (uint32_t{direction} & 7) << 17 |
           (keepDirection ? 1u << 20 : 0u);
}

Frame makeActorPoseBatch(const std::vector<PoseEntryWriter>& entries, int announced) {
    Frame f = makeFrame(0x1260, static_cast<uint16_t>(8 + 8 * entries.size()));
    // Only the count field follows `announced`; the frame's length follows the real entries, so a
    // test can announce 400 and send one.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(entries.size())));
    for (size_t i = 0; i < entries.size(); ++i) {
        writeU32LE(f.data() + 8 + 8 * i, entries[i].word());
        writeU32LE(f.data() + 12 + 8 * i, entries[i].repeatWord);
    }
    return f;
}

Frame makeEventNotice(uint16_t subCode, uint16_t value) {
    Frame f = makeFrame(0x1280, 10);
    writeU16LE(f.data() + 6, subCode);
    writeU16LE(f.data() + 8, value);
    return f;
}

Frame makeBattleTeams(const std::string& teamA, const std::string& teamB, uint32_t scoreA, uint32_t scoreB,
                      uint32_t flag) {
    Frame f = makeFrame(0x126a, 88);
    // The names fill bytes 6-39 and 40-73; bytes 74 and 75 are not set, and the scores start at
    // 76.
    putText(f, 6, teamA, 34);
    putText(f, 40, teamB, 34);
    writeU32LE(f.data() + 76, scoreA);
    writeU32LE(f.data() + 80, scoreB);
    writeU32LE(f.data() + 84, flag);
    return f;
}

Frame makeBattleKill(uint16_t side, uint16_t value, uint16_t flag, uint32_t scoreA, uint32_t scoreB,
                     const std::string& killer, const std::string& victim) {
    Frame f = makeFrame(0x1269, 56);
    writeU16LE(f.data() + 6, side);
    writeU16LE(f.data() + 8, value);
    writeU16LE(f.data() + 10, flag);
    writeU32LE(f.data() + 12, scoreA);
    writeU32LE(f.data() + 16, scoreB);
    // The two 18-byte names end exactly at the frame's 56 bytes.
    putText(f, 20, killer, 18);
    putText(f, 38, victim, 18);
    return f;
}

Frame makeTimedNotice(uint32_t seconds) {
    Frame f = makeFrame(0x124a, 12);
    writeU32LE(f.data() + 8, seconds);
    return f;
}

std::vector<Frame> sampleFieldEventMessages() {
    std::vector<Frame> out;
    // 13 is the only odd code here, so it alone goes out as 0x1255.
    for (uint16_t code : {0, 4, 10, 13, 20, 34, 36})
        out.push_back(makeChestEvent(code, 7, code == 13 ? 3 : 1, "Bram", code & 1 ? 0x1255 : 0x1252));
    for (uint16_t code : {0, 1, 8, 13, 14, 16, 30, 33})
        out.push_back(makeMapObjectEvent(code == 33 ? 511 : 12, 3, code, "Bram"));
    for (uint16_t code : {0, 2, 3, 9, 14, 16}) out.push_back(makeTrapEvent(code, 12, "Wren", 0x1258));
    for (uint16_t code : {1, 2, 4, 7, 9, 11, 12}) out.push_back(makeFieldControl(code, code == 11 ? INT32_MIN : 90, 1));
    out.push_back(makeActorPoseBatch({{1, 3, 5, false, 0x8002}, {6, 0, 7, true, 0}, {0x800, 2, 1, false, 4}}));
    out.push_back(makeActorPoseBatch({{1, 1, 1, false, 1}}, 400));
    for (uint16_t code : {0, 4, 5, 7}) out.push_back(makeEventNotice(code, 3));
    // The 34 letters fill the first name field, leaving it no terminator.
    out.push_back(makeBattleTeams(std::string(34, 'A'), "Wolves", 3, 0xffffffffu, 0));
    out.push_back(makeBattleKill(1, 2, 0, 4, 5, std::string(18, 'K'), "Wren"));
    out.push_back(makeBattleKill(0xffff, 2, 1, 4, 5, "Bram", "Wren"));
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, so all three parts differ from zero.
    out.push_back(makeTimedNotice(3725));
    return out;
}

}  // namespace testkit
