// dv_build_data GAME_FOLDER [SOURCE_FOLDER]: writes the demo data set into GAME_FOLDER.
// dv_build_data --publish-patches FOLDER [SOURCE_FOLDER]: writes the demo patches that carry
// that installation to the newest version into FOLDER, the patch server's web folder.
// dv_build_data --register GAME_FOLDER: names GAME_FOLDER (an absolute path) as the
// installation in the user's key store, where the client and the launcher look for it.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/databuild/steps.h"

int main(int argc, char** argv) {
    const bool publish = argc > 1 && std::strcmp(argv[1], "--publish-patches") == 0;
    const bool enter = argc > 1 && std::strcmp(argv[1], "--register") == 0;
    const int first = publish || enter ? 2 : 1;
    if (argc <= first || (enter && argv[first][0] != '/')) {
        std::fprintf(stderr,
                     "usage: dv_build_data GAME_FOLDER [SOURCE_FOLDER]\n"
                     "       dv_build_data --publish-patches FOLDER [SOURCE_FOLDER]\n"
                     "       dv_build_data --register /ABSOLUTE/GAME_FOLDER\n");
        return 2;
    }
    if (enter) {
        if (!databuild::registerDemoInstall(argv[first])) {
            std::fprintf(stderr, "dv_build_data: cannot name %s as the installation\n", argv[first]);
            return 1;
        }
        std::printf("dv_build_data: %s is the installation\n", argv[first]);
        return 0;
    }
    const std::string sources = argc > first + 1 ? argv[first + 1] : std::string(DV_DATABUILD_SOURCES);
    if (publish) {
        if (!databuild::publishDemoPatches(argv[first], sources)) {
            std::fprintf(stderr, "dv_build_data: the patches could not be published\n");
            return 1;
        }
        std::printf("dv_build_data: patches %d-%d published in %s\n", databuild::kDemoFirstVersion + 1,
                    databuild::kDemoLatestVersion, argv[first]);
        return 0;
    }
    databuild::BuildContext ctx;
    ctx.gameFolder = argv[first];
    ctx.sourceFolder = sources;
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
