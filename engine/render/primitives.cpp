/*
 * Fills, outlines, lines, single pixels and whole-screen effects on the 16-bit s_renderTarget.
 * Each shape comes in up to four kinds: solid colour, weighted blend, half blend and percent
 * scaling. Bands, outlines and axis-parallel lines reduce to the four rectangle fills, which pass
 * a span operation to forEachRow, while slanted lines pass theirs to walkLine pixel by pixel.
 * Whole-buffer operations such as clearScreenToColor instead run straight over the pixels and
 * ignore the clip rectangle.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/pixel_blend.h"
#include "engine/render/primitives_detail.h"
#include "engine/render/render_target.h"
#include "platform/crt_random.h"

using namespace prim;

void clearScreen() { clearScreenToColor(0); }

void clearScreenToColor(uint32_t color) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels) return;
    // Rows follow each other without padding, so the whole target is filled as one span of width *
    // height pixels.
    fillSpan(t.pixels, static_cast<size_t>(t.width) * t.height, static_cast<uint16_t>(color));
}

void fillRect(uint32_t color, int x1, int y1, int x2, int y2) {
    const uint16_t c = static_cast<uint16_t>(color);
    forEachRow(x1, y1, x2, y2, [c](uint16_t* row, int n) { fillSpan(row, static_cast<size_t>(n), c); });
}

void blendFillRect(uint32_t color, int x1, int y1, int x2, int y2, int level) {
    // withFormat passes a tag whose type selects the pixel format, so BlendSpan is chosen once per
    // call and not per pixel. The other withFormat calls here work the same way.
    withFormat([&](auto f555) { forEachRow(x1, y1, x2, y2, BlendSpan<decltype(f555)>(color, level)); });
}

void halfFillRect(uint32_t color, int x1, int y1, int x2, int y2) {
    withFormat([&](auto f555) { forEachRow(x1, y1, x2, y2, HalfSpan<decltype(f555)>(color)); });
}

void percentFillRect(int percent, int x1, int y1, int x2, int y2) {
    forEachRow(x1, y1, x2, y2, PercentSpan(percent));
}

void fillHorzBand(uint32_t color, int xa, int xb, int y, int thickness) {
    // The two ends may come in either order, but the thickness always grows from y by way of
    // bandEnd. The other band functions follow the same pattern.
    fillRect(color, std::min(xa, xb), y, std::max(xa, xb), bandEnd(y, thickness));
}
void fillVertBand(uint32_t color, int ya, int yb, int x, int thickness) {
    fillRect(color, x, std::min(ya, yb), bandEnd(x, thickness), std::max(ya, yb));
}
void halfHorzBand(uint32_t color, int xa, int xb, int y, int thickness) {
    halfFillRect(color, std::min(xa, xb), y, std::max(xa, xb), bandEnd(y, thickness));
}
void halfVertBand(uint32_t color, int ya, int yb, int x, int thickness) {
    halfFillRect(color, x, std::min(ya, yb), bandEnd(x, thickness), std::max(ya, yb));
}
void blendHorzBand(uint32_t color, int level, int xa, int xb, int y, int thickness) {
    blendFillRect(color, std::min(xa, xb), y, std::max(xa, xb), bandEnd(y, thickness), level);
}
void blendVertBand(uint32_t color, int level, int ya, int yb, int x, int thickness) {
    blendFillRect(color, x, std::min(ya, yb), bandEnd(x, thickness), std::max(ya, yb), level);
}

namespace {

struct Sorted {
    int l, t, r, b;
};
// Puts the corners in order, since outlineBands measures its thickness inward from known low and
// high edges.
Sorted sortCorners(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Top, bottom, left and right bands of an outline of the given thickness; the sides run the
// full height.
template <class F>
void outlineBands(int x1, int y1, int x2, int y2, int thickness, F rect) {
    const Sorted s = sortCorners(x1, y1, x2, y2);
    if (thickness < 1) return;
    rect(s.l, s.t, s.r, bandEnd(s.t, thickness));
    rect(s.l, bandStart(s.b, thickness), s.r, s.b);
    // The sides cover the corner squares that the top and bottom bands have already covered, so a
    // blending rect acts on those pixels twice.
    rect(s.l, s.t, bandEnd(s.l, thickness), s.b);
    rect(bandStart(s.r, thickness), s.t, s.r, s.b);
}

}  // namespace

void drawRectOutline(uint32_t color, int x1, int y1, int x2, int y2, int thickness) {
    outlineBands(x1, y1, x2, y2, thickness, [&](int l, int t, int r, int b) { fillRect(color, l, t, r, b); });
}
void blendRectOutline(uint32_t color, int level, int x1, int y1, int x2, int y2, int thickness) {
    outlineBands(x1, y1, x2, y2, thickness,
                 [&](int l, int t, int r, int b) { blendFillRect(color, l, t, r, b, level); });
}
void halfRectOutline(uint32_t color, int x1, int y1, int x2, int y2, int thickness) {
    outlineBands(x1, y1, x2, y2, thickness, [&](int l, int t, int r, int b) { halfFillRect(color, l, t, r, b); });
}

// Frames the rectangle outward from its edges, with the edge lines themselves included. Unlike
// outlineBands it takes the corners as given, without sorting them.
void percentRectFrame(int percent, int left, int top, int right, int bottom, int thickness) {
    if (thickness < 1) return;
    const int outTop = bandStart(top, thickness), outBottom = bandEnd(bottom, thickness);
    // The horizontal bands stop one column short of left and right, and the side bands own the
    // corners. Percent scaling compounds, so a pixel covered twice at 50 percent would drop to
    // about a quarter.
    percentFillRect(percent, left + 1, outTop, right - 1, top);
    percentFillRect(percent, left + 1, bottom, right - 1, outBottom);
    percentFillRect(percent, bandStart(left, thickness), outTop, left, outBottom);
    percentFillRect(percent, right, outTop, bandEnd(right, thickness), outBottom);
}

void blendScreen(uint32_t color, int level) {
    if (level <= 0) return;
    // Full weight leaves nothing of the old picture, so a plain clear replaces the blend.
    if (level >= 32) {
        clearScreenToColor(color);
        return;
    }
    // Rectangle corners are inclusive, hence the last column and row are width - 1 and height - 1.
    blendFillRect(color, 0, 0, s_renderTarget.width - 1, s_renderTarget.height - 1, level);
}

void halfScreen(uint32_t color) { halfFillRect(color, 0, 0, s_renderTarget.width - 1, s_renderTarget.height - 1); }

void drawLine(uint32_t color, int x1, int y1, int x2, int y2) {
    // Vertical and horizontal lines become bands one pixel thick, which avoids walking them pixel
    // by pixel. A single point also takes this branch, as x1 equals x2.
    if (x1 == x2) return fillVertBand(color, y1, y2, x1, 1);
    if (y1 == y2) return fillHorzBand(color, x1, x2, y1, 1);
    const uint16_t c = static_cast<uint16_t>(color);
    walkLine(x1, y1, x2, y2, [c](uint16_t& p) { p = c; });
}

void blendLine(uint32_t color, int level, int x1, int y1, int x2, int y2) {
    // With one coordinate equal the line is a rectangle one pixel wide or high; min and max let
    // the end points come in either order.
    if (x1 == x2 || y1 == y2)
        return blendFillRect(color, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), level);
    withFormat([&](auto f555) {
        // Built once outside the walk, then applied to each visited pixel as a span of length 1.
        const BlendSpan<decltype(f555)> blend(color, level);
        walkLine(x1, y1, x2, y2, [&blend](uint16_t& p) { blend(&p, 1); });
    });
}

void halfLine(uint32_t color, int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2)
        return halfFillRect(color, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    withFormat([&](auto f555) {
        const HalfSpan<decltype(f555)> half(color);
        walkLine(x1, y1, x2, y2, [&half](uint16_t& p) { half(&p, 1); });
    });
}

void percentLine(int percent, int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2)
        return percentFillRect(percent, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    const PercentSpan scale(percent);
    walkLine(x1, y1, x2, y2, [&scale](uint16_t& p) { scale(&p, 1); });
}

void putPixel(uint32_t color, int x, int y) {
    // pixelAt gives null for a position that may not be drawn, and the pixel is then skipped;
    // blendPixel and halfPixel rely on the same test.
    if (uint16_t* p = pixelAt(x, y)) *p = static_cast<uint16_t>(color);
}
void blendPixel(uint32_t color, int x, int y, int level) {
    if (uint16_t* p = pixelAt(x, y)) withFormat([&](auto f555) { BlendSpan<decltype(f555)>(color, level)(p, 1); });
}
void halfPixel(uint32_t color, int x, int y) {
    if (uint16_t* p = pixelAt(x, y)) withFormat([&](auto f555) { HalfSpan<decltype(f555)>{color}(p, 1); });
}

void grayFromBlue() {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels) return;
    const size_t n = static_cast<size_t>(t.width) * t.height;
    // Multiplying by 0x421 repeats the 5-bit blue value at bits 0, 5 and 10, the three channel
    // positions of a 555 pixel. Blue 16 becomes 0x4210 and blue 31 becomes 0x7FFF; a value below
    // 32 cannot spill into the next field.
    for (size_t i = 0; i < n; ++i) t.pixels[i] = static_cast<uint16_t>((t.pixels[i] & 31) * 0x421);
}

// Sets pixels to 0xFFFF at random distances and leaves those between untouched. A larger n gives
// sparser noise, while n of 1 or 2 sets every pixel. The n <= 0 test also keeps the remainder
// below from dividing by zero.
void sprinkleNoise(int n) {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels || n <= 0) return;
    const size_t count = static_cast<size_t>(t.width) * t.height;
    // k counts down to the next white pixel and carries on across row ends. Starting at 5, it
    // passes over four pixels (k = 5, 4, 3, 2) and paints the fifth; a draw of 0 or 1 paints at
    // once.
    int k = plat::crtRand() % n;
    for (size_t i = 0; i < count; ++i) {
        if (k >= 2) {
            --k;
        } else {
            t.pixels[i] = 0xFFFF;
            k = plat::crtRand() % n;
        }
    }
}
