#pragma once
// The three run-length frame layouts that sprite, animation and object files carry.
//
// Every layout starts with an 8-byte header: u16 width (at most 32767), u16 height,
// i16 originX, i16 originY (the anchor: the frame's top-left is drawn originX columns left of
// and originY rows above the draw position). Then `height` rows, top first, each a run count
// followed by that many runs. A run's skip counts transparent pixels from the end of the
// previous run of the row (from column 0 for the first). There is no colour key: every pixel
// inside a run is drawn.
//
//   RleFrame16: u16 count; runs of u16 skip, u16 length, then length u16 pixels.
//   RleFrame8:  u8 count;  runs of u8 skip, u8 length, then length u8 palette indices.
//   MaskFrame:  u8 count;  runs of u8 skip, u8 length, no data (coverage only).
//
// All fields are little-endian and may be unaligned. The blitters trust a frame's runs; a frame
// from a file or the network is checked once with the validate function of its layout before
// it is drawn, and is refused when any run leaves its row or any row leaves its data.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/byte_order.h"

// Pointers to these types point at the first header byte of a frame of that layout.
struct RleFrame16;
struct RleFrame8;
struct MaskFrame;

constexpr size_t RLE_FRAME_HEADER_SIZE = 8;
constexpr int RLE_FRAME_MAX_WIDTH = 32767;

struct RleFrameHeader {
    int width;
    int height;
    int originX;
    int originY;
};

// Every draw reads a header (placement, the off-target test): on a little-endian machine the
// four fields are one 8-byte load.
inline RleFrameHeader readRleFrameHeader(const void* frame) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t f[4];
        std::memcpy(f, frame, sizeof f);
        return {f[0] & 0x7FFF, f[1], static_cast<int16_t>(f[2]), static_cast<int16_t>(f[3])};
    } else {
        const uint8_t* b = static_cast<const uint8_t*>(frame);
        return {static_cast<int>(readU16LE(b)) & 0x7FFF, static_cast<int>(readU16LE(b + 2)), readI16LE(b + 4),
                readI16LE(b + 6)};
    }
}

// Each returns the number of bytes the frame occupies, or 0 when the frame does not fit its
// stated size: shorter than its rows, a width above 32767, or a run ending past the width.
// When truncated is given, *truncated tells whether a 0 came only from running out of bytes (so
// that more of the same data may hold the frame).
size_t validateRleFrame16(const void* data, size_t size, bool* truncated = nullptr);
size_t validateRleFrame8(const void* data, size_t size, bool* truncated = nullptr);
size_t validateMaskFrame(const void* data, size_t size, bool* truncated = nullptr);

// Row stepping shared by every routine that reads frames.
namespace rle {

struct Layout16 {
    static constexpr int countBytes = 2, runBytes = 4, pixelBytes = 2;
    static int count(const uint8_t* p) { return readU16LE(p); }
    static int skip(const uint8_t* run) { return readU16LE(run); }
    static int length(const uint8_t* run) { return readU16LE(run + 2); }
};
struct Layout8 {
    static constexpr int countBytes = 1, runBytes = 2, pixelBytes = 1;
    static int count(const uint8_t* p) { return p[0]; }
    static int skip(const uint8_t* run) { return run[0]; }
    static int length(const uint8_t* run) { return run[1]; }
};
// An 8-bit frame with its palette applied (converted_frames.h): 8-bit counts, skips and
// lengths, 16-bit pixels.
struct Layout8Pre {
    static constexpr int countBytes = 1, runBytes = 2, pixelBytes = 2;
    static int count(const uint8_t* p) { return p[0]; }
    static int skip(const uint8_t* run) { return run[0]; }
    static int length(const uint8_t* run) { return run[1]; }
};
struct LayoutMask {
    static constexpr int countBytes = 1, runBytes = 2, pixelBytes = 0;
    static int count(const uint8_t* p) { return p[0]; }
    static int skip(const uint8_t* run) { return run[0]; }
    static int length(const uint8_t* run) { return run[1]; }
};

// Steps over one row (count, runs and their data).
template <class L>
inline const uint8_t* skipRow(const uint8_t* p) {
    int n = L::count(p);
    p += L::countBytes;
    while (n-- > 0) {
        const int len = L::length(p);
        p += L::runBytes + len * L::pixelBytes;
    }
    return p;
}

template <class L>
inline const uint8_t* firstRow(const void* frame) {
    return static_cast<const uint8_t*>(frame) + RLE_FRAME_HEADER_SIZE;
}

}  // namespace rle
