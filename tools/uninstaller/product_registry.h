#pragma once
// What Sweepaway removes: the product's key in the key store, the install folder it names,
// the title of its shortcuts and the uninstall entry.
#include <string>

#include "tools/uninstaller/uninstall_args.h"

constexpr const char* kDefaultProductKeys[] = {
    "software\\Fenwick Softworks\\Dusk Vale for Umber",
    "software\\Fenwick Softworks\\Dusk Vale(test) for Umber",
    "software\\Fenwick Softworks\\Dusk Vale",
    "software\\Fenwick Softworks\\Dusk Vale(test)",
};
constexpr const char* kDefaultUninstallKey = "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Dusk Vale";
constexpr const char* kDefaultTitle = "DUSK VALE";

struct ProductInfo {
    std::string productKey;
    std::string installFolder;
    std::string title = kDefaultTitle;
    std::string uninstallKey;
};

extern ProductInfo s_product;
void resetProduct();

// True when the folder holds a file that only an installation of the game has (the
// launcher, the client or "version.ini"), as a plain file and not a link.
bool isInstallFolder(const std::string& folder);
// The keys Sweepaway may delete: a key of the product below "software\Fenwick Softworks"
// whose name starts with "Dusk Vale", and one entry below the system's uninstall list.
bool isProductKey(const std::string& key);
bool isUninstallEntryKey(const std::string& key);

// The "uninstall.dat" to read: the one named on the command line, else the one in the
// start folder when the current folder has one; empty when none.
std::string uninstallDatPath(const UninstallOptions& options, const std::string& startFolder);
// Fills the product record from the options, "uninstall.dat" and the key store.
// firstFolder is the folder of the uninstaller that was started first, programFolder the
// folder of the running program.
void lookupProductRegistry(const UninstallOptions& options, const std::string& datPath,
                           const std::string& firstFolder, const std::string& programFolder, ProductInfo& out);
