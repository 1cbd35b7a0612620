#pragma once
// The demo skill table with the mini-pets' skills: "data/skill2.dat" in the raw form.
#include <string>

#include "testkit/data_writers.h"

namespace databuild {

// The file of the packed records given, as the packed loader would expand them, written raw
// with the demo pet skills and the pet set in their places. Empty (and `error` set) when the
// packed records do not load.
testkit::Bytes demoSkillFileWithPets(const testkit::PackedSkillFile& packed, std::string& error);

}  // namespace databuild
