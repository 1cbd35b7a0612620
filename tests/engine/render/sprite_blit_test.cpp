/*
 * Checks the sprite blitters from the frame bytes to the pixels on the target, for 16-bit, 8-bit
 * and mask frames. A draw picks a member by effect, mirroring and scaling, builds column and row
 * tables when scaled, and clips to the target or its narrowed clip. The tests draw on a Canvas,
 * which makes itself the current target, and then read pixels, the guard around them, or the
 * global blit state and scale tables that the last draw left behind. Frames often hold distinct
 * column values, so a misplaced column shows as a wrong colour and not just a wrong outline.
 */
#include "engine/render/sprite_blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/render/blit_tables.h"
#include "engine/render/pixel_blend.h"
#include "tests/engine/render/canvas.h"
#include "testkit/rle_builder.h"

namespace {

using rendertest::Canvas;
using testkit::FrameBytes;

enum class Kind { Rle16, Rle8, Mask };

// Keeps the bytes of the three layouts together with the palette. The blit arguments point into
// these vectors, so a Frames object must outlive the draw that uses it.
struct Frames {
    FrameBytes f16, f8, mask;
    std::vector<uint16_t> palette = std::vector<uint16_t>(256, 0);
};

// A solid w x h frame of one colour in all three layouts (palette index 1 holds the colour).
Frames solidFrames(int w, int h, int ox, int oy, uint16_t color) {
    Frames f;
    const size_t n = static_cast<size_t>(w) * h;
    f.f16 = testkit::buildRleFrame16(w, h, ox, oy, std::vector<uint16_t>(n, color));
    f.f8 = testkit::buildRleFrame8(w, h, ox, oy, std::vector<uint8_t>(n, 1));
    f.mask = testkit::buildMaskFrame(w, h, ox, oy, std::vector<uint8_t>(n, 1));
    // draw() also takes the colour of a mask frame from this entry, so the three layouts paint the
    // same colour.
    f.palette[1] = color;
    return f;
}

// Sends one picture through the entry point its layout needs, so a test can loop over the kinds.
// Masks go to blitMaskFrame with an explicit colour and a mirror offset; the others go to
// blitSpriteFrame with a filled SpriteBlitArgs.
void draw(Kind kind, const Frames& f, int x, int y, int effect, int alpha, bool mirror, int sx = 100, int sy = 100) {
    if (kind == Kind::Mask) {
        blitMaskFrame(x, y, f.palette[1], mirror ? BLIT_MIRRORED : 0, testkit::asMaskFrame(f.mask), sx, sy, effect,
                      alpha);
        return;
    }
    SpriteBlitArgs a;
    a.x = x;
    a.y = y;
    // The frame pointer that is set tells blitSpriteFrame the layout, so one of the two is filled
    // in, and the 8-bit frame brings its palette along.
    if (kind == Kind::Rle16) a.frame16 = testkit::asFrame16(f.f16);
    else {
        a.frame8 = testkit::asFrame8(f.f8);
        a.palette = f.palette.data();
    }
    a.effect = effect;
    a.alpha = alpha;
    a.mirror = mirror;
    a.scaleX = sx;
    a.scaleY = sy;
    blitSpriteFrame(a);
}

const char* kindName(Kind k) { return k == Kind::Rle16 ? "16-bit" : k == Kind::Rle8 ? "8-bit" : "mask"; }

struct EffectCase {
    int format, effect, alpha;
    uint16_t src, dst, expected;
};

TEST(SpriteEffects, GoldenPixelsInEveryGroupAndGeometry) {
    // Alpha is the source weight out of 32: 0 leaves the destination, and 32 or more copies the
    // source. With alpha 8, red over blue gives 31 * 8 >> 5 = 7 red and 31 * 24 >> 5 = 23 blue.
    // The add saturates per channel: 20 + 20 is held at 31, and green 40 + 40 at 63.
    const EffectCase cases[] = {
        {PIXFMT_RGB555, FX_HALF, 0, 0x7FFF, 0x0000, 0x3DEF},
        {PIXFMT_RGB565, FX_HALF, 0, 0xFFFF, 0x0000, 0x7BEF},
        {PIXFMT_BGR565, FX_HALF, 0, 0xFFFF, 0x0000, 0x7BEF},
        {PIXFMT_RGB555, FX_ALPHA, 0, 0x7FFF, 0x2108, 0x2108},
        {PIXFMT_RGB555, FX_ALPHA, 32, 0x1234, 0x2108, 0x1234},
        {PIXFMT_RGB555, FX_ALPHA, 40, 0x1234, 0x2108, 0x1234},
        {PIXFMT_RGB555, FX_ALPHA, 16, 0x7FFF, 0x0000, 0x3DEF},
        {PIXFMT_RGB565, FX_ALPHA, 16, 0xFFFF, 0x0000, 0x7BEF},
        {PIXFMT_RGB565, FX_ALPHA, 8, 0xF800, 0x001F, ((31 * 8 >> 5) << 11) | (31 * 24 >> 5)},
        {PIXFMT_RGB555, FX_OPAQUE, 0, 0x0000, 0x7FFF, 0x0000},
        {PIXFMT_RGB555, FX_LIGHTEN, 0, 0x7FFF, 0x0000, 0x7FFF},
        {PIXFMT_RGB555, FX_DIFFERENCE, 0, 0x3DEF, 0x3DEF, 0x0000},
        {PIXFMT_RGB565, FX_ADD, 0, (20 << 11) | (40 << 5) | 20, (20 << 11) | (40 << 5) | 20, 0xFFFF},
    };
    for (const EffectCase& c : cases) {
        for (Kind kind : {Kind::Rle16, Kind::Rle8, Kind::Mask}) {
            // Bit 0 of geometry mirrors and bit 1 doubles the size, which makes four groups:
            // plain, mirrored, scaled, and both.
            for (int geometry = 0; geometry < 4; ++geometry) {
                // A fresh canvas per draw keeps the destination at c.dst, since blending over an
                // earlier result would give other values.
                Canvas canvas(32, 16, c.format, c.dst);
                const Frames f = solidFrames(4, 4, 0, 0, c.src);
                const bool mirror = geometry & 1;
                const int scale = geometry & 2 ? 200 : 100;
                draw(kind, f, 16, 4, c.effect, c.alpha, mirror, scale, scale);
                int hits = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const uint16_t p = canvas.at(x, y);
                        // A pixel must be either the expected result or untouched. When the two
                        // are equal a drawn pixel can't be told apart, so it isn't counted and the
                        // expected number of hits is 0.
                        if (p == c.expected && p != c.dst) ++hits;
                        else ASSERT_EQ(p, c.dst) << kindName(kind) << " geometry " << geometry << " effect "
                                                 << c.effect << " at " << x << "," << y << " " << canvas.dump();
                    }
                // A 4 by 4 frame covers 16 pixels, or 8 by 8 = 64 at 200 percent.
                const int area = scale == 200 ? 64 : 16;
                EXPECT_EQ(hits, c.expected == c.dst ? 0 : area)
                    << kindName(kind) << " geometry " << geometry << " effect " << c.effect;
                EXPECT_TRUE(canvas.guardIntact());
            }
        }
    }
}

TEST(SpriteEffects, FillDrawsTheAlphaArgumentAsASilhouette) {
    Canvas canvas(16, 8, PIXFMT_RGB555);
    Frames f;
    // No transparent value is given, so 0x0000 is a stored pixel and must be filled like the
    // others. With this effect the alpha argument is the colour itself, and the frame supplies
    // just the outline.
    f.f16 = testkit::buildRleFrame16(3, 1, 0, 0, {0x1111, 0x0000, 0x7FFF});
    f.f8 = testkit::buildRleFrame8(3, 1, 0, 0, {1, 2, 3});
    draw(Kind::Rle16, f, 0, 0, FX_FILL, 0x7C00, false);
    draw(Kind::Rle8, f, 0, 1, FX_FILL, 0x7C00, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.at(x, y), 0x7C00) << x << "," << y;
    // There is no mask member for the fill: a mask draw with it draws nothing.
    f.mask = testkit::buildMaskFrame(3, 1, 0, 0, {1, 1, 1});
    draw(Kind::Mask, f, 0, 2, FX_FILL, 0x7C00, false);
    EXPECT_EQ(canvas.row(2), "................");
    // Effects outside 0..10 are refused rather than indexing past the tables.
    draw(Kind::Rle16, f, 0, 3, 11, 0, false);
    draw(Kind::Rle16, f, 0, 3, -1, 0, false);
    EXPECT_EQ(canvas.row(3), "................");
}

// A frame of distinct columns: pixel value = column + 1.
FrameBytes columnFrame16(int w, int ox) {
    std::vector<uint16_t> px(w);
    // Numbering starts at 1 because 0 is the canvas background and would look like an undrawn
    // pixel.
    std::iota(px.begin(), px.end(), 1);
    return testkit::buildRleFrame16(w, 1, ox, 0, px);
}

TEST(SpriteGeometry, MirroredFramesKeepTheAnchorColumn) {
    Canvas canvas(32, 2, PIXFMT_RGB555);
    // With origin 1, column c lands at x - 1 + c when plain and at x + 1 - c when mirrored. At x =
    // 10 that is columns 9 to 13 and 7 to 11, with source column 1 on column 10 both times.
    const FrameBytes f16 = columnFrame16(5, 1);
    std::vector<uint16_t> palette(256);
    // Each palette entry equals its index, so the 8-bit frame yields the same pixel values as the
    // 16-bit one.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i);
    const FrameBytes f8 = testkit::buildRleFrame8(5, 1, 1, 0, {1, 2, 3, 4, 5});

    SpriteBlitArgs a;
    a.x = 10;
    a.frame16 = testkit::asFrame16(f16);
    blitSpriteFrame(a);
    EXPECT_EQ(canvas.at(10, 0), 2);  // source column originX on the anchor
    EXPECT_EQ(canvas.row(0), ".........#####..................");

    a.y = 1;
    a.mirror = true;
    blitSpriteFrame(a);
    EXPECT_EQ(canvas.at(10, 1), 2);
    EXPECT_EQ(canvas.at(11, 1), 1);  // column 0 lands on x + originX
    EXPECT_EQ(canvas.at(7, 1), 5);
    EXPECT_EQ(canvas.row(1), ".......#####....................");

    const std::vector<uint16_t> mirrored16 = canvas.snapshot();
    // Clears row 1 alone. Row 0 stays as it was, so the whole snapshot can be compared after the
    // 8-bit draw.
    std::fill(canvas.pixels() + 32, canvas.pixels() + 64, 0);
    SpriteBlitArgs b;
    b.x = 10;
    b.y = 1;
    b.frame8 = testkit::asFrame8(f8);
    b.palette = palette.data();
    b.mirror = true;
    blitSpriteFrame(b);
    EXPECT_EQ(canvas.snapshot(), mirrored16) << "8-bit and 16-bit mirrored frames cover the same columns";
}

TEST(SpriteGeometry, MirroredFrameCutByAnEdgeKeepsItsColumns) {
    const FrameBytes f16 = columnFrame16(9, 4);
    // Mirrored, the 9-wide frame covers x - 4 to x + 4, so these positions cut it at the left
    // edge, at the right edge, or not at all.
    for (int x : {-3, 0, 2, 27, 30, 33}) {
        Canvas wide(64, 1, PIXFMT_RGB555);
        SpriteBlitArgs a;
        // The reference is drawn 16 columns further right on a canvas of 64. Its columns then run
        // from 9 at the lowest to 53 at the highest, so no edge cuts it and it can serve as the
        // answer for the narrow canvas.
        a.x = x + 16;
        a.frame16 = testkit::asFrame16(f16);
        a.mirror = true;
        blitSpriteFrame(a);
        const std::vector<uint16_t> reference = wide.snapshot();

        Canvas canvas(32, 1, PIXFMT_RGB555);
        // Building the second canvas moved the target to it, so the same arguments are drawn again
        // with just x changed.
        a.x = x;
        blitSpriteFrame(a);
        for (int c = 0; c < 32; ++c) EXPECT_EQ(canvas.at(c, 0), reference[c + 16]) << "x " << x << " column " << c;
        EXPECT_TRUE(canvas.guardIntact());
    }
}

TEST(SpriteGeometry, ScaleAndMirrorPickTheMember) {
    Canvas canvas(16, 16, PIXFMT_RGB555);
    const Frames f = solidFrames(2, 2, 0, 0, 0x7FFF);
    // A scale other than 100 on either axis, ignoring the sign, selects the scaled group at offset
    // 22. A negative scaleX toggles mirroring, at offset 11, so it cancels an explicit mirror.
    // Effects run from 0 to 10, so 11 steps over one whole group.
    struct Case {
        int sx, sy;
        bool mirror;
        int scaledOffset, mirrorOffset;
    } cases[] = {{100, 100, false, 0, 0},   {100, 99, false, 22, 0},   {-100, 100, false, 0, 11},
                 {-100, 100, true, 0, 0},   {-50, 100, false, 22, 11}, {250, 250, true, 22, 11}};
    for (const Case& c : cases) {
        draw(Kind::Rle16, f, 4, 4, FX_OPAQUE, 32, c.mirror, c.sx, c.sy);
        EXPECT_EQ(s_blitState.scaledOffset, c.scaledOffset) << c.sx << "x" << c.sy;
        EXPECT_EQ(s_blitState.mirrorOffset, c.mirrorOffset) << c.sx << "x" << c.sy;
        // The sign has been folded into the mirror choice by now, and the scaled members can count
        // on a positive scale.
        EXPECT_GT(s_blitState.scaleX, 0);
    }
}

// A mask frame's mirror argument is 0 or 11; any other value draws nothing, scaled or not,
// also with a negative scale.
TEST(SpriteGeometry, MaskMirrorArgumentOtherThanZeroOrElevenDrawsNothing) {
    const FrameBytes mask = testkit::buildMaskFrame(3, 2, 1, 0, {1, 1, 0, 1, 0, 0});
    const std::string plain[2] = {"...##...", "...#...."};     // column c at x - 1 + c
    const std::string mirrored[2] = {"....##..", ".....#.."};  // column c at x + 1 - c
    for (const int mirror : {0, BLIT_MIRRORED, 5, 1, -11, 22})
        for (const int scaleX : {100, -100, 150}) {
            SCOPED_TRACE("mirror " + std::to_string(mirror) + " scale " + std::to_string(scaleX));
            Canvas canvas(8, 2, PIXFMT_RGB555);
            blitMaskFrame(4, 0, 0x7FFF, mirror, testkit::asMaskFrame(mask), scaleX, 100, FX_OPAQUE, 32);
            if (mirror != 0 && mirror != BLIT_MIRRORED) {
                EXPECT_EQ(canvas.row(0) + canvas.row(1), "................");
            } else if (scaleX == 100 || scaleX == -100) {
                // A mirror request and a negative scale each flip the image, so it ends up flipped
                // when exactly one of them is present.
                const bool flipped = (mirror == BLIT_MIRRORED) != (scaleX < 0);
                EXPECT_EQ(canvas.row(0), flipped ? mirrored[0] : plain[0]);
                EXPECT_EQ(canvas.row(1), flipped ? mirrored[1] : plain[1]);
            } else {
                // At 150 percent the outline is different, so the check is just that something was
                // drawn.
                EXPECT_NE(canvas.row(0), "........");
            }
            EXPECT_TRUE(canvas.guardIntact());
        }
}

TEST(SpriteGeometry, HalfScaleDropsEveryOtherColumnAndSmoothsEightBitRuns) {
    Canvas canvas(32, 4, PIXFMT_RGB555);
    std::vector<uint16_t> palette(256, 0);
    std::vector<uint8_t> idx(10);
    for (int i = 0; i < 10; ++i) {
        idx[i] = static_cast<uint8_t>(i + 1);
        // The three channels rise at different rates and stay within five bits, 27 at most, so an
        // averaging error in one channel isn't hidden by the others.
        palette[i + 1] = static_cast<uint16_t>((i * 3) << 10 | (i * 2) << 5 | i);
    }
    std::vector<uint8_t> twoRows;
    // Both source rows are equal, so it doesn't matter to the colours which one the vertical
    // scaling drops.
    for (int row = 0; row < 2; ++row)
        for (const uint8_t v : idx) twoRows.push_back(v);
    const FrameBytes f8 = testkit::buildRleFrame8(10, 2, 0, 0, twoRows);
    SpriteBlitArgs a;
    a.frame8 = testkit::asFrame8(f8);
    a.palette = palette.data();
    a.scaleX = 50;
    a.scaleY = 50;
    blitSpriteFrame(a);
    // A count is how many target columns a source column fills. At half size the even columns get
    // 0 and the odd ones 1, so the drawn pixels come from columns 1, 3, 5, 7 and 9.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s_scaleColumns[i].count, i % 2) << "column " << i;
    EXPECT_EQ(s_scaleRows[0].count, 0);
    EXPECT_EQ(s_scaleRows[1].count, 1);
    // Drawn pixel k is source column 2k + 1 averaged with the dropped column 2k before it.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(canvas.at(k, 0), halfAverage(palette[2 * k + 2], palette[2 * k + 1])) << "pixel " << k;
    // Ten columns at 50 percent make five, and two rows make one, so the next column and the next
    // row stay empty.
    EXPECT_EQ(canvas.at(5, 0), 0);
    EXPECT_EQ(canvas.row(1), "................................");

    // 16-bit members do not smooth.
    Canvas plain(32, 4, PIXFMT_RGB555);
    const FrameBytes f16 = columnFrame16(10, 0);
    SpriteBlitArgs b;
    b.frame16 = testkit::asFrame16(f16);
    b.scaleX = 50;
    b.scaleY = 100;
    blitSpriteFrame(b);
    // Source column 2k + 1 holds the value 2k + 2 and arrives unmixed with its dropped neighbour.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(plain.at(k, 0), 2 * k + 2);
}

TEST(SpriteGeometry, ScaledCountsAlwaysSumToTheDestinationSize) {
    Canvas canvas(800, 600, PIXFMT_RGB555);
    for (int w : {1, 3, 10, 64, 333})
        for (int scale : {1, 33, 50, 99, 101, 150, 400}) {
            // The tables describe both axes; here the image is square and placed at (0, 0), and
            // its target size is rounded down, so 3 columns at 150 percent give 4.
            ASSERT_EQ(buildScaleTables(0, 0, w, w, w * scale / 100, w * scale / 100), 1);
            long sum = 0;
            for (int i = 0; i < w; ++i) {
                sum += s_scaleColumns[i].count;
                ASSERT_GE(s_scaleColumns[i].count, 0);
            }
            // The sum also stops at the canvas width: 333 columns at 400 percent would be 1332 but
            // are cut to 800. A target size of 0, as for 1 column at 33 percent, gives a sum of 0.
            EXPECT_EQ(sum, std::min(800, w * scale / 100)) << w << " at " << scale << "%";
        }
    // A source wider than the tables is refused with 0, since there is one entry per source
    // column.
    EXPECT_EQ(buildScaleTables(0, 0, SCALE_TABLE_SIZE + 1, 1, 10, 10), 0);
}

TEST(SpriteClipping, NarrowedClipCutsTheMembersThatHonourIt) {
    Canvas canvas(32, 4, PIXFMT_RGB555);
    const Frames f = solidFrames(8, 1, 0, 0, 0x7FFF);
    // The clip is narrowed after the canvas is built, because setting a target resets it.
    s_renderTarget.clipLeft = 6;
    s_renderTarget.clipRight = 20;
    // The frame covers columns 2 to 9, and clipLeft cuts it to 6 to 9; clipRight lies beyond it
    // and cuts nothing.
    draw(Kind::Rle16, f, 2, 0, FX_OPAQUE, 32, false);
    EXPECT_EQ(canvas.row(0), "......####......................");
    draw(Kind::Rle8, f, 2, 1, FX_OPAQUE, 32, false);
    EXPECT_EQ(canvas.row(1), "......####......................");
    // The 8-bit blends and the mirrored members clip to the whole target only.
    draw(Kind::Rle8, f, 2, 2, FX_HALF, 0, false);
    EXPECT_EQ(canvas.row(2), "..########......................");
    // FX_ALPHA at 32 hands over to the opaque member and so takes its clipping.
    draw(Kind::Rle8, f, 2, 3, FX_ALPHA, 32, false);
    EXPECT_EQ(canvas.row(3), "......####......................");
}

TEST(SpriteClipping, ScaledFrameAboveANarrowedTopKeepsItsRowsInPlace) {
    std::vector<uint16_t> px(6 * 6);
    // Every source pixel has its own value, so a row or column taken from the wrong place is seen.
    for (int i = 0; i < 36; ++i) px[i] = static_cast<uint16_t>(i + 1);
    const FrameBytes f16 = testkit::buildRleFrame16(6, 6, 0, 0, px);
    SpriteBlitArgs a;
    a.frame16 = testkit::asFrame16(f16);
    a.x = 3;
    a.y = 1;
    // Six pixels become nine, so the image covers columns 3 to 11 and rows 1 to 9.
    a.scaleX = 150;
    a.scaleY = 150;

    Canvas whole(24, 16, PIXFMT_RGB555);
    blitSpriteFrame(a);
    const std::vector<uint16_t> reference = whole.snapshot();

    Canvas clipped(24, 16, PIXFMT_RGB555);
    // The clip cuts three target rows and two columns from the start of the image. The scaled walk
    // must still step through the source pixels behind them; starting at source row 0 on the
    // clip's first row would shift the picture down.
    s_renderTarget.clipTop = 4;
    s_renderTarget.clipLeft = 5;
    blitSpriteFrame(a);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(clipped.at(x, y), y >= 4 && x >= 5 ? reference[y * 24 + x] : 0) << x << "," << y;
}

TEST(SpriteGeometry, EmptyRowsDrawNothingButAreSteppedOver) {
    Canvas canvas(16, 8, PIXFMT_RGB555);
    // Pixels of value 0 are transparent here, so the first two rows hold no runs. They still take
    // a place in the data and a row on the target, which puts the last row at y = 3.
    const FrameBytes f = testkit::buildRleFrame16(4, 3, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}, uint16_t{0});
    SpriteBlitArgs a;
    a.frame16 = testkit::asFrame16(f);
    a.x = 2;
    a.y = 1;
    blitSpriteFrame(a);
    EXPECT_EQ(canvas.row(1), "................");
    EXPECT_EQ(canvas.row(2), "................");
    EXPECT_EQ(canvas.row(3), "..####..........");
}

TEST(SpriteGeometry, EightBitBoxScalesAboutItsCentre) {
    // Two frames of one 8x8 box with different origins land where the box puts them.
    Canvas canvas(40, 40, PIXFMT_RGB555);
    std::vector<uint16_t> palette(256, 0x7FFF);
    const FrameBytes f = testkit::buildRleFrame8(2, 2, 0, 0, {1, 1, 1, 1});
    SpriteBlitArgs a;
    a.frame8 = testkit::asFrame8(f);
    a.palette = palette.data();
    a.x = 20;
    a.y = 20;
    a.scaleX = 200;
    a.scaleY = 200;
    // The box, not the frame's own 2 by 2 size, supplies the point that stays fixed while scaling.
    a.boxWidth = 8;
    a.boxHeight = 8;
    blitSpriteFrame(a);
    // Box anchor (4, 4) at (20, 20) scaled twice: box left edge at 12; the frame sits 4 box
    // columns in, so it covers columns 20..23 and rows 20..23.
    EXPECT_EQ(canvas.row(20).substr(18, 8), "..####..");
    EXPECT_EQ(canvas.row(19).substr(18, 8), "........");
    EXPECT_EQ(canvas.row(23).substr(18, 8), "..####..");
    EXPECT_EQ(canvas.row(24).substr(18, 8), "........");
}

TEST(SpriteGeometry, MirroredScaledImageSitsTwoColumnsLeftOfTheUnscaledRule) {
    Canvas canvas(32, 1, PIXFMT_RGB555);
    const FrameBytes f16 = columnFrame16(4, 0);
    SpriteBlitArgs a;
    a.frame16 = testkit::asFrame16(f16);
    a.x = 16;
    a.mirror = true;
    a.scaleX = 100;
    // Scaling the single row by 101 percent still gives one row, so this selects the scaled
    // members without changing the size of the image.
    a.scaleY = 101;
    blitSpriteFrame(a);
    // Unscaled mirrored would cover 13..16 with column 0 at 16; the scaled tables put it at 14.
    EXPECT_EQ(canvas.row(0), "...........####.................");
    EXPECT_EQ(canvas.at(14, 0), 1);
    EXPECT_EQ(canvas.at(11, 0), 4);
}

// The same image slid to the right edge: it keeps the columns it covers until all of them are
// outside, so at X = the target's width its column X - 1 still shows.
TEST(SpriteGeometry, MirroredScaledImageKeepsItsLastColumnAtTheRightEdge) {
    Canvas canvas(32, 1, PIXFMT_RGB555);
    const FrameBytes f16 = columnFrame16(4, 0);
    SpriteBlitArgs a;
    a.frame16 = testkit::asFrame16(f16);
    a.mirror = true;
    a.scaleX = 100;
    a.scaleY = 101;
    a.x = 36;  // X = 36 - 4 = 32: the image covers 31..34
    blitSpriteFrame(a);
    EXPECT_EQ(canvas.row(0), "...............................#");
    // With X = 32 column c lands at X + 2 - c, so column 3, with value 4, falls on 31 and the
    // other three are outside.
    EXPECT_EQ(canvas.at(31, 0), 4);
    // The canvas is used again, so the column left by the first draw is wiped before the second.
    std::fill(canvas.pixels(), canvas.pixels() + 32, uint16_t{0});
    a.x = 37;  // X = 33: every covered column is outside
    blitSpriteFrame(a);
    EXPECT_EQ(canvas.row(0), "................................");
    EXPECT_TRUE(canvas.guardIntact());
}

}  // namespace
