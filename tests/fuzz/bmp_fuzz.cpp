// BMP pictures through the framework's loader: both depths, expansion and the palette-only read.
#include <cstdint>
#include <string>

#include "launcher/framework/draw.h"
#include "launcher/framework/image.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    // Static, so the pointer handed to SetTarget stays valid after this call returns.
    static uint16_t target[96 * 64];
    fw::cDRAW::SetTarget(target, 96, 64);
    const std::string& path = fuzzinput::writeScratchFile("bmp", ".bmp", data, size);
    if (path.empty()) return 0;
    // Each pass loads into a fresh object, so nothing from the unexpanded load reaches the
    // expanded one.
    for (int expand = 0; expand < 2; ++expand) {
        fw::cBMP bmp;
        if (bmp.Load(path.c_str(), expand) == 1) {
            // The 8-bit image needs its palette to be drawn; x = -3 starts left of the target.
            if (bmp.m_pImage16) fw::cDRAW::PutImage(-3, 5, bmp.m_pImage16);
            else fw::cDRAW::PutImage(-3, 5, bmp.m_pImage8, bmp.m_pPalette);
        }
    }
    fw::cBMP palette;
    palette.LoadPalette(path.c_str(), 1);
    return 0;
}
