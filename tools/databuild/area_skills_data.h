#pragma once
// The demo set's effects that stand at a place (area_step.cpp): a growing frost ring, a
// warding aura, a stone wall and an ice stalagmite, drawn in code, and a skill of each
// appended to the skill file after the skills already there (found by name).
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoFrostRingSkill = "Frost Ring";        // 31, grows, plays, shrinks
constexpr const char* kDemoWardingAuraSkill = "Warding Aura";    // 46, loops until its time is up
constexpr const char* kDemoStoneWallSkill = "Stone Wall";        // 54, keyed by the server
constexpr const char* kDemoStalagmiteSkill = "Ice Stalagmite";   // 70, lifts its caster

// Appends the skills; the effect table must already hold the step's effects.
void appendAreaSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
