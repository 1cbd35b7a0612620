// Arbitrary bytes as a stored archive: the directory reader must refuse or accept them
// without reading outside the file, and every window it hands out must serve exactly the
// entry's bytes of the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/nux.h"
#include "engine/core/strings.h"
#include "platform/msgbox.h"

namespace {

std::string s_path;

void removeFuzzFile() {
    if (!s_path.empty()) unlink(s_path.c_str());
}

const std::string& fuzzFile() {
    if (s_path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/nux-fuzz-XXXXXX";
        int fd = mkstemp(templ.data());
        if (fd < 0) std::abort();
        close(fd);
        s_path = templ;
        std::atexit(removeFuzzFile);
        plat::setHeadless(true);
    }
    return s_path;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzzFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::clearRecordedMessageBoxes();

    cNUX archive;
    if (!archive.OpenArchive(path.c_str())) return 0;
    std::vector<uint8_t> buf;
    for (uint32_t i = 0; i < archive.count(); ++i) {
        const NUX_ENTRY* e = archive.entry(i);
        check(e != nullptr && std::memchr(e->name, 0, kNuxNameSize) != nullptr);
        check(static_cast<uint64_t>(e->offset) + e->size <= size);
        if (i > 0) check(compareTextNoCase(archive.entry(i - 1)->name, e->name) <= 0);

        // The name finds an entry of the same name (duplicates may find a neighbour).
        const int found = archive.find(e->name);
        check(found >= 0 && compareTextNoCase(archive.entry(static_cast<uint32_t>(found))->name, e->name) == 0);

        cFILE* w = (i & 1) ? archive.Open(e->name) : archive.Open(static_cast<int>(i));
        check(w != nullptr);
        const NUX_ENTRY* served = (i & 1) ? archive.entry(static_cast<uint32_t>(found)) : e;
        buf.assign(served->size + 1, 0);
        if (served->size > 0) {
            check(w->Read(buf.data(), served->size, 1) == 1);
            check(std::memcmp(buf.data(), data + served->offset, served->size) == 0);
        }
        check(w->Read(buf.data(), 1, 1) == 0);  // nothing past the entry
        check(w->Tell() == static_cast<long>(served->size));
        w->Close();
        delete w;
    }
    delete archive.Open(archive.count() > 0 ? "" : "x");
    delete archive.Open(static_cast<int>(archive.count()));
    return 0;
}
