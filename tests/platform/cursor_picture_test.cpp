/*
 * Follows cursor picture handles from creation to destruction: bad input yields 0, and destroying
 * the current picture leaves no cursor. Pictures and the current cursor are global state, so the
 * test resets them at its start and end.
 */
#include "platform/cursor_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CursorPicture, HandlesAreCheckedChosenAndNeverReused) {
    plat::resetCursorPictures();
    const std::vector<uint32_t> px(32 * 32, 0xFFFFFFFF);
    EXPECT_EQ(plat::createCursorPicture(px.data(), 0, 4, 0, 0), 0u);
    // 257 pixels would fit the buffer of 1024, so it is the width that is refused.
    EXPECT_EQ(plat::createCursorPicture(px.data(), 257, 1, 0, 0), 0u);
    EXPECT_EQ(plat::createCursorPicture(px.data(), 4, 4, 4, 0), 0u);  // hot spot outside
    EXPECT_EQ(plat::createCursorPicture(nullptr, 4, 4, 0, 0), 0u);
    const plat::CursorPicture a = plat::createCursorPicture(px.data(), 32, 32, 0, 0);
    // 15, 15 is the last pixel of a 16 by 16 picture and so the furthest valid hot spot.
    const plat::CursorPicture b = plat::createCursorPicture(px.data(), 16, 16, 15, 15);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    plat::setCursorPicture(b);
    EXPECT_EQ(plat::currentCursorPicture(), b);
    plat::setCursorPicture(0);  // hidden
    EXPECT_EQ(plat::currentCursorPicture(), 0u);
    plat::setCursorPicture(a);
    EXPECT_TRUE(plat::destroyCursorPicture(a));
    EXPECT_EQ(plat::currentCursorPicture(), 0u);
    EXPECT_FALSE(plat::isCursorPicture(a));
    const plat::CursorPicture c = plat::createCursorPicture(px.data(), 8, 8, 0, 0);
    EXPECT_NE(c, a);
    plat::setCursorPicture(a);  // a stale handle sets no cursor
    EXPECT_EQ(plat::currentCursorPicture(), 0u);
    plat::resetCursorPictures();
    EXPECT_FALSE(plat::isCursorPicture(b));
}

}  // namespace
