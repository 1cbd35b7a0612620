#pragma once
// What the steps that add effects and skills to the demo set share: writing a file of the
// game folder, reading back the effect table an earlier step wrote, finding an effect by its
// file, appending drawn effects (with the header slots that name them), and the ids the
// fighting skills keep.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "testkit/picture_writers.h"
#include "tools/databuild/combat_art.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Throws on failure, as the steps report through their exception.
void writeGameFile(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes);
std::unique_ptr<EffectDataFile> readEffectTable(const BuildContext& ctx);
uint16_t effectIndexOf(const EffectDataFile& table, const char* file);

// An effect drawn by code and the header slots that name it (none: the skills name it).
struct SlotArt {
    std::vector<int> slots;
    EffectArt art;
};
// The files written below "data/Effects" and appended to the table; the header values the
// earlier steps set stay.
void appendEffectArt(const BuildContext& ctx, const std::vector<SlotArt>& art);

// The fighting skills of the combat data keep their own ids; appended skills step over them.
bool isCombatSkillId(int id);

}  // namespace databuild
