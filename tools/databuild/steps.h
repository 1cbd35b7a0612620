#pragma once
// The demo data set: each step writes the files of one kind into a game folder, with the
// same writers the tests use. A step reports what it could not write and returns false.
#include <cstdint>
#include <string>

namespace databuild {

// Options common to every step.
struct BuildContext {
    std::string gameFolder;  // the folder the client runs in (its "data" folder is below it)
    std::string sourceFolder;  // the repository's tools/databuild/sources
};

using Step = bool (*)(const BuildContext&);

struct StepEntry {
    const char* name;
    Step run;
};

// The object images every demo map set has (the maps' instances and doors name them).
constexpr uint16_t kDemoGateImage = 0;   // a gate; its mask blocks its cell and the two beside it
constexpr uint16_t kDemoHouseImage = 1;  // a house, without a mask
// The key item that opens the warehouse gate of "[1]Oldharbor.rmd" (door object slot 0).
constexpr uint16_t kWarehouseKeyItem = 120;

// The steps in the order they run; a later step may read what an earlier one wrote.
const StepEntry* buildSteps(int* count);

}  // namespace databuild
