/*
 * Redirects the process's home, XDG and temporary folders and the key store into one temporary
 * tree, then fills it with a made-up installation for an uninstaller to remove. The constructor
 * saves the environment and the destructor puts it back, so everything under test has to run while
 * the sandbox lives. makeInstallFolder creates the files and registerInstallation the keys and
 * shortcuts; each can be called without the other. listTree turns a tree into sorted lines that
 * can be compared before and after.
 */
#include "testkit/uninstall_install.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/keystore.h"
#include "platform/text_encoding.h"

namespace testkit {

namespace {

// Each variable the constructor sets or clears has to be in this list; one left out would keep its
// sandbox value after the destructor ran.
constexpr const char* kVariables[] = {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                      "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMP", "TEMP"};

void makeFolders(const std::string& path) {
    // The search starts at 1 to pass over the leading slash of an absolute path. For "/a/b/c" the
    // loop makes "/a" and "/a/b", and the line after it makes the last folder. mkdir fails on a
    // folder that exists, which is harmless here, so its result is not looked at.
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) mkdir(path.substr(0, pos).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

void writeFile(const std::string& path, const std::string& text) {
    makeFolders(path.substr(0, path.rfind('/')));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

std::string desktopEntry(const std::string& folder, const std::string& title) {
    // The quotes keep a folder with blanks in its name together as one program path; the Path key
    // takes the rest of its line and needs none.
    return "[Desktop Entry]\nType=Application\nName=" + title + "\nExec=\"" + folder + "/Startgate\"\nPath=" + folder +
           "\n";
}

// Walks the tree depth first, adding a folder's own line before those of its entries. An empty rel
// stands for base itself, listed as "."; a path that does not exist adds nothing.
void listInto(const std::string& base, const std::string& rel, std::vector<std::string>& out) {
    const std::string full = rel.empty() ? base : base + "/" + rel;
    struct stat st;
    // lstat looks at a link itself and does not follow it, so a dangling link is still listed and
    // a link back to a parent folder cannot cause endless recursion.
    if (lstat(full.c_str(), &st) != 0) return;
    const std::string name = rel.empty() ? "." : rel;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        // readlink writes no terminator, so the string is built from the returned length; a
        // failure returns -1 and gives an empty target.
        const ssize_t n = readlink(full.c_str(), target, sizeof target - 1);
        out.push_back(name + " link -> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0));
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        out.push_back(name + " file " + std::to_string(st.st_size));
        return;
    }
    out.push_back(name + " dir");
    DIR* d = opendir(full.c_str());
    if (!d) return;
    // The names are collected and the handle closed before descending, so a deep tree holds no
    // more than one directory open at a time.
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
    for (const std::string& n : names) listInto(base, rel.empty() ? n : rel + "/" + n, out);
}

}  // namespace

UninstallSandbox::UninstallSandbox() {
    for (const char* v : kVariables) {
        // A variable that is set but empty is saved as empty; only one that is missing goes to
        // unsetEnv_. The value is copied, since the setenv calls below may invalidate the pointer.
        if (const char* value = std::getenv(v)) savedEnv_[v] = value;
        else unsetEnv_.push_back(v);
    }
    // As a member, dir_ was created before this body, so before TMPDIR is pointed into it.
    const std::string& r = dir_.path();
    for (const char* f : {"home/Desktop", "home/.config", "home/.local/share/applications", "system/share/applications",
                          "tmp", "home/.cache"})
        makeFolders(r + "/" + f);
    setenv("HOME", (r + "/home").c_str(), 1);
    setenv("TMPDIR", (r + "/tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (r + "/home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (r + "/home/.local/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (r + "/system/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (r + "/home/.cache").c_str(), 1);
    for (const char* v : {"XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMP", "TEMP"}) unsetenv(v);
    plat::setKeyStorePath(r + "/home/.config/duskvale/registry.txt");
}

UninstallSandbox::~UninstallSandbox() {
    for (const auto& [name, value] : savedEnv_) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : unsetEnv_) unsetenv(name.c_str());
    plat::setKeyStorePath(std::string());
    // The tree removal below cannot enter folders left without permissions.
    chmod(path("games").c_str(), 0755);
}

void UninstallSandbox::makeInstallFolder(const std::string& folder) const {
    makeFolders(folder);
    writeFile(folder + "/Startgate", "launcher");
    writeFile(folder + "/DuskVale", "client");
    writeFile(folder + "/version.ini", "[Version]\nVersion=12\n");
    // The length is known so that a listing can be checked: this file appears as
    // "data/interface/game/interface.sd file 300".
    writeFile(folder + "/data/interface/game/interface.sd", std::string(300, 'x'));
    writeFile(folder + "/data/sound/ding.wav", "RIFF");
    writeFile(folder + "/readonly.txt", "kept read-only");
    chmod((folder + "/readonly.txt").c_str(), 0444);
    writeFile(folder + "/locked/inner.txt", "inside a folder without write permission");
    // The inner file has to be written before the folder loses its write permission. Mode 0555
    // still lets the folder be listed and entered, but an ordinary user cannot delete inner.txt
    // until the mode is changed.
    chmod((folder + "/locked").c_str(), 0555);
}

void UninstallSandbox::registerInstallation(const std::string& folder, const std::string& title) const {
    // The store holds game text, as an installer writes it for the launcher and the client.
    const auto gameText = [](const std::string& utf8) { return plat::fromUtf8(utf8, plat::kCodePageJapanese); };
    plat::writeString(plat::kRootCurrentUser, kSandboxProductKey, "Path", gameText(folder));
    plat::writeString(plat::kRootCurrentUser, kSandboxProductKey, "Title", gameText(title));
    plat::writeString(plat::kRootCurrentUser, std::string(kSandboxProductKey) + "\\Patch", "Server", "patch.example");
    // Unlike Path and Title above, this value is stored as passed in, without conversion; for an
    // ASCII title the bytes are the same.
    plat::writeString(plat::kRootCurrentUser, kSandboxUninstallKey, "DisplayName", title);
    for (const std::string& f : {desktop(), programs(), commonPrograms()})
        writeFile(f + "/" + title + ".desktop", desktopEntry(folder, title));
}

std::vector<std::string> listTree(const std::string& folder) {
    std::vector<std::string> out;
    listInto(folder, "", out);
    // readdir promises no order, so sorting makes two listings comparable. The first line, ".",
    // keeps its place, and a missing folder gives an empty vector, for which the offset has to
    // stay 0.
    std::sort(out.begin() + (out.empty() ? 0 : 1), out.end());
    return out;
}

std::vector<std::string> withoutShortcutsAndKeys(std::vector<std::string> listing) {
    listing.erase(std::remove_if(listing.begin(), listing.end(),
                                 [](const std::string& e) {
                                     // Only shortcuts with the default title are matched, so a
                                     // listing made after registering another title keeps them.
                                     // The blank after "registry.txt" ends the name, so
                                     // "registry.txt.bak" stays in the listing.
                                     return e.find("DUSK VALE.desktop") != std::string::npos ||
                                            e.find("/registry.txt ") != std::string::npos;
                                 }),
                  listing.end());
    return listing;
}

}  // namespace testkit
