#pragma once
// The demo data set: each step writes the files of one kind into a game folder, with the
// same writers the tests use. A step reports what it could not write and returns false.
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

// The steps in the order they run; a later step may read what an earlier one wrote.
const StepEntry* buildSteps(int* count);

}  // namespace databuild
