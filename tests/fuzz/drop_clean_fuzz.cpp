// Drives the keyed text reader and the drop-clean profile files with hostile bytes. The first
// byte picks the file: the keyed texts (every lookup must stay a terminated text within its
// field), "DC\\active.txt" (a name the reader gives back must be usable and its profile path
// must stay inside the DC folder) or a profile's "DC.dat" (a load reads at most the table,
// a save writes back exactly the count).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/hud/drop_clean_profiles.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/keyed_text.h"
#include "platform/fs.h"

namespace {

const std::string& scratchFolder() {
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/dv_fuzz_dropclean_" + std::to_string(getpid());
        plat::makeFolder(folder);
        setDropCleanFolder(folder + "/DC");
        plat::makeFolder(dropCleanFolder());
    }
    return folder;
}

void checkKeyedTexts(const uint8_t* data, size_t size) {
    s_dropCleanTexts.loadFromMemory(data, size);
    if (s_dropCleanTexts.m_iCount > kKeyedTextCapacity) std::abort();
    for (int i = 0; i < s_dropCleanTexts.m_iCount; ++i) {
        const KeyedTextEntry& e = s_dropCleanTexts.m_entries[i];
        if (!std::memchr(e.key, 0, sizeof e.key) || !std::memchr(e.value, 0, sizeof e.value) || !e.key[0]) std::abort();
        if (std::strcmp(findDropCleanText(e.key), "") == 0 && e.value[0]) {
            // The first entry of a key wins: an empty answer means an earlier empty entry.
            bool earlier = false;
            for (int j = 0; j < i && !earlier; ++j) earlier = std::strcmp(s_dropCleanTexts.m_entries[j].key, e.key) == 0;
            if (!earlier) std::abort();
        }
    }
    // The listing test reads every filter text; a name from the input takes it.
    std::string name(reinterpret_cast<const char*>(data), size > 80 ? 80 : size);
    name = name.c_str();
    (void)isListableItem(name.c_str());
    if (typeName(static_cast<int>(size % 100)).empty()) std::abort();
}

void checkActiveFile(const uint8_t* data, size_t size) {
    plat::writeFileAtomically(activeProfilePath(), data, size);
    char name[kProfileNameSize];
    const int named = readActiveProfileName(name);
    if (!std::memchr(name, 0, sizeof name)) std::abort();
    int code = 0;
    if (!checkProfileName(name, &code)) std::abort();
    std::string path;
    if (!profileFilePath(name, path)) std::abort();
    const std::string inside = dropCleanFolder() + "\\";
    if (path.compare(0, inside.size(), inside) != 0) std::abort();
    for (const std::string& part : plat::pathComponents(path.substr(inside.size())))
        if (part == "..") std::abort();
    if (!named && std::strcmp(name, kDefaultProfileName) != 0) std::abort();
}

void checkProfileFile(const uint8_t* data, size_t size) {
    const int count = size ? (data[0] * 97) % (kDropCleanFlagCapacity + 50) : 0;
    std::string path;
    profileFilePath("Fuzz", path);
    plat::makeFolder(dropCleanFolder() + "\\Fuzz");
    plat::writeFileAtomically(path, data, size);
    DropCleanProfiles& p = s_dropCleanProfiles;
    p.loadProfileFlags("Fuzz", count);
    if (p.m_iFlagCount < 0 || p.m_iFlagCount > kDropCleanFlagCapacity) std::abort();
    const size_t got = size < static_cast<size_t>(p.m_iFlagCount) ? size : static_cast<size_t>(p.m_iFlagCount);
    if (std::memcmp(p.m_flags, data, got) != 0) std::abort();
    for (int i = static_cast<int>(got); i < kDropCleanFlagCapacity; ++i)
        if (p.m_flags[i]) std::abort();
    if (p.saveProfileFlags("Fuzz", count) && plat::fileSize(path) != p.m_iFlagCount) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scratchFolder();
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: checkKeyedTexts(data + 1, size - 1); break;
    case 1: checkActiveFile(data + 1, size - 1); break;
    default: checkProfileFile(data + 1, size - 1); break;
    }
    return 0;
}
