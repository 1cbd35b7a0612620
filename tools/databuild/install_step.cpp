// The files of the install folder: "version.ini" at the demo's first version (the published
// patches carry it further), "launcher.ini" naming the local login server (the client) and
// the patch server's port (the launcher), and a first
// "config.cfg" (windowed, the demo account remembered) when the folder has none yet, so a
// player's own settings are never replaced.
#include <cstring>
#include <filesystem>
#include <string>

#include "client/app/client_config.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "testkit/app_writers.h"
#include "testkit/launcher_app_fixture.h"
#include "testkit/patch_server.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

bool writeText(const std::string& path, const std::string& text) {
    return plat::writeFileAtomically(path, text.data(), text.size());
}

}  // namespace

bool buildInstallFiles(const BuildContext& ctx) {
    std::error_code error;
    std::filesystem::create_directories(ctx.gameFolder, error);
    const std::string version = "[Version]\r\nValue=" + std::to_string(kDemoFirstVersion) + "\r\n";
    if (!writeText(ctx.gameFolder + "/version.ini", version)) return false;
    // The homepage button opens the page published beside the patches.
    const std::string ini = testkit::launcherIni("127.0.0.1") + "Port=" + std::to_string(testkit::kDemoPatchPort) +
                            "\r\n[Launcher]\r\nHomepage=homepage.html\r\n";
    if (!writeText(ctx.gameFolder + "/launcher.ini", ini)) return false;
    const std::string config = ctx.gameFolder + "/config.cfg";
    if (plat::fileExists(config)) return true;
    ClientConfig c;
    c.magic = kConfigMagic;
    c.version = kConfigVersion;
    c.flags |= kConfigWindowed | kConfigRememberAccount;
    std::strncpy(c.account, "demo", sizeof c.account - 1);
    std::strncpy(c.lastServerName, "Dusk Vale", sizeof c.lastServerName - 1);
    const testkit::Bytes bytes = testkit::writeConfigFile(c);
    return plat::writeFileAtomically(config, bytes.data(), bytes.size());
}

bool registerDemoInstall(const std::string& gameFolder) {
    if (!plat::folderExists(gameFolder)) return false;
    testkit::registerInstallFolder(kInstallKey, gameFolder);
    std::string path;
    return plat::readString(plat::kRootCurrentUser, kInstallKey, "Path", path) && path == gameFolder;
}

}  // namespace databuild
