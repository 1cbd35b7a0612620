/*
 * Keeps the profiles as files on disk and the flag bytes of the profile in use in memory. A name
 * reaches a path through profileFilePath, which first runs checkProfileName and then joins it to
 * the folder, so reading, writing and listing share one gate. initProfiles settles which profile
 * is current but does not read its flags: loadProfileFlags has to follow with m_current. Edits
 * change m_flags in memory, and saveProfileFlags writes them under the name it is given, so
 * m_flags and that name must belong together.
 */
#include "client/hud/drop_clean_profiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

DropCleanProfiles s_dropCleanProfiles;

namespace {

constexpr const char* kDefaultFolder = "DC";
constexpr const char* kProfileFileName = "DC.dat";
constexpr int kMaxNameLength = kProfileNameSize - 1;
// Paths are built from this at the moment of the call. After a change the names already in m_names
// still describe the old folder until listProfiles runs again.
std::string s_folder = kDefaultFolder;

// Bytes from 0x80 up pass, so double-byte text is accepted as long as none of its bytes equals one
// of the listed signs.
bool isForbiddenByte(unsigned char c) {
    return c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

// The device names the file system keeps for itself, whatever follows their first dot.
bool isReservedDeviceName(const char* name) {
    char stem[8];
    int n = 0;
    for (; name[n] && name[n] != '.'; ++n) {
        // Five characters still fit the stem: "COM10" runs through and is let go below, while
        // "CONSOLE" leaves here.
        if (n == 5) return false;  // longer than any device name
        stem[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
    }
    stem[n] = '\0';
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : kDevices)
        if (std::strcmp(stem, d) == 0) return true;
    // Exactly four characters with a digit 1 to 9 count, so "COM1" and "lpt1.txt" are reserved and
    // "COM0" is not.
    if (n == 4 && (std::strncmp(stem, "COM", 3) == 0 || std::strncmp(stem, "LPT", 3) == 0))
        return stem[3] >= '1' && stem[3] <= '9';
    return false;
}

// The result serves as a byte size for memset, fread and file writes. A negative count becomes 0
// instead of a huge size, and 20000 becomes 16384.
int clampCount(int count) { return std::clamp(count, 0, kDropCleanFlagCapacity); }

// An empty result means the joined path was refused.
std::string profileFolder(const char* name) {
    std::string joined;
    return plat::joinInside(s_folder, name, joined) ? joined : std::string();
}

void copyName(char* out, const char* name) { copyTextDbcs(out, name, kProfileNameSize); }

bool writeLogged(const std::string& path, const void* data, size_t size) {
    if (plat::writeFileAtomically(path, data, size)) return true;
    writeLog("drop-clean: could not write %s", path.c_str());
    return false;
}

}  // namespace

int checkProfileName(const char* name, int* code) {
    // The tests run in order and the first refusal stands, since the later ones run while result
    // is still kProfileNameOk. Null counts as empty, and code may be null.
    int result = kProfileNameOk;
    const size_t length = name ? std::strlen(name) : 0;
    if (length == 0) {
        result = kProfileNameEmpty;
    } else if (length > static_cast<size_t>(kMaxNameLength)) {
        result = kProfileNameTooLong;
    } else {
        for (size_t i = 0; i < length && result == kProfileNameOk; ++i)
            if (isForbiddenByte(static_cast<unsigned char>(name[i]))) result = kProfileNameBadChars;
        // Windows drops dots and spaces at the end of a folder name, so "Raid." and "Raid " would
        // land in the folder of "Raid". The length is at least 1 here, which makes the last index
        // valid.
        const char first = name[0], last = name[length - 1];
        if (result == kProfileNameOk &&
            (first == ' ' || first == '\t' || last == ' ' || last == '\t' || last == '.' ||
             std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0))
            result = kProfileNameBadChars;
        if (result == kProfileNameOk && isReservedDeviceName(name)) result = kProfileNameReserved;
    }
    if (code) *code = result;
    return result == kProfileNameOk ? 1 : 0;
}

const std::string& dropCleanFolder() { return s_folder; }
void setDropCleanFolder(const std::string& folder) { s_folder = folder; }

std::string activeProfilePath() { return s_folder + "\\active.txt"; }

// out is written on success alone; after false it holds what it held before.
bool profileFilePath(const char* name, std::string& out) {
    int code = 0;
    if (!checkProfileName(name, &code)) return false;
    std::string folder = profileFolder(name);
    if (folder.empty()) return false;
    out = folder + "\\" + kProfileFileName;
    return true;
}

int readActiveProfileName(char out[kProfileNameSize]) {
    // Filled in first, so that each early return below leaves a usable name in out.
    std::strcpy(out, kDefaultProfileName);
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(activeProfilePath(), bytes)) return 0;
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != '\r' && bytes[length] != '\n' && bytes[length] != 0) ++length;
    // A name too long for a profile is no profile: it would only be cut into another name.
    if (length == 0 || length > static_cast<size_t>(kMaxNameLength)) return 0;
    char name[kProfileNameSize];
    // The length is at most 63 here, which leaves room for the terminator in the 64 bytes.
    std::memcpy(name, bytes.data(), length);
    name[length] = '\0';
    int code = 0;
    if (!checkProfileName(name, &code)) {
        writeLog("drop-clean: the active profile name in %s is not usable (%d)", activeProfilePath().c_str(), code);
        return 0;
    }
    std::strcpy(out, name);
    return 1;
}

int readProfileFile(const char* name, uint8_t* flags, int count) {
    count = clampCount(count);
    // Cleared before the file is opened, so a refused name or a missing file leaves zeros too.
    // With count 500 and a file of 300 bytes the result is 300, and flags 300 to 499 stay 0, which
    // means displayed.
    std::memset(flags, 0, count);
    std::string path;
    if (!profileFilePath(name, path)) return -1;
    FILE* f = plat::openFile(path.c_str(), "rb");
    if (!f) return -1;
    const size_t got = count > 0 ? std::fread(flags, 1, count, f) : 0;
    std::fclose(f);
    return static_cast<int>(got);
}

// The data file decides, not the folder: a folder without it is no profile, and its name is still
// free for a new one.
int DropCleanProfiles::profileExists(const char* name) const {
    std::string path;
    return profileFilePath(name, path) && plat::fileExists(path) ? 1 : 0;
}

int DropCleanProfiles::findProfile(const char* name) const {
    // The comparison is exact, so case matters. The index holds until the next listProfiles, which
    // refills and sorts the array.
    for (int i = 0; i < m_iProfileCount; ++i)
        if (std::strcmp(m_names[i], name) == 0) return i;
    return -1;
}

int DropCleanProfiles::checkNewProfileName(const char* name) const {
    int code = 0;
    if (!checkProfileName(name, &code)) return code;
    return profileExists(name) ? kProfileNameExists : kProfileNameOk;
}

void DropCleanProfiles::listProfiles() {
    m_iProfileCount = 0;
    std::vector<plat::DirEntry> entries;
    if (!plat::listFolder(s_folder + "\\*", entries)) return;
    for (const plat::DirEntry& e : entries) {
        // The cut comes before the sort, so with more than 100 folders the ones kept are the first
        // that the file system delivered, not the first by name.
        if (m_iProfileCount >= kProfileCapacity) break;
        if (!e.isFolder || e.name.empty() || e.name[0] == '.') continue;
        // A folder another program made may carry any name: only one that could have been
        // typed here becomes a profile.
        int code = 0;
        if (!checkProfileName(e.name.c_str(), &code) || !profileExists(e.name.c_str())) continue;
        copyName(m_names[m_iProfileCount++], e.name.c_str());
    }
    // Insertion sort in byte order: stable, and the list is at most 100 names.
    for (int i = 1; i < m_iProfileCount; ++i) {
        char held[kProfileNameSize];
        std::memcpy(held, m_names[i], kProfileNameSize);
        int j = i;
        // From "Default", "Raid", "Boss" the held "Boss" pushes the other two one place right and
        // lands at index 0.
        for (; j > 0 && std::strcmp(m_names[j - 1], held) > 0; --j) std::memcpy(m_names[j], m_names[j - 1], kProfileNameSize);
        std::memcpy(m_names[j], held, kProfileNameSize);
    }
}

int DropCleanProfiles::createEmptyProfileFile(const char* name, int count) {
    std::string path;
    if (!profileFilePath(name, path)) return 0;
    // The outer folder has to exist before the inner one, and both before the file. An existing
    // file is not looked for here: both callers check that first.
    plat::makeFolder(s_folder);
    plat::makeFolder(profileFolder(name));
    std::vector<uint8_t> zeros(clampCount(count), 0);
    return writeLogged(path, zeros.data(), zeros.size()) ? 1 : 0;
}

void DropCleanProfiles::initProfiles(int templateCount) {
    listProfiles();
    char name[kProfileNameSize];
    if (readActiveProfileName(name) && profileExists(name)) {
        copyName(m_current, name);
    } else {
        if (!profileExists(kDefaultProfileName)) createEmptyProfileFile(kDefaultProfileName, templateCount);
        setActiveProfile(kDefaultProfileName);
        // setActiveProfile sets m_current only when its file could be written. This copy gives the
        // session a current profile even when that failed.
        copyName(m_current, kDefaultProfileName);
    }
    // Listed again because the default profile may have been created just above.
    listProfiles();
}

int DropCleanProfiles::createProfile(const char* name, int templateCount) {
    if (checkNewProfileName(name) != kProfileNameOk) return 0;
    std::string target;
    profileFilePath(name, target);
    plat::makeFolder(s_folder);
    plat::makeFolder(profileFolder(name));
    // A new profile starts as a copy of the current one.
    std::string source;
    std::vector<uint8_t> bytes;
    int made = 0;
    if (m_current[0] && profileFilePath(m_current, source) && plat::readWholeFile(source, bytes)) {
        // The copy comes from the saved file, not from m_flags. A shorter file keeps its length,
        // since reading fills the rest with zeros.
        if (bytes.size() > static_cast<size_t>(kDropCleanFlagCapacity)) bytes.resize(kDropCleanFlagCapacity);
        made = writeLogged(target, bytes.data(), bytes.size()) ? 1 : 0;
    } else {
        made = createEmptyProfileFile(name, templateCount);
    }
    if (!made) return 0;
    // Made active after its file exists, so a failed write above leaves the old profile in use.
    // The caller still has to load the new profile's flags.
    setActiveProfile(name);
    listProfiles();
    return 1;
}

int DropCleanProfiles::setActiveProfile(const char* name) {
    int code = 0;
    if (!checkProfileName(name, &code)) return 0;
    plat::makeFolder(s_folder);
    // The file is written first: when that fails, m_current keeps the old name and the two still
    // agree.
    if (!writeLogged(activeProfilePath(), name, std::strlen(name))) return 0;
    copyName(m_current, name);
    return 1;
}

int DropCleanProfiles::loadProfileFlags(const char* name, int count) {
    m_iFlagCount = clampCount(count);
    // The whole array is cleared, not just count bytes, so nothing of the previous profile stays
    // behind. A profile that cannot be read therefore shows everything.
    std::memset(m_flags, 0, sizeof m_flags);
    const int got = readProfileFile(name, m_flags, m_iFlagCount);
    return got < 0 ? 0 : 1;
}

int DropCleanProfiles::saveProfileFlags(const char* name, int count) {
    count = clampCount(count);
    std::string path;
    // A count of 0, as with no templates loaded, is refused because it would replace the saved
    // flags with an empty file.
    if (!name || !*name || count == 0 || !profileFilePath(name, path)) return 0;
    plat::makeFolder(s_folder);
    plat::makeFolder(profileFolder(name));
    return writeLogged(path, m_flags, count) ? 1 : 0;
}

void resetDropCleanProfiles() {
    s_dropCleanProfiles.m_iProfileCount = 0;
    std::memset(s_dropCleanProfiles.m_names, 0, sizeof s_dropCleanProfiles.m_names);
    s_dropCleanProfiles.m_current[0] = '\0';
    s_dropCleanProfiles.m_iFlagCount = 0;
    std::memset(s_dropCleanProfiles.m_flags, 0, sizeof s_dropCleanProfiles.m_flags);
    s_folder = kDefaultFolder;
}
