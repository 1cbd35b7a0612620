#include "tools/uninstaller/removal.h"

#include <strings.h>

#include <cstdlib>
#include <vector>

#include "platform/native_paths.h"
#include "platform/shell_folders.h"
#include "tools/uninstaller/product_registry.h"

namespace {

std::string fold(const std::string& path) { return stripTrailingSeparators(plat::absoluteNativePath(path)); }

// Folders whose insides belong to the system: nothing below them is an installation to
// delete.
constexpr const char* kSystemTrees[] = {"/bin", "/boot", "/dev",  "/etc", "/lib", "/lib32", "/lib64",
                                        "/libx32", "/proc", "/sbin", "/sys", "/usr", "/run"};
// Variables naming folders that are never deleted, nor anything above them.
constexpr const char* kNeverDeleteVariables[] = {"HOME", "TMPDIR", "TMP", "TEMP", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* kNeverDeleteFolders[] = {"/tmp", "/var/tmp", "/var/lib", "/var/cache", "/var/log"};

bool sameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// a is b or a folder above b.
bool isAtOrAbove(const std::string& a, const std::string& b) {
    if (sameNoCase(a, b)) return true;
    return b.size() > a.size() && b[a.size()] == '/' && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool isInside(const std::string& path, const std::string& tree) {
    return path.size() > tree.size() && path[tree.size()] == '/' &&
           strncasecmp(path.c_str(), tree.c_str(), tree.size()) == 0;
}

std::vector<std::string> protectedFolders() {
    std::vector<std::string> out(std::begin(kNeverDeleteFolders), std::end(kNeverDeleteFolders));
    for (const char* v : kNeverDeleteVariables)
        if (const char* value = std::getenv(v); value && *value) out.push_back(value);
    for (const std::string& home : plat::homeFolders()) out.push_back(home);
    for (plat::ShellFolder f : {plat::ShellFolder::Desktop, plat::ShellFolder::CommonDesktop,
                                plat::ShellFolder::Programs, plat::ShellFolder::CommonPrograms}) {
        std::string p;
        if (plat::shellFolderPath(f, p)) out.push_back(p);
    }
    out.push_back(plat::keyStorePath());
    return out;
}

bool isUnsafeFolded(const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return true;
    // A folder right below the root is a system folder.
    if (path.find('/', 1) == std::string::npos) return true;
    for (const char* tree : kSystemTrees)
        if (isAtOrAbove(tree, path) || isInside(path, tree)) return true;
    for (const std::string& raw : protectedFolders()) {
        for (const std::string& p : {fold(raw), stripTrailingSeparators(plat::resolvedNativePath(raw))})
            if (!p.empty() && isAtOrAbove(path, p)) return true;
    }
    return false;
}

// The tail of a failure text: the system's error number and its text.
std::string errorPart(int error) { return " (error " + std::to_string(error) + ": " + plat::errorText(error) + ")"; }

std::string cannotDelete(const std::string& path, int error) {
    return "cannot delete " + path.substr(0, 2047) + errorPart(error);
}

// A shortcut file the installation made; message names it when it stays.
bool removeShortcutFile(const std::string& path, std::string& message) {
    const plat::EntryKind k = plat::entryKind(path);
    if (k != plat::EntryKind::File && k != plat::EntryKind::Link) return true;
    int error = 0;
    if (plat::removeFileRetry(path, error)) return true;
    message = cannotDelete(path, error);
    return false;
}

// The program-menu entry named like the title: a folder of entries or a single file.
bool removeMenuEntry(const std::string& path, std::string& message) {
    const plat::EntryKind k = plat::entryKind(path);
    if (k == plat::EntryKind::Missing) return true;
    if (k == plat::EntryKind::Folder) {
        plat::RemovalFailure failure;
        deleteTree(stripTrailingSeparators(plat::absoluteNativePath(path)), failure);
        if (!failure.none) message = cannotDelete(failure.path, failure.error);
        return failure.none;
    }
    return removeShortcutFile(path, message);
}

}  // namespace

std::string stripTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

int isUnsafePath(const std::string& path) {
    const std::string folded = fold(path);
    if (folded.empty() || isUnsafeFolded(folded)) return 1;
    // The folder as the system will act on it, links above it resolved.
    return isUnsafeFolded(stripTrailingSeparators(plat::resolvedNativePath(folded))) ? 1 : 0;
}

void deleteTree(const std::string& path, plat::RemovalFailure& failure) { plat::removeTreeNoFollow(path, failure); }

int removeShortcuts(const std::string& title, std::string* message) {
    std::string name = title.empty() ? kDefaultTitle : title;
    if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..") name = kDefaultTitle;
    int ok = 1;
    // A shortcut that stays behind is a failure too, the desktop's as well as the menus':
    // the player would be told the game is gone while its icon still starts nothing.
    const auto keep = [&](bool removed, const std::string& why) {
        if (removed) return;
        if (ok && message) *message = why;
        ok = 0;
    };
    for (plat::ShellFolder f : {plat::ShellFolder::Desktop, plat::ShellFolder::CommonDesktop,
                                plat::ShellFolder::Programs, plat::ShellFolder::CommonPrograms}) {
        std::string folder, why;
        if (!plat::shellFolderPath(f, folder)) continue;
        keep(removeShortcutFile(folder + "/" + name + plat::kShortcutExtension, why), why);
        if (f == plat::ShellFolder::Programs || f == plat::ShellFolder::CommonPrograms)
            keep(removeMenuEntry(folder + "/" + name, why), why);
    }
    return ok;
}

int deleteRegistryKeyAllViews(plat::KeyRoot root, const std::string& key) {
    // The key store has one view; what the system keeps in two is one key here.
    if (key.empty() || !plat::keyExists(root, key)) return 1;
    plat::deleteKey(root, key);
    return plat::keyExists(root, key) ? 0 : 1;
}

namespace {

// Why the folder must not be deleted, or empty when it may be (a missing folder may).
// folded gets the folder as it will be acted on.
std::string folderRefusal(const std::string& given, std::string& folded) {
    if (given.empty()) return "install folder is empty";
    std::string path = given;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    folded = fold(path);
    const std::string refused = "refusing to delete unsafe path: " + given;
    if (folded.empty() || isUnsafePath(folded)) return refused;
    const plat::EntryKind kind = plat::entryKind(folded);
    // Only a folder whose files show an installation of the game is deleted; a link is
    // removed as a link, whatever it points at.
    if (kind == plat::EntryKind::File || kind == plat::EntryKind::Other ||
        (kind == plat::EntryKind::Folder && !isInstallFolder(folded)))
        return refused;
    return std::string();
}

}  // namespace

int safeDeleteFolder(const std::string& given, std::string& message) {
    std::string path;
    message = folderRefusal(given, path);
    if (!message.empty()) return 0;
    int error = 0;
    const plat::EntryKind kind = plat::entryKind(path, &error);
    if (kind == plat::EntryKind::Missing) return 1;
    if (kind == plat::EntryKind::Unreadable) {
        message = "cannot access " + path + errorPart(error);
        return 0;
    }
    if (kind == plat::EntryKind::Link) {
        if (!plat::removeFileRetry(path, error)) {
            message = "cannot remove reparse point " + path + errorPart(error);
            return 0;
        }
        return 1;
    }
    plat::RemovalFailure failure;
    deleteTree(path, failure);
    if (failure.none && plat::entryKind(path) == plat::EntryKind::Missing) return 1;
    if (failure.none) failure.record(path, error);
    message = cannotDelete(failure.path, failure.error);
    return 0;
}

int removeEverything(const std::string& installFolder, const std::string& productKey,
                     const std::string& uninstallKey, const std::string& title, std::string& message) {
    message.clear();
    // Every step is tried whatever the others did; the message names the first refusal or
    // failure. Keys come from the command line or from files of the folder being removed:
    // a key outside the product is refused (and left alone), the rest still goes.
    int ok = removeShortcuts(title, &message);
    auto removeKey = [&](const std::string& key, bool allowed, plat::KeyRoot first, plat::KeyRoot second) {
        if (key.empty()) return;
        if (!allowed) {
            if (message.empty()) message = "refusing to delete registry key outside the product: " + key;
            ok = 0;
            return;
        }
        const int a = deleteRegistryKeyAllViews(first, key);
        const int b = deleteRegistryKeyAllViews(second, key);
        ok = ok && a && b;
    };
    removeKey(productKey, isProductKey(productKey), plat::kRootCurrentUser, plat::kRootLocalMachine);
    removeKey(uninstallKey, isUninstallEntryKey(uninstallKey), plat::kRootLocalMachine, plat::kRootCurrentUser);
    std::string folderMessage;
    if (!safeDeleteFolder(installFolder, folderMessage)) {
        message = folderMessage;
        return 0;
    }
    if (!ok) {
        if (message.empty()) message = "could not remove every registry key or shortcut";
        return 0;
    }
    return 1;
}
