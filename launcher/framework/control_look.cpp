/*
 * Draws the basic shapes of the controls straight into the 16-bit pixels of a target. Colours
 * arrive as 0x00RRGGBB and pass through pixel(), which packs them for the target's format, while
 * bounds() supplies the limits shapes are cut to. Solid lines, edges, buttons and arrows all come
 * down to fill(); dotted lines and small pictures go through put() one pixel at a time. Text is
 * handed to the platform with a narrowed clip. The one thing kept between calls is the default
 * font in guiFont().
 */
#include "launcher/framework/control_look.h"

#include <algorithm>
#include <cstring>

#include "engine/sprite/pixel_convert.h"

namespace fw {

Picture scalePicture(const Picture& source, int width, int height) {
    Picture out;
    // A size of zero or less on either side gives an empty picture, which picture() then skips.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // A source without a mask is opaque everywhere, and leaving the mask empty carries that over.
    if (!source.opaque.empty()) out.opaque.resize(out.pixels.size());
    for (int y = 0; y < height; ++y) {
        // Whole-number scaling cuts down, so the last row still falls inside the source: from 4
        // rows to 8, row 5 reads row 2 and row 7 reads row 3.
        const int sy = y * source.height / height;
        for (int x = 0; x < width; ++x) {
            const int sx = x * source.width / width;
            const size_t i = static_cast<size_t>(y) * width + x;
            out.pixels[i] = source.at(sx, sy);
            if (!out.opaque.empty()) out.opaque[i] = source.isOpaque(sx, sy) ? 1 : 0;
        }
    }
    return out;
}

namespace look {

uint16_t pixel(const plat::GlyphTarget& t, uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (t.pixelFormat) {
    case PIXFMT_RGB555: return pack555(r, g, b);
    case PIXFMT_BGR565: return packBgr565(b, g, r);
    default: return pack565(r, g, b);
    }
}

// Swaps red and blue and leaves green: 0x00332211 becomes 0x00112233. Applied twice it gives the
// colour back.
uint32_t fromColourRef(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

namespace {

// The clip rectangle cut to the picture.
plat::Rect bounds(const plat::GlyphTarget& t) {
    // A clip rectangle may reach past the picture or start below zero, so both limits count.
    return {std::max(t.clipLeft, 0), std::max(t.clipTop, 0), std::min(t.clipRight, t.width),
            std::min(t.clipBottom, t.height)};
}

plat::Rect intersect(const plat::Rect& a, const plat::Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The pitch counts pixels, not bytes, as it indexes 16-bit values directly.
void put(const plat::GlyphTarget& t, const plat::Rect& clip, int x, int y, uint16_t p) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
        t.pixels[static_cast<int64_t>(y) * t.pitch + x] = p;
}

// The picture's pixel (RGB555) in the target's format.
uint16_t convert555(const plat::GlyphTarget& t, uint16_t p) {
    if (t.pixelFormat == PIXFMT_RGB555) return p;
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // Repeating the top bits in the low ones spreads 5 bits over the full 8-bit range: 31 becomes
    // 255, 16 becomes 132 and 0 stays 0.
    return pixel(t, (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2));
}

}  // namespace

void fill(const plat::GlyphTarget& t, const plat::Rect& r, uint32_t rgb) {
    if (!t.pixels) return;
    const plat::Rect c = intersect(r, bounds(t));
    const uint16_t p = pixel(t, rgb);
    for (int y = c.top; y < c.bottom; ++y)
        std::fill(t.pixels + static_cast<int64_t>(y) * t.pitch + c.left, t.pixels + static_cast<int64_t>(y) * t.pitch + c.right, p);
}

void fillChecker(const plat::GlyphTarget& t, const plat::Rect& r) {
    if (!t.pixels) return;
    const plat::Rect c = intersect(r, bounds(t));
    const uint16_t a = pixel(t, kHighlight), b = pixel(t, kFace);
    // The pattern follows picture coordinates, not the corner of r, so tracks painted in pieces
    // join without a seam.
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) t.pixels[static_cast<int64_t>(y) * t.pitch + x] = (x + y) & 1 ? b : a;
}

// Line ends are inclusive while rectangles exclude right and bottom, hence the added 1.
void hLine(const plat::GlyphTarget& t, int x1, int x2, int y, uint32_t rgb) { fill(t, {x1, y, x2 + 1, y + 1}, rgb); }
void vLine(const plat::GlyphTarget& t, int x, int y1, int y2, uint32_t rgb) { fill(t, {x, y1, x + 1, y2 + 1}, rgb); }

void dottedHLine(const plat::GlyphTarget& t, int x1, int x2, int y, uint32_t rgb) {
    if (!t.pixels) return;
    const plat::Rect c = bounds(t);
    // Clipping happens per pixel, so a line cut at its start keeps its dots in the same places.
    for (int x = x1; x <= x2; x += 2) put(t, c, x, y, pixel(t, rgb));
}

void dottedVLine(const plat::GlyphTarget& t, int x, int y1, int y2, uint32_t rgb) {
    if (!t.pixels) return;
    const plat::Rect c = bounds(t);
    for (int y = y1; y <= y2; y += 2) put(t, c, x, y, pixel(t, rgb));
}

namespace {
// Top and left lines in one colour, bottom and right in the other, one pixel in from r.
void edge(const plat::GlyphTarget& t, const plat::Rect& r, uint32_t topLeft, uint32_t bottomRight) {
    if (r.empty()) return;
    // Order decides the corners: bottom and right come last, so the top right and bottom left
    // pixels take their colour.
    hLine(t, r.left, r.right - 1, r.top, topLeft);
    vLine(t, r.left, r.top, r.bottom - 1, topLeft);
    hLine(t, r.left, r.right - 1, r.bottom - 1, bottomRight);
    vLine(t, r.right - 1, r.top, r.bottom - 1, bottomRight);
}
plat::Rect inset(const plat::Rect& r, int n) { return {r.left + n, r.top + n, r.right - n, r.bottom - n}; }
}  // namespace

void outline(const plat::GlyphTarget& t, const plat::Rect& r, uint32_t rgb) { edge(t, r, rgb, rgb); }

void raisedEdge(const plat::GlyphTarget& t, const plat::Rect& r) {
    edge(t, r, kHighlight, kDarkShadow);
    edge(t, inset(r, 1), kFace, kShadow);
}

void sunkenEdge(const plat::GlyphTarget& t, const plat::Rect& r) {
    edge(t, r, kShadow, kHighlight);
    edge(t, inset(r, 1), kDarkShadow, kFace);
}

// One pixel of outline plus two of sunken edge must add up to kBorderedEdge.
void borderedEdge(const plat::GlyphTarget& t, const plat::Rect& r) {
    outline(t, r, kWindowText);
    sunkenEdge(t, inset(r, 1));
}

void pressedEdge(const plat::GlyphTarget& t, const plat::Rect& r) {
    outline(t, r, kShadow);
    edge(t, inset(r, 1), kFace, kFace);
}

void thinRaisedEdge(const plat::GlyphTarget& t, const plat::Rect& r) { edge(t, r, kHighlight, kShadow); }
void thinSunkenEdge(const plat::GlyphTarget& t, const plat::Rect& r) { edge(t, r, kShadow, kHighlight); }

void button(const plat::GlyphTarget& t, const plat::Rect& r, bool pushed) {
    fill(t, r, kFace);
    if (pushed) pressedEdge(t, r);
    else raisedEdge(t, r);
}

void arrow(const plat::GlyphTarget& t, const plat::Rect& r, Arrow direction, bool enabled, int shift) {
    // Four rows: 7, 5, 3 and 1 pixels wide, the point toward the given way.
    const int cx = r.left + r.width() / 2 + shift, cy = r.top + r.height() / 2 + shift;
    // Row k is 7 - 2k pixels wide. For Down, k = 0 draws 7 pixels at cy - 2 and k = 3 the single
    // point at cy + 1; Left and Right do the same with columns.
    auto draw = [&](int dx, int dy, uint32_t rgb) {
        for (int k = 0; k < 4; ++k) {
            const int half = 3 - k;
            switch (direction) {
            case Arrow::Up: hLine(t, cx - half + dx, cx + half + dx, cy + 1 - k + dy, rgb); break;
            case Arrow::Down: hLine(t, cx - half + dx, cx + half + dx, cy - 2 + k + dy, rgb); break;
            case Arrow::Left: vLine(t, cx + 1 - k + dx, cy - half + dy, cy + half + dy, rgb); break;
            case Arrow::Right: vLine(t, cx - 2 + k + dx, cy - half + dy, cy + half + dy, rgb); break;
            }
        }
    };
    // The white copy goes first, one pixel down and right, so that the grey arrow covers all but
    // its rim.
    if (!enabled) draw(1, 1, kHighlight);
    draw(0, 0, enabled ? kWindowText : kShadow);
}

// Undoing itself on a second call needs each pixel flipped just once per call, so a one-pixel-high
// or one-pixel-wide rectangle skips its second side. The XOR leaves the top bit of the pixel
// alone.
void focusRect(const plat::GlyphTarget& t, const plat::Rect& r) {
    if (!t.pixels || r.empty()) return;
    const plat::Rect c = bounds(t);
    auto flip = [&](int x, int y) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) t.pixels[static_cast<int64_t>(y) * t.pitch + x] ^= 0x7FFF;
    };
    for (int x = r.left; x < r.right; x += 2) {
        flip(x, r.top);
        if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
    }
    // Starts two below the corner and stops short of the bottom row, since the horizontal sides
    // have already flipped those pixels.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        flip(r.left, y);
        if (r.right - 1 != r.left) flip(r.right - 1, y);
    }
}

plat::FontId guiFont(plat::FontId own) {
    if (plat::isFont(own)) return own;
    static plat::FontId font = 0;
    // The shared font is checked on each use and made again if the platform no longer knows it.
    if (!plat::isFont(font)) {
        plat::FontRequest request;
        request.face = "MS UI Gothic";
        request.height = 12;
        font = plat::createFont(request);
    }
    return font;
}

int fontHeight(plat::FontId font) {
    plat::FontMetrics m{};
    // Falls back to the height guiFont() asks for.
    return plat::fontMetrics(font, m) ? m.height : 12;
}

// The copy shares the target's pixels, and its clip can only shrink, so nested calls never paint
// outside an outer clip.
plat::GlyphTarget clipTo(const plat::GlyphTarget& t, const plat::Rect& r) {
    plat::GlyphTarget c = t;
    c.clipLeft = std::max(t.clipLeft, r.left);
    c.clipTop = std::max(t.clipTop, r.top);
    c.clipRight = std::min(t.clipRight, r.right);
    c.clipBottom = std::min(t.clipBottom, r.bottom);
    return c;
}

int text(const plat::GlyphTarget& t, const plat::Rect& clip, int x, int y, plat::FontId font, const char* s,
         uint32_t rgb) {
    // With nothing to draw the pen stays at x, so callers can chain pieces of text.
    if (!t.pixels || !s || !*s || !font) return x;
    return plat::drawText(font, clipTo(t, clip), x, y, s, static_cast<int>(std::strlen(s)), pixel(t, rgb));
}

int textWidth(plat::FontId font, const char* s) {
    return s && font ? plat::textExtent(font, s, static_cast<int>(std::strlen(s))) : 0;
}

void picture(const plat::GlyphTarget& t, const Picture& p, int x, int y, bool enabled) {
    if (!t.pixels || p.width <= 0 || p.height <= 0) return;
    const plat::Rect c = bounds(t);
    // The picture's pixels are RGB555, so the face colour is packed that way for the comparison,
    // whatever the target's format.
    const uint16_t face = pixel({.pixelFormat = PIXFMT_RGB555}, kFace);
    // An enabled picture needs one pass. A disabled one lays down all its relief before any
    // shadow, or the white of one pixel would cover the shadow of its neighbour.
    for (int pass = enabled ? 1 : 0; pass < 2; ++pass) {
        for (int py = 0; py < p.height; ++py)
            for (int px = 0; px < p.width; ++px) {
                if (!p.isOpaque(px, py)) continue;
                const uint16_t v = p.at(px, py);
                if (enabled) {
                    put(t, c, x + px, y + py, convert555(t, v));
                } else if (v != face) {
                    // Etched: the white relief first, the shadow over it.
                    if (pass == 0) put(t, c, x + px + 1, y + py + 1, pixel(t, kHighlight));
                    else put(t, c, x + px, y + py, pixel(t, kShadow));
                }
            }
    }
}

}  // namespace look

}  // namespace fw
