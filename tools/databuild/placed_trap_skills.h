#pragma once
// The demo set's placed traps (placed_trap_step.cpp, testkit/demo_placed_traps.h): their two
// skills, one lying flat and one standing, appended after the effect step made their effects.
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

// Appends the two trap skills with their fixed ids; the effect table must already hold the
// step's effects (a data set built without them gets no trap skills either).
void appendPlacedTrapSkills(const BuildContext& ctx, testkit::PackedSkillFile& file);

}  // namespace databuild
