// Palette files in both layouts as the demo set and the tests write them.
#include "testkit/palette_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(body_palettes) {
    using testkit::solidPalette;
    out.push_back({"counted_two", testkit::countedPltFile({solidPalette(0x7c00), solidPalette(0x03e0)})});
    // The second argument replaces the written count: the file claims five palettes but holds two.
    out.push_back({"counted_beyond_size", testkit::countedPltFile({solidPalette(1), solidPalette(2)}, 5)});
    // The opposite mismatch: a count of 0 with one palette behind it.
    out.push_back({"counted_zero", testkit::countedPltFile({solidPalette(3)}, 0)});
    std::vector<testkit::Palette> twelve(12, solidPalette(0x1234));
    out.push_back({"counted_twelve", testkit::countedPltFile(twelve)});
    out.push_back({"legacy_three", testkit::legacyPltFile({solidPalette(0xf800), solidPalette(7), solidPalette(8)})});
    // Plain filler of 300 equal bytes, made without a palette writer.
    out.push_back({"legacy_short", std::vector<uint8_t>(300, 0x42)});
}
