// Object files and image sets: loaders, the information block walk, and every draw.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/object_image.h"
#include "platform/msgbox.h"

namespace {
std::vector<uint16_t> s_target(96 * 64);
const std::string& inputPath() {
    static const std::string path = "/tmp/dv_fuzz_object_" + std::to_string(getpid()) + ".obj";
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
    cOBJ_ANM obj;
    if (obj.Load(inputPath().c_str(), 1)) {
        for (int tick = 0; tick < 40; tick += 7) {
            s_animationTick = tick;
            obj.Put(40, 30);
        }
        for (int f = -1; f <= obj.m_iCount && f < 16; ++f) obj.PutFrame(f, 40, 30);
        obj.PutShadow(40, 30);
    }
    uint8_t info[256];
    readObjectInfoBlock(inputPath().c_str(), info, sizeof info);
    cSMI set;
    if (set.load(inputPath().c_str()))
        for (int i = -1; i <= set.m_iCount && i < 16; ++i) {
            set.Put(i, 10, 10);
            set.PutScaled(i, 10, 10, 150);
        }
    cSMI kept;
    if (kept.iLoad(inputPath().c_str()))
        for (int i = -1; i <= kept.m_iCount && i < 16; ++i) {
            kept.Put(i, 10, 10);
            kept.PutScaled(i, 10, 10, 50);
        }
    plat::clearRecordedMessageBoxes();
    return 0;
}
