#pragma once
// The demo set's multi-hit and charged attacks (multi_hit_step.cpp): the gathering orb drawn
// in code, and a skill of each type appended to the skill file after the skills already
// there, each taking the next free id, so they are found by name. Their shots fly on the
// homing step's missile.
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoPulseSkill = "Pulse Barrage";      // 45, a volley on every hit frame
constexpr const char* kDemoPhantomSkill = "Phantom Rush";     // 91, clones strike round the targets
constexpr const char* kDemoBurstSkill = "Counted Burst";      // 93, an entry split into its hits
constexpr const char* kDemoGliderSkill = "Gliding Wings";     // 27, pairs of shots from both sides
constexpr const char* kDemoOrbsSkill = "Gathering Orbs";      // 20, three orbs charged and fired
constexpr const char* kDemoRepeatSkill = "Repeating Bolts";   // 33, a bolt at each repeat
constexpr const char* kDemoFallingSkill = "Falling Star";     // 34, parts dropped from above
constexpr const char* kDemoRainSkill = "Marker Rain";         // 35, markers round the aim point
constexpr const char* kDemoChargeOrbFile = "charge_orb.sad";

// Appends the skills; the effect table must already hold the step's effects and the homing
// step's missile.
void appendMultiHitSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
