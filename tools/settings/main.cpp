// Tunebench: the settings program of Dusk Vale.
#include "engine/core/engine_flavour.h"
#include "platform/fs.h"
#include "platform/native_paths.h"
#include "tools/settings/config_window.h"

int main() {
    setEngineFlavour(EngineFlavour::Settings);
    // "config.cfg" lives in the folder the program was started in.
    RunConfigDialog(plat::absoluteNativePath("."));
    return 0;
}
