// Sprite files from the loaders' point of view: whole and frame by frame, then every frame
// drawn, so that anything the loaders accept is also safe to draw.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"

namespace {
std::vector<uint16_t> s_target(96 * 64);
const std::string& inputPath() {
    static const std::string path = "/tmp/dv_fuzz_sprite_" + std::to_string(getpid()) + ".sd";
    return path;
}
bool writeInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        plat::setHeadless(true);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        return true;
    }();
    (void)ready;
    if (!writeInput(data, size)) return 0;
    setRenderTarget(s_target.data(), 96, 64);
    cSPRITE whole;
    if (whole.Load(inputPath().c_str(), 1))
        for (int i = -1; i <= whole.m_iCount && i < 64; ++i) {
            whole.Put(40, 30, i);
            whole.Put(40, 30, i, -150, 70, 10, 12, 0);
            whole.PutShadow(40, 30, i, 100, 100, 8);
            whole.PutLayer(40, 30, i, 0x7FFF, 100, 100, 7, 32, 0);
            FrameRect r;
            whole.GetFrameRect(i, &r, 100);
        }
    cSPRITEQ queued;
    if (queued.Load(inputPath().c_str(), 0))
        for (int i = -1; i <= queued.m_iCount && i < 64; ++i) {
            queued.Put(40, 30, i);
            queued.PutShadow(40, 30, i, 100, 100, 8);
        }
    plat::clearRecordedMessageBoxes();
    return 0;
}
