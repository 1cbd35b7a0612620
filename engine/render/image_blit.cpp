/*
 * Draws plain 16-bit and palette-indexed image records into s_renderTarget and reads target pixels
 * back into such records. An unscaled draw first reduces its request to a Window with clipWindow,
 * then walks the surviving rows; for 16-bit records blitWindow does the walk and a row operation
 * (copy, half or weighted blend) does the pixels. Those draws are cut to the target's width and
 * height and do not consult its clip rectangle. Scaled draws go through the shared s_scaleRows and
 * s_scaleColumns tables instead, which each call builds again before reading them.
 */
#include "engine/render/image_blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/primitives_detail.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"

namespace {

// The part of a draw that survives clipping. Source and destination advance together, so one size
// serves both; an empty result is all zeros.
struct Window {
    int dx, dy;  // first destination pixel
    int sx, sy;  // matching source pixel
    int w, h;    // size, possibly 0
};

// Intersects a w x h source window at (sx, sy) of an imgW x imgH image, placed at (x, y), with
// the image and the target.
Window clipWindow(int x, int y, int w, int h, int imgW, int imgH, int sx, int sy) {
    const RenderTarget& t = s_renderTarget;
    // l, top, r and b are offsets inside the requested window, not target coordinates, so one
    // range can be cut by image and target alike. With x = -3, w = 10, sx = 0, a 10-wide image and
    // a 640-wide target, l becomes 3 and r stays 10: 7 pixels from source column 3 land at column
    // 0. The 64-bit sums keep extreme positions from overflowing.
    int64_t l = 0, top = 0, r = std::min<int64_t>(w, int64_t(imgW) - sx), b = std::min<int64_t>(h, int64_t(imgH) - sy);
    l = std::max<int64_t>({l, -int64_t(sx), -int64_t(x)});
    top = std::max<int64_t>({top, -int64_t(sy), -int64_t(y)});
    r = std::min<int64_t>(r, int64_t(t.width) - x);
    b = std::min<int64_t>(b, int64_t(t.height) - y);
    if (!t.pixels || r <= l || b <= top) return {0, 0, 0, 0, 0, 0};
    return {static_cast<int>(x + l), static_cast<int>(y + top), static_cast<int>(sx + l), static_cast<int>(sy + top),
            static_cast<int>(r - l), static_cast<int>(b - top)};
}

// Calls op(destination, source, count) once per row of the window. It checks no bounds itself, so
// the window must come from clipWindow with this same image's size.
template <class RowOp>
void blitWindow(const Window& win, const uint16_t* image, RowOp op) {
    if (win.w <= 0) return;
    const RenderTarget& t = s_renderTarget;
    const int imgW = image[0];
    for (int r = 0; r < win.h; ++r) {
        uint16_t* d = t.pixels + static_cast<std::ptrdiff_t>(win.dy + r) * t.width + win.dx;
        // Skips the two header words, then steps by the full image width; the window may be
        // narrower than a row.
        const uint16_t* s = image + 2 + static_cast<std::ptrdiff_t>(win.sy + r) * imgW + win.sx;
        op(d, s, win.w);
    }
}

void copyRow(uint16_t* d, const uint16_t* s, int n) { std::memcpy(d, s, static_cast<size_t>(n) * 2); }

template <uint32_t M>
void halfRow(uint16_t* d, const uint16_t* s, int n) {
    // The shift drops each channel's low bit into the top of the channel below, and M clears those
    // strays so the sum cannot carry between channels. Each half is truncated on its own: 31 over
    // 31 gives 15 + 15 = 30.
    for (int i = 0; i < n; ++i) d[i] = static_cast<uint16_t>(((s[i] >> 1) & M) + ((d[i] >> 1) & M));
}

// Blends with weights level and 32 - level, so level must lie in 0..32 or inv wraps around. At
// level 8 a channel of 31 over 0 becomes (31 * 8) >> 5 = 7. The format is a template argument,
// which keeps the test for it out of the pixel loop.
template <bool F555>
void alphaRows(const Window& win, const uint16_t* image, uint32_t level) {
    const uint32_t inv = 32 - level;
    blitWindow(win, image, [level, inv](uint16_t* d, const uint16_t* s, int n) {
        for (int i = 0; i < n; ++i)
            d[i] = F555 ? alphaBlend555(s[i], d[i], level, inv) : alphaBlend565(s[i], d[i], level, inv);
    });
}

Window wholeImage(int x, int y, const uint16_t* image) {
    return clipWindow(x, y, image[0], image[1], image[0], image[1], 0, 0);
}

// Scaled copy through the scale tables; `pixel(r, c)` gives source pixel (column c, row r).
template <class Pixel>
void drawScaledImage(int x, int y, int w, int h, int percent, Pixel pixel) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels || w <= 0 || h <= 0 || percent <= 0) return;
    // Sizes truncate: 33 pixels at 50 percent become 16, and 1 pixel becomes 0, which draws
    // nothing. The products are 64-bit so the limit is tested before they are narrowed to int.
    const int64_t W = int64_t(w) * percent / 100, H = int64_t(h) * percent / 100;
    if (W <= 0 || H <= 0 || W > INT32_MAX / 2 || H > INT32_MAX / 2) return;
    // Must precede the loops, which read the tables it fills and do no clipping of their own.
    if (!buildScaleTables(x, y, w, h, static_cast<int>(W), static_cast<int>(H))) return;
    for (int r = 0; r < h; ++r) {
        const ScaleEntry re = s_scaleRows[r];
        // Source row r is repeated on re.count target rows and each source pixel on ce.count
        // columns; a count of 0 drops that row or column.
        for (int k = 0; k < re.count; ++k) {
            uint16_t* row = t.pixels + static_cast<std::ptrdiff_t>(y + re.offset + k) * t.width;
            for (int c = 0; c < w; ++c) {
                const ScaleEntry ce = s_scaleColumns[c];
                if (ce.count <= 0) continue;
                fillWords16(row + (x + ce.offset), pixel(r, c), ce.count);
            }
        }
    }
}

}  // namespace

void cDRAW::PutImage(int x, int y, const uint16_t* image) {
    if (!image) return;
    blitWindow(wholeImage(x, y, image), image, copyRow);
}

void cDRAW::PutImage(int x, int y, const uint8_t* image, const uint16_t* palette) {
    if (!image || !palette) return;
    // The record is a byte stream: two little-endian sizes, then indices from byte 4, one byte per
    // pixel.
    const int w = readU16LE(image), h = readU16LE(image + 2);
    const Window win = clipWindow(x, y, w, h, w, h, 0, 0);
    const RenderTarget& t = s_renderTarget;
    for (int r = 0; r < win.h; ++r) {
        uint16_t* d = t.pixels + static_cast<std::ptrdiff_t>(win.dy + r) * t.width + win.dx;
        const uint8_t* s = image + 4 + static_cast<std::ptrdiff_t>(win.sy + r) * w + win.sx;
        for (int i = 0; i < win.w; ++i) d[i] = palette[s[i]];
    }
}

void cDRAW::PutImageAM(int x, int y, const uint16_t* image, int level) {
    if (!image) return;
    if (level >= 32) return PutImage(x, y, image);
    if (level <= 0) return;  // weight 0 leaves every pixel as it was
    // Only levels 1 to 31 get here, so the cast to unsigned and the weight 32 - level are both in
    // range.
    const Window win = wholeImage(x, y, image);
    if (formatIs555()) alphaRows<true>(win, image, static_cast<uint32_t>(level));
    else alphaRows<false>(win, image, static_cast<uint32_t>(level));
}

void cDRAW::PutImageHM(int x, int y, const uint16_t* image) {
    if (!image) return;
    if (formatIs555()) blitWindow(wholeImage(x, y, image), image, halfRow<HALF_MASK_555>);
    else blitWindow(wholeImage(x, y, image), image, halfRow<HALF_MASK_565>);
}

void cDRAW::GetImage(int x, int y, int w, int h, uint16_t* image) {
    // Sizes that do not fit the 16-bit header are refused before anything is written.
    if (!image || w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF) return;
    // The header is filled in even when there is no target, so the record still describes its own
    // size.
    image[0] = static_cast<uint16_t>(w);
    image[1] = static_cast<uint16_t>(h);
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels) return;
    // l and top are the first record column and row that lie inside the target. With x = -2 and w
    // = 5, l is 2 and record columns 0 and 1 keep their old contents.
    const int l = std::max(0, -x), top = std::max(0, -y);
    const int r = static_cast<int>(std::min<int64_t>(w, int64_t(t.width) - x));
    const int b = static_cast<int>(std::min<int64_t>(h, int64_t(t.height) - y));
    for (int row = top; row < b; ++row) {
        if (l >= r) break;
        std::memcpy(image + 2 + static_cast<std::ptrdiff_t>(row) * w + l,
                    t.pixels + static_cast<std::ptrdiff_t>(y + row) * t.width + (x + l),
                    static_cast<size_t>(r - l) * 2);
    }
}

void putImage16Scaled(int x, int y, const uint16_t* image, int percent) {
    if (!image) return;
    const int w = image[0];
    drawScaledImage(x, y, image[0], image[1], percent,
                    [image, w](int r, int c) { return image[2 + static_cast<std::ptrdiff_t>(r) * w + c]; });
}

void putImage8Scaled(int x, int y, const uint8_t* image, const uint16_t* palette, int percent) {
    if (!image || !palette) return;
    const int w = readU16LE(image);
    // The palette is read per source pixel, before the pixel is repeated, so enlarging costs no
    // extra look-ups.
    drawScaledImage(x, y, w, readU16LE(image + 2), percent, [image, palette, w](int r, int c) {
        return palette[image[4 + static_cast<std::ptrdiff_t>(r) * w + c]];
    });
}

void putImageRect(int x, int y, int w, int h, const uint16_t* image, int sx, int sy) {
    if (!image) return;
    blitWindow(clipWindow(x, y, w, h, image[0], image[1], sx, sy), image, copyRow);
}

void halfImageRect(int x, int y, int w, int h, const uint16_t* image, int sx, int sy) {
    if (!image) return;
    const Window win = clipWindow(x, y, w, h, image[0], image[1], sx, sy);
    if (formatIs555()) blitWindow(win, image, halfRow<HALF_MASK_555>);
    else blitWindow(win, image, halfRow<HALF_MASK_565>);
}

uint16_t* captureRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return nullptr;
    // Zeroed because GetImage leaves alone the pixels outside the target; they come out as 0
    // rather than as stray memory. The 2 extra words are the header.
    auto* image = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(w) * h + 2, sizeof(uint16_t)));
    if (!image) return nullptr;
    cDRAW::GetImage(x, y, w, h, image);
    return image;
}

// A target with a zero side gives null, through the size check in captureRect.
uint16_t* captureScreen() { return captureRect(0, 0, s_renderTarget.width, s_renderTarget.height); }
