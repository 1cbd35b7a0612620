/*
 * Draws into one process-wide RGB555 buffer that SetTarget binds both here and in the engine's
 * renderer. Fills, bands and outlines go to the engine's fill functions, and layers and shadows to
 * its mask blitters, while sloped lines, image copies, captures and glyphs write the pixels here
 * through s_drawTarget. Those local paths clip to the target's edges themselves and draw nothing
 * without a target. Init has to run before the colour tables are read, and SetTarget before
 * anything is to appear.
 */
#include "launcher/framework/draw.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/render/blend_tables.h"
#include "engine/render/blit_tables.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "launcher/framework/sprite_blitters.h"

namespace fw {

// Both bindings must name the same buffer: this one serves the pixel loops here, the engine's own
// serves the fills and blitters. The pixels are borrowed and never freed here.
DrawTarget s_drawTarget;
// Init reads this pointer while it fills the colour tables, so a replacement has to be in place
// before Init; changing it later leaves the tables as they are.
PackColorFn s_packColor = packColor565;
uint16_t s_drawWhite;
uint16_t s_drawNamedColors[kNamedColorCount];
uint16_t s_drawColorCycles[kColorCycleRows][16];

// Green loses its lowest bit to fit five bits. Nothing is masked, so a component above its range
// spills into the neighbouring channel. Example: (31, 63, 31) gives 31 << 10 | 31 << 5 | 31 =
// 0x7FFF.
int packColor565(int red, int green, int blue) { return (red << 10) | ((green >> 1) << 5) | blue; }

uint16_t blendLUT(uint32_t source, uint32_t target, int mode) { return lutBlend555(source, target, mode); }

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// 5-6-5 components, in the order the renderer's users index them.
constexpr Rgb kNamed[kNamedColorCount - 1] = {
    {0, 0, 0},   {24, 48, 24}, {16, 32, 16}, {8, 16, 8},  {0, 63, 31}, {0, 32, 16}, {0, 16, 8}, {0, 0, 31},
    {0, 0, 16},  {0, 0, 8},    {31, 0, 0},   {16, 0, 0},  {8, 0, 0},   {0, 63, 0},  {0, 32, 0}, {0, 16, 0},
    {31, 63, 0}, {16, 32, 0},  {8, 16, 0},   {31, 0, 31}, {16, 0, 16}, {8, 0, 8},
};

// Each row holds only the first half of a 16-step ramp, dark to bright; Init mirrors it to get the
// way back down.
constexpr Rgb kCycles[kColorCycleRows][8] = {
    {{10, 21, 0}, {15, 31, 2}, {17, 35, 4}, {20, 48, 6}, {22, 45, 9}, {25, 50, 11}, {27, 55, 14}, {29, 59, 16}},
    {{0, 27, 13}, {4, 36, 18}, {6, 40, 20}, {9, 45, 22}, {11, 50, 25}, {14, 55, 27}, {16, 60, 30}, {18, 63, 31}},
    {{31, 8, 0}, {31, 15, 0}, {31, 23, 0}, {31, 31, 0}, {31, 39, 0}, {31, 47, 0}, {31, 55, 0}, {31, 63, 0}},
    {{0, 35, 8}, {1, 41, 12}, {3, 46, 15}, {5, 51, 17}, {8, 56, 20}, {10, 60, 22}, {14, 63, 24}, {20, 63, 27}},
    {{9, 18, 9}, {14, 28, 14}, {16, 32, 16}, {18, 37, 18}, {21, 42, 21}, {23, 46, 23}, {25, 51, 25}, {27, 55, 27}},
    {{6, 13, 31}, {11, 23, 31}, {14, 28, 31}, {17, 34, 31}, {19, 39, 31}, {22, 44, 31}, {25, 50, 30}, {29, 54, 31}},
    {{17, 13, 17}, {22, 17, 22}, {24, 21, 24}, {26, 26, 26}, {29, 31, 29}, {31, 35, 31}, {31, 43, 31}, {31, 50, 31}},
};

// The pixel loops depend on this test, because row() computes an address without checking
// anything.
bool hasTarget() { return s_drawTarget.pixels != nullptr && s_drawTarget.width > 0 && s_drawTarget.height > 0; }
uint16_t* row(int y) { return s_drawTarget.pixels + static_cast<int64_t>(y) * s_drawTarget.width; }

// The visible part of a w x h rectangle at (x, y): target columns [x0, x1), rows [y0, y1).
struct Visible {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
// Sums are taken in 64 bits so that a large x plus a large w cannot overflow before the clamp. On
// a 640-wide target, x = -3 with w = 10 gives the columns [0, 7). Without a target, or with a size
// of 0 or less, x1 is set to x0, which makes the result empty.
Visible visible(int x, int y, int w, int h) {
    const int64_t W = s_drawTarget.width, H = s_drawTarget.height;
    Visible v{static_cast<int>(std::max<int64_t>(x, 0)), static_cast<int>(std::max<int64_t>(y, 0)),
              static_cast<int>(std::min<int64_t>(int64_t(x) + w, W)), static_cast<int>(std::min<int64_t>(int64_t(y) + h, H))};
    if (!hasTarget() || w <= 0 || h <= 0) v.x1 = v.x0;
    return v;
}

// The size is read byte by byte, so the same reader serves 8-bit and 16-bit records whatever their
// alignment.
uint16_t recordWidth(const void* record) { return readU16LE(static_cast<const uint8_t*>(record)); }
uint16_t recordHeight(const void* record) { return readU16LE(static_cast<const uint8_t*>(record) + 2); }

// Every source pixel through `op(target&, source)`, rows read with the image's own pitch.
template <class Src, class Op>
void copyImage(int x, int y, int w, int h, const Src* src, Op op) {
    const Visible v = visible(x, y, w, h);
    if (v.empty()) return;
    for (int ty = v.y0; ty < v.y1; ++ty) {
        // The source start skips whatever was clipped at the top and left: with x = -3 the first
        // visible column reads source column 3. The pitch stays the full w, not the visible width.
        const Src* s = src + static_cast<int64_t>(ty - y) * w + (v.x0 - x);
        uint16_t* d = row(ty) + v.x0;
        for (int tx = v.x0; tx < v.x1; ++tx) op(*d++, *s++);
    }
}

// Darkening: the source at level / 32 per channel; the old target does not count.
uint16_t darken(uint32_t s, int level) { return static_cast<uint16_t>(alphaPart555(s, static_cast<uint32_t>(level))); }

}  // namespace

namespace cDRAW {

// Call it again whenever the buffer moves or changes size, as only the pointer is kept. A null
// pointer turns the pixel loops here into no-ops.
int SetTarget(uint16_t* pixels, int width, int height) {
    DrawTarget& t = s_drawTarget;
    t.width = width;
    t.height = height;
    t.pixels = pixels;
    // The shared blitters and fills draw into the client renderer's target: the same buffer.
    setRenderTarget(pixels, width, height);
    return 1;
}

void Clear() { clearScreen(); }
// Only the low 16 bits of the colour count, so 0x10000 also takes the black path.
void Fill(uint32_t colour) { (colour & 0xFFFF) == 0 ? clearScreen() : clearScreenToColor(colour & 0xFFFF); }
void FillAM(uint32_t colour, int level) { blendScreen(colour & 0xFFFF, level); }
void FillHM(uint32_t colour) { halfScreen(colour & 0xFFFF); }

void FillRect(uint32_t colour, int x1, int y1, int x2, int y2) { fillRect(colour & 0xFFFF, x1, y1, x2, y2); }
void FillRectAM(uint32_t colour, int x1, int y1, int x2, int y2, int level) {
    blendFillRect(colour & 0xFFFF, x1, y1, x2, y2, level);
}
void FillRectHM(uint32_t colour, int x1, int y1, int x2, int y2) { halfFillRect(colour & 0xFFFF, x1, y1, x2, y2); }

// Bands are rectangles whose first corner must come first, as for the fills.
void HLine(uint32_t colour, int x1, int x2, int y, int t) { FillRect(colour, x1, y, x2, y + t - 1); }
// Both corners of a rectangle belong to it, hence the - 1: y = 10 with t = 3 covers rows 10, 11
// and 12. Unlike Box and Line, the band functions do not sort their ends.
void HLineAM(uint32_t colour, int level, int x1, int x2, int y, int t) { FillRectAM(colour, x1, y, x2, y + t - 1, level); }
void HLineHM(uint32_t colour, int x1, int x2, int y, int t) { FillRectHM(colour, x1, y, x2, y + t - 1); }
void VLine(uint32_t colour, int y1, int y2, int x, int t) { FillRect(colour, x, y1, x + t - 1, y2); }
void VLineAM(uint32_t colour, int level, int y1, int y2, int x, int t) { FillRectAM(colour, x, y1, x + t - 1, y2, level); }
void VLineHM(uint32_t colour, int y1, int y2, int x, int t) { FillRectHM(colour, x, y1, x + t - 1, y2); }

namespace {
// Four bands inside the sorted rectangle; they overlap in the corners.
template <class Band>
void outline(int x1, int y1, int x2, int y2, int t, Band band) {
    // Corners may come in any order, but the bands need the smaller one first, so they are sorted
    // here once for all four.
    const int l = std::min(x1, x2), r = std::max(x1, x2), top = std::min(y1, y2), b = std::max(y1, y2);
    band(l, top, r, top + t - 1);
    // The thickness grows inwards from each edge: with b = 20 and t = 3 this band covers rows 18
    // to 20. With a blending band the corner squares are blended twice, since an upright and a
    // level band both cover them.
    band(l, b - t + 1, r, b);
    band(l, top, l + t - 1, b);
    band(r - t + 1, top, r, b);
}
}  // namespace

void Box(uint32_t colour, int x1, int y1, int x2, int y2, int t) {
    // The opaque outline is two lines across and two lines down.
    const int l = std::min(x1, x2), r = std::max(x1, x2), top = std::min(y1, y2), b = std::max(y1, y2);
    // Overlapping corners make no difference here, as the same opaque colour is simply written
    // twice.
    HLine(colour, l, r, top, t);
    HLine(colour, l, r, b - t + 1, t);
    VLine(colour, top, b, l, t);
    VLine(colour, top, b, r - t + 1, t);
}
void BoxAM(uint32_t colour, int level, int x1, int y1, int x2, int y2, int t) {
    outline(x1, y1, x2, y2, t, [&](int a, int b, int c, int d) { FillRectAM(colour, a, b, c, d, level); });
}
void BoxHM(uint32_t colour, int x1, int y1, int x2, int y2, int t) {
    outline(x1, y1, x2, y2, t, [&](int a, int b, int c, int d) { FillRectHM(colour, a, b, c, d); });
}

// Upright and level lines become one-pixel bands; the rest are stepped pixel by pixel with an
// integer error term, both end points included.
void Line(uint32_t colour, int x1, int y1, int x2, int y2) {
    if (x1 == x2) return VLine(colour, std::min(y1, y2), std::max(y1, y2), x1, 1);
    if (y1 == y2) return HLine(colour, std::min(x1, x2), std::max(x1, x2), y1, 1);
    if (!hasTarget()) return;
    // After the swap x only ever grows, so a single direction flag for y is enough and the early
    // exit below can rely on it.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // These are pixel counts, not distances. From (0, 0) to (5, 2) nx = 6 and ny = 3: e reaches 6
    // after every second pixel, so the line puts two pixels on each of the rows 0, 1 and 2.
    const int64_t nx = int64_t(x2) - x1 + 1, ny = std::abs(int64_t(y2) - y1) + 1;
    const int dir = y2 > y1 ? 1 : -1;
    const int W = s_drawTarget.width, H = s_drawTarget.height;
    int64_t x = x1, y = y1, e = 0;
    const bool xMajor = nx >= ny;
    const int64_t steps = xMajor ? nx : ny;
    for (int64_t i = 0; i < steps; ++i) {
        // Past the right edge, or past the edge that y is heading for, the line cannot come back,
        // so it stops. A point that has not entered the target yet is merely skipped by the next
        // test.
        if (x >= W || (dir > 0 && y >= H) || (dir < 0 && y < 0)) break;
        if (x >= 0 && y >= 0 && y < H) row(static_cast<int>(y))[x] = static_cast<uint16_t>(colour);
        if (xMajor) {
            e += ny;
            ++x;
            if (e >= nx) {
                y += dir;
                e -= nx;
            }
        } else {
            e += nx;
            y += dir;
            if (e >= ny) {
                ++x;
                e -= ny;
            }
        }
    }
}

// The palette needs an entry for each index that occurs in the visible part; no index is checked.
// A null pointer returns whatever debugPrint returns.
int PutImage(int x, int y, int w, int h, const uint8_t* indices, const uint16_t* palette) {
    if (!indices) return debugPrint("Error!! in cDRAW::PutImage - Valid pointer 'image'");
    if (!palette) return debugPrint("Error!! in cDRAW::PutImage - Valid pointer 'plt'");
    copyImage(x, y, w, h, indices, [palette](uint16_t& d, uint8_t s) { d = palette[s]; });
    return 1;
}
int PutImage(int x, int y, int w, int h, const uint16_t* pixels) {
    if (!pixels) return debugPrint("Error!! in cDRAW::PutImage - Valid Image data");
    copyImage(x, y, w, h, pixels, [](uint16_t& d, uint16_t s) { d = s; });
    return 1;
}
// The pixels start after the 4 header bytes. A null palette is caught by the overload called here.
int PutImage(int x, int y, const uint8_t* image8, const uint16_t* palette) {
    if (!image8) return debugPrint("Error!! in cDRAW::PutImage - Valid pointer 'image'");
    return PutImage(x, y, recordWidth(image8), recordHeight(image8), image8 + 4, palette);
}
int PutImage(int x, int y, const uint16_t* image16) {
    if (!image16) return debugPrint("Error!! in cDRAW::PutImage - Valid Image data");
    // Two 16-bit words are the same 4-byte header as in the 8-bit record.
    return PutImage(x, y, recordWidth(image16), recordHeight(image16), image16 + 2);
}
int PutImageAM(int x, int y, const uint16_t* image16, int level) {
    // This comes before the null check because PutImage does its own. Below 32 a negative level
    // counts as 0.
    if (level >= 32) return PutImage(x, y, image16);
    if (!image16) return showErrorMessage("Error!! in cDRAW::PutImageAM[code0035]  Valid Image data", nullptr);
    const int lv = std::max(level, 0);
    copyImage(x, y, recordWidth(image16), recordHeight(image16), image16 + 2,
              [lv](uint16_t& d, uint16_t s) { d = darken(s, lv); });
    return 1;
}
int PutImageHM(int x, int y, const uint16_t* image16) {
    if (!image16) return showErrorMessage("Error!! in cDRAW::PutImageHM[code0033]  Valid Image data", nullptr);
    copyImage(x, y, recordWidth(image16), recordHeight(image16), image16 + 2,
              [](uint16_t& d, uint16_t s) { d = halfBlend(s, d, HALF_MASK_555); });
    return 1;
}

void PutImageScaled(int x, int y, int w, int h, const uint16_t* pixels, int scaleX, int scaleY) {
    if (!pixels || !hasTarget() || w <= 0 || h <= 0 || scaleX < 0 || scaleY < 0) return;
    // Scales are percentages, and the extra 1 keeps at least one column and row: w = 10 at 150
    // gives 16, and at 0 gives 1.
    const int64_t dw = int64_t(w) * scaleX / 100 + 1, dh = int64_t(h) * scaleY / 100 + 1;
    // Keeps both sizes well within int for the casts in the next call.
    if (dw > (1 << 20) || dh > (1 << 20)) return;
    // Fills the column and row tables shared with the engine's blitters, so their contents last
    // only until the next scaled draw.
    if (!buildScaleTables(x, y, w, h, static_cast<int>(dw), static_cast<int>(dh))) return;
    // Drawing starts at row 0 when y is negative, so the row counts must already leave out what
    // lies above the target.
    int ty = std::max(y, 0);
    for (int sy = 0; sy < h; ++sy) {
        const uint16_t* src = pixels + static_cast<int64_t>(sy) * w;
        // Each source row is repeated as often as its count says; a count of 0 drops the row when
        // shrinking. Only the bottom edge is tested here.
        for (int n = 0; n < s_drawScaleRows[sy].count && ty < s_drawTarget.height; ++n, ++ty) {
            uint16_t* d = row(ty);
            for (int sx = 0; sx < w; ++sx) {
                const ScaleEntry c = s_drawScaleColumns[sx];
                // No column test is made here: offset and count must already be clipped to the
                // target's left and right edges by the table builder.
                std::fill_n(d + x + c.offset, c.count, src[sx]);
            }
        }
    }
}

// The buffer must hold 2 + w * h words even when only a part is visible. When nothing is visible
// it returns 0 and leaves the buffer untouched.
int GetImage(int x, int y, int w, int h, uint16_t* image16) {
    if (!image16) return showErrorMessage("Error!! in cDRAW::GetImage[code0001]", "%s", "Valid Image Buffer");
    const Visible v = visible(x, y, w, h);
    if (v.empty()) return 0;
    image16[0] = static_cast<uint16_t>(v.x1 - v.x0);
    image16[1] = static_cast<uint16_t>(v.y1 - v.y0);
    for (int ty = v.y0; ty < v.y1; ++ty) {
        // Pixels keep the position they have in the requested rectangle: for x = -3 and w = 10 the
        // header width is 7, yet each row starts at column 3 of a 10-wide row.
        std::memcpy(image16 + 2 + static_cast<int64_t>(ty - y) * w + (v.x0 - x), row(ty) + v.x0,
                    static_cast<size_t>(v.x1 - v.x0) * 2);
    }
    return 1;
}

// Each side must fit the 16-bit header field, otherwise the result is null. The caller owns the
// array and frees it with delete[].
uint16_t* GetImage(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return nullptr;
    uint16_t* image = new uint16_t[2 + static_cast<size_t>(w) * h];
    GetImage(x, y, w, h, image);
    // Replaces the visible size written by the call above with the requested one, which is the
    // pitch the rows were stored with. It also gives a header when nothing was visible and the
    // call wrote none.
    image[0] = static_cast<uint16_t>(w);
    image[1] = static_cast<uint16_t>(h);
    return image;
}

namespace {

// Walks the glyph's spans clipped to the target; `put(pixel&, rowColour)` writes one pixel.
template <class Put>
void drawGlyph(int x, int y, uint32_t colour, const uint8_t* glyph, int gradient, Put put) {
    if (!hasTarget()) return;
    // The width byte glyph[0] is not used; the spans alone decide which pixels are set.
    const int gh = glyph[1];
    const uint8_t* p = glyph + 2;
    for (int r = 0; r < gh; ++r) {
        const int n = *p++;
        const int64_t ty = int64_t(y) + r;
        // Rows only go down, so nothing after this one can be visible.
        if (ty >= s_drawTarget.height) break;
        if (ty >= 0) {
            // The colour is taken modulo 7 to choose a ramp, and the glyph's own row picks the
            // step, so the ramp starts again at row 16 and does not shift when the top is clipped.
            const uint16_t c = gradient ? s_drawColorCycles[colour % kColorCycleRows][r & 15] : static_cast<uint16_t>(colour);
            uint16_t* d = row(static_cast<int>(ty));
            for (int i = 0; i < n; ++i) {
                // Example: x = -2 with the span (1, 4) covers columns -1 to 2; a becomes 0 and b
                // is 3, so three pixels are written.
                const int64_t a = std::max<int64_t>(int64_t(x) + p[2 * i], 0);
                const int64_t b = std::min<int64_t>(int64_t(x) + p[2 * i] + p[2 * i + 1], s_drawTarget.width);
                for (int64_t tx = a; tx < b; ++tx) put(d[tx], c);
            }
        }
        // Must also run for rows above the target, or the next span count would be read from the
        // middle of this row's spans.
        p += 2 * n;
    }
}

}  // namespace

int PutFont(int x, int y, uint32_t colour, const uint8_t* glyph, int gradient) {
    if (!glyph) return showErrorMessage("Error!! in cDRAW::PutFont[code0061]", nullptr);
    drawGlyph(x, y, colour, glyph, gradient, [](uint16_t& d, uint16_t c) { d = c; });
    return 1;
}
int PutFontHM2(int x, int y, uint32_t colour, const uint8_t* glyph, int gradient) {
    if (!glyph) return showErrorMessage("Error!! in cDRAW::PutFontHM2[code0084]", nullptr);
    drawGlyph(x, y, colour, glyph, gradient, [](uint16_t& d, uint16_t c) { d = halfBlend(c, d, HALF_MASK_555); });
    return 1;
}
int PutFontAM2(int x, int y, uint32_t colour, const uint8_t* glyph, int level, int gradient) {
    // A level of 0 or less returns before the glyph is looked at, so a null glyph gives 0 and no
    // message here.
    if (level <= 0) return 0;
    if (level >= 32) return PutFont(x, y, colour, glyph, gradient);
    // Equal weights take the half blend instead of the weighted one.
    if (level == 16) return PutFontHM2(x, y, colour, glyph, gradient);
    if (!glyph) return showErrorMessage("Error!! in cDRAW::PutFontAM2[code0083]", nullptr);
    const uint32_t lv = static_cast<uint32_t>(level);
    drawGlyph(x, y, colour, glyph, gradient,
              [lv](uint16_t& d, uint16_t c) { d = alphaBlend555(c, d, lv, 32 - lv); });
    return 1;
}

namespace {

// Layers paint the runs with one colour (the opaque mask member); shadows halve what lies
// under them (the half-blend member over black).
int maskDraw(int x, int y, uint32_t colour, const MaskFrame* frame, int mirror, int scaleX, int scaleY, int effect,
             bool forceScaled) {
    // Having no target counts as success, so callers see 1 although nothing is drawn.
    if (!hasTarget()) return 1;
    if (!forceScaled) {
        blitMaskFrame(x, y, colour, mirror, frame, scaleX, scaleY, effect, 32);
        return 1;
    }
    // The mirrored scaled shadow has no unscaled form: even 100 % goes through the tables.
    BlitState& st = s_blitState;
    // The blit member takes no arguments and reads everything from this shared state, so all
    // fields are set before it is called.
    st.x = x;
    st.y = y;
    st.maskFrame = frame;
    st.effect = effect;
    st.level = 32;
    st.inverseLevel = 0;
    st.color = colour & 0xFFFF;
    st.scaleX = scaleX;
    st.scaleY = scaleY;
    st.mirrorOffset = BLIT_MIRRORED;
    st.scaledOffset = BLIT_SCALED;
    if (scaleX < 0) return 1;
    // The table slot is the sum of the scaled, mirrored and effect offsets. An empty slot draws
    // nothing, and the result is still 1.
    if (const BlitMember m = s_maskBlitTable[BLIT_SCALED + BLIT_MIRRORED + effect]) m();
    return 1;
}

}  // namespace

int PutLayer(int x, int y, uint32_t colour, const MaskFrame* frame) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0001", nullptr);
    return maskDraw(x, y, colour, frame, 0, 100, 100, FX_OPAQUE, false);
}
int PutLayerMirror(int x, int y, uint32_t colour, const MaskFrame* frame) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0005", nullptr);
    return maskDraw(x, y, colour, frame, BLIT_MIRRORED, 100, 100, FX_OPAQUE, false);
}
int PutLayerScaled(int x, int y, uint32_t colour, const MaskFrame* frame, int sx, int sy) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0009", nullptr);
    return maskDraw(x, y, colour, frame, 0, sx, sy, FX_OPAQUE, false);
}
int PutLayerMirrorScaled(int x, int y, uint32_t colour, const MaskFrame* frame, int sx, int sy) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0013", nullptr);
    return maskDraw(x, y, colour, frame, BLIT_MIRRORED, sx, sy, FX_OPAQUE, false);
}
// Unlike the other shadow functions, this one ignores a null frame silently.
void PutShadow(int x, int y, const MaskFrame* frame) {
    if (frame) maskDraw(x, y, 0, frame, 0, 100, 100, FX_HALF, false);
}
int PutShadowScaled(int x, int y, const MaskFrame* frame, int sx, int sy) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0009", nullptr);
    return maskDraw(x, y, 0, frame, 0, sx, sy, FX_HALF, false);
}
int PutShadowMirrorScaled(int x, int y, const MaskFrame* frame, int sx, int sy) {
    if (!frame) return showErrorMessage("Error!! code cDRAW_0013", nullptr);
    // The last argument forces the table path in maskDraw, and colour 0 makes the half blend
    // darken what is below.
    return maskDraw(x, y, 0, frame, BLIT_MIRRORED, sx, sy, FX_HALF, true);
}

int Init() {
    // The client's renderer builds the shared blend tables and blitter members for the
    // format; these programs always draw RGB555.
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    buildSpriteBlitters();
    for (int r = 0; r < kColorCycleRows; ++r) {
        for (int k = 0; k < 8; ++k) {
            const Rgb c = kCycles[r][k];
            // Steps k and 15 - k get the same colour, so 7 and 8 are the twin brightest steps and
            // 15 joins back to 0 without a jump. Row 0, k = 0 packs (10, 21, 0) to 0x2940 for
            // steps 0 and 15.
            s_drawColorCycles[r][k] = s_drawColorCycles[r][15 - k] = static_cast<uint16_t>(s_packColor(c.r, c.g, c.b));
        }
    }
    s_drawWhite = static_cast<uint16_t>(s_packColor(31, 63, 31));
    for (int i = 0; i < kNamedColorCount - 1; ++i)
        s_drawNamedColors[i] = static_cast<uint16_t>(s_packColor(kNamed[i].r, kNamed[i].g, kNamed[i].b));
    // The last slot is not in kNamed: it comes from 8-bit components through packRGB555 and does
    // not depend on s_packColor.
    s_drawNamedColors[kNamedColorCount - 1] = static_cast<uint16_t>(packRGB555(165, 203, 247));
    return 1;
}

}  // namespace cDRAW

// Clears the target held here but does not call setRenderTarget, so the engine's binding is not
// changed by this assignment.
void resetDraw() {
    s_drawTarget = {};
    s_packColor = packColor565;
    s_drawWhite = 0;
    std::memset(s_drawNamedColors, 0, sizeof s_drawNamedColors);
    std::memset(s_drawColorCycles, 0, sizeof s_drawColorCycles);
    resetSpriteBlitters();
}

}  // namespace fw
