/*
 * Hands a web address or folder to xdg-open, or to the program set by useDesktopOpener. Each
 * request is checked first; a headless run without a test opener then records it, and otherwise
 * the opener is looked up and started. Pages and folders share one record.
 */
#include <cstdlib>
#include <sstream>

#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/opener.h"
#include "platform/process.h"

namespace plat {

namespace {

std::vector<std::string> g_recorded;
std::string g_testOpener;

std::string findOpener() {
    if (!g_testOpener.empty()) return g_testOpener;
    const char* path = std::getenv("PATH");
    // Without PATH the two usual folders are searched; the first match wins.
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/xdg-open";
        if (fileExists(candidate)) return candidate;
    }
    return std::string();
}

}  // namespace

bool openWebPage(const std::string& address) {
    // The address is handed over as one argument, but an opener also takes file names and
    // other schemes: only web addresses go through.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
    // A test opener overrides headless mode: the request is then started and not recorded.
    if (headless() && g_testOpener.empty()) {
        g_recorded.push_back(address);
        return true;
    }
    const std::string opener = findOpener();
    return !opener.empty() && startProgram(opener, {address}, std::string());
}

bool openFolder(const std::string& folder) {
    // Checked before recording, so a missing folder is refused in headless runs too.
    if (!folderExists(folder)) return false;
    if (headless() && g_testOpener.empty()) {
        g_recorded.push_back(folder);
        return true;
    }
    const std::string opener = findOpener();
    return !opener.empty() && startProgram(opener, {folder}, std::string());
}

void useDesktopOpener(const std::string& program) { g_testOpener = program; }

const std::vector<std::string>& recordedWebPages() { return g_recorded; }
void clearRecordedWebPages() { g_recorded.clear(); }

}  // namespace plat
