#pragma once
// What the steps that add effects and skills to the demo set share: writing a file of the
// game folder, reading back the effect table an earlier step wrote, finding an effect by its
// file, appending effects (with the header slots that name them) while every other slot and
// the pool table stay as they were, and the ids the fighting skills keep.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/picture_writers.h"
#include "tools/databuild/combat_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Writes a file below the game folder, making its folders; throws when it cannot, as the
// steps report through their exception.
void writeGameFile(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes);
// Reads "data/effect_data.dat"; throws when it is missing or damaged.
std::unique_ptr<EffectDataFile> readEffectTable(const BuildContext& ctx);
uint16_t effectIndexOf(const EffectDataFile& table, const char* file);
// The index of a named effect; no name stands for "no sprite" (0xffff).
uint16_t effectIndexOr(const EffectDataFile& table, const char* file);
// A step whose effects a partial build (a test's) left out leaves its skills out too.
bool hasEffect(const EffectDataFile& table, const char* file);

class EffectTableEdit {
public:
    explicit EffectTableEdit(const BuildContext& ctx);
    // Writes "data/Effects/<name>", enters it as a whole animation and gives its index;
    // throws when the table is full.
    uint16_t add(const std::string& name, const testkit::Bytes& file);
    // Points a header slot (an even offset) at an effect.
    void setSlot(int slot, uint16_t effect) { slots_.push_back({slot, effect}); }
    // The new table: the added entries and slots, the rest of the header as it was.
    testkit::Bytes bytes() const;

private:
    const BuildContext& ctx_;
    std::unique_ptr<EffectDataFile> table_;
    std::vector<std::pair<std::string, uint16_t>> files_;
    std::vector<testkit::EffectSlotValue> slots_;
};

// An effect drawn by code and the header slots that name it (none: the skills name it).
struct SlotArt {
    std::vector<int> slots;
    EffectArt art;
};
// Adds the drawn effects and writes the table back.
void appendEffectArt(const BuildContext& ctx, const std::vector<SlotArt>& art);

// The fighting skills of the combat data keep their own ids; appended skills step over them.
bool isCombatSkillId(int id);
// The record of an appended demo skill: its defaults, the next id from *id on that is not a
// fighting skill's (*id then points past it), its type and name, usable by the player's side
// and counting on units that are not the player's own.
SkillRecord appendedSkillRecord(int* id, uint16_t type, const char* name);
// Earlier steps may have stepped over the fighting skills' ids, so the next free id follows
// the highest one in the file, not its record count.
int nextFreeSkillId(const testkit::PackedSkillFile& file);
// Names the sound a skill plays at one of its moments (cast, launch, ...).
void putSkillSound(SkillRecord& r, int kind, const char* name);

}  // namespace databuild
