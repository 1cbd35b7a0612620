// TGA pictures: both depths, the 8-to-16-bit conversion and the whole-image draw.

#include <cstdint>
#include <string>

#include "engine/sprite/tga.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::prepareDrawing();
    const std::string& path = fuzzinput::writeScratchFile("tga", ".tga", data, size);
    if (path.empty()) return 0;
    for (int to16 = 0; to16 < 2; ++to16) {
        cTGA tga;
        if (tga.Load(path.c_str(), to16) == 1) tga.Put(-3, 5);
    }
    return 0;
}
