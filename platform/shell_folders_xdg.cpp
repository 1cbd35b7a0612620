/*
 * Works out the shortcut folders from the XDG environment variables, with fixed places below the
 * home folder or /usr/local/share to fall back on. An empty string means "no such folder"
 * throughout: the helpers hand it up and shellFolderPath turns it into false. Nothing is cached,
 * so a changed environment shows at the next call.
 */
#include "platform/shell_folders.h"

#include <cstdlib>
#include <fstream>

namespace plat {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // A relative value counts as unset, so what the callers build on the result is absolute or
    // empty.
    return v && *v == '/' ? std::string(v) : std::string();
}

std::string homeFolder() { return env("HOME"); }

std::string configHome() {
    const std::string c = env("XDG_CONFIG_HOME");
    if (!c.empty()) return c;
    const std::string home = homeFolder();
    return home.empty() ? home : home + "/.config";
}

// XDG_DESKTOP_DIR from user-dirs.dirs ("$HOME/Desktop" form), else ~/Desktop.
std::string desktopFolder() {
    const std::string home = homeFolder();
    if (home.empty()) return home;
    const std::string dirs = configHome();
    std::ifstream f(dirs + "/user-dirs.dirs");
    std::string line;
    while (std::getline(f, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        // An empty line already fails the comparison, so back() is not reached on it.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string v = line.substr(key.size(), line.size() - key.size() - 1);
        // Six characters are matched but five dropped, which keeps the slash: "$HOME/Desk" with
        // home "/home/u" gives "/home/u/Desk".
        if (v.compare(0, 6, "$HOME/") == 0) return home + v.substr(5);
        if (!v.empty() && v[0] == '/') return v;
    }
    return home + "/Desktop";
}

std::string dataHome() {
    const std::string d = env("XDG_DATA_HOME");
    if (!d.empty()) return d;
    const std::string home = homeFolder();
    return home.empty() ? home : home + "/.local/share";
}

// The first folder of XDG_DATA_DIRS, where a system-wide installation adds its entries.
std::string sharedDataFolder() {
    const char* v = std::getenv("XDG_DATA_DIRS");
    std::string dirs = v && *v ? v : "/usr/local/share:/usr/share";
    // Without a colon find gives npos and the whole text is taken; a leading colon gives an empty
    // first entry, which falls back below.
    const std::string first = dirs.substr(0, dirs.find(':'));
    return !first.empty() && first[0] == '/' ? first : std::string("/usr/local/share");
}

}  // namespace

bool shellFolderPath(ShellFolder which, std::string& out) {
    switch (which) {
    case ShellFolder::Desktop: out = desktopFolder(); break;
    case ShellFolder::CommonDesktop: out.clear(); break;  // the system has no shared desktop
    case ShellFolder::Programs: out = dataHome().empty() ? "" : dataHome() + "/applications"; break;
    case ShellFolder::CommonPrograms: out = sharedDataFolder() + "/applications"; break;
    }
    return !out.empty();
}

}  // namespace plat
