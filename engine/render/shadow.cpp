/*
 * Darkens or colours the target through run-length masks, copies pictures through shaped frames,
 * and tests points against frames. Shadows choose a darkening from the level, then take a wide row
 * path or the general plain and scaled drawing. The light mask and the masked image walk a frame's
 * runs and fetch their pixels from a second picture at the matching place. Small masks share one
 * walker that hands each visible span to a fill or blend. Only the light mask obeys the clip
 * rectangle; the others clip to the whole target. Runs are trusted, so frames must be validated
 * beforehand.
 */
#include "engine/render/shadow.h"

#include <algorithm>
#include <cstring>

#include "engine/core/fixed_math.h"
#include "engine/render/blit_members.h"
#include "engine/render/primitives_detail.h"
#include "engine/render/wide_moves.h"

using namespace blit;

namespace {

// Both darkenings have vector forms lane by lane with the scalar result (OpAlpha::part is the
// packed-field product of alphaPart555/565), so a shadow's runs go eight pixels at a time.
struct OpShadowHalf {
    static constexpr bool vector = true;
    uint32_t mask;
    // The source argument is ignored, as a shadow depends only on what is already there. The mask
    // removes the bits that the shift pushes from one channel into its neighbour.
    uint16_t operator()(uint32_t, uint32_t d) const { return static_cast<uint16_t>((d >> 1) & mask); }
    template <class V>
    V vec(V, V d) const {
        return (d >> 1) & static_cast<uint16_t>(mask);
    }
};
// Scales each channel by keep/32: level 8 gives keep 24, which leaves three quarters of the
// brightness.
template <bool F555>
struct OpShadowLevel {
    static constexpr bool vector = true;
    uint32_t keep;  // 32 - min(level, 16)
    uint16_t operator()(uint32_t, uint32_t d) const {
        return static_cast<uint16_t>(F555 ? alphaPart555(d, keep) : alphaPart565(d, keep));
    }
    template <class V>
    V vec(V, V d) const {
        return OpAlpha<F555>::part(d, static_cast<uint16_t>(keep));
    }
};

const uint8_t* bytesOf(const void* p) { return static_cast<const uint8_t*>(p); }

// Runs `draw(op)` with the darkening for the level: halving at 16 and above.
template <class Draw>
void withShadowOp(int level, Draw draw) {
    // Level 16 would keep 16/32, so the cheaper shift serves it, and higher levels get no darker.
    // Zero and negative levels never call draw.
    if (level >= 16) {
        draw(OpShadowHalf{halfMask()});
    } else if (level > 0) {
        const uint32_t keep = static_cast<uint32_t>(32 - level);
        // The format becomes a template argument here, so it is tested once per shadow and not per
        // pixel.
        if (formatIs555()) draw(OpShadowLevel<true>{keep});
        else draw(OpShadowLevel<false>{keep});
    }
}

// A halving run of at least 16 pixels in the wide form (wide_moves.h), 16 at a time; the last
// vector is formed before any store, as in the span routines, so no pixel is halved twice.
DV_INLINE_LOOP void halveWide(uint16_t* d, int n, uint16_t mask) {
    using W = uint16_t __attribute__((vector_size(32)));
    // Adding a scalar to a zero vector copies the mask into all 16 lanes.
    const W m = W{} + mask;
    W v, last;
    // For n = 20 the loop stores pixels 0 to 15 and `last` covers 4 to 19. Pixels 4 to 15 are
    // written twice, but both times with half of their original value. With n below 16 this
    // address would lie before the run.
    std::memcpy(&last, d + n - 16, 32);
    last = (last >> 1) & m;
    for (int i = 0; i + 16 < n; i += 16) {
        std::memcpy(&v, d + i, 32);
        v = (v >> 1) & m;
        std::memcpy(d + i, &v, 32);
    }
    std::memcpy(d + n - 16, &last, 32);
}

// The rows of a halving shadow whose top-left is at (X, Y) and that lies inside `c`
// horizontally, in the wide form; shorter runs go through the span routine.
struct HalveRun {
    uint16_t mask;
    DV_INLINE_LOOP void operator()(uint16_t* d, const uint8_t* data, int len) const {
        if (len >= 16) halveWide(d, len, mask);
        else if (len > 0) spanForward(d, data, len, SrcMask{0}, OpShadowHalf{mask});
    }
};
DV_WIDE_MOVES void halveRowsWide(const uint8_t* p, int height, int Y, const ClipRect& c, int X, uint16_t mask) {
    insideRows<rle::LayoutMask>(p, height, Y, c, X, HalveRun{mask});
}

void shadowPlain(int x, int y, const MaskFrame* frame, int level) {
    if (!frame || !s_renderTarget.pixels) return;
    const uint8_t* f = bytesOf(frame);
    const ClipRect c = wholeTargetRect();
    if (level >= 16 && useWideMoves()) {
        const RleFrameHeader h = readRleFrameHeader(f);
        int X = 0, Y = 0;
        if (!placePlain(h, x, y, c, X, Y)) return;
        // The wide rows do no clipping at the sides, so a frame that crosses the left or right
        // edge falls through to drawPlain. Rows above or below the target are no obstacle, since Y
        // and the bounds are passed on.
        if (X >= c.left && X + h.width <= c.right) {
            halveRowsWide(rle::firstRow<rle::LayoutMask>(f), h.height, Y, c, X, static_cast<uint16_t>(halfMask()));
            return;
        }
    }
    withShadowOp(level, [&](const auto& op) { drawPlain(f, x, y, c, SrcMask{0}, op); });
}

void shadowScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY, int level, int boxWidth,
                  int boxHeight) {
    if (!frame || !s_renderTarget.pixels) return;
    const ScaleParams sp{scaleX, scaleY, boxWidth, boxHeight};
    withShadowOp(level, [&](const auto& op) {
        // `op` arrives as a const reference, and decay_t strips that to name the plain operation
        // type.
        drawScaled<SrcMask, std::decay_t<decltype(op)>, true, false>(bytesOf(frame), x, y, sp, SrcMask{0}, op);
    });
}

template <class L>
int hitTest(const void* frame, int px, int py) {
    if (!frame) return 0;
    const RleFrameHeader h = readRleFrameHeader(frame);
    // The point is relative to the draw position, so adding the origin gives a frame column and
    // row: with originX 10, px -10 is column 0. The sums are 64-bit so that extreme coordinates
    // cannot overflow.
    const int64_t col = int64_t(px) + h.originX, row = int64_t(py) + h.originY;
    if (col < 0 || col >= h.width || row < 0 || row >= h.height) return 0;
    const uint8_t* p = rle::firstRow<L>(frame);
    // Rows differ in length and have no index, so reaching a row means stepping over all those
    // above it.
    for (int r = 0; r < row; ++r) p = rle::skipRow<L>(p);
    int n = L::count(p);
    p += L::countBytes;
    int64_t end = 0;
    while (n-- > 0) {
        const int64_t start = end + L::skip(p);
        const int len = L::length(p);
        end = start + len;
        if (start <= col && col <= end) return 1;
        p += L::runBytes + len * L::pixelBytes;
    }
    return 0;
}

template <class Span>
void drawSmallMask(int x, int y, const SmallMask* mask, Span span) {
    if (!mask || !s_renderTarget.pixels) return;
    const uint8_t* b = bytesOf(mask);
    const ClipRect c = wholeTargetRect();
    // A small mask has a two-byte header, width then height, and no origin, so (x, y) is its
    // top-left corner. Its rows follow in the mask layout.
    const int w = b[0], h = b[1];
    // Skips a mask wholly off the target; one partly on it is cut run by run below. The 64-bit
    // sums keep x or y near the int limit from wrapping.
    if (int64_t(x) >= c.right || int64_t(x) + w <= c.left || int64_t(y) >= c.bottom || int64_t(y) + h <= c.top) return;
    forEachRun<rle::LayoutMask>(b + 2, h, x, y, c,
                                [&](uint16_t* base, int col, const uint8_t*, int, int n) { span(base + col, n); });
}

}  // namespace

void blitShadow(int x, int y, const MaskFrame* frame) { shadowPlain(x, y, frame, 16); }

void blitShadowLevel(int x, int y, const MaskFrame* frame, int level) { shadowPlain(x, y, frame, level); }

void blitShadowScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY, int boxWidth, int boxHeight) {
    // At full size the box arguments are not used.
    if (scaleX == 100 && scaleY == 100) return blitShadow(x, y, frame);
    shadowScaled(x, y, frame, scaleX, scaleY, 16, boxWidth, boxHeight);
}

void blitShadowLevelScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY, int level, int boxWidth,
                           int boxHeight) {
    if (scaleX == 100 && scaleY == 100) return blitShadowLevel(x, y, frame, level);
    // Levels 16 to 31 reach the last call and halve there too, as withShadowOp treats everything
    // from 16 up alike.
    if (level >= 32) return blitShadowScaled(x, y, frame, scaleX, scaleY, boxWidth, boxHeight);
    shadowScaled(x, y, frame, scaleX, scaleY, level, boxWidth, boxHeight);
}

// Writes `picture` to the target, dimmed by the frame's pixel values read as plain numbers. The
// old target pixels under the runs are replaced, not blended.
void putLightMask(int x, int y, const RleFrame16* frame, const uint16_t* picture) {
    const RenderTarget& t = s_renderTarget;
    if (!frame || !picture || !t.pixels) return;
    const RleFrameHeader h = readRleFrameHeader(frame);
    const ClipRect c = activeClipRect();
    int X = 0, Y = 0;
    if (!placePlain(h, x, y, c, X, Y)) return;
    const bool f555 = formatIs555();
    // The largest pixel value of the format, which stands for full light.
    const uint32_t top = f555 ? 32767 : 65535;
    forEachRun<rle::Layout16>(
        rle::firstRow<rle::Layout16>(frame), h.height, X, Y, c,
        [&](uint16_t* base, int col, const uint8_t* data, int skipPixels, int n) {
            // The offset in the target also indexes the picture, so the picture needs the target's
            // width as its row pitch and must cover the same area. On a 640-wide target, pixel (5,
            // 2) is offset 1285 in both.
            const std::ptrdiff_t at = (base - t.pixels) + col;
            const uint16_t* pic = picture + at;
            uint16_t* d = base + col;
            for (int i = 0; i < n; ++i) {
                const uint32_t v = readU16LE(data + 2 * (skipPixels + i));
                // In RGB555 a value of 16384 gives 15 and 32767 gives 31. The cap matters when the
                // unused top bit is set, where 65535 would give 62. As the factor is out of 32,
                // full light still leaves 31/32 of the picture.
                const uint32_t f = std::min<uint32_t>(31, v * 31 / top);
                d[i] = static_cast<uint16_t>(f555 ? alphaPart555(pic[i], f) : alphaPart565(pic[i], f));
            }
        });
}

// The image is a 16-bit width and height followed by width * height palette indices. No size is
// passed, so the caller must supply all of them and a palette entry for each index used.
void putImage8Masked(int x, int y, const uint8_t* image, const uint16_t* palette, const RleFrame8* shape) {
    const RenderTarget& t = s_renderTarget;
    if (!image || !palette || !shape || !t.pixels) return;
    const int w = readU16LE(image), h = readU16LE(image + 2);
    const ClipRect whole = wholeTargetRect();
    // The target cut down to the image's rectangle. Runs are clipped to it, so a shape larger than
    // the image cannot read outside the image. An image 10 wide at x = -3 leaves columns 0 to 6.
    const ClipRect c{std::max(whole.left, prim::clampToInt(std::max<int64_t>(x, INT32_MIN))),
                     std::max(whole.top, y), static_cast<int>(std::min<int64_t>(whole.right, int64_t(x) + w)),
                     static_cast<int>(std::min<int64_t>(whole.bottom, int64_t(y) + h))};
    if (c.empty()) return;
    const RleFrameHeader fh = readRleFrameHeader(shape);
    int X = 0, Y = 0;
    // The shape is shifted by its own origin, while the image keeps its top-left at (x, y).
    if (!placePlain(fh, x, y, c, X, Y)) return;
    const uint8_t* pixels = image + 4;
    forEachRun<rle::Layout8>(rle::firstRow<rle::Layout8>(shape), fh.height, X, Y, c,
                             [&](uint16_t* base, int col, const uint8_t*, int, int n) {
                                 // `base` is the start of a target row, so dividing its offset by
                                 // the width recovers the row number, which the callback is not
                                 // given.
                                 const int row = static_cast<int>((base - t.pixels) / t.width);
                                 const uint8_t* s = pixels + static_cast<std::ptrdiff_t>(row - y) * w + (col - x);
                                 for (int i = 0; i < n; ++i) base[col + i] = palette[s[i]];
                             });
}

// Draws only at scale 100. Any other scale returns 0 with nothing drawn, and 1 means the scale was
// accepted, even if the image was off the target.
int putImage8MaskedScaled(int x, int y, const uint8_t* image, const uint16_t* palette, const RleFrame8* shape,
                          int scale) {
    if (scale != 100) return 0;
    putImage8Masked(x, y, image, palette, shape);
    return 1;
}

int hitTestFrame8(const RleFrame8* frame, int px, int py) { return hitTest<rle::Layout8>(frame, px, py); }
int hitTestFrame16(const RleFrame16* frame, int px, int py) { return hitTest<rle::Layout16>(frame, px, py); }

// Returns the bytes the mask occupies, or 0 if it is cut short or a run passes its width. A mask
// of height 0 is just its 2 header bytes.
size_t validateSmallMask(const void* data, size_t size) {
    if (!data || size < 2) return 0;
    const uint8_t* b = bytesOf(data);
    const int w = b[0], h = b[1];
    size_t at = 2;
    for (int r = 0; r < h; ++r) {
        if (at >= size) return 0;
        const int runs = b[at++];
        int col = 0;
        for (int k = 0; k < runs; ++k) {
            // `at` is at most size here, so the subtraction cannot wrap, and both bytes of the run
            // are known to exist before they are read.
            if (size - at < 2) return 0;
            col += b[at] + b[at + 1];
            at += 2;
            if (col > w) return 0;
        }
    }
    return at;
}

void fillSmallMask(int x, int y, uint32_t color, const SmallMask* mask) {
    const uint16_t c = static_cast<uint16_t>(color);
    drawSmallMask(x, y, mask, [c](uint16_t* p, int n) { fillWords16(p, c, n); });
}

void blendSmallMask(int x, int y, uint32_t color, const SmallMask* mask, int level) {
    // Only the type of `f555` matters: it picks the channel layout. BlendSpan works out the
    // colour's share once and holds the level to 0..32, so each span only scales the target
    // pixels.
    prim::withFormat([&](auto f555) { drawSmallMask(x, y, mask, prim::BlendSpan<decltype(f555)>(color, level)); });
}

void halfSmallMask(int x, int y, uint32_t color, const SmallMask* mask) {
    prim::withFormat([&](auto f555) { drawSmallMask(x, y, mask, prim::HalfSpan<decltype(f555)>(color)); });
}
