// PCX pictures through the framework's loader: one and three planes, padded lines, expansion.
#include <cstdint>
#include <string>

#include "launcher/framework/draw.h"
#include "launcher/framework/image.h"
#include "tests/fuzz/fuzz_input.h"

// Loads the input twice, with expand 0 and then 1, and draws each accepted picture into a 96 by 64
// target that outlives the call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    static uint16_t target[96 * 64];
    fw::cDRAW::SetTarget(target, 96, 64);
    const std::string& path = fuzzinput::writeScratchFile("pcx", ".pcx", data, size);
    if (path.empty()) return 0;
    for (int expand = 0; expand < 2; ++expand) {
        fw::cPCX pcx;
        if (pcx.Load(path.c_str(), expand) == 1) {
            // The negative coordinate starts the picture outside the target, so clipping is
            // exercised as well.
            if (pcx.m_pImage16) fw::cDRAW::PutImage(-3, 5, pcx.m_pImage16);
            else fw::cDRAW::PutImage(-3, 5, pcx.m_pImage8, pcx.m_pPalette);
        }
    }
    return 0;
}
