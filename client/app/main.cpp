// Dusk Vale client entry point.
#include <cstdlib>

#include "client/app/command_line.h"
#include "client/app/launcher_handoff.h"
#include "client/app/startup.h"
#include "client/app/static_construction.h"
#include "engine/core/engine_flavour.h"
#include "platform/system_info.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Client);
    constructClientGlobals();
    {
        // Static, so that the two line buffers take no stack space.
        static char line[kCommandLineSize], upperTail[kCommandLineSize];
        joinCommandLine(argc, argv, line, upperTail);
        if (!startedByLauncher(line)) return startLauncherInstead(plat::executablePath().c_str());
    }
    // Unattended runs (the run script) close the window after this many frames.
    const char* frames = std::getenv("DV_CLOSE_AFTER_FRAMES");
    // An unset variable or one that does not start with a number gives 0.
    const int closeAfter = frames ? std::atoi(frames) : 0;
    const int started = clientStartup(argc, argv);
    if (started) runMessageLoop(closeAfter);
    else shutdownClient(0);
    const int exitCode = clientShutdown();
    destroyClientGlobals();
    // A failed startup answers 1, unless the launcher was handed control, which counts as an
    // ordinary end.
    return started || s_launcherHandedOver ? exitCode : 1;
}
