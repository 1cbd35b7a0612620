/*
 * Draws frames of per-pixel alpha and colour onto the 16-bit render target, and builds or loads
 * the tables that do the arithmetic. A draw picks its path by effect and makes sure that path's
 * tables exist, returning without drawing if they do not. It then walks the frame's rows and runs,
 * looks each visible pixel up against what the target already holds, and writes the result with
 * putPixel. The tables are global and stay allocated between draws until resetAlphaLayerTables
 * frees them.
 */
#include "engine/sprite/alpha_layer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"

uint8_t* s_alphaBlend5 = nullptr;
uint8_t* s_alphaBlend6 = nullptr;
uint16_t* s_alphaLut[4] = {};

namespace {

constexpr int kLutSizes[4] = {ALPHA_LUT_T0, ALPHA_LUT_T1, ALPHA_LUT_T2, ALPHA_LUT_T3};

// Mixes one channel value s over d with weight a out of 32. The sum is kept in hundredths so that
// adding 50 rounds to the nearest whole: s = 31, d = 0, a = 16 gives 1550, and (1550 + 50) / 100
// is 16.
uint8_t blendEntry(int s, int d, int a) {
    const int v = (100 * s * a / 32) + (100 * d * (32 - a) / 32);
    return static_cast<uint8_t>((v + 50) / 100);
}

void freeLut() {
    for (uint16_t*& t : s_alphaLut) {
        std::free(t);
        t = nullptr;
    }
}

struct Channels {
    int r, g, b;
};
// Green is 6 bits wide in both 565 formats and 5 in the default one, so a green value from here
// must index a table of the matching width.
Channels split(uint16_t p) {
    switch (s_pixelFormat) {
    case PIXFMT_RGB565: return {p >> 11, (p >> 5) & 63, p & 31};
    case PIXFMT_BGR565: return {p & 31, (p >> 5) & 63, p >> 11};
    default: return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
    }
}
uint16_t join(Channels c) {
    switch (s_pixelFormat) {
    case PIXFMT_RGB565: return static_cast<uint16_t>((c.r << 11) | (c.g << 5) | c.b);
    case PIXFMT_BGR565: return static_cast<uint16_t>((c.b << 11) | (c.g << 5) | c.r);
    default: return static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
    }
}

}  // namespace

void buildAlphaLayerTables() {
    // Each table is tested by itself, so one whose allocation failed is tried again at the next
    // call.
    if (!s_alphaBlend5) {
        s_alphaBlend5 = static_cast<uint8_t*>(std::malloc(32 * 32 * 32));
        if (s_alphaBlend5)
            for (int s = 0; s < 32; ++s)
                for (int d = 0; d < 32; ++d)
                    for (int a = 0; a < 32; ++a) s_alphaBlend5[(s * 32 + d) * 32 + a] = blendEntry(s, d, a);
    }
    if (!s_alphaBlend6) {
        s_alphaBlend6 = static_cast<uint8_t*>(std::malloc(64 * 64 * 32));
        if (s_alphaBlend6)
            for (int s = 0; s < 64; ++s)
                for (int d = 0; d < 64; ++d)
                    for (int a = 0; a < 32; ++a) s_alphaBlend6[(s * 64 + d) * 32 + a] = blendEntry(s, d, a);
    }
}

int loadAlphaLut() {
    // The last table stands for all four: they are filled in order and a failure frees the whole
    // set, so entry 3 stays set only after a complete load.
    if (s_alphaLut[3]) return 1;
    cFILE f;
    if (!f.Open("data/jp_alpha_lut.bin", "rb")) return 0;
    for (int i = 0; i < 4; ++i) {
        const size_t bytes = static_cast<size_t>(kLutSizes[i]) * 2;
        uint8_t* raw = static_cast<uint8_t*>(std::malloc(bytes));
        s_alphaLut[i] = static_cast<uint16_t*>(std::malloc(bytes));
        if (!raw || !s_alphaLut[i] || !f.Read(raw, bytes, 1)) {
            std::free(raw);
            freeLut();
            return 0;
        }
        for (int k = 0; k < kLutSizes[i]; ++k) s_alphaLut[i][k] = readU16LE(raw + 2 * k);
        std::free(raw);
    }
    return 1;
}

void resetAlphaLayerTables() {
    std::free(s_alphaBlend5);
    std::free(s_alphaBlend6);
    s_alphaBlend5 = s_alphaBlend6 = nullptr;
    freeLut();
}

void putAlphaLayerFrame(int x, int y, const uint8_t* frame, int effect) {
    if (!frame || !s_renderTarget.pixels) return;
    const bool blend = effect == 7;
    if (blend) {
        buildAlphaLayerTables();
        if (!s_alphaBlend5 || !s_alphaBlend6) return;
    } else if (!loadAlphaLut()) {
        return;
    }
    const int level = std::clamp(effect, 0, 31);
    const int h = readU16LE(frame + 2);
    const int left = x - readI16LE(frame + 4), top = y - readI16LE(frame + 6);
    const uint8_t* p = frame + 8;
    const uint8_t* green5 = s_alphaBlend5;
    const uint8_t* greenTable = s_pixelFormat == PIXFMT_RGB555 ? green5 : s_alphaBlend6;
    const int greenSize = s_pixelFormat == PIXFMT_RGB555 ? 32 : 64;
    for (int row = 0; row < h; ++row) {
        const int runs = readU16LE(p);
        p += 2;
        int col = 0;
        for (int r = 0; r < runs; ++r) {
            // The skip counts from the end of the previous run, as col has already moved past it.
            col += readU16LE(p);
            const int len = readU16LE(p + 2);
            p += 4;
            for (int i = 0; i < len; ++i, ++col, p += 4) {
                const int px = left + col, py = top + row;
                // A clipped pixel is passed over with continue, so the loop header still moves col
                // and p beyond its four bytes.
                if (px < 0 || py < 0 || px >= s_renderTarget.width || py >= s_renderTarget.height) continue;
                const int a = readU16LE(p);
                const uint16_t c = readU16LE(p + 2);
                const uint16_t d = s_renderTarget.pixels[static_cast<size_t>(py) * s_renderTarget.width + px];
                uint32_t out;
                if (blend) {
                    const int a31 = std::min(a, 31);
                    const Channels sc = split(rgb555ToCurrent(c)), dc = split(d);
                    Channels o;
                    o.r = green5[(sc.r * 32 + dc.r) * 32 + a31];
                    o.b = green5[(sc.b * 32 + dc.b) * 32 + a31];
                    o.g = greenTable[(sc.g * greenSize + dc.g) * 32 + a31];
                    out = join(o);
                } else {
                    // Each 16-bit colour has 65 alpha entries, hence the limit of 64: colour 65535
                    // at alpha 64 lands on 4259839, the table's last index.
                    const uint32_t s = s_alphaLut[3][static_cast<size_t>(c) * 65 + std::min(a, 64)];
                    out = s_alphaLut[1][(level * 64 + ((s >> 5) & 63)) * 64 + ((d >> 5) & 63)] +
                          s_alphaLut[0][level * 1024 + (s >> 11) * 32 + (d >> 11)] +
                          s_alphaLut[2][level * 1024 + (s & 31) * 32 + (d & 31)];
                }
                putPixel(out & 0xFFFF, px, py);
            }
        }
    }
}
