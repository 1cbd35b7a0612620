#pragma once
// A demo skill whose tooltip shows each kind of line: costs, status lines, element damage,
// a required skill and its texts. It is appended last to the demo skill file, taking the id
// after the highest one there, and is found by name.
#include "testkit/data_writers.h"

namespace databuild {

constexpr const char* kDemoTooltipSkill = "Ember Edge";

void appendTooltipSkills(testkit::PackedSkillFile& file);

}  // namespace databuild
