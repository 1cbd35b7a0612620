#pragma once
// The demo skills whose status entries act on the hero: a buff, a debuff and a heal. They
// are appended to the demo skill file after the skills already in it, each taking the next
// free id, so they are found by name.
#include "testkit/data_writers.h"

namespace databuild {

constexpr const char* kDemoBuffSkill = "Stone Skin";
constexpr const char* kDemoDebuffSkill = "Sapping Curse";
constexpr const char* kDemoHealSkill = "Renewal";

void appendHeroStatusSkills(testkit::PackedSkillFile& file);

}  // namespace databuild
