#pragma once
// The demo set's heal, revival and skill-move data (skill_move_step.cpp): the effects the
// client shows for heals, revival and charges in their header slots, and three skills
// appended to the skill file after the skills already there, each taking the next free id,
// so they are found by name.
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoReviveHealSkill = "Dawn Mend";  // heals, and raises the dead
constexpr const char* kDemoLeapSkill = "Falcon Leap";
constexpr const char* kDemoChargeSkill = "Ram Charge";
constexpr const char* kDemoHealSparkleFile = "heal_sparkle.sad";
constexpr const char* kDemoHealSound = "heal_chime.wav";

// Appends the three skills; the effect table must already hold the step's effects.
void appendSkillMoveSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
