// The isometric distance, the screen position and the angle-to-direction mapping.
#include <gtest/gtest.h>

#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/view_globals.h"

namespace {

// The vertical difference is doubled before squaring, so (3, 2) gives 9 + (2 * 2) squared = 25. At
// y 16383 the doubled value is 32766, which still fits a signed 16-bit range, and its square comes
// back exact.
TEST(IsoGeometry, DistanceCountsVerticalTwiceAndSaturatesFarApart) {
    EXPECT_EQ(getIsoDistanceSq(0, 0, 3, 2), 9 + 16);
    EXPECT_EQ(getIsoDistanceSq(40000, 0, 0, 0), kIsoDistanceFar);
    EXPECT_EQ(getIsoDistanceSq(0, 20000, 0, 0), kIsoDistanceFar);  // doubled past the range
    EXPECT_EQ(getIsoDistanceSq(0, 16383, 0, 0), 32766 * 32766);
}

TEST(IsoGeometry, AngleToDirectionSectors) {
    struct Case {
        int angle, n, expected;
    };
    // Sectors are centred on their direction, so with 8 of them the edge lies at 22.5 degrees: 22
    // still rounds to 0 degrees and 23 to 45. Directions fall as the angle grows, wrapping from 0
    // at 90 degrees to 7 at 135. Counts of 0 and 1 give direction 0.
    const Case cases[] = {
        {22, 8, 2},  {23, 8, 1},  {90, 8, 0},  {45, 8, 1},  {0, 8, 2},   {315, 8, 3}, {270, 8, 4},
        {225, 8, 5}, {180, 8, 6}, {135, 8, 7}, {359, 16, 4}, {0, 16, 4}, {0, 0, 0},  {90, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angleToDirection(c.angle, c.n), c.expected) << c.angle << " of " << c.n;
}

TEST(IsoGeometry, ScreenPositionIsRelativeToTheViewOrigin) {
    resetField();
    s_field.viewX = 100;
    s_field.viewY = 40;
    EXPECT_EQ(worldToScreenX(164), 64);
    EXPECT_EQ(worldToScreenY(30), -10);
    // The half-size view: its own origin in half pixels, map pixels halved.
    s_field.viewHalfX = 50;
    s_field.viewHalfY = 20;
    s_halfScaleView = 1;
    EXPECT_EQ(worldToScreenX(164), 32);
    EXPECT_EQ(worldToScreenY(30), -5);
    resetViewGlobals();
    resetField();
}

}  // namespace
