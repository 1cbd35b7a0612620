/*
 * Locates the game's registry key, copies its "Path" value into s_installPath, reads the data
 * version from below that path and then makes it the working folder. The results are left in
 * globals, and a failure ends in an error box. chooseRegistryKeys matters only when it runs before
 * readInstallFolder, which searches whatever keys s_registryKeys holds at that moment.
 */
#include "client/app/install_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/app/startup.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/profile_reader.h"

namespace {

constexpr RegistryKeys kDefaultKeys = {"software\\Fenwick Softworks\\Dusk Vale for Umber",
                                       "software\\Fenwick Softworks\\Dusk Vale"};
constexpr const char* kPortalKey = "software\\Fenwick Softworks\\Dusk Vale for japan tessera";
constexpr const char* kStartErrorCaption = "Dusk vale start Error!!";

// The first of the four places that exists: primary under the user, then the machine,
// then the fallback likewise. False when none does.
bool openGameKey(plat::KeyRoot& root, std::string& key) {
    const char* keys[] = {s_registryKeys.primary, s_registryKeys.fallback};
    for (const char* k : keys)
        for (plat::KeyRoot r : {plat::kRootCurrentUser, plat::kRootLocalMachine})
            if (plat::keyExists(r, k)) {
                root = r;
                key = k;
                return true;
            }
    return false;
}

}  // namespace

RegistryKeys s_registryKeys = kDefaultKeys;
char s_installPath[kInstallPathSize];

void chooseRegistryKeys() {
    // The marker path is relative, so this depends on the working folder that readInstallFolder
    // later changes. Filling both slots with the portal key means the ordinary keys are no longer
    // searched.
    if (plat::fileExists("data/japanTesSera.dat")) s_registryKeys = {kPortalKey, kPortalKey};
}

int readInstallFolder() {
    plat::KeyRoot root;
    std::string key;
    if (!openGameKey(root, key)) return showErrorMessage(kStartErrorCaption, "Can not find registry data!");
    std::string path;
    // The longest path accepted is 1023 characters, which leaves room for the terminator in the
    // 1024-byte buffer.
    if (!plat::readString(root, key, "Path", path) || path.empty() || path.size() >= sizeof s_installPath) {
        if (path.empty()) s_installPath[0] = '\0';
        return showErrorMessage(kStartErrorCaption, "Can not find registry data!");
    }
    std::snprintf(s_installPath, sizeof s_installPath, "%s", path.c_str());

    char version[32];
    char fallback[16];
    // The current s_clientVersion is passed as the default text, so a missing file or entry leaves
    // the number as it was.
    std::snprintf(fallback, sizeof fallback, "%d", s_clientVersion);
    plat::readProfileString(std::string(s_installPath) + "\\version.ini", "Version", "Value", fallback, version,
                            sizeof version);
    s_clientVersion = std::atoi(version);

    if (!plat::setCurrentFolder(s_installPath))
        return showErrorMessage(kStartErrorCaption, "Can not find dusk vale folder!");
    // From here on the install folder is the one every loader returns to, and the one the
    // log is written into.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::currentFolder().c_str());

    uint32_t devPc = 0;
    // This value is optional: without it s_isDevPC keeps its earlier setting and the call still
    // succeeds.
    if (plat::readNumber(root, key, "isDevPC", devPc)) s_isDevPC = static_cast<int>(devPc);
    return 1;
}

void resetInstallFolder() {
    s_registryKeys = kDefaultKeys;
    s_installPath[0] = '\0';
    s_isDevPC = 0;
}
