// Unscaled, unmirrored frames that lie inside the clipping rectangle horizontally have their runs
// drawn whole, in vectors of pixels, without a clipping test per run; frames that cross an edge
// take the clipped path; mirrored frames reverse their runs into the same span routines. All
// must give every pixel exactly as the per-pixel effect formulas do, for run lengths of every
// size class of the span routines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/render/blend_tables.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/sprite_blit.h"
#include "engine/render/wide_moves.h"
#include "tests/engine/render/canvas.h"
#include "testkit/rle_builder.h"

namespace {

using rendertest::Canvas;

constexpr int kW = 320, kH = 30;  // wide enough for a frame with a gap of 280

enum class Kind { Rle16, Rle8, Mask };

struct Shape {
    std::string name;
    int w, h, ox, oy;
    std::vector<uint8_t> cover;
};

// Rows of single runs of every length around the span routines' size classes (one, two, four
// and eight pixels, and multiples of eight), each starting at a different column.
Shape runLengths() {
    const int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 47, 63, 64, 65, 70, 72};
    Shape s{"run lengths", 72, static_cast<int>(std::size(lengths)), 5, 3, {}};
    s.cover.assign(static_cast<size_t>(s.w) * s.h, 0);
    for (int r = 0; r < s.h; ++r) {
        const int len = lengths[r], start = (r * 7) % (s.w - len + 1);
        for (int c = start; c < start + len; ++c) s.cover[static_cast<size_t>(r) * s.w + c] = 1;
    }
    return s;
}

// Runs longer than the look-up blends' chunk of indices, ending just before, at and after
// the chunk and vector boundaries.
Shape longRuns() {
    const int lengths[] = {71, 72, 73, 127, 128, 129, 135, 136, 137, 200, 255};
    Shape s{"long runs", 260, static_cast<int>(std::size(lengths)), 7, 4, {}};
    s.cover.assign(static_cast<size_t>(s.w) * s.h, 0);
    for (int r = 0; r < s.h; ++r) {
        const int len = lengths[r], start = (r * 3) % (s.w - len + 1);
        for (int c = start; c < start + len; ++c) s.cover[static_cast<size_t>(r) * s.w + c] = 1;
    }
    return s;
}

// Many short runs per row, and empty rows.
Shape speckled() {
    std::mt19937 rng(4242);
    Shape s{"speckled", 45, 12, 20, 6, {}};
    for (int r = 0; r < s.h; ++r)
        for (int c = 0; c < s.w; ++c) s.cover.push_back(r % 5 != 2 && rng() % 4 != 0);
    return s;
}

// A gap longer than the 8-bit layouts' skip field: those rows hold an empty run.
Shape longGap() {
    Shape s{"long gap", 300, 3, 0, 0, {}};
    s.cover.assign(static_cast<size_t>(s.w) * s.h, 0);
    for (int r = 0; r < s.h; ++r) {
        s.cover[static_cast<size_t>(r) * s.w + r] = 1;
        for (int c = 280; c < 280 + 9 + r; ++c) s.cover[static_cast<size_t>(r) * s.w + c] = 1;
    }
    return s;
}

// The same shape with one transparent column and row on every side.
Shape padded(const Shape& in) {
    Shape s{in.name + " padded", in.w + 2, in.h + 2, in.ox + 1, in.oy + 1, {}};
    s.cover.assign(static_cast<size_t>(s.w) * s.h, 0);
    for (int r = 0; r < in.h; ++r)
        for (int c = 0; c < in.w; ++c)
            s.cover[static_cast<size_t>(r + 1) * s.w + c + 1] = in.cover[static_cast<size_t>(r) * in.w + c];
    return s;
}

struct Frames {
    Shape shape;
    std::vector<uint16_t> px;   // source pixel of each covered pixel (16-bit and through the palette)
    std::vector<uint8_t> idx;
    testkit::FrameBytes f16, f8, mask;
};

Frames makeFrames(const Shape& s, std::mt19937& rng) {
    Frames f{s, {}, {}, {}, {}, {}};
    for (uint8_t covered : s.cover) {
        const uint8_t i = covered ? static_cast<uint8_t>(1 + rng() % 255) : 0;
        f.idx.push_back(i);
        uint16_t p = static_cast<uint16_t>(rng());
        if (p == 0xFFFF) p = 0xFFFE;
        f.px.push_back(covered ? p : 0xFFFF);
    }
    f.f16 = testkit::buildRleFrame16(s.w, s.h, s.ox, s.oy, f.px, uint16_t{0xFFFF});
    f.f8 = testkit::buildRleFrame8(s.w, s.h, s.ox, s.oy, f.idx, uint8_t{0});
    f.mask = testkit::buildMaskFrame(s.w, s.h, s.ox, s.oy, s.cover);
    return f;
}

struct Draw {
    Kind kind;
    int effect, level;
    uint16_t color;  // mask colour
    bool mirror = false;
};

void draw(const Frames& f, const std::vector<uint16_t>& palette, const Draw& d, int x, int y) {
    if (d.kind == Kind::Mask) {
        blitMaskFrame(x, y, d.color, d.mirror ? BLIT_MIRRORED : 0, testkit::asMaskFrame(f.mask), 100, 100, d.effect,
                      d.level);
        return;
    }
    SpriteBlitArgs a;
    a.x = x;
    a.y = y;
    if (d.kind == Kind::Rle16) a.frame16 = testkit::asFrame16(f.f16);
    else {
        a.frame8 = testkit::asFrame8(f.f8);
        a.palette = palette.data();
    }
    a.effect = d.effect;
    a.alpha = d.level;
    a.mirror = d.mirror;
    blitSpriteFrame(a);
}

// What the draw must leave: the background with every covered pixel inside the member's
// clipping rectangle replaced by the effect's result.
std::vector<uint16_t> expected(const std::vector<uint16_t>& background, const Frames& f,
                               const std::vector<uint16_t>& palette, const Draw& d, int x, int y,
                               const ClipRect& clip) {
    const bool opaqueMember = d.effect == FX_OPAQUE || (d.effect == FX_ALPHA && d.level >= 32);
    const bool honoursClip = !d.mirror && (d.kind == Kind::Rle16 || (d.kind == Kind::Rle8 && opaqueMember));
    const ClipRect c = honoursClip ? clip : ClipRect{0, 0, kW, kH};
    std::vector<uint16_t> out = background;
    const Shape& s = f.shape;
    for (int r = 0; r < s.h; ++r)
        for (int col = 0; col < s.w; ++col) {
            const size_t i = static_cast<size_t>(r) * s.w + col;
            // Mirrored frames are reflected about the anchor column.
            const int tx = d.mirror ? x + s.ox - col : x - s.ox + col, ty = y - s.oy + r;
            if (!s.cover[i] || tx < c.left || tx >= c.right || ty < c.top || ty >= c.bottom) continue;
            const uint16_t src = d.kind == Kind::Rle16 ? f.px[i] : d.kind == Kind::Rle8 ? palette[f.idx[i]] : d.color;
            uint16_t& dst = out[static_cast<size_t>(ty) * kW + tx];
            dst = rendertest::effectModel(d.effect, d.level, src, dst);
        }
    return out;
}

std::vector<Draw> drawsOf(Kind kind) {
    std::vector<Draw> draws;
    for (int e = 0; e < SPRITE_EFFECT_COUNT; ++e) {
        if (kind == Kind::Mask && e == FX_FILL) continue;
        if (e == FX_ALPHA) {
            for (int level : {0, 1, 12, 31, 32}) draws.push_back({kind, e, level, 0x5EB3});
        } else {
            draws.push_back({kind, e, e == FX_FILL ? 0x5A5A : e < FX_OPAQUE ? e : 32, 0x5EB3});
        }
    }
    return draws;
}

struct Scene {
    std::vector<uint16_t> palette = std::vector<uint16_t>(256);
    std::vector<uint16_t> background = std::vector<uint16_t>(static_cast<size_t>(kW) * kH);
    std::vector<Frames> frames;

    explicit Scene(bool pad) {
        std::mt19937 rng(1357);
        for (auto& p : palette) p = static_cast<uint16_t>(rng());
        for (auto& p : background) p = static_cast<uint16_t>(rng());
        for (const Shape& s : {runLengths(), speckled(), longGap(), longRuns()})
            frames.push_back(makeFrames(pad ? padded(s) : s, rng));
    }
};

void prepare(Canvas& canvas, const Scene& scene, const ClipRect& clip) {
    std::copy(scene.background.begin(), scene.background.end(), canvas.pixels());
    setRenderTarget(canvas.pixels(), kW, kH);
    s_renderTarget.clipLeft = clip.left;
    s_renderTarget.clipTop = clip.top;
    s_renderTarget.clipRight = clip.right;
    s_renderTarget.clipBottom = clip.bottom;
}

TEST(BlitFastPath, InsideAndCrossingFramesMatchThePerPixelFormulas) {
    const Scene scene(false);
    struct Placement {
        const char* what;
        int x, y;  // where the frame's top-left lands (origin added below)
        ClipRect clip;
    };
    const ClipRect whole{0, 0, kW, kH}, narrow{10, 4, 70, 26};
    // The copy loops' 16-byte form, and their 32-byte form where the processor has it, chosen
    // after the canvas has set the renderer up (which picks the processor's form).
    for (const bool wide : {false, true}) {
        if (wide && !wideMovesAvailable()) continue;
        for (int format : {PIXFMT_RGB555, PIXFMT_RGB565, PIXFMT_BGR565}) {
            Canvas canvas(kW, kH, format);
            ASSERT_TRUE(setWideMoves(wide));
            for (const Frames& f : scene.frames) {
                const int w = f.shape.w, h = f.shape.h;
                const Placement placements[] = {
                    {"inside", (kW - w) / 2, (kH - h) / 2, whole},
                    {"inside, clip narrowed elsewhere", 12, 5, ClipRect{11, 5, 12 + w, 5 + h}},
                    {"inside horizontally, cut at top and bottom", 12, -3, ClipRect{0, 2, kW, 2 + h / 2}},
                    {"across the clip's left edge", 10 - w / 2, 6, narrow},
                    {"across the clip's right edge", 70 - w / 2, 6, narrow},
                    {"one column over the clip's left edge", 9, 6, narrow},
                    {"one column over the clip's right edge", 71 - w, 6, narrow},
                    {"across both clip edges", 30 - w, 2, ClipRect{30 - w + 3, 0, 30 - 3, kH}},
                    {"across the target's left edge", -w / 3, 1, whole},
                    {"across the target's right edge", kW - w / 3, 8, whole},
                };
                for (Kind kind : {Kind::Rle16, Kind::Rle8, Kind::Mask})
                    for (Draw d : drawsOf(kind))
                        for (bool mirror : {false, true})
                            for (const Placement& p : placements) {
                                d.mirror = mirror;
                                prepare(canvas, scene, p.clip);
                                const ClipRect clip = activeClipRect();
                                const int x = p.x + f.shape.ox, y = p.y + f.shape.oy;
                                draw(f, scene.palette, d, x, y);
                                ASSERT_TRUE(canvas.guardIntact());
                                const std::vector<uint16_t> want =
                                    expected(scene.background, f, scene.palette, d, x, y, clip);
                                const std::vector<uint16_t> got = canvas.snapshot();
                                if (got == want) continue;
                                for (size_t i = 0; i < got.size(); ++i)
                                    ASSERT_EQ(got[i], want[i])
                                        << "at " << i % kW << "," << i / kW << ": " << f.shape.name << ", " << p.what
                                        << ", kind " << static_cast<int>(kind) << ", effect " << d.effect << ", level "
                                        << d.level << (mirror ? ", mirrored" : "") << ", format " << format
                                        << (wide ? ", wide moves" : "");
                            }
            }
        }
    }
    setWideMoves(wideMovesAvailable());
}

// The same frames with a transparent border: drawn inside a full clip rectangle they take the
// whole-run path; with the clip rectangle laid on their border they take the clipped path, which
// cuts nothing visible. The two results must agree pixel for pixel.
TEST(BlitFastPath, WholeRunPathEqualsClippedPathWhereTheClipCutsNothing) {
    const Scene scene(true);
    for (int format : {PIXFMT_RGB555, PIXFMT_RGB565}) {
        Canvas fast(kW, kH, format), clipped(kW, kH, format);
        for (const Frames& f : scene.frames) {
            const int w = f.shape.w, h = f.shape.h;
            const int left = (kW - w) / 2, top = (kH - h) / 2;
            const int x = left + f.shape.ox, y = top + f.shape.oy;
            std::vector<Draw> draws = drawsOf(Kind::Rle16);
            draws.push_back({Kind::Rle8, FX_OPAQUE, 32, 0});
            draws.push_back({Kind::Rle8, FX_ALPHA, 32, 0});
            for (const Draw& d : draws) {
                prepare(fast, scene, ClipRect{0, 0, kW, kH});
                draw(f, scene.palette, d, x, y);
                prepare(clipped, scene, ClipRect{left + 1, top, left + w - 1, top + h});
                draw(f, scene.palette, d, x, y);
                ASSERT_EQ(fast.snapshot(), clipped.snapshot())
                    << f.shape.name << ", kind " << static_cast<int>(d.kind) << ", effect " << d.effect << ", level "
                    << d.level << ", format " << format;
                if (d.effect != FX_ALPHA || d.level > 0) {
                    ASSERT_NE(fast.snapshot(), scene.background) << f.shape.name << " drew nothing";
                }
            }
        }
    }
}

}  // namespace
