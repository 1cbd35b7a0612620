// Scaled and scaled-mirrored members of every group, effect and pixel format against a model
// written straight from the placement rules: where each source column and row lands (counts
// by the running remainder, clipped per column), the 8-bit box and smoothing, and the
// per-pixel effect formulas. Scales cover dropping and repeating columns, both mirrors, and
// placements across every edge of a narrowed clip rectangle and of the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/render/blend_tables.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/sprite_blit.h"
#include "tests/engine/render/canvas.h"
#include "testkit/rle_builder.h"

namespace {

using rendertest::Canvas;

constexpr int kW = 160, kH = 90;

enum class Kind { Rle16, Rle8, Mask };

// One picture in two forms: cover, px and idx are row-major arrays of w * h entries that the model
// reads, while f16, f8 and mask are encoded frames of the same picture for the blitters. ox, oy is
// the anchor, the point of the picture that goes to the draw position.
struct Shape {
    std::string name;
    int w, h, ox, oy;
    std::vector<uint8_t> cover;
    std::vector<uint16_t> px;
    std::vector<uint8_t> idx;
    testkit::FrameBytes f16, f8, mask;
};

// Runs of many lengths, single pixels, gaps and an empty row; every run shorter than the
// 8-bit layouts' length field, so the frames of all layouts hold the same runs.
Shape makeShape(std::string name, int w, int h, int ox, int oy, unsigned seed) {
    std::mt19937 rng(seed);
    Shape s{std::move(name), w, h, ox, oy, {}, {}, {}, {}, {}, {}};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Row 2 stays empty. Rows divisible by three are one run from column r % 5 to the
            // right edge, so row 3 starts at column 3; the others lose about one pixel in five at
            // random.
            const bool covered = r != 2 && (r % 3 == 0 ? c >= r % 5 : rng() % 5 != 0);
            s.cover.push_back(covered);
            uint16_t p = static_cast<uint16_t>(rng());
            // 0xFFFF is the gap value given to the 16-bit builder, so a covered pixel that drew it
            // by chance would split its run and no longer agree with cover.
            if (p == 0xFFFF) p = 0xFFFE;
            s.px.push_back(covered ? p : 0xFFFF);
            // Index 0 is the gap value of the 8-bit frame, so covered pixels take 1 to 255.
            s.idx.push_back(covered ? static_cast<uint8_t>(1 + rng() % 255) : 0);
        }
    s.f16 = testkit::buildRleFrame16(w, h, ox, oy, s.px, uint16_t{0xFFFF});
    s.f8 = testkit::buildRleFrame8(w, h, ox, oy, s.idx, uint8_t{0});
    s.mask = testkit::buildMaskFrame(w, h, ox, oy, s.cover);
    return s;
}

// One blit request, handed alike to draw() and expected(). Scales are percentages and a negative
// scaleX mirrors. level is an alpha level or, for FX_FILL, the colour itself. A boxW of 0 means no
// box.
struct Draw {
    Kind kind;
    int effect, level;
    int scaleX, scaleY;
    bool mirror;
    int boxW, boxH;  // 8-bit sets only
};

constexpr uint16_t kMaskColor = 0x5EB3;

// Where each of n source columns (rows) lands when stretched to m: [start, start + count).
struct Span {
    int start, count;
};
// Carries the remainder a from one column to the next. For n = 3 and m = 5 the counts are 1, 2, 2
// at starts 0, 1, 3; for n = 4 and m = 2 they are 0, 1, 0, 1, a count of 0 being a dropped column.
// The counts add up to m, and the spans follow each other without gap or overlap. n must not be 0.
std::vector<Span> spreadModel(int n, int m) {
    std::vector<Span> out;
    int a = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        const int count = (m + a) / n;
        a = (m + a) % n;
        out.push_back({sum, count});
        sum += count;
    }
    return out;
}

// Works on a copy of the background: it places the scaled picture, then walks each source row run
// by run and applies effectModel to every target pixel a column covers. It reads the plain arrays
// of the shape, not the encoded frames, so an encoding or decoding error shows up as a difference.
std::vector<uint16_t> expected(const std::vector<uint16_t>& background, const Shape& s,
                               const std::vector<uint16_t>& palette, const Draw& d, int x, int y, ClipRect clip) {
    std::vector<uint16_t> out = background;
    // The flag and a negative scale cancel out: mirror with scaleX -50 draws unmirrored at 50
    // percent.
    const bool mirrored = d.mirror != (d.scaleX < 0);
    const int sx = std::abs(d.scaleX), sy = d.scaleY;
    const bool boxed = d.kind == Kind::Rle8 && !mirrored && d.boxW != 0;
    const int srcW = boxed ? d.boxW : s.w, srcH = boxed ? d.boxH : s.h;
    const int ax = boxed ? d.boxW / 2 : s.ox, ay = boxed ? d.boxH / 2 : s.oy;
    // The box is anchored at its centre and the frame is shifted so that its own anchor falls
    // there. The wide shape has w 37 and ox 18, so its box is 76 wide and the frame starts at box
    // column 38 - 18 = 20.
    const int padLeft = boxed ? d.boxW / 2 - s.ox : 0, padTop = boxed ? d.boxH / 2 - s.oy : 0;
    // Integer division rounds the size down, so 37 columns at 1 percent give W = 0 and nothing is
    // drawn. The test below also keeps spreadModel from running on an empty size.
    const int W = srcW * sx / 100, H = srcH * sy / 100;
    // A mirrored picture has its anchor measured from the right side. For w 37, ox 18 and 50
    // percent the offset is 19 * 50 / 100 = 9.
    const int X = mirrored ? x - (s.w - s.ox) * sx / 100 : x - ax * sx / 100;
    const int Y = y - ay * sy / 100;
    // Mirrored draws are cut at the target's edges only; the narrowed clip does not apply to them.
    if (mirrored) clip = ClipRect{0, 0, kW, kH};
    if (W <= 0 || H <= 0) return out;
    const std::vector<Span> cols = spreadModel(srcW, W), rows = spreadModel(srcH, H);
    const bool effectSmooths = d.effect < FX_OPAQUE || d.effect == FX_OPAQUE ||
                               (formatIs555() && (d.effect == FX_HALF || d.effect == FX_ALPHA));
    const bool smooth = d.kind == Kind::Rle8 && !mirrored && effectSmooths;
    // Alpha at 32 is drawn by the opaque member, which smooths in every format.
    const bool smoothAlpha32 = d.kind == Kind::Rle8 && !mirrored && d.effect == FX_ALPHA && d.level >= 32;
    auto source = [&](int r, int c) -> uint16_t {
        const size_t i = static_cast<size_t>(r) * s.w + c;
        return d.kind == Kind::Rle16 ? s.px[i] : d.kind == Kind::Rle8 ? palette[s.idx[i]] : kMaskColor;
    };
    for (int r = 0; r < s.h; ++r) {
        const int br = r + padTop;
        if (br < 0 || br >= srcH) continue;
        // A dropped row has count 0 and is passed over, with no smoothing between rows; a repeated
        // row is drawn again in full from the same source.
        for (int k = 0; k < rows[br].count; ++k) {
            const int ty = Y + rows[br].start + k;
            if (ty < clip.top || ty >= clip.bottom) continue;
            for (int c = 0; c < s.w;) {
                if (!s.cover[static_cast<size_t>(r) * s.w + c]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < s.w && s.cover[static_cast<size_t>(r) * s.w + end]) ++end;
                // One run: c .. end - 1.
                bool remembered = false;
                // The memory lasts for one run on one target row, so a column dropped at the end
                // of a run never tints the next run. Of several dropped in a row only the last is
                // kept.
                uint16_t dropped = 0;
                for (int cc = c; cc < end; ++cc) {
                    const int bc = padLeft + cc;
                    // The box can cut the frame: the narrow shape is 6 wide in a box of 9 with
                    // padLeft 4 + 2 = 6, so its columns 3 to 5 fall outside. Such columns are not
                    // remembered for smoothing either.
                    if (bc < 0 || bc >= srcW) continue;
                    int lo = 0, hi = 0;
                    if (mirrored) {
                        // right is exclusive here. With X = 10 and W = 4, a first column of count
                        // 1 has right = 13 and covers pixel 12, so the mirrored picture spans X -
                        // 1 to X + W - 2.
                        const int right = X + W - 1 - cols[bc].start;
                        lo = std::max(right - cols[bc].count, clip.left);
                        hi = std::min(right, clip.right);
                    } else {
                        lo = std::max(X + cols[bc].start, clip.left);
                        hi = std::min(X + cols[bc].start + cols[bc].count, clip.right);
                    }
                    uint16_t src = source(r, cc);
                    if (smooth || smoothAlpha32) {
                        // A column is dropped when its count is 0 and also when the clip hides it
                        // entirely, so the last column hidden at the left edge is averaged into
                        // the first visible one of the same run.
                        if (hi <= lo) {
                            dropped = src;
                            remembered = true;
                            continue;
                        }
                        if (remembered) {
                            src = halfAverage(src, dropped);
                            remembered = false;
                        }
                    }
                    // Spans do not overlap, so each target pixel takes the effect at most once and
                    // px still holds the background when it is read.
                    for (int tx = lo; tx < hi; ++tx) {
                        uint16_t& px = out[static_cast<size_t>(ty) * kW + tx];
                        px = rendertest::effectModel(d.effect, d.level, src, px);
                    }
                }
                c = end;
            }
        }
    }
    return out;
}

void draw(const Shape& s, const std::vector<uint16_t>& palette, const Draw& d, int x, int y) {
    if (d.kind == Kind::Mask) {
        blitMaskFrame(x, y, kMaskColor, d.mirror ? BLIT_MIRRORED : 0, testkit::asMaskFrame(s.mask), d.scaleX,
                      d.scaleY, d.effect, d.level);
        return;
    }
    SpriteBlitArgs a;
    a.x = x;
    a.y = y;
    if (d.kind == Kind::Rle16) {
        a.frame16 = testkit::asFrame16(s.f16);
    } else {
        a.frame8 = testkit::asFrame8(s.f8);
        a.palette = palette.data();
        a.boxWidth = d.boxW;
        a.boxHeight = d.boxH;
    }
    a.effect = d.effect;
    a.alpha = d.level;
    a.mirror = d.mirror;
    a.scaleX = d.scaleX;
    a.scaleY = d.scaleY;
    blitSpriteFrame(a);
}

// Alpha runs at both ends, where the model keeps the destination (0) or takes the source (32), and
// at 12 for a real mix.
std::vector<std::pair<int, int>> effectsOf(Kind kind) {
    std::vector<std::pair<int, int>> out;  // effect, level
    for (int e = 0; e < SPRITE_EFFECT_COUNT; ++e) {
        if (kind == Kind::Mask && e == FX_FILL) continue;
        if (e == FX_ALPHA) {
            for (int level : {0, 12, 32}) out.push_back({e, level});
        } else {
            out.push_back({e, e == FX_FILL ? 0x5A5A : e < FX_OPAQUE ? e : 32});
        }
    }
    return out;
}

struct Placement {
    const char* what;
    int x, y;
    ClipRect clip;
};

// The canvas is reused for all cases of a format, so each case must start from the same background
// and its own clip. The guard band is not rewritten.
void prepare(Canvas& canvas, const std::vector<uint16_t>& background, const ClipRect& clip) {
    std::copy(background.begin(), background.end(), canvas.pixels());
    s_renderTarget.clipLeft = clip.left;
    s_renderTarget.clipTop = clip.top;
    s_renderTarget.clipRight = clip.right;
    s_renderTarget.clipBottom = clip.bottom;
}

TEST(BlitScaled, EveryGroupEffectAndScaleMatchesThePlacementModel) {
    std::mt19937 rng(8642);
    std::vector<uint16_t> palette(256), background(static_cast<size_t>(kW) * kH);
    for (auto& p : palette) p = static_cast<uint16_t>(rng());
    for (auto& p : background) p = static_cast<uint16_t>(rng());
    // The narrow shape's anchor lies outside the picture, two columns left of it and below its
    // nine rows.
    const Shape shapes[] = {makeShape("wide", 37, 11, 18, 5, 1), makeShape("narrow", 6, 9, -2, 12, 2)};
    const std::pair<int, int> scales[] = {{1, 100}, {33, 33}, {50, 50}, {99, 101}, {100, 150}, {101, 99},
                                          {150, 100}, {400, 400}, {-50, 50}, {-150, 99}, {-400, 100}};
    const ClipRect whole{0, 0, kW, kH}, narrow{30, 20, 120, 70};
    const Placement placements[] = {
        {"middle", 80, 45, whole},
        {"across the clip's left and top edges", 32, 22, narrow},
        {"across the clip's right and bottom edges", 118, 68, narrow},
        {"across the target's left edge", 2, 40, whole},
        {"across the target's right and bottom edges", kW - 3, kH - 4, whole},
    };
    int drawn = 0;
    for (int format : {PIXFMT_RGB555, PIXFMT_RGB565, PIXFMT_BGR565}) {
        Canvas canvas(kW, kH, format);
        for (const Shape& s : shapes)
            for (Kind kind : {Kind::Rle16, Kind::Rle8, Kind::Mask})
                for (auto [effect, level] : effectsOf(kind))
                    for (auto [sx, sy] : scales)
                        for (bool mirror : {false, true})
                            for (const Placement& p : placements) {
                                // An 8-bit box wider and taller than the frame, off centre.
                                const bool boxed = kind == Kind::Rle8 && (sx % 2 != 0 || sx < 0);
                                // Odd and negative scales carry a box, the others none, so both
                                // paths run. The model ignores the box when the draw ends up
                                // mirrored.
                                const int boxW = boxed ? s.w + 2 * std::max(0, s.ox) + 3 : 0;
                                const int boxH = boxed ? s.h + 2 * std::max(0, s.oy) + 1 : 0;
                                const Draw d{kind, effect, level, sx, sy, mirror, boxW, boxH};
                                prepare(canvas, background, p.clip);
                                // Read after prepare(), so the model clips to the rectangle that
                                // is really in force.
                                const ClipRect clip = activeClipRect();
                                draw(s, palette, d, p.x, p.y);
                                ASSERT_TRUE(canvas.guardIntact());
                                const std::vector<uint16_t> want = expected(background, s, palette, d, p.x, p.y, clip);
                                const std::vector<uint16_t> got = canvas.snapshot();
                                // Counts the cases that changed at least one pixel; a blitter and
                                // a model that both drew nothing would otherwise agree.
                                drawn += got != background;
                                if (got == want) continue;
                                for (size_t i = 0; i < got.size(); ++i)
                                    ASSERT_EQ(got[i], want[i])
                                        << "at " << i % kW << "," << i / kW << ": " << s.name << ", " << p.what
                                        << ", kind " << static_cast<int>(kind) << ", effect " << effect << ", level "
                                        << level << ", scale " << sx << "x" << sy << (mirror ? ", mirrored" : "")
                                        << (boxed ? ", boxed" : "") << ", format " << format;
                            }
    }
    EXPECT_GT(drawn, 1000);  // the cases really draw
}

}  // namespace
