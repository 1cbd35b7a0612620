// TGA pictures as the loader reads them: 16-bit true colour and 8-bit colour-mapped, with and
// without an image ID, with colour maps of every entry size.
#include <string>

#include "testkit/picture_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(tga) {
    const int w = 5, h = 3;
    std::vector<uint16_t> px(w * h);
    std::vector<uint8_t> indices(w * h);
    for (int i = 0; i < w * h; ++i) {
        px[i] = static_cast<uint16_t>(i * 2113 & 0x7FFF);
        indices[i] = static_cast<uint8_t>(i % 9);
    }
    std::vector<uint8_t> map;  // B, G, R
    for (int k = 0; k < 9; ++k) map.insert(map.end(), {uint8_t(k * 28), uint8_t(255 - k * 28), uint8_t(k * 13)});
    out.push_back({"16bit", testkit::buildTga16(w, h, px)});
    out.push_back({"16bit_id", testkit::buildTga16(w, h, px, {"minimap", 24, 0})});
    out.push_back({"16bit_unused_map", testkit::buildTga16(w, h, px, {"", 16, 0}, map)});
    for (const int bits : {15, 16, 24, 32}) {
        out.push_back({"8bit_map" + std::to_string(bits), testkit::buildTga8(w, h, indices, map, {"", bits, 0})});
        out.push_back({"8bit_map" + std::to_string(bits) + "_id_first4",
                       testkit::buildTga8(w, h, indices, map, {"field map", bits, 4})});
    }
}
