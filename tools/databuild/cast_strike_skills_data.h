#pragma once
// The demo set's cast, projectile and strike effects (cast_strike_step.cpp): their pictures,
// and a skill of each family appended to the skill file after the skills already there (next
// free ids, found by name).
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

constexpr const char* kDemoRendingCutSkill = "Rending Cut";        // 72, a slash on the target
constexpr const char* kDemoSiphonSkill = "Siphon Channel";         // 51, the server sends its shots
constexpr const char* kDemoHailVolleySkill = "Hailstone Volley";   // 96, arc shots one by one
constexpr const char* kDemoChainSparkSkill = "Chain Spark";        // 94, then the chain shot (95)
constexpr const char* kDemoMoonBladeSkill = "Moon Blade";          // 28, out and back
constexpr const char* kDemoTripleSlashSkill = "Triple Slash";      // 2, three strikes
constexpr const char* kDemoRendFile = "strike_rend.sad";
constexpr const char* kDemoHailFile = "strike_hail.sad";
constexpr const char* kDemoSparkFile = "strike_spark.sad";
constexpr const char* kDemoBladeFile = "strike_blade.sad";
// The hailstone's arrival radius, which is also its largest step.
constexpr uint32_t kDemoHailRadius = 10;

// Appends the skills; the effect table must already hold the step's effects.
void appendCastStrikeSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
