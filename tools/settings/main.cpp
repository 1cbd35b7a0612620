// Tunebench: the settings program of Dusk Vale.
#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "tools/settings/config_window.h"

int main() {
    setEngineFlavour(EngineFlavour::Settings);
    // The core's start-up makes the start folder (the folder it was started in, less a last
    // "debug" or "release") current; "config.cfg" lives there.
    initCore();
    RunConfigDialog(s_startDir);
    shutdownCore();
    return 0;
}
