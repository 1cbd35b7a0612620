// Sprite files from the loaders' point of view: whole and frame by frame, then every frame
// drawn, so that anything the loaders accept is also safe to draw.

#include <cstdint>
#include <string>

#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    const std::string& path = fuzzinput::writeScratchFile("sprite", ".sd", data, size);
    if (path.empty()) return 0;
    cSPRITE whole;
    if (whole.Load(path.c_str(), 1))
        for (int i = -1; i <= whole.m_iCount && i < 64; ++i) {
            whole.Put(40, 30, i);
            whole.Put(40, 30, i, -150, 70, 10, 12, 0);
            whole.PutShadow(40, 30, i, 100, 100, 8);
            whole.PutLayer(40, 30, i, 0x7FFF, 100, 100, 7, 32, 0);
            FrameRect r;
            whole.GetFrameRect(i, &r, 100);
        }
    cSPRITEQ queued;
    if (queued.Load(path.c_str(), 0))
        for (int i = -1; i <= queued.m_iCount && i < 64; ++i) {
            queued.Put(40, 30, i);
            queued.PutShadow(40, 30, i, 100, 100, 8);
        }
    plat::clearRecordedMessageBoxes();
    return 0;
}
