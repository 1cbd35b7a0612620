#pragma once
// The demo set's skill tree: skills that must wait for others (prerequisites), a passive
// that lengthens every skill's reach, and the skills the demo characters have learned. The
// data builder writes them into "data/skill2.dat"; the test server gives them to its
// characters; tests read the same table.
#include <cstdint>
#include <utility>
#include <vector>

namespace testkit {

struct DemoTreePrerequisite {
    uint16_t skill;
    uint16_t level;
};

struct DemoTreeSkill {
    uint16_t id;
    const char* name;
    uint16_t effectType;    // 0, 1, 21: may stand as the left ability; 92: passive
    uint16_t tier;          // the points a level costs
    uint16_t reach;         // the effect base the range is worked out from
    uint16_t passiveKey;    // of a passive: 4 adds to every skill's range
    int16_t passiveValue;   // of a passive: hundredths of a pixel at level 0, and per level
    DemoTreePrerequisite needs[2];  // skill 0xffff: none
    uint8_t targeting = 0;  // the record's byte at 64: 0x01 a foe, 0x08 a ground point, 0x10 oneself
};

// Ids far above the other demo skills, so that the builder's appended skills never meet them.
inline constexpr DemoTreeSkill kDemoSkillTree[] = {
    {200, "Ember Bolt", 0, 1, 160, 0, 0, {{0xffff, 0}, {0xffff, 0}}, 0x01},
    {201, "Flame Lance", 1, 2, 220, 0, 0, {{200, 3}, {0xffff, 0}}, 0x08},
    {202, "Cinder Sight", 92, 1, 0, 4, 1000, {{200, 2}, {0xffff, 0}}},
    {203, "Inferno", 21, 3, 300, 0, 0, {{201, 5}, {202, 1}}, 0x10},
};

// Skill record fields the tree sets (the rest are the table's defaults).
inline constexpr int kTreeTierAt = 54;
inline constexpr int kTreeCategoryAt = 1712;    // bits 11-16: 63 = always permitted
inline constexpr int kTreeReachAt = 1074;
inline constexpr int kTreePrerequisitesAt = 1308;
inline constexpr int kTreePassiveAt = 1524;     // key, then the value at level 0 and per level

// The skill slots every demo character starts with (level 1): the first of the tree and the
// passive, and, learned apart from the tree's order, Inferno (used on oneself) and Flame
// Lance (aimed at a ground point); the rest waits for their prerequisites.
constexpr int kDemoSelfUseSlot = 10, kDemoPointUseSlot = 11;
inline std::vector<std::pair<int, uint16_t>> demoLearnedSkills() {
    return {{0, 200}, {1, 202}, {kDemoSelfUseSlot, 203}, {kDemoPointUseSlot, 201},
            // the skill window's page skills (below)
            {2, 3100}, {3, 3101}, {4, 3102}, {5, 3103}};
}

// The skill window's pages: a chain of the first job's own skills and one of its paired
// job's, whose last skill also waits for the first job's chain, so that each page lists
// skills of its own and the requirement list walks across both pages. Two of them are active
// skills (use kind 1 and 2), which the window lets the player pin. Their ids lie far above
// the others', which the builder gives out in order.
struct DemoPageSkill {
    uint16_t id;
    const char* name;
    uint16_t job;         // the record's class requirement: the page that lists it
    uint16_t useKind;
    uint16_t effectType;
    uint16_t tier;
    uint16_t icon;        // an image of the skill icon set
    DemoTreePrerequisite needs[2];  // skill 0xffff: none
};
inline constexpr DemoPageSkill kDemoPageSkills[] = {
    {3100, "Hearth Ward", 0, 1, 0, 1, 2, {{200, 2}, {0xffff, 0}}},
    {3101, "Bulwark Cry", 0, 2, 0, 2, 3, {{3100, 3}, {202, 1}}},
    {3102, "Frost Needle", 1, 0, 0, 1, 4, {{0xffff, 0}, {0xffff, 0}}},
    {3103, "Glacier Crown", 1, 0, 1, 3, 5, {{3102, 4}, {3101, 2}}},
};
inline constexpr int kDemoPinnableSlot = 2;     // Hearth Ward
inline constexpr int kDemoOtherPageSlot = 5;    // Glacier Crown, of the paired job

}  // namespace testkit
