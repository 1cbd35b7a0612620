// The prerequisite walk: a chain over two job pages, a skill that is both a direct and an
// indirect prerequisite, a cycle back to the explained skill, a prerequisite no slot holds,
// tiers out of order and unknown, and one skill held in two slots.
#include "testkit/skill_window_writers.h"
#include "tests/fuzz/seeds/seeds.h"

using testkit::WindowSkill;

DV_FUZZ_SEEDS(skill_prerequisites) {
    const std::vector<WindowSkill> chain = {
        {.id = 300, .tier = 1},
        {.id = 301, .tier = 2, .needs = {{300, 3}}},
        {.id = 302, .tier = 3, .needs = {{301, 5}, {300, 7}}},
        {.id = 303, .tier = 4, .needs = {{302, 2}, {399, 1}}},
    };
    out.push_back({"chain", testkit::buildSkillWalkInput({300, 301, 302, 303}, 3, chain)});
    const std::vector<WindowSkill> cycle = {
        {.id = 310, .tier = 2, .needs = {{311, 1}}},
        {.id = 311, .tier = 1, .needs = {{312, 2}}},
        {.id = 312, .tier = 9, .needs = {{310, 4}, {311, 3}}},
    };
    out.push_back({"cycle", testkit::buildSkillWalkInput({310, 311, 312, 312}, 0, cycle)});
    out.push_back({"explained_past_the_slots", testkit::buildSkillWalkInput({300}, 60, chain)});
}
