// The files of the install folder: "version.ini", "launcher.ini" naming the local login
// server, and a first "config.cfg" (windowed, the demo account remembered) when the
// folder has none yet, so a player's own settings are never replaced.
#include <cstring>
#include <filesystem>
#include <string>

#include "client/app/client_config.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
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
    if (!writeText(ctx.gameFolder + "/version.ini", "[Version]\r\nValue=540\r\n")) return false;
    if (!writeText(ctx.gameFolder + "/launcher.ini", testkit::launcherIni("127.0.0.1"))) return false;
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

}  // namespace databuild
