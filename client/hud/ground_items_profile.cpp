// The drop-clean profile behind the ground items' hide table: "DC\\active.txt" names the
// active profile, whose "DC.dat" holds one byte per item template. The drop-clean window
// edits both on disk; the list notices by their write times.
#include <cstring>
#include <string>
#include <vector>

#include "client/hud/ground_items.h"
#include "client/state/ground_items.h"
#include "platform/fs.h"
#include "platform/text_encoding.h"

namespace {

constexpr int kRecheckTicks = 64;
constexpr size_t kProfileNameMax = 127;

std::string s_folder;

std::string folder() { return s_folder.empty() ? plat::currentFolder() : s_folder; }
std::string activeFilePath() { return folder() + "\\DC\\active.txt"; }

// The profile's "DC.dat"; empty when the name cannot stand as one folder inside "DC".
std::string profileFilePath(const char* name) {
    // not built yet: the drop-clean window's name rule (checkProfileName, drop-clean
    // profiles) before the name is used; the join below already keeps it inside "DC".
    std::string profile, file;
    if (!plat::joinInside(folder() + "\\DC", name, profile)) return {};
    if (!plat::joinInside(profile, "DC.dat", file)) return {};
    return file;
}

// The first line of the file, without its end, at most 127 bytes cut on a character
// boundary.
void readProfileName(char out[128]) {
    std::strcpy(out, "Default");
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(activeFilePath(), bytes)) return;
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != '\r' && bytes[n] != '\n' && bytes[n] != 0) {
        const size_t step = plat::isLeadByte(bytes[n]) && n + 1 < bytes.size() ? 2 : 1;
        if (n + step > kProfileNameMax) break;
        n += step;
    }
    if (n == 0) return;
    std::memcpy(out, bytes.data(), n);
    out[n] = 0;
}

}  // namespace

void setGroundItemFolder(const char* f) { s_folder = f ? f : ""; }

void loadDropCleanProfile() {
    GroundItemList& l = s_groundItems;
    std::memset(l.hideTable, 0, sizeof l.hideTable);
    readProfileName(l.profileName);
    std::string file = profileFilePath(l.profileName);
    if (file.empty()) {
        std::strcpy(l.profileName, "Default");
        file = profileFilePath(l.profileName);
    }
    if (FILE* f = plat::openFile(file.c_str(), "rb")) {
        const size_t got = std::fread(l.hideTable, 1, sizeof l.hideTable, f);
        (void)got;  // a shorter file leaves the rest shown
        std::fclose(f);
    }
    l.activeFileTime = plat::fileWriteTime(activeFilePath());
    l.profileFileTime = plat::fileWriteTime(file);
}

void recheckDropCleanProfile() {
    GroundItemList& l = s_groundItems;
    if (l.recheckCounter < kRecheckTicks) {
        ++l.recheckCounter;
        return;
    }
    l.recheckCounter = 0;
    const int64_t active = plat::fileWriteTime(activeFilePath());
    if (active != 0 && active != l.activeFileTime) {
        loadDropCleanProfile();
        return;
    }
    const std::string file = profileFilePath(l.profileName);
    const int64_t profile = file.empty() ? 0 : plat::fileWriteTime(file);
    if (profile != 0 && profile != l.profileFileTime) loadDropCleanProfile();
}
