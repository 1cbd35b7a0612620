// PCX pictures with one and three planes, one with padded scan lines.
#include "testkit/launcher_images.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(pcx) {
    const std::vector<uint8_t> idx = {0, 0, 0, 200, 200, 1, 2, 3, 4, 5, 9, 9, 9, 9, 9};
    const std::vector<uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    out.push_back({"pcx8", testkit::buildPcx8(5, 3, idx, pal)});
    out.push_back({"pcx8_padded", testkit::buildPcx8(5, 3, idx, pal, 8)});
    std::vector<uint32_t> rgb(15, 0x102030);
    rgb[7] = 0xFFEEDD;
    out.push_back({"pcx24", testkit::buildPcx24(5, 3, rgb)});
}
