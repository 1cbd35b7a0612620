// Frames of each actor-record message as the server sends them, with records of every kind.
#include <cstring>

#include "testkit/actor_record_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Works on its own copy of the record, so the caller has to assign the result back. strncpy fills
// what a shorter name leaves with zeros but never touches the array's last byte, so a name that
// fills the rest ends only if that byte was already zero.
template <class R>
R named(R r, const char* name) {
    std::strncpy(r.name, name, sizeof(r.name) - 1);
    return r;
}

}  // namespace

DV_FUZZ_SEEDS(actor_records) {
    using namespace testkit;
    CharacterActorRecord character;
    character.id = 12;
    character.hpRatio = 255;
    character.maxHp = 1000;
    character.job = 3;
    character.level = 40;
    character.x = 640;
    character.y = 320;
    character = named(character, "Wanderer");
    CreatureActorRecord creature;
    creature.id = 300;
    creature.hpRatio = 128;
    creature.maxHp = 5000;
    creature.jobAsSent = 140;
    creature = named(creature, "Wolf");
    ShortActorRecord brief;
    brief.type = 3;
    brief.id = 2047;
    brief.jobAsSent = 120;
    // Shift-JIS, two bytes a character; the second bytes, 0x41 and 0x43, are also ASCII A and C.
    brief = named(brief, "\x83\x41\x83\x43" /* アイ */);
    // The compact records repeat the ids of the full ones above: 12, 300 and 2047.
    CompactCharacterRecord compactCharacter;
    compactCharacter.id = 12;
    compactCharacter.job = 3;
    CompactCreatureRecord compactCreature;
    compactCreature.id = 300;
    compactCreature.dead = 1;
    CompactShortRecord compactShort;
    compactShort.id = 2047;

    out.push_back({"entry_list", makeActorEntryList({character, creature, brief})});
    out.push_back({"entry", makeActorEntryMessage(character)});
    out.push_back({"entry_short", makeActorEntryMessage(brief)});
    out.push_back({"compact", makeCompactRecordMessage(compactCreature)});
    out.push_back({"compact_list", makeCompactRecordList({compactCharacter, compactCreature, compactShort})});
    // 0xFFFF is the largest value 16 bits hold.
    out.push_back({"positions", makePositionBatch({{1, 64, 32}, {2047, 0xFFFF, 0}})});
    // 0x200000 is bit 21, beyond a 16-bit field; the second entry has both state words zero.
    out.push_back({"positions_states", makePositionStateBatch({{5, 10, 20, {0x2, 0x200000}}, {4000, 1, 1, {0, 0}}})});
    out.push_back({"placeholders", makePlaceholderBatch({{7, 1, 0xFFFF, 100, 200}})});
    out.push_back({"character_record", makeCharacterRecordMessage(character)});
    out.push_back({"creature_record", makeCreatureRecordMessage(creature, {true, std::string(18, 'x')})});
}
