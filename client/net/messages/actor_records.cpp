/*
 * Decodes the actor records of server messages from their bit-packed wire form into plain structs.
 * Each record decoder checks the available bytes, fills a local record and copies it out only on
 * success; it returns the bytes consumed, or 0 when the record does not fit. decodeActorEntry and
 * decodeCompactActorRecord choose the decoder by the type in the first word. walkList uses the
 * returned lengths to step through counted lists, while readSingle handles messages with one
 * record. The functions taking a frame trust the length in its header, so the frame must really
 * hold that many bytes.
 */
#include "client/net/messages/actor_records.h"

#include <cstring>

#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint32_t kListStart = 8;    // u16 count at 6, entries from 8
constexpr uint32_t kSingleStart = 6;  // one record right after the header
// The fixed forms are the packed heads with the 18-byte name field after them.
static_assert(kCharacterEntryHead + kActorNameField == kCharacterActorRecordSize);
static_assert(kCreatureEntryHead + kActorNameField == kCreatureActorRecordSize);

// `count` (below 32) bits of the word from bit `first`.
constexpr uint32_t bits(uint32_t word, int first, int count) { return (word >> first) & ((1u << count) - 1u); }
// The result keeps 16 bits, so wider fields have to use bits() directly. For example, the word
// 0x02C00000 with first 21 and count 11 gives 22.
uint16_t bits16(uint32_t word, int first, int count) { return static_cast<uint16_t>(bits(word, first, count)); }

// Reads 4 * n bytes without a check; the caller must have made sure that they are there.
void readStatusWords(const uint8_t* p, uint32_t* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = readU32LE(p + 4 * i);
}

// Keeps at most 17 bytes of a name, never half of a double-byte character; a lead byte
// whose trail byte is missing goes too, so that no later walk pairs it with the terminator.
void keepName(char (&out)[kActorNameMax + 1], const uint8_t* text, uint32_t length) {
    const char* chars = reinterpret_cast<const char*>(text);
    const int kept = charBoundary(chars, static_cast<int>(length < kActorNameMax ? length : kActorNameMax));
    std::memcpy(out, chars, static_cast<size_t>(kept));
    // At most kActorNameMax bytes were kept and the array is one longer, so at least one zero ends
    // the name. Clearing the rest also leaves no stale bytes behind it.
    std::memset(out + kept, 0, sizeof(out) - static_cast<size_t>(kept));
}

// The name of a record: in its fixed field (terminated or not), or packed at its own
// length up to its terminator. Gives the bytes the name took (terminator included), or 0
// when a packed name has no terminator before `available` runs out.
uint32_t readName(char (&out)[kActorNameMax + 1], const uint8_t* p, uint32_t available, ActorNameForm form) {
    if (form == ActorNameForm::Fixed) {
        if (available < kActorNameField) return 0;
        const void* end = std::memchr(p, 0, kActorNameField);
        // A field without a terminator is passed at its full length, and keepName cuts it. The
        // whole field is consumed however short the name is.
        keepName(out, p, end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - p) : kActorNameField);
        return kActorNameField;
    }
    const void* end = std::memchr(p, 0, available);
    if (!end) return 0;
    const uint32_t length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - p);
    keepName(out, p, length);
    // The length on the wire counts, not the shortened copy: a name of 30 bytes is cut to 17 at
    // most but consumes 31, so the next entry is found in the right place. An empty name gives 1,
    // which keeps 0 free to mean failure.
    return length + 1;
}

}  // namespace

uint32_t decodeCharacterActorRecord(const uint8_t* p, uint32_t available, ActorNameForm form,
                                    CharacterActorRecord& out) {
    // The fields below are read without further checks and end at byte 46, so the head size has to
    // cover them.
    if (available < kCharacterEntryHead) return 0;
    CharacterActorRecord r;
    // The name follows the head but is read first, so a record with a broken name is given up
    // before any field is decoded.
    const uint32_t nameBytes = readName(r.name, p + kCharacterEntryHead, available - kCharacterEntryHead, form);
    if (nameBytes == 0) return 0;

    const uint32_t w0 = readU32LE(p);
    r.hpRatio = bits16(w0, 2, 8);
    r.maxHp = bits16(w0, 10, 16);
    r.side = bits16(w0, 26, 2);
    r.pose = bits16(w0, 28, 2);
    r.updateFlag = bits16(w0, 30, 1);
    // The flag bits lie scattered over the words and are gathered at fixed places in flags. The
    // compact character record uses the same places, so both forms can be tested alike.
    r.flags |= bits(w0, 31, 1) << 2;

    const uint32_t w4 = readU32LE(p + 4);
    r.weaponLook = bits16(w4, 0, 4);
    r.wornValue = bits16(w4, 4, 8);
    r.secondLook = bits16(w4, 12, 4);
    r.thirdLook = bits16(w4, 16, 2);
    r.wornSmallValue = bits16(w4, 18, 3);
    // Eleven bits limit an actor id to 0 through 2047.
    r.id = bits16(w4, 21, 11);

    const uint32_t w8 = readU32LE(p + 8);
    r.absorb = bits16(w8, 0, 14);
    r.job = bits16(w8, 14, 10);
    r.mount = bits16(w8, 24, 5);
    r.privilege = bits16(w8, 29, 3);

    const uint32_t w12 = readU32LE(p + 12);
    r.restDirection = bits16(w12, 0, 3);
    r.scale = bits16(w12, 3, 5);
    r.level = bits16(w12, 8, 14);
    r.wobbleKind = bits16(w12, 22, 4);
    r.creatureGuise = bits16(w12, 26, 1);
    r.flags |= bits(w12, 27, 1) << 5;
    r.auraKind = bits16(w12, 29, 3);

    const uint32_t w16 = readU32LE(p + 16);
    // Bit 0 of this word is not read; the guild id starts at bit 1.
    r.guildId = bits16(w16, 1, 12);
    r.badgeLeft = bits16(w16, 13, 5);
    r.badgeRight = bits16(w16, 18, 5);
    // Four neighbouring bits move together to flag bits 16 to 19: a wire value of 5 becomes
    // 0x50000.
    r.flags |= bits(w16, 23, 4) << 16;
    r.flags |= bits(w16, 27, 1) << 14;

    r.x = readU16LE(p + 20);
    r.y = readU16LE(p + 22);
    readStatusWords(p + 24, r.statusWords, 5);
    r.titleIcon = readU16LE(p + 44);
    // Only now does the caller's record change; on each earlier return it keeps its old contents.
    out = r;
    return kCharacterEntryHead + nameBytes;
}

uint32_t decodeCreatureActorRecord(const uint8_t* p, uint32_t available, ActorNameForm form,
                                   CreatureActorRecord& out) {
    if (available < kCreatureEntryHead) return 0;
    CreatureActorRecord r;
    uint32_t nameBytes = readName(r.name, p + kCreatureEntryHead, available - kCreatureEntryHead, form);
    if (nameBytes == 0) return 0;
    if (form == ActorNameForm::Packed) {
        // A packed creature has a tail after its name. Its bytes are not decoded but must be
        // consumed, or the next entry of a list would start inside them. The fixed form has no
        // such tail.
        nameBytes += kCreatureEntryTail;
        // The first check covered the head and readName covered the name; the tail needs its own
        // check.
        if (kCreatureEntryHead + nameBytes > available) return 0;
    }

    const uint32_t w0 = readU32LE(p);
    r.absorbShare = bits16(w0, 2, 10);
    r.level = bits16(w0, 12, 14);

    const uint32_t w4 = readU32LE(p + 4);
    r.scale = bits16(w4, 0, 8);
    r.side = bits16(w4, 8, 2);
    r.direction = bits16(w4, 10, 3);
    r.appearFlag = bits16(w4, 13, 1);
    r.id = bits16(w4, 14, 11);
    r.isSummon = bits16(w4, 25, 1);
    r.ridden = bits16(w4, 26, 1);

    const uint32_t w8 = readU32LE(p + 8);
    r.ownerId = bits16(w8, 0, 11);
    r.hpRatio = bits16(w8, 15, 8);

    // This value has 24 bits, so it goes through bits(); bits16 would lose the upper eight.
    r.maxHp = bits(readU32LE(p + 12), 0, 24);

    const uint16_t kind = readU16LE(p + 16);
    r.jobAsSent = bits16(kind, 0, 12);
    // The upper bits of the job word are flags, and bit 13 is not read. A word of 0x5064 gives job
    // 100 and, from bits 12 and 14, flags 0x20 and 0x80, together 0xA0.
    r.flags = (bits(kind, 12, 1) << 5) | (bits(kind, 14, 1) << 7) | (bits(kind, 15, 1) << 15);

    r.x = readU16LE(p + 18);
    r.y = readU16LE(p + 20);
    r.mapNpcSlot = readU16LE(p + 22);
    readStatusWords(p + 24, r.statusWords, 5);
    out = r;
    return kCreatureEntryHead + nameBytes;
}

// Short records take no name form: their name is always packed, so their length varies with it.
uint32_t decodeShortActorRecord(const uint8_t* p, uint32_t available, ShortActorRecord& out) {
    if (available < kShortEntryHead) return 0;
    ShortActorRecord r;
    const uint32_t nameBytes =
        readName(r.name, p + kShortEntryHead, available - kShortEntryHead, ActorNameForm::Packed);
    if (nameBytes == 0) return 0;

    const uint32_t w0 = readU32LE(p);
    r.type = bits16(w0, 0, 2);
    r.kind = bits16(w0, 2, 6);
    r.restDirection = bits16(w0, 8, 3);
    r.id = bits16(w0, 11, 11);
    r.side = bits16(w0, 22, 2);
    r.scale = bits16(w0, 24, 8);

    const uint16_t kind = readU16LE(p + 4);
    r.jobAsSent = bits16(kind, 0, 12);
    // Bits 12 and 13 go to flag bits 4 and 15, unlike in the creature's job word, so the two
    // expressions are not interchangeable.
    r.flags = (bits(kind, 12, 1) << 4) | (bits(kind, 13, 1) << 15);

    r.x = readU16LE(p + 6);
    r.y = readU16LE(p + 8);
    out = r;
    return kShortEntryHead + nameBytes;
}

// Carries no name, so its size is constant and one check covers all reads. The fields resemble
// those of the full character record but lie at other bit positions.
uint32_t decodeCompactCharacterRecord(const uint8_t* p, uint32_t available, CompactCharacterRecord& out) {
    if (available < kCompactActorRecordSize) return 0;
    CompactCharacterRecord r;
    const uint32_t w0 = readU32LE(p);
    r.restDirection = bits16(w0, 2, 3);
    r.weaponLook = bits16(w0, 5, 4);
    r.wornValue = bits16(w0, 9, 8);
    r.secondLook = bits16(w0, 17, 4);
    r.thirdLook = bits16(w0, 21, 2);
    r.wornSmallValue = bits16(w0, 23, 3);
    r.side = bits16(w0, 26, 2);
    r.creatureGuise = bits16(w0, 28, 1);
    r.flags = (bits(w0, 29, 1) << 2) | (bits(w0, 30, 1) << 5);

    const uint32_t w4 = readU32LE(p + 4);
    r.id = bits16(w4, 0, 11);
    r.scale = bits16(w4, 11, 5);
    r.privilege = bits16(w4, 16, 3);
    r.pose = bits16(w4, 19, 2);
    r.dead = bits16(w4, 21, 1);
    r.job = bits16(w4, 22, 10);

    const uint32_t w8 = readU32LE(p + 8);
    r.mount = bits16(w8, 0, 4);
    r.wobbleKind = bits16(w8, 4, 4);
    r.auraKind = bits16(w8, 8, 3);
    r.badgeLeft = bits16(w8, 11, 5);
    r.badgeRight = bits16(w8, 16, 5);
    // Lands on the same flag bits, 16 to 19 and 14, as in the full character record, although the
    // source bits differ.
    r.flags |= (bits(w8, 22, 4) << 16) | (bits(w8, 26, 1) << 14);

    r.x = readU16LE(p + 12);
    r.y = readU16LE(p + 14);
    readStatusWords(p + 16, r.statusWords, 5);
    r.titleIcon = readU16LE(p + 36);
    out = r;
    return kCompactActorRecordSize;
}

uint32_t decodeCompactCreatureRecord(const uint8_t* p, uint32_t available, CompactCreatureRecord& out) {
    // Creatures take the same fixed size as compact characters, though they use less of it: bytes
    // 12 to 15 and those from 36 on are not read.
    if (available < kCompactActorRecordSize) return 0;
    CompactCreatureRecord r;
    const uint32_t w0 = readU32LE(p);
    r.direction = bits16(w0, 2, 3);
    r.id = bits16(w0, 5, 11);
    r.scale = bits16(w0, 16, 8);
    r.side = bits16(w0, 24, 2);
    r.isSummon = bits16(w0, 27, 1);
    r.ridden = bits16(w0, 28, 1);
    r.dead = bits16(w0, 29, 1);

    const uint16_t kind = readU16LE(p + 4);
    r.jobAsSent = bits16(kind, 0, 12);
    r.flags = (bits(kind, 12, 1) << 5) | (bits(kind, 14, 1) << 7) | (bits(kind, 15, 1) << 15);

    r.x = readU16LE(p + 6);
    r.y = readU16LE(p + 8);
    r.mapNpcSlot = readU16LE(p + 10);
    readStatusWords(p + 16, r.statusWords, 5);
    out = r;
    return kCompactActorRecordSize;
}

// Here the job and the flags share the first word with the id, and kind, side and scale fill the
// second. The flags still end at bits 4 and 15, as in the named short record.
uint32_t decodeCompactShortRecord(const uint8_t* p, uint32_t available, CompactShortRecord& out) {
    if (available < kCompactShortRecordSize) return 0;
    CompactShortRecord r;
    const uint32_t w0 = readU32LE(p);
    r.type = bits16(w0, 0, 2);
    r.id = bits16(w0, 2, 11);
    r.jobAsSent = bits16(w0, 13, 12);
    r.restDirection = bits16(w0, 25, 3);
    r.flags = (bits(w0, 28, 1) << 4) | (bits(w0, 29, 1) << 15);

    const uint16_t w4 = readU16LE(p + 4);
    r.kind = bits16(w4, 0, 6);
    r.side = bits16(w4, 6, 2);
    r.scale = bits16(w4, 8, 8);

    r.x = readU16LE(p + 6);
    r.y = readU16LE(p + 8);
    out = r;
    return kCompactShortRecordSize;
}

uint32_t decodeActorEntry(const uint8_t* p, uint32_t available, ActorEntry& out) {
    // The type is part of the first word, so four bytes must be there before a decoder can be
    // chosen; the decoder then checks its own full size.
    if (available < 4) return 0;
    switch (actorRecordType(readU32LE(p))) {
    case 0: {
        CharacterActorRecord r;
        const uint32_t n = decodeCharacterActorRecord(p, available, ActorNameForm::Packed, r);
        if (n) out = r;
        return n;
    }
    case 2: {
        CreatureActorRecord r;
        const uint32_t n = decodeCreatureActorRecord(p, available, ActorNameForm::Packed, r);
        if (n) out = r;
        return n;
    }
    // Every type other than 0 and 2 is read as a short record, which keeps the type in its own
    // field so that they can still be told apart.
    default: {
        ShortActorRecord r;
        const uint32_t n = decodeShortActorRecord(p, available, r);
        if (n) out = r;
        return n;
    }
    }
}

// Chooses by type as decodeActorEntry does, but for the forms without a name. The two layouts
// cannot be told apart from the bytes, so the caller must know which one its message carries.
uint32_t decodeCompactActorRecord(const uint8_t* p, uint32_t available, CompactActorRecord& out) {
    if (available < 4) return 0;
    switch (actorRecordType(readU32LE(p))) {
    case 0: {
        CompactCharacterRecord r;
        const uint32_t n = decodeCompactCharacterRecord(p, available, r);
        if (n) out = r;
        return n;
    }
    case 2: {
        CompactCreatureRecord r;
        const uint32_t n = decodeCompactCreatureRecord(p, available, r);
        if (n) out = r;
        return n;
    }
    default: {
        CompactShortRecord r;
        const uint32_t n = decodeCompactShortRecord(p, available, r);
        if (n) out = r;
        return n;
    }
    }
}

namespace {

// The bytes of the frame after `offset`, by the length in its header; 0 when the header
// claims less than that.
uint32_t bytesFrom(const uint8_t* frame, uint32_t offset) {
    const uint32_t length = packetLength(frame);
    // Avoids unsigned wrap: with a length of 4 and an offset of 6 the difference would be
    // 4294967294 rather than 0.
    return length > offset ? length - offset : 0;
}

// Walks a counted list (u16 count at 6, entries from 8) with a decoder that gives each
// entry's length, 0 when it does not lie whole inside the message. The list ends at the
// first entry that does not.
template <class Entry, class Decode>
DecodedList<Entry> walkList(const uint8_t* frame, const char* what, Decode decode) {
    DecodedList<Entry> list;
    if (packetLength(frame) < kListStart) {
        writeLog("%s 0x%04x: message of %u bytes has no entry count", what, packetOpcode(frame), packetLength(frame));
        // Without a count nothing can be read, so the whole frame is refused. A list that breaks
        // off later is not refused, and its complete entries are kept.
        refuseFrame();
        return list;
    }
    // Kept beside the entries so that a caller can see when fewer were decoded than announced.
    list.announced = readU16LE(frame + 6);
    const uint32_t length = packetLength(frame);
    uint32_t at = kListStart;
    while (list.entries.size() < list.announced) {
        Entry e{};
        // The subtraction cannot wrap, because a decoder never returns more than it was offered.
        // With 8-byte entries and a length of 40, four fit; a fifth is offered 0 bytes and returns
        // 0.
        const uint32_t n = decode(frame + at, length - at, e);
        if (n == 0) {
            writeLog("%s 0x%04x: entry %u of %u crosses the end of the message (%u bytes); the list ends there",
                     what, packetOpcode(frame), static_cast<unsigned>(list.entries.size()) + 1, list.announced,
                     length);
            // The length of a broken entry is unknown, so there is no place from which the walk
            // could go on.
            break;
        }
        list.entries.push_back(e);
        at += n;
    }
    return list;
}

// Reads one record that follows the header without a count. A failure is logged and gives an empty
// result but does not call refuseFrame, and bytes after the record are ignored.
template <class Entry, class Decode>
std::optional<Entry> readSingle(const uint8_t* frame, const char* what, Decode decode) {
    Entry e{};
    if (decode(frame + kSingleStart, bytesFrom(frame, kSingleStart), e)) return e;
    writeLog("%s 0x%04x: message of %u bytes does not hold its record", what, packetOpcode(frame), packetLength(frame));
    return std::nullopt;
}

// A fixed-size entry of a position batch.
template <uint32_t Size, class Entry, Entry (*Read)(const uint8_t*)>
uint32_t fixedEntry(const uint8_t* p, uint32_t available, Entry& out) {
    // The reader functions check nothing themselves, so Size must cover every byte that Read
    // touches.
    if (available < Size) return 0;
    out = Read(p);
    return Size;
}

PositionEntry readPosition(const uint8_t* p) {
    PositionEntry e;
    // Only the low eleven bits are the id; the upper five, and bytes 2 and 3, are left out.
    e.id = bits16(readU16LE(p), 0, 11);
    e.x = readU16LE(p + 4);
    e.y = readU16LE(p + 6);
    return e;
}

// The coordinates start at byte 2, two bytes earlier than in a plain position. The two status
// words end at byte 16, so the entry size must reach that far.
PositionStateEntry readPositionState(const uint8_t* p) {
    PositionStateEntry e;
    e.id = readU16LE(p);
    e.x = readU16LE(p + 2);
    e.y = readU16LE(p + 4);
    readStatusWords(p + 8, e.statusWords, 2);
    return e;
}

PlaceholderEntry readPlaceholder(const uint8_t* p) {
    PlaceholderEntry e;
    const uint16_t w = readU16LE(p);
    e.id = bits16(w, 0, 11);
    // The side sits just above the id in the same word: 0x0816 gives id 22 and side 1.
    e.side = bits16(w, 11, 2);
    e.mapNpcSlot = readU16LE(p + 2);
    e.x = readU16LE(p + 4);
    e.y = readU16LE(p + 6);
    return e;
}

}  // namespace

// Entries vary in length with their names, so the place of one is known only after those before it
// are decoded.
DecodedList<ActorEntry> decodeActorEntryList(const uint8_t* frame) {
    return walkList<ActorEntry>(frame, "actor entries", decodeActorEntry);
}

// Uses the same entry decoder as the list, but from byte 6 instead of 8, as there is no count.
std::optional<ActorEntry> decodeActorEntryMessage(const uint8_t* frame) {
    return readSingle<ActorEntry>(frame, "actor entry", decodeActorEntry);
}

std::optional<CompactActorRecord> decodeCompactRecordMessage(const uint8_t* frame) {
    return readSingle<CompactActorRecord>(frame, "compact actor record", decodeCompactActorRecord);
}

DecodedList<CompactActorRecord> decodeCompactRecordList(const uint8_t* frame) {
    return walkList<CompactActorRecord>(frame, "compact actor records", decodeCompactActorRecord);
}

DecodedList<PositionEntry> decodePositionBatch(const uint8_t* frame) {
    return walkList<PositionEntry>(frame, "actor positions",
                                   fixedEntry<kPositionEntrySize, PositionEntry, readPosition>);
}

DecodedList<PositionStateEntry> decodePositionStateBatch(const uint8_t* frame) {
    return walkList<PositionStateEntry>(frame, "actor positions and states",
                                        fixedEntry<kPositionStateEntrySize, PositionStateEntry, readPositionState>);
}

// Placeholders have the size of plain positions but use bytes 2 and 3 for the map slot, so the
// right reader depends on the message.
DecodedList<PlaceholderEntry> decodePlaceholderBatch(const uint8_t* frame) {
    return walkList<PlaceholderEntry>(frame, "actor placeholders",
                                      fixedEntry<kPositionEntrySize, PlaceholderEntry, readPlaceholder>);
}
