// BMP pictures of both depths, a short colour table and a width off the multiple of 4.
#include "testkit/launcher_images.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(bmp) {
    const std::vector<uint8_t> idx = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
    out.push_back({"bmp8", testkit::buildBmp8(5, 3, idx, pal)});
    out.push_back({"bmp8_16colours", testkit::buildBmp8(5, 3, idx, pal, 16)});
    std::vector<uint32_t> rgb(15);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint32_t>(i * 0x112233);
    out.push_back({"bmp24", testkit::buildBmp24(5, 3, rgb)});
}
