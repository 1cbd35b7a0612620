// Animation files: both loaders, then every action, direction and step drawn every way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "platform/msgbox.h"

namespace {
std::vector<uint16_t> s_target(96 * 64);
const std::string& inputPath() {
    static const std::string path = "/tmp/dv_fuzz_anim_" + std::to_string(getpid()) + ".sad";
    return path;
}
bool writeInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

void play(cANM_BASE& anm) {
    for (int a = -1; a <= anm.m_iActionCount && a < 8; ++a)
        for (int d = 0; d < 9; ++d)
            for (int s = 0; s < 4; ++s) {
                anm.Put(40, 30, a, d, s, 100, 100, 7, 32);
                anm.Put(40, 30, a, d, s, -120, 80, 10, 16);
                anm.PutAlpha(40, 30, a, d, s, 100, 100, 20);
                anm.PutShadow(40, 30, a, d, s, 100, 100, 8);
                anm.PutLayer(40, 30, a, d, s, 0x7FFF, 100, 100, 7, 32);
                anm.PutAction(40, 30, a, d, s, 100, 100);
                anm.getFrameWidth(a, d, s);
                anm.getFrameOriginY(a, d, s);
            }
    for (int f = -1; f < 4; ++f) anm.PutFrame(40, 30, f, 100, 100, 7, 32);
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
    cANM anm;
    if (anm.Load(inputPath().c_str(), 1)) play(anm);
    cANMQ anmQ;
    if (anmQ.Load(inputPath().c_str(), 1)) play(anmQ);
    plat::clearRecordedMessageBoxes();
    return 0;
}
