#pragma once
// Writers of the actor records and of the messages that carry them, for the tests and the
// fuzz seeds. They pack each record from a layout table of their own (where each field's
// bits lie), not through the client's decoders, so a test that decodes what they wrote
// compares two independent readings of the layout. The same tables list the fields for
// tests that walk every field's bit edges.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/net/messages/actor_records.h"
#include "testkit/net_frames.h"

namespace testkit {

using Bytes = std::vector<uint8_t>;

// One field of a record: `bitCount` bits from `firstBit` of the little-endian word of
// `wordBytes` bytes at `offset`, held by the plain record's member that get and set reach.
template <class R>
struct RecordField {
    const char* name;
    uint32_t offset;
    uint32_t wordBytes;  // 2 or 4
    uint32_t firstBit;
    uint32_t bitCount;
    std::function<uint32_t(const R&)> get;
    std::function<void(R&, uint32_t)> set;
    // The record type bits: they choose the record, so they are not varied like a value.
    bool selector = false;

    uint32_t maxValue() const { return bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1u; }
};

// The layout of each record and batch entry, name and trailing bytes apart.
template <class R>
const std::vector<RecordField<R>>& recordLayout();

struct RecordWriteOptions {
    // Every bit and byte the layout does not name is set to 1 (decoders must not read them),
    // and so is every byte of a fixed name field after its terminator.
    bool fillGaps = false;
    // Bytes written as the name in place of the record's own (any length; a fixed field
    // takes at most 18 of them and no terminator when they fill it).
    std::optional<std::string> name;
};

Bytes writeCharacterActorRecord(const CharacterActorRecord& r, ActorNameForm form, const RecordWriteOptions& o = {});
Bytes writeCreatureActorRecord(const CreatureActorRecord& r, ActorNameForm form, const RecordWriteOptions& o = {});
Bytes writeShortActorRecord(const ShortActorRecord& r, const RecordWriteOptions& o = {});
Bytes writeCompactCharacterRecord(const CompactCharacterRecord& r, const RecordWriteOptions& o = {});
Bytes writeCompactCreatureRecord(const CompactCreatureRecord& r, const RecordWriteOptions& o = {});
Bytes writeCompactShortRecord(const CompactShortRecord& r, const RecordWriteOptions& o = {});
// A live, unhurt character (job 1, nothing worn shown, size 10) and creature (kind 210,
// size 100, no map NPC) for tests that need one standing at a point.
CharacterActorRecord sampleCharacterRecord(uint16_t id, const char* name, uint16_t x = 1000, uint16_t y = 1000);
CreatureActorRecord sampleCreatureRecord(uint16_t id, const char* name);
// An entry of the entry lists (names packed) and a compact record, by their kind.
Bytes writeActorEntry(const ActorEntry& e, const RecordWriteOptions& o = {});
Bytes writeCompactActorRecord(const CompactActorRecord& r, const RecordWriteOptions& o = {});
Bytes writePositionEntry(const PositionEntry& e, const RecordWriteOptions& o = {});
Bytes writePositionStateEntry(const PositionStateEntry& e, const RecordWriteOptions& o = {});
Bytes writePlaceholderEntry(const PlaceholderEntry& e, const RecordWriteOptions& o = {});

// A counted list: u16 count at 6 (the number of entries unless given), entries from 8.
Frame makeCountedList(uint16_t opcode, const std::vector<Bytes>& entries, std::optional<uint16_t> count = {});
// One record at `offset` of a message of its own.
Frame makeRecordMessage(uint16_t opcode, const Bytes& record, uint32_t offset = 6);

Frame makeActorEntryList(const std::vector<ActorEntry>& entries);                   // 0x1179
Frame makeActorEntryMessage(const ActorEntry& entry);                              // 0x123a
Frame makeCompactRecordMessage(const CompactActorRecord& record);                  // 0x114e
Frame makeCompactRecordList(const std::vector<CompactActorRecord>& records);       // 0x1215
Frame makePositionBatch(const std::vector<PositionEntry>& entries);                // 0x1177
Frame makePositionStateBatch(const std::vector<PositionStateEntry>& entries);      // 0x117b
Frame makePlaceholderBatch(const std::vector<PlaceholderEntry>& entries);          // 0x112a
// The full records in their fixed form at offset 8 of the add messages.
Frame makeCharacterRecordMessage(const CharacterActorRecord& r, const RecordWriteOptions& o = {});  // 0x1122
Frame makeCreatureRecordMessage(const CreatureActorRecord& r, const RecordWriteOptions& o = {});    // 0x112e

}  // namespace testkit
