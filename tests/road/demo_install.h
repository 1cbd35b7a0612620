#pragma once
// The demo installation of the road, made by the data builder's own steps from the
// repository's sources: the client's data, the launcher's pictures, "version.ini" at the
// first demo version and "launcher.ini".
#include <string>

#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace roadtest {

inline bool buildDemoInstall(const std::string& folder, const std::string& sources = demoSourceFolder()) {
    const databuild::BuildContext ctx{folder, sources};
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (!steps[i].run(ctx)) return false;
    return count > 0;
}

}  // namespace roadtest
