// Drawing borrowed into a picture of the screen's size and copied back by rectangle.
#include "engine/render/offscreen_target.h"

#include <gtest/gtest.h>

#include "engine/render/primitives.h"
#include "tests/engine/render/canvas.h"

namespace {

constexpr uint16_t kWhite = 0x7FFF, kRed = 0x7C00;

TEST(OffscreenTarget, DrawingGoesIntoThePictureAndOnlyTheAskedRectangleComesBack) {
    rendertest::Canvas screen(16, 8, PIXFMT_RGB555, kWhite);
    s_renderTarget.clipLeft = 2;  // the screen's own clip, which end() must give back
    OffscreenTarget off;
    // The clip asked for reaches past the screen on the left and at the bottom; it is cut.
    ASSERT_EQ(off.begin({-5, 2, 6, 50}), 1);
    EXPECT_EQ(off.begin({0, 0, 4, 4}), 0) << "one borrow at a time";
    EXPECT_EQ(s_renderTarget.width, 16);
    EXPECT_EQ(s_renderTarget.clipLeft, 0);
    EXPECT_EQ(s_renderTarget.clipTop, 2);
    EXPECT_EQ(s_renderTarget.clipRight, 6);
    EXPECT_EQ(s_renderTarget.clipBottom, 8);
    fillRect(kRed, 0, 0, 15, 7);
    fillRect(kWhite, 5, 2, 5, 2);
    off.end();
    EXPECT_EQ(s_renderTarget.pixels, screen.pixels());
    EXPECT_EQ(s_renderTarget.clipLeft, 2);
    // Nothing reached the screen.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(screen.row(y, kWhite), "................") << y;

    // The copy takes the rectangle cut to both pictures, pixel for pixel at the same places.
    clearScreenToColor(0);
    off.copyTo({4, 1, 40, 3});
    EXPECT_EQ(screen.row(0), "................");
    EXPECT_EQ(screen.row(1), "....############");
    EXPECT_EQ(screen.row(2), "....############");
    EXPECT_EQ(screen.at(4, 2), kRed);
    EXPECT_EQ(screen.at(5, 2), kWhite);
    EXPECT_EQ(screen.row(3), "................");
    EXPECT_TRUE(screen.guardIntact());
}

TEST(OffscreenTarget, FollowsTheScreenSizeAndRefusesWithoutAScreen) {
    OffscreenTarget off;
    setRenderTarget(nullptr, 0, 0);
    EXPECT_EQ(off.begin({0, 0, 10, 10}), 0);
    EXPECT_FALSE(off.active());
    {
        rendertest::Canvas small(8, 4, PIXFMT_RGB555);
        ASSERT_EQ(off.begin({0, 0, 8, 4}), 1);
        off.end();
        EXPECT_EQ(off.width(), 8);
    }
    rendertest::Canvas large(32, 20, PIXFMT_RGB555, kWhite);
    ASSERT_EQ(off.begin({0, 0, 32, 20}), 1);
    EXPECT_EQ(off.width(), 32);
    EXPECT_EQ(off.height(), 20);
    fillRect(kRed, 31, 19, 31, 19);
    // A copy while the picture is the target would copy it onto itself: refused.
    off.copyTo({0, 0, 32, 20});
    off.release();
    EXPECT_EQ(s_renderTarget.pixels, large.pixels()) << "a release gives the screen back";
    off.copyTo({0, 0, 32, 20});
    EXPECT_EQ(large.at(31, 19), kWhite);
}

}  // namespace
