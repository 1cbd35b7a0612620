// Startgate: finds the installed game, brings it up to date and starts it.
#include "engine/core/engine_flavour.h"
#include "launcher/launcher_app.h"

int main(int argc, char** argv) {
    setEngineFlavour(EngineFlavour::Legacy);
    return LauncherMain(argc, argv);
}
