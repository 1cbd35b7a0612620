#pragma once
// Writers of the body palette files (".plt") in both of their layouts.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit {

using Palette = std::vector<uint16_t>;  // 256 entries; shorter ones are padded with 0

// Counted layout: u16 count, then the RGB555 palettes. storedCount < 0 stores the number
// of palettes given; another value lets a test store a count the file does not hold.
std::vector<uint8_t> countedPltFile(const std::vector<Palette>& palettes, int storedCount = -1);
// The older headerless layout: RGB565 palettes from the first byte.
std::vector<uint8_t> legacyPltFile(const std::vector<Palette>& palettes);
// A palette of one colour.
Palette solidPalette(uint16_t colour);

}  // namespace testkit
