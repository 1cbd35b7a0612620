#pragma once
// What the archive extractor fuzz targets share: the input written as an archive inside a
// scratch root, extracted into root/out, and a check that nothing but the archive and the
// destination folder ever appears in the root.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace archivefuzz {

inline std::string& rootPath() {
    static std::string r;
    return r;
}

inline void removeRoot() { plat::removeTree(rootPath()); }

inline const std::string& root() {
    std::string& r = rootPath();
    if (r.empty()) {
        const char* dir = std::getenv("TMPDIR");
        r = std::string(dir && *dir ? dir : "/tmp") + "/dv_fuzz_archive_" + std::to_string(getpid());
        plat::removeTree(r);
        plat::makeFolder(r);
        plat::setHeadless(true);
        std::atexit(removeRoot);
    }
    return r;
}

// Extracts the input with extract(archive, destination); traps when anything escapes.
template <typename Extract>
void run(const uint8_t* data, size_t size, Extract extract) {
    const std::string& r = root();
    const std::string archive = r + "/in.nux";
    const std::string out = r + "/out";
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (f == nullptr) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::clearRecordedMessageBoxes();
    resetErrorBox();
    extract(archive.c_str(), out.c_str());
    std::vector<plat::DirEntry> entries;
    plat::listFolder(r + "/*", entries);
    for (const plat::DirEntry& e : entries)
        if (e.name != "in.nux" && e.name != "out") __builtin_trap();
    plat::removeTree(out);
}

}  // namespace archivefuzz
