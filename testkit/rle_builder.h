#pragma once
// Builds run-length frames of each layout from plain pixel arrays (row-major, top row first),
// for tests and benchmarks. Pixels equal to the transparent key become gaps; without a key
// every pixel is covered. Runs and gaps longer than a layout's field allows are split.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/rle_frame.h"

namespace testkit {

using FrameBytes = std::vector<uint8_t>;

FrameBytes buildRleFrame16(int width, int height, int originX, int originY, const std::vector<uint16_t>& pixels,
                           std::optional<uint16_t> transparent = std::nullopt);
FrameBytes buildRleFrame8(int width, int height, int originX, int originY, const std::vector<uint8_t>& indices,
                          std::optional<uint8_t> transparent = std::nullopt);
// covered[i] != 0 marks a covered pixel.
FrameBytes buildMaskFrame(int width, int height, int originX, int originY, const std::vector<uint8_t>& covered);

// Rows of text, one character per pixel: '.' is transparent, anything else covered.
// Handy for small hand-drawn shapes in tests.
std::vector<uint8_t> coverageFromText(const std::vector<std::string>& rows);

inline const RleFrame16* asFrame16(const FrameBytes& b) { return reinterpret_cast<const RleFrame16*>(b.data()); }
inline const RleFrame8* asFrame8(const FrameBytes& b) { return reinterpret_cast<const RleFrame8*>(b.data()); }
inline const MaskFrame* asMaskFrame(const FrameBytes& b) { return reinterpret_cast<const MaskFrame*>(b.data()); }

}  // namespace testkit
