/*
 * Works out what the uninstaller is to remove and gathers it in one ProductInfo: product key,
 * install folder, shortcut title and uninstall entry key. lookupProductRegistry fills the record,
 * with command-line options ahead of the key named in "uninstall.dat", the key store and the
 * built-in defaults. It filters the file's key through isProductKey and tests fallback folders
 * with isInstallFolder. The two key checks judge the text alone, after normalising it, and do not
 * ask the key store.
 */
#include "tools/uninstaller/product_registry.h"

#include <strings.h>

#include <vector>

#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/native_paths.h"
#include "platform/text_encoding.h"

ProductInfo s_product;

void resetProduct() { s_product = ProductInfo(); }

namespace {

// Key text as the key store compares it: '/' as '\', no trailing separator.
std::string normaliseKey(std::string key) {
    for (char& c : key)
        if (c == '/') c = '\\';
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

bool hasEmptyComponent(const std::string& key) {
    // Expects a normalised key, so a trailing separator is already gone and only a leading or
    // doubled one is left to find.
    return key.empty() || key[0] == '\\' || key.find("\\\\") != std::string::npos;
}

// A value counts only when it holds text. The store holds game text (code page 932), as
// the launcher and the client read it; the folder and the shortcut name are file-system
// names (UTF-8) here.
bool readText(plat::KeyRoot root, const std::string& key, const char* name, std::string& out) {
    std::string v;
    // On failure out keeps its value, which is how the default title survives a key without
    // "Title".
    if (!plat::readString(root, key, name, v) || v.empty()) return false;
    out = plat::toUtf8(v, plat::kCodePageJapanese);
    return true;
}

}  // namespace

bool isInstallFolder(const std::string& folder) {
    static const char* const kMarkers[] = {"Startgate.exe", "Dusk Vale.exe", "version.ini", "Startgate", "DuskVale"};
    if (folder.empty()) return false;
    for (const char* m : kMarkers)
        if (plat::entryKind(folder + "/" + m) == plat::EntryKind::File) return true;
    return false;
}

bool isProductKey(const std::string& raw) {
    const std::string key = normaliseKey(raw);
    const std::string parent = "software\\Fenwick Softworks\\";
    // The prefix ends in a separator that normalising strips from a bare parent key, so the parent
    // itself is refused.
    if (hasEmptyComponent(key) || !startsWithNoCase(key, parent)) return false;
    return startsWithNoCase(key.substr(parent.size()), "Dusk Vale");
}

bool isUninstallEntryKey(const std::string& raw) {
    const std::string key = normaliseKey(raw);
    const std::string parent = "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    if (hasEmptyComponent(key) || !startsWithNoCase(key, parent)) return false;
    const std::string name = key.substr(parent.size());
    // Exactly one name may follow the list: "Uninstall\Dusk Vale" passes, "Uninstall\Dusk
    // Vale\Sub" does not.
    return !name.empty() && name.find('\\') == std::string::npos;
}

std::string uninstallDatPath(const UninstallOptions& options, const std::string& startFolder) {
    if (!options.uninstallDat.empty()) return options.uninstallDat;
    if (plat::entryKind("uninstall.dat") == plat::EntryKind::File) return startFolder + "/uninstall.dat";
    return std::string();
}

void lookupProductRegistry(const UninstallOptions& options, const std::string& datPath,
                           const std::string& firstFolder, const std::string& programFolder, ProductInfo& out) {
    out = ProductInfo();
    std::string datKey;
    if (!datPath.empty()) {
        std::vector<uint8_t> file;
        // The file lies in the folder being removed; a key it names outside the product is
        // not taken.
        if (plat::readWholeFile(datPath, file) && readUninstallDatKey(file, datKey) && !isProductKey(datKey))
            datKey.clear();
    }
    // A key given as an option stands alone; the defaults are not tried when it does not exist.
    std::vector<std::string> candidates;
    if (!options.regKey.empty()) {
        candidates.push_back(options.regKey);
    } else {
        if (!datKey.empty()) candidates.push_back(datKey);
        for (const char* k : kDefaultProductKeys) candidates.push_back(k);
    }

    std::string path;
    bool found = false;
    for (const std::string& key : candidates) {
        // Both roots are tried before the next candidate, and the first existing key ends the
        // search even if it holds no "Path".
        for (plat::KeyRoot root : {plat::kRootCurrentUser, plat::kRootLocalMachine}) {
            if (!plat::keyExists(root, key)) continue;
            out.productKey = key;
            readText(root, key, "Path", path);
            readText(root, key, "Title", out.title);
            found = true;
            break;
        }
        if (found) break;
    }
    if (!found) out.productKey = !options.regKey.empty() ? options.regKey : !datKey.empty() ? datKey : kDefaultProductKeys[0];
    // The length test keeps a lone quote from counting as both ends; a bare pair of quotes becomes
    // empty and falls through to the folder tests below.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);

    // Only the two fallback folders must hold a marker file; if neither does, installFolder stays
    // empty.
    if (!options.target.empty()) out.installFolder = options.target;
    else if (!path.empty()) out.installFolder = path;
    else if (isInstallFolder(firstFolder)) out.installFolder = firstFolder;
    else if (isInstallFolder(programFolder)) out.installFolder = programFolder;

    out.uninstallKey = !options.uninstallKey.empty() ? options.uninstallKey : kDefaultUninstallKey;
}
