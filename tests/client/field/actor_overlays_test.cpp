#include "client/field/actor_overlays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(ActorOverlays, VanishingAlphaFallsWithTheTimer) {
    struct Case {
        uint16_t timer;
        bool vanishing;
        int alpha;
    };
    const Case cases[] = {
        {0xffff, false, 32}, {0, false, 0},    {0xfffe, true, 32}, {200, true, 32}, {96, true, 32},
        {95, true, 31},      {64, true, 16},   {34, true, 1},      {33, true, 0},   {20, true, -6},
        {1, true, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        EXPECT_EQ(isVanishing(c.timer), c.vanishing);
        if (c.vanishing) { EXPECT_EQ(vanishingAlpha(c.timer), c.alpha); }
    }
}

TEST(ActorOverlays, OrbitingObjectPassAndPlace) {
    EXPECT_EQ(orbitPass(90), 0);
    EXPECT_EQ(orbitPass(179), 0);
    EXPECT_EQ(orbitPass(180), 1);
    EXPECT_EQ(orbitPass(270), 1);
    EXPECT_EQ(orbitPass(360), 1);
    EXPECT_EQ(orbitPass(361), -1);

    struct Case {
        int angle, radius, width, height, id, frame;
        bool shaking;
        IntPoint at;
    };
    const Case cases[] = {
        // No bob at phase 90 (cos 90 = 0): 40 to the right along angle 0.
        {0, 0, 100, 100, 15, 0, false, {140, 100}},
        // Phase 0: the bob lowers by 5 at full height.
        {0, 0, 100, 100, 0, 0, false, {140, 105}},
        {0, 0, 100, 50, 0, 0, false, {140, 102}},
        // The radius scales with the width; angle 90 goes up with the step halved.
        {90, 60, 50, 100, 15, 0, false, {100, 100 - 35}},
        // Shaking: 2 more while (id + frame) mod 4 < 2, no bob.
        {0, 10, 100, 100, 0, 1, true, {152, 100}},
        {0, 10, 100, 100, 0, 2, true, {150, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " id " + std::to_string(c.id));
        const IntPoint p = orbitPoint(100, 100, c.angle, c.radius, c.width, c.height, c.id, c.frame, c.shaking);
        EXPECT_EQ(p.x, c.at.x);
        EXPECT_EQ(p.y, c.at.y);
    }
}

TEST(ActorOverlays, GhostsStandBehindOrEvenlyAroundTheirTarget) {
    // Four kind-2 ghosts stand 90 degrees apart, kept on the attacker's own offset.
    std::vector<int> four;
    for (int i = 0; i < 4; ++i) four.push_back(ghostAngle(2, 10, i, 4));
    EXPECT_EQ(four, (std::vector<int>{190, 280, 10, 100}));
    EXPECT_EQ(ghostAngle(2, 0, 1, 3), 240);  // (180 / 120 + 1) * 120
    // The sector comes from angle + 180 as it stands, before the turn is taken off.
    EXPECT_EQ(ghostAngle(2, 230, 0, 7), 74);   // (410 / 51) * 51 mod 360 + 230 mod 51
    EXPECT_EQ(ghostAngle(2, 300, 1, 11), 164);  // (480 / 32 + 1) * 32 mod 360 + 300 mod 32
    EXPECT_EQ(ghostAngle(1, 10, 3, 4), 190);
    EXPECT_EQ(ghostAngle(1, 270, 0, 1), 90);
    EXPECT_EQ(ghostAngle(2, 45, 0, 0), 225);  // no hits: behind, no division

    struct Case {
        int cursor, frames, distance, frame, out;
    };
    const Case cases[] = {
        {0, 9, 200, 0, 200},   {2, 9, 200, 5, 200 - 15 - 8},  {3, 9, 200, 0, 30},  // from a third on: 30
        {1, 9, 20, 0, 30},     {10, 9, 200, 19, 200 - 57 - 2}, {0, 0, 200, 0, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ghostDistance(c.cursor, c.frames, c.distance, c.frame), c.out) << c.cursor << " " << c.frame;
}

TEST(ActorOverlays, EffectNumbersPlaceTheMarkBeforeTheirDigits) {
    struct Case {
        int value, mark;
        std::vector<int> x, digits;
    };
    const Case cases[] = {
        {7, -5, {5}, {7}},
        {0, -5, {5}, {0}},
        {42, -10, {0, 10}, {4, 2}},
        {305, -15, {-5, 5, 15}, {3, 0, 5}},
        {1234, -15, {-5, 5, 15}, {2, 3, 4}},  // taken modulo 1000
        {1007, -5, {5}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int mark = 0, x[3] = {}, d[3] = {};
        const int n = effectNumberPlaces(c.value, &mark, x, d);
        EXPECT_EQ(mark, c.mark);
        EXPECT_EQ(std::vector<int>(x, x + n), c.x);
        EXPECT_EQ(std::vector<int>(d, d + n), c.digits);
    }
}

TEST(ActorOverlays, RebirthBallsAndPalettes) {
    EXPECT_EQ(rebirthBallCount(1, 6), 0);   // f = 12 = 2F
    EXPECT_EQ(rebirthBallCount(2, 6), 3);   // f = 9
    EXPECT_EQ(rebirthBallCount(5, 6), 12);  // f = 0
    EXPECT_EQ(rebirthBallCount(7, 6), 18);  // f = -6
    EXPECT_EQ(rebirthBallAngle(2, 0, 0), 90);
    EXPECT_EQ(rebirthBallAngle(2, 3, 10), (90 + 20 + 30) % 360);
    EXPECT_EQ(rebirthBallAngle(5, 0, 200), 40);
    const int levels[] = {0, 1, 5, 6, 15};
    const int palettes[] = {0, 1, 5, 5, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rebirthPaletteIndex(levels[i]), palettes[i]) << levels[i];
}

}  // namespace
