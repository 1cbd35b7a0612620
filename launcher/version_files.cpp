/*
 * Keeps the installed data version and the progress of a multi-step update in two small ini files
 * in the install folder. Reads turn missing or unusable text into a caller's fallback or 0, and
 * writes first clear the read-only attribute, which would otherwise be able to block them. A
 * progress file that doesn't fit the installed version is removed as it is read, so it can't be
 * picked up by a later run.
 */
#include "launcher/version_files.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/profile_reader.h"
#include "platform/profile_writer.h"

namespace {

std::string inFolder(const std::string& folder, const char* name) {
    std::string base = folder;
    while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    return base + "\\" + name;
}

// A missing key and an empty value both give the fallback, as does text without leading digits.
// Trailing text is ignored: "12abc" reads as 12.
int readInt(const std::string& path, const char* section, const char* key, int fallback) {
    char text[32];
    if (plat::readProfileString(path, section, key, "", text, sizeof text) == 0) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return fallback;
    return static_cast<int>(value);
}

}  // namespace

int readInstalledVersion(const std::string& installFolder, int fallback) {
    return readInt(inFolder(installFolder, "version.ini"), "Version", "Value", fallback);
}

bool recordInstalledVersion(const std::string& installFolder, int version) {
    const std::string path = inFolder(installFolder, "version.ini");
    plat::setReadOnly(path, false);
    if (!plat::writeProfileString(path, "Version", "Value", std::to_string(version).c_str())) return false;
    // The fallback of -1 makes a value that can't be read back differ from a real version number.
    return readInt(path, "Version", "Value", -1) == version;
}

int readProgressFile(const std::string& installFolder, int currentVersion) {
    const std::string path = inFolder(installFolder, "patch_progress.ini");
    const int base = readInt(path, "Patch", "BaseVersion", 0);
    const int next = readInt(path, "Patch", "NextVersion", 0);
    // With version 5 installed, base 5 and next 7 resumes at 7, while next 6 or base 4 is refused
    // and the file deleted.
    if (base == currentVersion && next >= currentVersion + 2) return next;
    if (plat::fileExists(path)) {
        plat::setReadOnly(path, false);
        plat::removeFile(path);
    }
    return 0;
}

bool writeProgressFile(const std::string& installFolder, int baseVersion, int nextVersion) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, "[Patch]\r\nBaseVersion=%d\r\nNextVersion=%d\r\n", baseVersion,
                                nextVersion);
    const std::string path = inFolder(installFolder, "patch_progress.ini");
    plat::setReadOnly(path, false);
    return plat::writeFileAtomically(path, text, static_cast<size_t>(n));
}

void deleteProgressFile(const std::string& installFolder) {
    const std::string path = inFolder(installFolder, "patch_progress.ini");
    plat::setReadOnly(path, false);
    plat::removeFile(path);
    plat::removeFile(inFolder(installFolder, "patch_progress.tmp"));
}
