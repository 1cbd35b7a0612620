#pragma once
// What the file-format fuzz targets share: the input written to a scratch file of this
// process (the loaders read real files) or opened as a memory file, and a small 16-bit
// render target to draw into.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file.h"
#include "engine/render/render_target.h"
#include "platform/msgbox.h"

namespace fuzzinput {

// Writes the input to "<tmp>/dv_fuzz_<tag>_<pid><extension>" and gives the path, or an
// empty string when it could not be written.
inline const std::string& writeScratchFile(const char* tag, const char* extension, const uint8_t* data,
                                           size_t size) {
    static std::string path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/dv_fuzz_" + tag + "_" + std::to_string(getpid()) +
               extension;
    }
    static const std::string none;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return none;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// Opens a memory file over a copy of the bytes; the file owns the copy once open. False when
// it could not be opened.
inline bool openMemoryCopy(cFILE& file, const uint8_t* bytes, size_t length) {
    void* copy = std::malloc(length ? length : 1);
    if (length) std::memcpy(copy, bytes, length);
    if (file.OpenMemory(copy, static_cast<long>(length))) return true;
    std::free(copy);
    return false;
}

// Headless boxes, RGB555 and a 96x64 target made current; once per process, the target
// made current again on every call.
inline void prepareDrawing() {
    static std::vector<uint16_t> target(96 * 64);
    static const bool ready = [] {
        plat::setHeadless(true);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        return true;
    }();
    (void)ready;
    setRenderTarget(target.data(), 96, 64);
}

}  // namespace fuzzinput
