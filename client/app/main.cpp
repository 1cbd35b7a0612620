// Dusk Vale client entry point.
#include <cstdlib>

#include "client/app/startup.h"

int main(int argc, char** argv) {
    // Unattended runs (the run script) close the window after this many frames.
    const char* frames = std::getenv("DV_CLOSE_AFTER_FRAMES");
    const int closeAfter = frames ? std::atoi(frames) : 0;
    const int started = clientStartup(argc, argv);
    if (started) runMessageLoop(closeAfter);
    else shutdownClient(0);
    const int exitCode = clientShutdown();
    return started ? exitCode : 1;
}
