#pragma once
// A game folder for the client tests on a real display: the demo data set, made by the
// dv_build_data program built beside the test programs, and the key store entry that names
// the folder as the installation.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/system_info.h"
#include "testkit/launcher_app_fixture.h"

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

}  // namespace x11test
