/*
 * Works out every blend of two channel values ahead of time, so that blending a pixel needs no
 * division. buildBlendTables fills the shared tables from blendChannel for the current pixel
 * format, and the lookups split packed pixels into table indices. The tables must be built before
 * the first lookup and again after a format change, since the lookups do not check which format
 * they hold.
 */
#include "engine/render/blend_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/render/render_target.h"

BlendTables s_blendTables;

namespace {

int screenChannel(int s, int d, int n) {
    const int top = n - 1;
    const int hi = std::max(s, d), lo = std::min(s, d);
    return std::min(top, hi + lo * (n - hi) / n);
}

}  // namespace

int blendChannel(int mode, int s, int d, int n) {
    const int top = n - 1;
    switch (mode) {
    // s stays below n, so the divisor is at least 1. With n = 32 and s = d = 8 the screen value is
    // 14, and 14 * 32 / 24 gives 18.
    case 0: return std::min(top, screenChannel(s, d, n) * n / (n - s));
    case 1: return std::abs(s - d);
    case 2: return (n - s) * d >= (n - 1) * n ? top : (n - s) * d / n;
    case 3: return screenChannel(s, d, n);
    case 4: return std::min(top, d * n / (n - s));
    case 5: return std::max(s, d);
    case 6: return std::min(top, s + d);
    default: return d;
    }
}

void buildBlendTables() {
    const int fmt = s_pixelFormat;
    if (fmt != PIXFMT_RGB565 && fmt != PIXFMT_RGB555 && fmt != PIXFMT_BGR565) return;
    // RGB555 fills only part of the green table, so entries of an earlier 6-bit build would
    // otherwise remain.
    std::memset(&s_blendTables, 0, sizeof s_blendTables);
    const int topShift = fmt == PIXFMT_RGB555 ? 10 : 11;
    const int greenLevels = fmt == PIXFMT_RGB555 ? 32 : 64;
    for (int m = 0; m < BLEND_MODE_COUNT; ++m) {
        for (int s = 0; s < 32; ++s) {
            for (int d = 0; d < 32; ++d) {
                const int v = blendChannel(m, s, d, 32);
                s_blendTables.top[m][s * 32 + d] = static_cast<uint16_t>(v << topShift);
                int b = v;
                if (fmt == PIXFMT_BGR565 && m == 0) {
                    // BGR565 keeps its own rule for the low field of mode 0.
                    const int S = screenChannel(s, d, 32);
                    // 992 is 31 * 32, the point where the quotient reaches 31. For s = 16, d = 8,
                    // S is 20 and the result 10, where the general rule gives 31.
                    b = (32 - s) * S >= 992 ? 31 : (32 - s) * S / 32;
                }
                s_blendTables.bottom[m][s * 32 + d] = static_cast<uint16_t>(b);
            }
        }
        // Rows are 64 entries apart even with 32 levels, so s = 2, d = 3 is at 131 in either
        // layout.
        for (int s = 0; s < greenLevels; ++s)
            for (int d = 0; d < greenLevels; ++d)
                s_blendTables.green[m][s * 64 + d] = static_cast<uint16_t>(blendChannel(m, s, d, greenLevels) << 5);
    }
}

// As unsigned, a negative mode becomes huge, so one comparison sends both -1 and 7 to mode 0.
static inline int clampMode(int mode) { return static_cast<unsigned>(mode) < BLEND_MODE_COUNT ? mode : 0; }

uint16_t lutBlend555(uint32_t s, uint32_t d, int mode) {
    return lutBlend555Rgb((s >> 10) & 31, (s >> 5) & 31, s & 31, d, mode);
}
uint16_t lutBlend565(uint32_t s, uint32_t d, int mode) {
    return lutBlend565Rgb((s >> 11) & 31, (s >> 5) & 63, s & 31, d, mode);
}
// The masks keep each index inside its table; a source channel of 33 reads as 1.
uint16_t lutBlend555Rgb(int st, int sg, int sb, uint32_t d, int mode) {
    const int m = clampMode(mode);
    return static_cast<uint16_t>(s_blendTables.top[m][(st & 31) * 32 + ((d >> 10) & 31)] +
                                 s_blendTables.green[m][(sg & 31) * 64 + ((d >> 5) & 31)] +
                                 s_blendTables.bottom[m][(sb & 31) * 32 + (d & 31)]);
}
uint16_t lutBlend565Rgb(int st, int sg, int sb, uint32_t d, int mode) {
    const int m = clampMode(mode);
    return static_cast<uint16_t>(s_blendTables.top[m][(st & 31) * 32 + ((d >> 11) & 31)] +
                                 s_blendTables.green[m][(sg & 63) * 64 + ((d >> 5) & 63)] +
                                 s_blendTables.bottom[m][(sb & 31) * 32 + (d & 31)]);
}
// BGR565 shares the 565 path because its fields have the same widths and places.
uint16_t lutBlendAny(uint32_t s, uint32_t d, int mode) {
    return s_pixelFormat == PIXFMT_RGB555 ? lutBlend555(s, d, mode) : lutBlend565(s, d, mode);
}
