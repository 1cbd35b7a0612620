// dv_build_data GAME_FOLDER [SOURCE_FOLDER]: writes the demo data set into GAME_FOLDER.
#include <cstdio>
#include <string>

#include "tools/databuild/steps.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dv_build_data GAME_FOLDER [SOURCE_FOLDER]\n");
        return 2;
    }
    databuild::BuildContext ctx;
    ctx.gameFolder = argv[1];
    ctx.sourceFolder = argc > 2 ? argv[2] : std::string(DV_DATABUILD_SOURCES);
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i) {
        if (!steps[i].run(ctx)) {
            std::fprintf(stderr, "dv_build_data: step '%s' failed\n", steps[i].name);
            return 1;
        }
        std::printf("dv_build_data: %s\n", steps[i].name);
    }
    return 0;
}
