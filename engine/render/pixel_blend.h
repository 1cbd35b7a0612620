#pragma once
// Per-pixel blend helpers shared by the primitives, the blitters and the shadow routines.
// Weights run 0..32; every channel product is truncated on its own. Red and blue share one
// multiplication (their fields are far enough apart that the products never meet), green
// takes another, so one pixel costs two multiplies per operand.
#include <cstdint>

#include "engine/render/render_target.h"

// Masks that keep every channel of a pixel shifted right by one.
constexpr uint32_t HALF_MASK_555 = 0x3DEF;
constexpr uint32_t HALF_MASK_565 = 0x7BEF;

constexpr uint32_t RB_MASK_555 = 0x7C1F, G_MASK_555 = 0x03E0;
constexpr uint32_t RB_MASK_565 = 0xF81F, G_MASK_565 = 0x07E0;

inline bool formatIs555() { return s_pixelFormat == PIXFMT_RGB555; }
inline uint32_t halfMask() { return formatIs555() ? HALF_MASK_555 : HALF_MASK_565; }

// 50 % of a and b with each halved channel truncated.
inline uint16_t halfBlend(uint32_t a, uint32_t b, uint32_t mask) {
    return static_cast<uint16_t>(((a >> 1) & mask) + ((b >> 1) & mask));
}
inline uint16_t halfAverage(uint32_t a, uint32_t b) { return halfBlend(a, b, halfMask()); }

// (c * weight) >> 5 per channel.
inline uint32_t alphaPart555(uint32_t c, uint32_t w) {
    return ((((c & RB_MASK_555) * w) >> 5) & RB_MASK_555) | ((((c & G_MASK_555) * w) >> 5) & G_MASK_555);
}
inline uint32_t alphaPart565(uint32_t c, uint32_t w) {
    return ((((c & RB_MASK_565) * w) >> 5) & RB_MASK_565) | ((((c & G_MASK_565) * w) >> 5) & G_MASK_565);
}
inline uint16_t alphaBlend555(uint32_t s, uint32_t d, uint32_t sw, uint32_t dw) {
    return static_cast<uint16_t>(alphaPart555(s & 0xFFFF, sw) + alphaPart555(d & 0xFFFF, dw));
}
inline uint16_t alphaBlend565(uint32_t s, uint32_t d, uint32_t sw, uint32_t dw) {
    return static_cast<uint16_t>(alphaPart565(s & 0xFFFF, sw) + alphaPart565(d & 0xFFFF, dw));
}
inline uint16_t alphaBlendPixel(uint32_t s, uint32_t d, uint32_t sw, uint32_t dw) {
    return formatIs555() ? alphaBlend555(s, d, sw, dw) : alphaBlend565(s, d, sw, dw);
}

// Pair forms: two pixels in one 32-bit word (low half = left pixel in memory).
inline uint32_t alphaPart555x2(uint32_t c2, uint32_t w) {
    return alphaPart555(c2 & 0xFFFF, w) | (alphaPart555(c2 >> 16, w) << 16);
}
inline uint32_t alphaPart565x2(uint32_t c2, uint32_t w) {
    return alphaPart565(c2 & 0xFFFF, w) | (alphaPart565(c2 >> 16, w) << 16);
}
inline uint32_t swapPairHalves(uint32_t v) { return (v << 16) | (v >> 16); }
inline uint32_t alphaPart555x2Swapped(uint32_t c2, uint32_t w) { return alphaPart555x2(swapPairHalves(c2), w); }
inline uint32_t alphaPart565x2Swapped(uint32_t c2, uint32_t w) { return alphaPart565x2(swapPairHalves(c2), w); }
inline uint32_t alphaBlend555x2(uint32_t s2, uint32_t d2, uint32_t sw, uint32_t dw) {
    return alphaPart555x2(s2, sw) + alphaPart555x2(d2, dw);
}
inline uint32_t alphaBlend565x2(uint32_t s2, uint32_t d2, uint32_t sw, uint32_t dw) {
    return alphaPart565x2(s2, sw) + alphaPart565x2(d2, dw);
}
inline uint32_t alphaBlend555x2Swapped(uint32_t s2, uint32_t d2, uint32_t sw, uint32_t dw) {
    return alphaBlend555x2(swapPairHalves(s2), d2, sw, dw);
}
inline uint32_t alphaBlend565x2Swapped(uint32_t s2, uint32_t d2, uint32_t sw, uint32_t dw) {
    return alphaBlend565x2(swapPairHalves(s2), d2, sw, dw);
}

// Each channel times percent / 100, held at the channel's top (31, or 63 for 565 green).
// Negative percentages give black.
inline uint16_t scaleColorPercent(uint32_t pixel, int percent) {
    if (percent <= 0) return 0;
    const uint32_t p = static_cast<uint32_t>(percent);
    auto sc = [p](uint32_t v, uint32_t top) {
        const uint64_t r = static_cast<uint64_t>(v) * p / 100;
        return static_cast<uint32_t>(r > top ? top : r);
    };
    if (formatIs555()) {
        return static_cast<uint16_t>((sc((pixel >> 10) & 31, 31) << 10) | (sc((pixel >> 5) & 31, 31) << 5) |
                                     sc(pixel & 31, 31));
    }
    return static_cast<uint16_t>((sc((pixel >> 11) & 31, 31) << 11) | (sc((pixel >> 5) & 63, 63) << 5) |
                                 sc(pixel & 31, 31));
}
