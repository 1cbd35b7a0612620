#pragma once
// A generated installation of the game for the uninstaller's tests: a sandbox whose home,
// XDG folders, temporary folder and key store all lie in one temp folder, an install
// folder with the game's files, the product's keys and its desktop entries; and a listing
// of a tree to compare before and after.
#include <map>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace testkit {

constexpr const char* kSandboxProductKey = "software\\Fenwick Softworks\\Dusk Vale";
constexpr const char* kSandboxUninstallKey = "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Dusk Vale";

class UninstallSandbox {
public:
    UninstallSandbox();
    ~UninstallSandbox();
    UninstallSandbox(const UninstallSandbox&) = delete;
    UninstallSandbox& operator=(const UninstallSandbox&) = delete;

    const std::string& root() const { return dir_.path(); }
    std::string path(const std::string& rel) const { return dir_.path() + "/" + rel; }
    std::string home() const { return path("home"); }
    std::string desktop() const { return path("home/Desktop"); }
    std::string programs() const { return path("home/.local/share/applications"); }
    std::string commonPrograms() const { return path("system/share/applications"); }

    // The game's files in folder (created): launcher, client, "version.ini", data below, a
    // read-only file and a read-only folder.
    void makeInstallFolder(const std::string& folder) const;
    // Keys of the product (Path = folder, Title = title) and the uninstall entry under the
    // current user, and the shortcuts "<title>.desktop" on the desktop and in both menus.
    void registerInstallation(const std::string& folder, const std::string& title = "DUSK VALE") const;
    // A file with text, its folders made.
    void write(const std::string& rel, const std::string& text) const { dir_.write(rel, text); }

private:
    TempDir dir_;
    std::map<std::string, std::string> savedEnv_;
    std::vector<std::string> unsetEnv_;
};

// Every entry below folder (relative path, then " dir", " file <size>" or " link -> target"),
// sorted; the folder itself first.
std::vector<std::string> listTree(const std::string& folder);
// A listing without the product's shortcuts and the key store, which a removal whose
// folder was refused still removes or changes.
std::vector<std::string> withoutShortcutsAndKeys(std::vector<std::string> listing);

}  // namespace testkit
