// The demo costumes: "data/costume.dat", their bodies, parts and palettes (the templates that
// name them go into the demo item file with the others).
#include <cstdio>
#include <exception>

#include "testkit/costume_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

bool buildCostumes(const BuildContext& ctx) {
    try {
        testkit::writeDemoCostumes(ctx.gameFolder, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "costumes: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
