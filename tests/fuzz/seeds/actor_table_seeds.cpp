// Frames of each message the world controller applies to the actor table, among them the
// player's own records and a names batch with an unterminated name.
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// 0x11fb: u16 count, entries of u16 id, u16 grade and an 18-byte name.
testkit::Frame namesAndGrades() {
    testkit::Frame f(8 + 2 * 22, 0);
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    writeU16LE(f.data() + 2, 0x11fb);
    writeU16LE(f.data() + 6, 2);
    writeU16LE(f.data() + 8, 5);
    writeU16LE(f.data() + 10, 4);
    std::memcpy(f.data() + 12, "Rin", 4);
    writeU16LE(f.data() + 30, 2047);
    std::memset(f.data() + 34, 0x83, 18);
    return f;
}

// 0x113f: u16 id, u16 costume, u16 costume argument, u32 look word.
testkit::Frame lookChange() {
    testkit::Frame f(16, 0);
    writeU16LE(f.data(), 16);
    writeU16LE(f.data() + 2, 0x113f);
    writeU16LE(f.data() + 6, 5);
    writeU16LE(f.data() + 8, 2);
    writeU32LE(f.data() + 12, 0x0070F00F);
    return f;
}

}  // namespace

DV_FUZZ_SEEDS(actor_table) {
    using namespace testkit;
    CharacterActorRecord own;
    own.id = 1;
    own.flags = 0x4;
    std::strcpy(own.name, "Me");
    CharacterActorRecord other;
    other.id = 5;
    std::strcpy(other.name, "Rin");
    CreatureActorRecord creature;
    creature.id = 300;
    std::strcpy(creature.name, "Wolf");
    CompactCharacterRecord compactOwn;
    compactOwn.id = 1;
    CompactShortRecord compactShort;
    compactShort.id = 2047;

    out.push_back({"records", makeActorEntryList({other, own, creature})});
    out.push_back({"record", makeActorEntryMessage(own)});
    out.push_back({"compact", makeCompactRecordMessage(compactOwn)});
    out.push_back({"compact_list", makeCompactRecordList({compactOwn, compactShort})});
    out.push_back({"positions", makePositionBatch({{5, 64, 32}, {1, 0, 0}})});
    out.push_back({"positions_states", makePositionStateBatch({{5, 10, 20, {0x2, 0}}, {4000, 1, 1, {0, 0}}})});
    out.push_back({"placeholders", makePlaceholderBatch({{7, 1, 0xFFFF, 100, 200}, {1, 0, 0, 0, 0}})});
    out.push_back({"names", namesAndGrades()});
    out.push_back({"look", lookChange()});
}
