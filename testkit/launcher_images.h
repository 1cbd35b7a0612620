#pragma once
// Writers of BMP and PCX pictures for the framework's image loaders.
#include <cstdint>
#include <vector>

namespace testkit {

using ImageBytes = std::vector<uint8_t>;

// Bottom-up, uncompressed. `indices` / `bgr` are top row first, width entries a row.
// colourCount is the colours-used field (0: the full 256-entry table is written).
ImageBytes buildBmp8(int width, int height, const std::vector<uint8_t>& indices,
                     const std::vector<uint32_t>& paletteRgb, int colourCount = 0);
ImageBytes buildBmp24(int width, int height, const std::vector<uint32_t>& rgb);

// Version 5 PCX with run-length lines of lineBytes bytes (at least width; the padding is 0).
ImageBytes buildPcx8(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& paletteRgb,
                     int lineBytes = 0);
ImageBytes buildPcx24(int width, int height, const std::vector<uint32_t>& rgb, int lineBytes = 0);

}  // namespace testkit
