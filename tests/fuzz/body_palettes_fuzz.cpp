// Arbitrary bytes as a body's ".plt", read by the monster and the hero rules: no read outside
// the bytes, never more than ten palettes, and never a palette that does not begin inside the
// file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/body_palettes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    for (bool hero : {false, true}) {
        BodyPaletteSet set;
        const PltLayout layout = readBodyPaletteFile(copy, size, hero, "fuzz", set);
        if (set.count > kMaxBodyPalettes) __builtin_trap();
        const size_t offset = layout == PltLayout::Counted ? 2 : 0;
        if (set.count && offset + static_cast<size_t>(set.count - 1) * kPltPaletteBytes + 2 > size) __builtin_trap();
        for (int i = 0; i < set.count; ++i)
            if (!set.palette(i)) __builtin_trap();
        convertBodyPalettes(set, layout);
    }
    std::free(copy);
    return 0;
}
