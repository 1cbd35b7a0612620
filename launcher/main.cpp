// Startgate: finds the installed game, brings it up to date and starts it.
#include <cstdio>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_globals.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Legacy);
    // The core's start-up: the generator's seed, the start folder (less a last "debug" or
    // "release") made current, and "result.txt" there started afresh when that folder is the
    // program's own. The install folder holds the start folder until the page reads the
    // installation's own.
    initCore();
    std::snprintf(s_installFolder, sizeof s_installFolder, "%s", s_startDir);
    const int code = LauncherMain(argc, argv);
    shutdownCore();
    return code;
}
