#pragma once
// The demo set's mini-pets: pet skills of the six elements and a pet set in the skill table,
// and the pets the demo hero keeps. The data builder writes the skills into
// "data/skill2.dat"; the test server gives the pets to its hero; tests read the same tables.
#include <cstdint>
#include <vector>

#include "testkit/mini_pet_writers.h"

namespace testkit {

struct DemoPetSkill {
    uint16_t id;
    const char* name;
    uint32_t owner;      // a pet kind 0..23, or an element 0..5 for all of its stages
    int skillClass;      // 3 stat, 6 keyed, 23 attack
    bool innate;
    bool setBoost;
    int16_t code, x, y;  // a stat skill's one status entry: (level x y + x) / 100
    int16_t firstValue, secondValue;
};

// Ids above the other demo skills and the skill tree, inside the 11 bits a pet word holds.
inline constexpr DemoPetSkill kDemoPetSkills[] = {
    {1900, "Ember Might", 0, 3, true, false, 59, 0, 200, 0, 0},     // Strength +2 a level
    {1901, "Tide Ward", 1, 3, true, false, 48, 100, 100, 0, 0},     // every resistance +1 +1 a level
    {1902, "Gale Step", 2, 3, true, false, 60, 0, 200, 0, 0},       // Agility +2 a level
    {1903, "Stone Heart", 3, 3, true, true, 67, 0, 500, 0, 0},      // maximum HP +5 a level
    {1904, "Radiant Mind", 4, 3, true, false, 63, 0, 200, 0, 0},    // Knowledge +2 a level
    {1905, "Shade Fang", 5, 23, true, false, 0, 0, 0, 50, 300},     // the pet's own bite
    {1906, "Salamander Fury", 6, 3, false, true, 245, 0, 100, 0, 0},  // attack +1 % a level
};
inline constexpr uint16_t kDemoEmberMight = 1900;
inline constexpr uint16_t kDemoSalamanderFury = 1906;

// Sixteen pets of the six spirits in the order fire, water, wind, earth, light, dark, the
// rest of any kind: every resistance +1.
inline constexpr uint16_t kDemoPetSetId = 1910;
inline constexpr const char* kDemoPetSetName = "Spirit Choir";
inline constexpr int16_t kDemoPetSetKinds[16] = {100, 101, 102, 103, 104, 105, -1, -1,
                                                 -1,  -1,  -1,  -1,  -1,  -1,  -1, -1};
inline constexpr int16_t kDemoPetSetType = 9, kDemoPetSetValue = 1;

// The records of the pet skills and the pet set as loaded images. The packed skill file
// cannot carry a skill's pet kind and class (bits 12-22 of the word at 1708), so the demo
// "data/skill2.dat" is written raw with these in their places.
std::vector<Bytes> demoPetSkillImages();

// The demo hero's pets: a salamander (kind 6, fire's second stage) trained mostly in fight,
// active first, and a water spirit, active second. The salamander's "Ember Might" at level
// 3 gives Strength (3 x 200) / 100 = +6.
inline std::vector<MiniPetFields> demoMiniPets() {
    MiniPetFields salamander;
    salamander.level = 24;
    salamander.kind = 6;
    salamander.value = 310;
    salamander.endYear = 30;
    salamander.endMonth = 6;
    salamander.endDay = 1;
    salamander.unspentPoints = 4;
    salamander.boost = true;
    salamander.tallies[0] = 85;
    salamander.tallies[1] = 10;
    salamander.tallies[2] = 5;
    salamander.name = "Cinder";
    salamander.skills = {{kDemoEmberMight, 3}, {kDemoSalamanderFury, 2}};
    MiniPetFields spirit;
    spirit.level = 8;
    spirit.kind = 1;
    spirit.value = 42;
    spirit.endYear = 30;
    spirit.endMonth = 6;
    spirit.endDay = 1;
    spirit.tallies[0] = 1;
    spirit.tallies[1] = 2;
    spirit.tallies[2] = 1;
    spirit.name = "Ripple";
    spirit.skills = {{1901, 1}};
    return {salamander, spirit};
}

}  // namespace testkit
