#pragma once
// The demo set's range, movement and burst skills (range_burst_step.cpp): their drawn
// effects, and one skill of each family appended to the skill file after the skills already
// there (next free ids, found by name).
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoFanSkill = "Ember Fan";          // 26, four missiles
constexpr const char* kDemoMarkedBurstSkill = "Twin Mark";  // 12, hits on the second marked frame
constexpr const char* kDemoPounceSkill = "Pouncing Leap";     // 7, strikes where it lands
// The fan's missiles fly this far (the cast's value) and spread four at a time.
constexpr int kDemoFanMissiles = 4;

// Appends the skills; the effect table must already hold the step's effects.
void appendRangeBurstSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
