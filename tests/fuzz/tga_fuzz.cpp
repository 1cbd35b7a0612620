// TGA pictures: both depths, the 8-to-16-bit conversion and the whole-image draw.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/sprite/tga.h"

namespace {
std::vector<uint16_t> s_target(96 * 64);
const std::string& inputPath() {
    static const std::string path = "/tmp/dv_fuzz_tga_" + std::to_string(getpid()) + ".tga";
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        return true;
    }();
    (void)ready;
    FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    setRenderTarget(s_target.data(), 96, 64);
    for (int to16 = 0; to16 < 2; ++to16) {
        cTGA tga;
        if (tga.Load(inputPath().c_str(), to16) == 1) tga.Put(-3, 5);
    }
    return 0;
}
