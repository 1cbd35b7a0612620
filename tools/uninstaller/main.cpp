// Sweepaway: removes the installed game.
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "tools/uninstaller/uninstall_window.h"
#include "tools/uninstaller/uninstaller_app.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Legacy);
    useUninstallerErrorBox();
    std::vector<std::string> args(argv + 1, argv + argc);
    return UninstallerMain(args);
}
