// Sweepaway: removes the installed game.
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "tools/uninstaller/uninstall_window.h"
#include "tools/uninstaller/uninstaller_app.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Legacy);
    // The core's start-up: the generator's seed, the start folder (less a last "debug" or
    // "release") made current, and "result.txt" there started afresh when that folder is the
    // program's own.
    initCore();
    useUninstallerErrorBox();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = UninstallerMain(args);
    shutdownCore();
    return code;
}
