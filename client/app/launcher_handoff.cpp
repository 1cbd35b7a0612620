#include "client/app/launcher_handoff.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/process.h"

namespace {

constexpr const char* kLauncherName = "Startgate";
constexpr const char* kReplacement = "Launcher.exe_";
constexpr const char* kLauncher = "Launcher.exe";
// A file that cannot be removed within this many tries is given up on; the rename below
// replaces it anyway.
constexpr int kRemoveTries = 1000;

std::vector<std::string> splitArguments(const char* text) {
    std::vector<std::string> args;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!current.empty()) args.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    if (!current.empty()) args.push_back(current);
    return args;
}

}  // namespace

int startedByLauncher(const char* commandLine) {
    return commandLine && std::strstr(commandLine, "--from-launcher") ? 1 : 0;
}

int startLauncherInstead(const char* executablePath) {
    std::string folder = executablePath ? executablePath : "";
    const size_t cut = folder.find_last_of('\\');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    const std::string launcher = folder + kLauncherName;
    if (plat::fileExists(launcher) && plat::startProgram(launcher, {}, folder)) return 0;
    plat::messageBox("Startgate.exe not found. Please reinstall.", "Dusk Vale", plat::kBoxIconStop);
    // Nothing runs after the client ends: whatever started it is told, as the player was.
    return 1;
}

int applyLauncherReplacement(const char* commandLine) {
    if (!plat::fileExists(kReplacement)) return kNoReplacement;
    if (plat::fileExists(kLauncher)) {
        for (int i = 0; i < kRemoveTries; ++i) {
            plat::setReadOnly(kLauncher, false);
            if (plat::removeFile(kLauncher)) break;
            plat::sleepMs(1);
        }
    }
    if (!plat::renameFile(kReplacement, kLauncher)) writeLog("can not put %s in place", kReplacement);
    const char* from = std::strstr(commandLine, "portal_duskvaleID");
    if (!from) from = std::strstr(commandLine, "duskvaleID");
    const std::vector<std::string> args = from ? splitArguments(from) : std::vector<std::string>{};
    if (!plat::startProgram(kLauncher, args, std::string())) {
        writeLog("can not start %s", kLauncher);
        // Nothing runs after the client ends: the player is told, and the exit says so.
        showErrorMessage("Dusk vale start Error!!", "Can not start %s!", kLauncher);
        return kLauncherNotStarted;
    }
    return kLauncherStarted;
}
