/*
 * Draws fills, outlines, lines, circles, single pixels and images onto small guarded canvases and
 * compares the resulting pixels with values worked out by hand or with a second way of drawing the
 * same thing. A Canvas installs itself as the global render target when it is built, and the
 * drawing calls take no target argument, so the canvas built last receives the drawing and must be
 * the one inspected. Most canvases are 555, where white is 0x7FFF and each channel runs from 0 to
 * 31. Guard checks catch writes just before or after the picture.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render/image_blit.h"
#include "platform/crt_random.h"
#include "tests/engine/render/canvas.h"

namespace {

using rendertest::Canvas;

TEST(Fills, RectanglesClipToTheTargetAndNeverSwapCorners) {
    Canvas canvas(8, 6, PIXFMT_RGB555);
    fillRect(0x7FFF, 5, 0, 3, 2);  // x2 < x1: nothing
    EXPECT_EQ(canvas.row(0), "........");
    // Both corners are inclusive: after clipping, columns 0 to 2 and rows 0 to 2 are filled, so
    // row 3 stays empty.
    fillRect(0x7FFF, -5, -5, 2, 2);
    EXPECT_EQ(canvas.row(2), "###.....");
    EXPECT_EQ(canvas.row(3), "........");
    // The band takes its two x ends, then the top row and the thickness: columns 5 to 7 on rows 4
    // and 5.
    fillHorzBand(0x001F, 7, 5, 4, 2);  // ends in either order
    EXPECT_EQ(canvas.row(4), ".....###");
    EXPECT_EQ(canvas.row(5), ".....###");
    // Here the y ends come first, then the left column and the width. Columns -1 and 0 are asked
    // for, so only column 0 is recoloured, over the white left by the earlier fill.
    fillVertBand(0x001F, 1, 0, -1, 2);
    EXPECT_EQ(canvas.at(0, 0), 0x001F);
    EXPECT_TRUE(canvas.guardIntact());
}

// The fills store sixteen pixels at a time: every row width from 1 to 40 at every start of
// a block, and both colours of two equal bytes (written byte-wise) and of two unequal ones,
// fill exactly their pixels; a blend of a row by blocks matches the blend of each pixel
// alone; a whole-screen clear of an odd size fills every pixel.
TEST(Fills, EveryWidthFillsExactlyItsPixels) {
    for (uint16_t colour : {uint16_t(0x1234), uint16_t(0x2121), uint16_t(0)}) {
        // The furthest fill starts at 16 and is 40 wide, ending at pixel 55, so a width of 57
        // always leaves an untouched pixel on the right. Rows 0 and 2 show any spill into a
        // neighbouring row.
        Canvas canvas(57, 3, PIXFMT_RGB555, 0x7FFF);
        for (int x = 0; x < 17; ++x)
            for (int w = 1; w <= 40; ++w) {
                // The canvas is shared by all widths, so the previous fill has to be wiped first.
                std::fill(canvas.pixels(), canvas.pixels() + 57 * 3, uint16_t(0x7FFF));
                fillRect(colour, x, 1, x + w - 1, 1);
                int wrong = 0;
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < 57; ++i)
                        wrong += canvas.at(i, y) != (y == 1 && i >= x && i < x + w ? colour : 0x7FFF);
                ASSERT_EQ(wrong, 0) << "colour " << colour << ", x " << x << ", width " << w;
            }
        // A blended row gives each pixel what a one-pixel blend gives it.
        for (int i = 0; i < 57; ++i) canvas.set(i, 0, static_cast<uint16_t>(i * 613));
        // Row 0 is blended in one call and row 2, given the same starting values, one pixel per
        // call. The values differ along the row, so a block that mixed up its pixels would show.
        blendFillRect(colour, 0, 0, 56, 0, 11);
        for (int i = 0; i < 57; ++i) {
            canvas.set(i, 2, static_cast<uint16_t>(i * 613));
            blendFillRect(colour, i, 2, i, 2, 11);
            ASSERT_EQ(canvas.at(i, 0), canvas.at(i, 2)) << "colour " << colour << ", pixel " << i;
        }
        clearScreenToColor(colour);
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 57; ++i) ASSERT_EQ(canvas.at(i, y), colour);
        EXPECT_TRUE(canvas.guardIntact());
    }
}

TEST(Fills, BlendLevelsAndPercentScaling) {
    // Each draw covers the whole 4 by 4 canvas, so a single before and after colour describes the
    // result. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* what;
        void (*draw)();
        // Channels round down: half of 31 is 15, which gives 0x3DEF, and 200 percent of 15 is 30,
        // which gives 0x7BDE. Gray from blue copies the blue 10 of 0x7C0A into all three channels,
        // giving 0x294A.
        uint16_t before, after;
    } cases[] = {
        {"blend 32 equals fill", [] { blendFillRect(0x1234, 0, 0, 3, 3, 32); }, 0x0421, 0x1234},
        {"blend 0 leaves", [] { blendFillRect(0x1234, 0, 0, 3, 3, 0); }, 0x0421, 0x0421},
        {"blend 16 white over black", [] { blendFillRect(0x7FFF, 0, 0, 3, 3, 16); }, 0, 0x3DEF},
        {"half", [] { halfFillRect(0x7FFF, 0, 0, 3, 3); }, 0, 0x3DEF},
        {"percent 100 leaves", [] { percentFillRect(100, 0, 0, 3, 3); }, 0x3DEF, 0x3DEF},
        {"percent 200 doubles", [] { percentFillRect(200, 0, 0, 3, 3); }, 0x3DEF, 0x7BDE},
        {"percent 50 halves", [] { percentFillRect(50, 0, 0, 3, 3); }, 0x7FFF, 0x3DEF},
        {"blend screen 32", [] { blendScreen(0x5555, 32); }, 0, 0x5555},
        {"half screen", [] { halfScreen(0x7FFF); }, 0, 0x3DEF},
        {"gray from blue", [] { grayFromBlue(); }, 0x7C0A, 0x294A},
        {"half band, ends either way round", [] { halfHorzBand(0x7FFF, 3, 0, 0, 4); }, 0, 0x3DEF},
        {"half vertical band", [] { halfVertBand(0x7FFF, 3, 0, 0, 4); }, 0, 0x3DEF},
        {"blended band 16", [] { blendHorzBand(0x7FFF, 16, 0, 3, 0, 4); }, 0, 0x3DEF},
        {"blended vertical band 32", [] { blendVertBand(0x1234, 32, 0, 3, 0, 4); }, 0x0421, 0x1234},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4, PIXFMT_RGB555, c.before);
        c.draw();
        for (uint16_t p : canvas.snapshot()) ASSERT_EQ(p, c.after) << c.what << " " << canvas.dump();
    }
}

// The sides overlap at the corners. Over black the first blend of white gives 15 per channel; the
// second adds the halves of 31 and 15, each rounded down, 15 + 7 = 22, which is 0x5AD6. The unary
// plus turns each lambda into a function pointer so that both fit in one list.
TEST(Outlines, BlendedCornersAreBlendedTwice) {
    // The blended outline at level 16 and the half outline draw alike.
    for (void (*outline)() : {+[] { blendRectOutline(0x7FFF, 16, 6, 4, 1, 1, 1); },  // corners sorted first
                              +[] { halfRectOutline(0x7FFF, 6, 4, 1, 1, 1); }}) {
        Canvas canvas(8, 6, PIXFMT_RGB555);
        outline();
        EXPECT_EQ(canvas.at(1, 1), 0x5AD6) << canvas.dump();
        EXPECT_EQ(canvas.at(6, 1), 0x5AD6);
        EXPECT_EQ(canvas.at(1, 4), 0x5AD6);
        EXPECT_EQ(canvas.at(6, 4), 0x5AD6);
        EXPECT_EQ(canvas.at(3, 1), 0x3DEF);
        EXPECT_EQ(canvas.at(1, 2), 0x3DEF);
        EXPECT_EQ(canvas.at(3, 2), 0);
        EXPECT_EQ(canvas.row(0), "........");
    }

    // Thickness grows inward: the top side takes rows 1 and 2 and the bottom side rows 3 and 4,
    // which leaves no hole, and row 5 stays clear.
    Canvas solid(8, 6, PIXFMT_RGB555);
    drawRectOutline(0x7FFF, 1, 1, 6, 4, 2);
    EXPECT_EQ(solid.row(1), ".######.");
    EXPECT_EQ(solid.row(2), ".######.");
    EXPECT_EQ(solid.row(3), ".######.");
    EXPECT_EQ(solid.row(5), "........");
}

TEST(Outlines, PercentFrameScalesEveryPixelOnceOutward) {
    Canvas canvas(10, 10, PIXFMT_RGB555, 0x3DEF);
    percentRectFrame(200, 3, 3, 6, 6, 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Thickness 2 adds one ring outside the 3 to 6 square, so the frame spans 2 to 7 and
            // the hole is columns and rows 4 to 5. A corner scaled twice would no longer be
            // 0x7BDE.
            const bool inFrame = x >= 2 && x <= 7 && y >= 2 && y <= 7 && !(x > 3 && x < 6 && y > 3 && y < 6);
            EXPECT_EQ(canvas.at(x, y), inFrame ? 0x7BDE : 0x3DEF) << x << "," << y;
        }
}

TEST(Lines, WalkFromTheLeftEndAndClip) {
    Canvas canvas(8, 4, PIXFMT_RGB555);
    // Given from right to left, yet the pixels are those of the walk from (0, 0): two columns on
    // each row.
    drawLine(0x7FFF, 3, 1, 0, 0);
    EXPECT_EQ(canvas.row(0), "##......");
    EXPECT_EQ(canvas.row(1), "..##....");
    Canvas cut(8, 4, PIXFMT_RGB555);
    drawLine(0x7FFF, -4, 0, 11, 3);  // enters at the left, leaves at the right
    int drawn = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) drawn += cut.at(x, y) != 0;
    // The line spans columns -4 to 11 and is wider than tall, so it puts one pixel in each of the
    // 8 visible columns.
    EXPECT_EQ(drawn, 8);
    EXPECT_TRUE(cut.guardIntact());
    // The percent line scales the pixels the same walk visits.
    Canvas scaled(8, 4, PIXFMT_RGB555, 0x3DEF);
    percentLine(200, 3, 1, 0, 0);
    EXPECT_EQ(scaled.row(0, 0x3DEF), "##......");
    EXPECT_EQ(scaled.row(1, 0x3DEF), "..##....");
    EXPECT_EQ(scaled.at(2, 1), 0x7BDE);
}

TEST(Lines, CirclesAndArcsDrawClosedShapes) {
    Canvas canvas(64, 64, PIXFMT_RGB555);
    drawCircle(0x7FFF, 32, 32, 20, 30);
    EXPECT_EQ(canvas.at(52, 32), 0x7FFF);  // angle 0
    // Angles turn counterclockwise on screen, so 90 degrees lies above the centre, at y = 32 - 20.
    EXPECT_EQ(canvas.at(32, 12), 0x7FFF);  // angle 90
    EXPECT_EQ(canvas.at(32, 32), 0);
    Canvas arc(64, 64, PIXFMT_RGB555);
    drawArcIso(0x7FFF, 32, 32, 20, 0, 90, 10);
    EXPECT_EQ(arc.at(52, 32), 0x7FFF);
    EXPECT_EQ(arc.at(32, 22), 0x7FFF);  // vertical radius halved
    // Angle 180 lies outside the 0 to 90 arc.
    EXPECT_EQ(arc.at(12, 32), 0);
    // The flattened circle is blended, not opaque.
    Canvas iso(64, 64, PIXFMT_RGB555);
    blendCircleIso(0x7FFF, 32, 32, 20, 30);
    // Only a colour strictly between black and white is asked for, without fixing the exact mix.
    for (const auto& [x, y] : {std::pair{52, 32}, std::pair{32, 22}}) {
        EXPECT_NE(iso.at(x, y), 0) << x << "," << y;
        EXPECT_NE(iso.at(x, y), 0x7FFF) << x << "," << y;
    }
    EXPECT_EQ(iso.at(32, 12), 0) << "the vertical radius is halved";
}

TEST(Pixels, NoiseOnlyWritesWhite) {
    Canvas canvas(32, 32, PIXFMT_RGB555, 0x1234);
    // A fixed seed makes the noise the same on each run.
    plat::crtSrand(5);
    sprinkleNoise(8);
    int white = 0;
    for (uint16_t p : canvas.snapshot()) {
        ASSERT_TRUE(p == 0x1234 || p == 0xFFFF);
        white += p == 0xFFFF;
    }
    EXPECT_GT(white, 0);
    putPixel(0x1, 40, 0);
    blendPixel(0x7FFF, 0, 0, 16);
    // Column -1 of row 0 would be the last guard pixel before the picture.
    halfPixel(0x7FFF, -1, 0);
    EXPECT_TRUE(canvas.guardIntact());
    Canvas half(2, 2, PIXFMT_RGB555);
    halfPixel(0x7FFF, 1, 0);
    EXPECT_EQ(half.row(0), ".#");
    EXPECT_EQ(half.at(1, 0), 0x3DEF);
}

TEST(Images, CopiesBlendsAndCaptures) {
    Canvas canvas(8, 4, PIXFMT_RGB555);
    // An image is its width, its height and then its rows: here 3 by 2, with rows 1 2 3 and 4 5 6.
    const std::vector<uint16_t> img = {3, 2, 1, 2, 3, 4, 5, 6};
    // Image column 0 falls off the left edge, so target column 0 shows image column 1.
    cDRAW::PutImage(-1, 1, img.data());
    EXPECT_EQ(canvas.at(0, 1), 2);
    EXPECT_EQ(canvas.at(1, 2), 6);
    cDRAW::PutImageAM(4, 0, img.data(), 0);
    EXPECT_EQ(canvas.at(4, 0), 0);
    cDRAW::PutImageAM(4, 0, img.data(), 32);
    EXPECT_EQ(canvas.at(4, 0), 1);
    putImage16Scaled(0, 0, img.data(), 100);
    EXPECT_EQ(canvas.at(2, 1), 6);
    // The capture has the same layout as an image, width and height first, and the caller frees
    // it.
    uint16_t* grab = captureRect(-1, 0, 3, 2);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab[0], 3);
    EXPECT_EQ(grab[2 + 1], 1);  // column 0 of the target
    EXPECT_EQ(grab[2 + 0], 0);  // outside the target: left as it was
    std::free(grab);
    const std::vector<uint16_t> white = {1, 1, 0x7FFF};
    cDRAW::PutImageHM(7, 0, white.data());
    EXPECT_EQ(canvas.at(7, 0), 0x3DEF) << "at 50 %";
    uint16_t* screen = captureScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen[0], 8);
    EXPECT_EQ(screen[1], 4);
    // Compared before the next draw, while the canvas still matches the capture.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(screen[2 + y * 8 + x], canvas.at(x, y)) << x << "," << y;
    std::free(screen);
    // The last two arguments are the starting column and row in the image, so target column 6
    // shows image column 1.
    putImageRect(6, 3, 10, 10, img.data(), 1, 0);  // clipped to the target and the image
    EXPECT_EQ(canvas.at(6, 3), 2);
    EXPECT_EQ(canvas.at(7, 3), 3);
    EXPECT_TRUE(canvas.guardIntact());
}

}  // namespace
