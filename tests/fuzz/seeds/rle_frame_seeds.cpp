// Run-length frames of each layout behind the target's eight choice bytes (layout, pixel
// format, position, effect, scale, mirror, level): plain, mirrored, scaled, every effect group,
// and a mask mirror argument other than 0 or 11.
#include <string>

#include "testkit/rle_builder.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> withChoices(std::vector<uint8_t> choices, const std::vector<uint8_t>& frame) {
    choices.insert(choices.end(), frame.begin(), frame.end());
    return choices;
}

}  // namespace

DV_FUZZ_SEEDS(rle_frame) {
    const int w = 9, h = 6;
    std::vector<uint16_t> px(w * h);
    std::vector<uint8_t> idx(w * h), covered(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            const bool hole = (x * y + x) % 4 == 3;
            px[i] = hole ? 0 : static_cast<uint16_t>((x * 3) << 10 | (y * 5) << 5 | (x + y));
            idx[i] = hole ? 0 : static_cast<uint8_t>(1 + i);
            covered[i] = hole ? 0 : 1;
        }
    const std::vector<uint8_t> frames[3] = {testkit::buildRleFrame16(w, h, 4, 5, px, uint16_t{0}),
                                            testkit::buildRleFrame8(w, h, 4, 5, idx, uint8_t{0}),
                                            testkit::buildMaskFrame(w, h, 4, 5, covered)};
    // scale byte: below 128 is 100 %, else (b - 127) x 3 %.
    struct Choice {
        const char* name;
        uint8_t dx, dy, effect, scale, mirror, level;
    } choices[] = {
        {"opaque", 0, 0, 7, 0, 0, 32},         {"mirrored_half", 250, 3, 8, 0, 1, 16},
        {"scaled_up_alpha", 5, 2, 10, 177, 0, 20}, {"scaled_down_mirrored", 0, 0, 3, 140, 1, 3},
        {"edge_clipped", 22, 236, 7, 0, 0, 32},  {"lookup", 1, 1, 2, 0, 0, 2},
        {"mask_mirror_argument_6", 0, 0, 7, 0, 6, 32},
    };
    for (int layout = 0; layout < 3; ++layout)
        for (int format = 0; format < 3; ++format)
            for (const Choice& c : choices)
                out.push_back({std::to_string(layout) + "_" + std::to_string(format) + "_" + c.name,
                               withChoices({uint8_t(layout), uint8_t(format), c.dx, c.dy, c.effect, c.scale, c.mirror,
                                            c.level},
                                           frames[layout])});
}
