// The drop-clean profile behind the ground items' hide table: "DC\\active.txt" names the
// active profile, whose "DC.dat" holds one byte per item template. The drop-clean window
// edits both on disk; the list notices by their write times.
#include <cstring>
#include <string>

#include "client/hud/drop_clean_profiles.h"
#include "client/hud/ground_items.h"
#include "client/state/ground_items.h"
#include "platform/fs.h"

namespace {

constexpr int kRecheckTicks = 64;

// The write time of the profile's "DC.dat"; 0 when the name makes no path or there is no file.
int64_t profileWriteTime(const char* name) {
    std::string file;
    return profileFilePath(name, file) ? plat::fileWriteTime(file) : 0;
}

}  // namespace

void loadDropCleanProfile() {
    GroundItemList& l = s_groundItems;
    // A missing, empty or unusable name reads "Default"; a missing "DC.dat" hides nothing
    // and a short one leaves the rest shown.
    readActiveProfileName(l.profileName);
    readProfileFile(l.profileName, l.hideTable, static_cast<int>(sizeof l.hideTable));
    l.activeFileTime = plat::fileWriteTime(activeProfilePath());
    l.profileFileTime = profileWriteTime(l.profileName);
}

void recheckDropCleanProfile() {
    GroundItemList& l = s_groundItems;
    if (l.recheckCounter < kRecheckTicks) {
        ++l.recheckCounter;
        return;
    }
    l.recheckCounter = 0;
    const int64_t active = plat::fileWriteTime(activeProfilePath());
    if (active != 0 && active != l.activeFileTime) {
        loadDropCleanProfile();
        return;
    }
    const int64_t profile = profileWriteTime(l.profileName);
    if (profile != 0 && profile != l.profileFileTime) loadDropCleanProfile();
}
