/*
 * Checks the drawing that darkens, lights or masks what is already on the target: plain, levelled
 * and scaled shadows, light masks, images shown through a shape, hit tests and small masks. The
 * tests build frames with the testkit, draw them on a Canvas, which becomes the current target
 * when it is built, and compare pixels. The choice between the 16-byte and 32-byte moves is global
 * too, so the test that switches it sets it again at its end.
 */
#include "engine/render/shadow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/render/pixel_blend.h"
#include "engine/render/wide_moves.h"
#include "tests/engine/render/canvas.h"
#include "testkit/rle_builder.h"

namespace {

using rendertest::Canvas;

TEST(Shadows, HalveWhatTheyCoverAndNothingElse) {
    Canvas canvas(16, 4, PIXFMT_RGB555, 0x7FFF);
    // Origin (1, 0) shifts the frame one column left of the draw position, so drawing at x = 5
    // covers columns 4 to 7.
    const auto fm = testkit::buildMaskFrame(4, 2, 1, 0, testkit::coverageFromText({"####", ".##."}));
    blitShadow(5, 1, testkit::asMaskFrame(fm));
    // The second argument of row() is the background: pixels equal to it print as dots, so here
    // the marks are the darkened pixels.
    EXPECT_EQ(canvas.row(1, 0x7FFF), "....####........");
    EXPECT_EQ(canvas.row(2, 0x7FFF), ".....##.........");
    EXPECT_EQ(canvas.at(4, 1), 0x3DEF);
    EXPECT_EQ(canvas.row(0, 0x7FFF), "................");
}

TEST(Shadows, LevelIsHeldBetweenNothingAndHalf) {
    const auto fm = testkit::buildMaskFrame(3, 3, 0, 0, std::vector<uint8_t>(9, 1));
    struct Case {
        int level;
        // Level 8 leaves the destination a weight of 24 out of 32: 31 * 24 >> 5 is 23. Multiplying
        // by 0x421 copies that value into the three 5-bit channels. Levels below 0 act as 0 and
        // those above 16 as 16.
        uint16_t expected;
    } cases[] = {{0, 0x7FFF}, {-5, 0x7FFF}, {8, ((31 * 24 >> 5) * 0x421)}, {16, 0x3DEF}, {20, 0x3DEF}};
    for (const Case& c : cases) {
        Canvas canvas(8, 8, PIXFMT_RGB555, 0x7FFF);
        blitShadowLevel(2, 2, testkit::asMaskFrame(fm), c.level);
        EXPECT_EQ(canvas.at(3, 3), c.expected) << "level " << c.level;
    }
    // Level 40 scaled is exactly the plain scaled shadow.
    Canvas a(40, 40, PIXFMT_RGB565, 0xFFFF), b(40, 40, PIXFMT_RGB565, 0xFFFF);
    // Both canvases are alive and b was built last, so the target is set by hand before each draw.
    setRenderTarget(a.pixels(), 40, 40);
    blitShadowLevelScaled(10, 10, testkit::asMaskFrame(fm), 250, 180, 40, 0, 0);
    setRenderTarget(b.pixels(), 40, 40);
    blitShadowScaled(10, 10, testkit::asMaskFrame(fm), 250, 180, 0, 0);
    EXPECT_EQ(a.snapshot(), b.snapshot());
    int halved = 0;
    for (uint16_t p : a.snapshot()) halved += p == 0x7BEF;
    EXPECT_EQ(halved, 7 * 5);  // 3 * 250 / 100 by 3 * 180 / 100
}

// Runs around the vector sizes, one per row at its own column, over a varied picture: every
// covered pixel is halved exactly once, in the 16-byte form and (where the processor has it)
// the 32-byte one, inside the target (at both its edges) and across each edge, the top and
// bottom ones included.
TEST(Shadows, LongRunsHalveEachCoveredPixelOnceInEitherForm) {
    // A 16-byte move holds 8 pixels and a 32-byte one 16, so the lengths sit just below, on and
    // just above multiples of these. That exercises the leftover pixels at the ends of a run,
    // where one could be missed or halved twice.
    const int lengths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 64, 100, 130};
    constexpr int kFW = 160, kW = 200, kH = static_cast<int>(std::size(lengths)) + 4;
    std::vector<uint8_t> cover(static_cast<size_t>(kFW) * std::size(lengths), 0);
    // The start column steps through 0, 5, 10, 15 and 20 from row to row, which varies the
    // alignment of the runs. The furthest run ends at column 130, inside the 160-wide frame.
    for (size_t r = 0; r < std::size(lengths); ++r)
        for (int c = 0; c < lengths[r]; ++c) cover[r * kFW + (r * 5) % 25 + static_cast<size_t>(c)] = 1;
    const auto fm = testkit::buildMaskFrame(kFW, static_cast<int>(std::size(lengths)), 0, 0, cover);
    // At x = 0 the frame is flush with the left edge, at 40 its right side is flush with column
    // 200, and at -9 and 61 the frame box reaches outside. Row -5 cuts off the first five rows,
    // and kH - 6 leaves six visible.
    const struct {
        int x, y;
    } places[] = {{0, 1}, {23, 1}, {40, 1}, {-9, 1}, {61, 1}, {23, -5}, {40, kH - 6}};
    for (const bool wide : {false, true}) {
        if (wide && !wideMovesAvailable()) continue;
        for (int format : {PIXFMT_RGB555, PIXFMT_RGB565})
            for (const auto [x, y0] : places) {
                Canvas canvas(kW, kH, format);
                ASSERT_TRUE(setWideMoves(wide));  // the canvas's set-up picked the processor's form
                // The unsigned product wraps, giving a repeatable picture whose neighbouring
                // pixels differ, so a move that writes to the wrong column is noticed.
                for (int i = 0; i < kW * kH; ++i) canvas.pixels()[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
                const std::vector<uint16_t> before = canvas.snapshot();
                blitShadow(x, y0, testkit::asMaskFrame(fm));
                ASSERT_TRUE(canvas.guardIntact()) << "placed at " << x << "," << y0;
                // Shifting a whole pixel right moves the low bit of one channel into the top of
                // the next, and the mask clears those bits: 0x7FFF >> 1 is 0x3FFF, and 0x3DEF
                // after masking.
                const uint32_t mask = format == PIXFMT_RGB555 ? HALF_MASK_555 : HALF_MASK_565;
                for (int y = 0; y < kH; ++y)
                    for (int col = 0; col < kW; ++col) {
                        const int fx = col - x, fy = y - y0;
                        const bool covered = fx >= 0 && fx < kFW && fy >= 0 &&
                                             fy < static_cast<int>(std::size(lengths)) &&
                                             cover[static_cast<size_t>(fy) * kFW + static_cast<size_t>(fx)];
                        const uint16_t was = before[static_cast<size_t>(y) * kW + static_cast<size_t>(col)];
                        ASSERT_EQ(canvas.at(col, y), covered ? static_cast<uint16_t>((was >> 1) & mask) : was)
                            << "at " << col << "," << y << ", placed at " << x << "," << y0 << ", format " << format
                            << (wide ? ", wide moves" : "");
                    }
            }
    }
    // The setting outlives the canvas, so the widest form the processor has is chosen again.
    setWideMoves(wideMovesAvailable());
}

TEST(LightMask, IntensityScalesTheSavedPicture) {
    Canvas canvas(8, 1, PIXFMT_RGB555, 0x1234);
    const std::vector<uint16_t> picture(8, 0x7FFF);
    const auto light = testkit::buildRleFrame16(3, 1, 0, 0, {0x7FFF, 0x3FFF, 0x0000});
    // The result comes from the picture, not from the 0x1234 on the canvas. Full intensity gives
    // 31 * 31 >> 5 = 30 per channel, so even the brightest mask pixel darkens slightly. For 0x3FFF
    // the top five bits hold 15, and all three output channels become 31 * 15 >> 5 = 14.
    putLightMask(2, 0, testkit::asFrame16(light), picture.data());
    EXPECT_EQ(canvas.at(2, 0), 0x7BDE);
    EXPECT_EQ(canvas.at(3, 0), 0x39CE);
    EXPECT_EQ(canvas.at(4, 0), 0x0000);
    EXPECT_EQ(canvas.at(1, 0), 0x1234);
    EXPECT_EQ(canvas.at(5, 0), 0x1234);
}

TEST(ShapedImage, ShowsTheImageThroughTheShape) {
    Canvas canvas(8, 4, PIXFMT_RGB555);
    // Width 4 and height 2 as little-endian 16-bit values, followed by the eight palette indices
    // row by row.
    std::vector<uint8_t> image = {4, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint16_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 100);
    // The shape's own value 9 must not matter: used as a colour index it would give 900 instead of
    // the image's entries.
    const auto shape = testkit::buildRleFrame8(2, 2, 0, 0, {9, 9, 9, 9});
    putImage8Masked(1, 1, image.data(), palette.data(), testkit::asFrame8(shape));
    EXPECT_EQ(canvas.at(1, 1), 100);
    EXPECT_EQ(canvas.at(2, 1), 200);
    EXPECT_EQ(canvas.at(1, 2), 500);
    EXPECT_EQ(canvas.at(3, 1), 0);
    EXPECT_EQ(putImage8MaskedScaled(1, 1, image.data(), palette.data(), testkit::asFrame8(shape), 90), 0);
    // A shape reaching past the image leaves the pixels that would come from outside it.
    Canvas other(8, 4, PIXFMT_RGB555);
    const auto wide = testkit::buildRleFrame8(6, 3, 0, 0, std::vector<uint8_t>(18, 9));
    putImage8Masked(0, 0, image.data(), palette.data(), testkit::asFrame8(wide));
    EXPECT_EQ(other.row(0), "####....");
    EXPECT_EQ(other.row(2), "........");
}

TEST(HitTest, TheColumnAfterARunCounts) {
    const auto f16 = testkit::buildRleFrame16(10, 2, 2, 1, std::vector<uint16_t>{0, 5, 5, 5, 0, 0, 0, 0, 5, 5,  //
                                                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                              uint16_t{0});
    const RleFrame16* f = testkit::asFrame16(f16);
    // Positions are relative to the origin (2, 1), so px = 2 is frame column 4, the empty column
    // just after the run in columns 1 to 3, and it counts. px = 8 is column 10, also just after a
    // run but outside the frame, and does not.
    struct Case {
        int px, py, expected;
    } cases[] = {{-2, -1, 0}, {-1, -1, 1}, {1, -1, 1}, {2, -1, 1}, {3, -1, 0}, {6, -1, 1},
                 {7, -1, 1},  {8, -1, 0},  {0, 0, 0},  {-3, -1, 0}, {0, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(hitTestFrame16(f, c.px, c.py), c.expected) << c.px << "," << c.py;
}

TEST(SmallMask, FillBlendAndHalfClipToTheTarget) {
    Canvas canvas(8, 3, PIXFMT_RGB555);
    // Row 0 is one run with skip 1 and length 3; row 1 is one run with skip 0 and length 4.
    const std::vector<uint8_t> mask = {4, 2, 1, 1, 3, 1, 0, 4};
    const SmallMask* m = reinterpret_cast<const SmallMask*>(mask.data());
    fillSmallMask(-1, 0, 0x7FFF, m);
    EXPECT_EQ(canvas.row(0), "###.....");  // skip 1 from column -1
    EXPECT_EQ(canvas.row(1), "###.....");
    // Mask row 0 lands on canvas row 1 from column 6, and its third pixel, at column 8, falls
    // outside. Averaging white with the black beneath gives 15 per channel.
    halfSmallMask(5, 1, 0x7FFF, m);
    EXPECT_EQ(canvas.at(6, 1), 0x3DEF);
    // Weight 32 is the full source, so the colour arrives unchanged.
    blendSmallMask(5, 1, 0x7FFF, m, 32);
    EXPECT_EQ(canvas.at(6, 2), 0x7FFF);
}

}  // namespace
