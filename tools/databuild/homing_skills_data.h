#pragma once
// The demo set's homing missiles (homing_step.cpp): their effects and sounds, and a skill of
// each homing type appended to the skill file after the skills already there, each taking
// the next free id, so they are found by name.
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoVolleySkill = "Ember Volley";           // 21, three missiles a row
constexpr const char* kDemoMirageVolleySkill = "Mirage Volley";    // 50, shows the flight only
constexpr const char* kDemoImpactBoltSkill = "Storm Bolt";         // 23, bursts where it lands
constexpr const char* kDemoAimedBoltSkill = "Hunter's Needle";     // 39
constexpr const char* kDemoSeekerSkill = "Seeker Bolt";            // 40, straight
constexpr const char* kDemoCurvedSeekerSkill = "Swerving Seeker";  // 40, curved
constexpr const char* kDemoHitSeriesSkill = "Needle Rain";         // 41, the hit series' bolts
constexpr const char* kDemoWispSkill = "Wisp Lantern";             // 102
constexpr const char* kDemoHomingMissileFile = "homing_missile.sad";
constexpr const char* kDemoHomingCastSound = "homing_cast.wav";
constexpr const char* kDemoHomingLaunchSound = "homing_launch.wav";
constexpr const char* kDemoHomingImpactSound = "homing_impact.wav";

// Appends the skills; the effect table must already hold the step's effects.
void appendHomingSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
