// Startgate: finds the installed game, brings it up to date and starts it.
#include <cstdio>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/timer.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_globals.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Legacy);
    // The older core checks the performance counter with its first timer, and the static
    // frame timer was built before the flavour was set: the check happens here, its box
    // before anything else when the counter does not work.
    cTIMER::counterFrequency();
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
