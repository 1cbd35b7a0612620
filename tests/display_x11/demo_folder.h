#pragma once
// A game folder for the client tests on a real display: the demo data set, made by the
// dv_build_data program built beside the test programs, and the key store entry that names
// the folder as the installation.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "client/app/startup.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/system_info.h"
#include "testkit/launcher_app_fixture.h"
#include "testkit/test_server.h"

namespace x11test {

// False when the builder is not built or failed; the test then skips.
inline bool buildDemoFolder(const std::string& folder) {
    const std::string exe = plat::nativePath(plat::executablePath());
    const std::string builder = exe.substr(0, exe.find_last_of('/')) + "/../dv_build_data";
    if (access(builder.c_str(), X_OK) != 0) return false;
    return std::system((builder + " " + folder + " > /dev/null").c_str()) == 0;
}

// In the client's process, before its start-up: the key store lives in the folder and
// names it as the install folder.
inline void registerInstallFolder(const std::string& folder) {
    plat::setKeyStorePath(folder + "/registry.txt");
    testkit::registerInstallFolder("software\\Fenwick Softworks\\Dusk Vale for Umber", folder);
}

// In the client's child process: on the display, in the folder, started as the launcher
// starts it. Ends the process with 100 when the folder cannot be entered and 101 when the
// start-up fails.
// extraArgs: more of the launcher's command line ("portal_duskvaleID004demo004demo").
inline void startClientOn(const std::string& display, const std::string& folder, const std::string& extraArgs = "") {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    if (chdir(folder.c_str()) != 0) _exit(100);
    registerInstallFolder(folder);
    char arg0[] = "DuskVale";
    char arg1[] = "--from-launcher";
    std::string extra = extraArgs;
    char* argv[] = {arg0, arg1, extra.empty() ? nullptr : extra.data(), nullptr};
    if (!clientStartup(extra.empty() ? 2 : 3, argv)) _exit(101);
}

// Serves the test server until the forked client ends; gives its exit code, or -1 when it
// did not exit normally.
inline int serveUntilExit(testkit::TestServer& server, pid_t client) {
    int status = 0;
    while (waitpid(client, &status, WNOHANG) == 0) server.poll(5);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace x11test
