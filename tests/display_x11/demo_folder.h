#pragma once
// A game folder for the client tests on a real display: the demo data set, made by the
// dv_build_data program built beside the test programs (once per build and copied), and the
// key store entry that names the folder as the installation.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "client/app/startup.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/system_info.h"
#include "testkit/launcher_app_fixture.h"
#include "testkit/test_server.h"
#include "tests/tools/databuild/source_folder.h"

namespace x11test {

// What the demo data set is made from: the builder program and every source file it reads.
// A change to any of them (size or time) names another data set.
inline std::string demoDataKey(const std::string& builder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    auto mixFile = [&](const fs::path& path) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return;
        for (char c : path.string()) mix(static_cast<unsigned char>(c));
        mix(static_cast<uint64_t>(st.st_size));
        mix(static_cast<uint64_t>(st.st_mtim.tv_sec));
        mix(static_cast<uint64_t>(st.st_mtim.tv_nsec));
    };
    mixFile(builder);
    std::vector<fs::path> sources;
    for (fs::recursive_directory_iterator it(demoSourceFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) sources.push_back(it->path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) mixFile(path);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
    return text;
}

// Fills `folder` with the demo data set. The set is the same for every scene of one build,
// so it is made once (under a lock, since scenes run side by side) into a folder beside the
// test programs, and each scene gets a copy of its own that it may change freely. False when
// the builder is not built or failed; the test then skips.
inline bool buildDemoFolder(const std::string& folder) {
    const std::string exe = plat::nativePath(plat::executablePath());
    const std::string testsDir = exe.substr(0, exe.find_last_of('/'));
    const std::string builder = testsDir + "/../dv_build_data";
    if (access(builder.c_str(), X_OK) != 0) return false;
    const std::string made = testsDir + "/demo-data-" + demoDataKey(builder);
    const int lock = open((testsDir + "/demo-data.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0) return false;
    while (flock(lock, LOCK_EX) != 0)
        if (errno != EINTR) {
            close(lock);
            return false;
        }
    bool ready = access(made.c_str(), F_OK) == 0;
    if (!ready) {
        // Older sets go, so a developer's build folder keeps one; the new set appears whole
        // or not at all.
        const int cleared = std::system(("rm -rf '" + testsDir + "'/demo-data-*").c_str());
        (void)cleared;
        const std::string making = made + ".making";
        ready = std::system(("'" + builder + "' '" + making + "' > /dev/null").c_str()) == 0 &&
                rename(making.c_str(), made.c_str()) == 0;
    }
    close(lock);
    return ready && std::system(("cp -R '" + made + "/.' '" + folder + "'").c_str()) == 0;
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
