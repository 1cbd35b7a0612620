/*
 * Checks integer-only direction, movement, line and easing helpers against fixed numbers, so a
 * change of rounding by one unit fails. Directions run counterclockwise with y growing downward: 0
 * is right and 256, a quarter of a 1024-unit turn, is up. The angle tables are pinned first,
 * because the moves and split steps tested later multiply their entries and shift the product back
 * down. Line builders are called with a caller-owned buffer and a capacity, and answer a count or
 * -1. EaseMotion is the one stateful type here: start sets it up, then step is called until it
 * returns nonzero.
 */
#include "engine/core/fixed_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

TEST(Directions, CalcDirectionReferenceCases) {
    struct Case {
        int x0, y0, x1, y1, w, expected;
    };
    // The same offset is mirrored through the quadrants: (10, -5) gives 76, and (-10, -5) gives
    // 512 - 76 = 436. Two equal points have no direction and must answer 0.
    const Case cases[] = {
        {0, 0, 10, -10, 1, 128}, {0, 0, 10, 10, 1, 896}, {0, 0, 10, -5, 1, 76}, {0, 0, -10, -5, 1, 436},
        {0, 0, 0, 10, 1, 768},   {5, 5, 5, 5, 1, 0},     {0, 0, 0, -3, 1, 256}, {0, 0, 7, 0, 1, 0},
        {0, 0, -7, 0, 1, 512},   {0, 0, -10, 10, 1, 640},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calcDirection1024(c.x0, c.y0, c.x1, c.y1, c.w), c.expected)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
    EXPECT_EQ(calcDirection360(0, 0, 10, -10, 1), 45);
    // Counting vertical distances double tilts the direction toward the vertical.
    EXPECT_GT(calcDirection1024(0, 0, 10, -5, 2), calcDirection1024(0, 0, 10, -5, 1));
}

TEST(Directions, CalcDirectionStaysInOneTurnAndNearTheTrueAngle) {
    const double kPi = 3.14159265358979323846;
    for (int a = 0; a < 360; a += 7) {
        // Scaling by 1000 keeps the error from whole coordinates small, and the minus sign turns
        // the upward sine into the downward y axis.
        const int x = static_cast<int>(std::lround(std::cos(a * kPi / 180) * 1000));
        const int y = static_cast<int>(std::lround(-std::sin(a * kPi / 180) * 1000));
        const int d = calcDirection1024(0, 0, x, y, 1);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 1024);
        int diff = std::abs(d - a * 1024 / 360);
        // Measures the difference the short way round, so a result of 1023 against an expected 0
        // counts as 1 and not 1023.
        if (diff > 512) diff = 1024 - diff;
        EXPECT_LE(diff, 3) << a;
    }
    // Extreme coordinates do not overflow.
    const int d = calcDirection1024(-2000000000, 2000000000, 2000000000, -2000000000, 2);
    // The target lies right and up, so the answer belongs in the first quarter turn. Each
    // difference is 4000000000, beyond a 32-bit int even before the vertical one is doubled.
    EXPECT_GE(d, 0);
    EXPECT_LT(d, 256);
}

TEST(Directions, TablesMeetTheirReferenceEntries) {
    // Sines are scaled by 65536, so 45 degrees is 46340.95 and is stored as 46340. Angles outside
    // 0..1023 wrap: -256 reads the entry of 768, and 2047 that of 1023.
    EXPECT_EQ(sin1024(256), 65536);
    EXPECT_EQ(cos1024(0), 65536);
    EXPECT_EQ(cos1024(256), 0);
    EXPECT_EQ(sin1024(512), 0);
    EXPECT_EQ(sin1024(768), -65536);
    EXPECT_EQ(sin1024(128), 46340);  // truncated toward zero
    EXPECT_EQ(sin1024(-256), sin1024(768));
    EXPECT_EQ(cos1024(2047), cos1024(1023));
    const int atanRows[][2] = {{0, 0}, {100, 15}, {256, 40}, {512, 76}, {768, 105}, {1000, 126}, {1024, 128}};
    // The input is a slope times 1024 and the result an angle in 1024ths of a turn. Neither plain
    // truncation nor plain rounding gives these rows: slope 100 is 15.87 and stored as 15, slope
    // 512 is 75.56 and stored as 76.
    for (const auto& r : atanRows) {
        EXPECT_EQ(arctan1024(r[0]), r[1]) << r[0];
        EXPECT_EQ(arctan1024(-r[0]), -r[1]);
    }
    const int stepRows[][3] = {{0, 256, 0},   {1, 256, -4}, {30, 222, -128}, {45, 181, -181},
                               {90, 0, -256}, {180, -256, 0}, {270, 0, 256},  {359, 256, 4}};
    // These vectors are scaled by 256, have y negated for the screen, and are rounded to nearest:
    // cos 30 is 221.7 and gives 222, where the truncated degree table holds 221.
    for (const auto& r : stepRows) {
        const IntPoint s = stepVector360(r[0]);
        EXPECT_EQ(s.x, r[1]) << r[0];
        EXPECT_EQ(s.y, r[2]) << r[0];
    }
}

TEST(Directions, DegreeTablesAreTruncatedTowardZero) {
    // The exact values stay whole (floating point lands 30 degrees a hair below 128), and
    // 1 degree shows truncation where rounding would give 256.
    const int rows[][3] = {{0, 0, 256},        {1, 4, 255},       {30, 128, 221},   {45, 181, 181},
                           {60, 221, 128},     {90, 256, 0},      {120, 221, -128}, {150, 128, -221},
                           {180, 0, -256},     {210, -128, -221}, {270, -256, 0},   {359, -4, 255}};
    for (const auto& r : rows) {
        EXPECT_EQ(s_sinTable256[r[0]], r[1]) << r[0];
        EXPECT_EQ(s_cosTable256[r[0]], r[2]) << r[0];
    }
    // Truncation toward zero is what makes the halves mirror exactly: sine of 359 degrees is -4.47
    // and must be -4, while rounding down would give -5. The loop leaves out 0 and 180, where the
    // sine is 0 and the first check would fail.
    for (int d = 1; d < 180; ++d) {
        EXPECT_GT(s_sinTable256[d], 0) << d;
        EXPECT_EQ(s_sinTable256[360 - d], -s_sinTable256[d]) << d;
        EXPECT_EQ(s_cosTable256[d], s_sinTable256[(d + 90) % 360]) << d;
    }
}

TEST(Directions, TurnsAndWraps) {
    // The sign follows the shorter way round. From 100 to 700 is 600 forward but only 424 back,
    // hence -1; from 700 to 100 is 424 forward through the wrap, hence 1.
    EXPECT_EQ(turnSign(100, 700), -1);
    EXPECT_EQ(turnSign(100, 500), 1);
    EXPECT_EQ(turnSign(700, 100), 1);
    EXPECT_EQ(turnSign(5, 5), 0);
    EXPECT_EQ(wrapDirection1024(-1), 1023);
    EXPECT_EQ(wrapDirection1024(1024), 0);
    EXPECT_EQ(wrapDirection1024(500), 500);
    EXPECT_EQ(oppositeDirection1024(600), 88);
    EXPECT_EQ(oppositeDirection1024(-100), 412);
    EXPECT_EQ(quarterTurn1024(900), 132);
}

TEST(Movement, ByDirectionAndTowardAPoint) {
    IntPoint p{0, 0};
    moveByDirection(&p, 90, 10);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -10);
    IntPoint q{0, 0};
    // The Iso variant halves the vertical part: 10 * -256 shifted right by 9 is -5, against -10
    // with a shift by 8.
    moveByDirectionIso(&q, 90, 10);
    EXPECT_EQ(q.y, -5);
    IntPoint r{0, 0};
    moveByDirection(&r, 180, 3);
    EXPECT_EQ(r.x, -3);  // arithmetic shift keeps the sign
    IntPoint s{0, 0};
    EXPECT_EQ(moveTowardPoint(&s, 0, 100, 10), 10);
    EXPECT_EQ(s.x, 0);
    IntPoint t{0, 0};
    // The return value carries the sign and the halving of the vertical move, so it is not the
    // distance travelled.
    EXPECT_EQ(moveTowardPointIso(&t, 0, -100, 10), -5);
    IntPoint u{0, 0};
    moveTowardPointScaled(&u, IntPoint{100, 0}, 7, 1);
    EXPECT_EQ(u.x, 7);
    EXPECT_EQ(u.y, 0);
}

TEST(Movement, SplitMoveStepsSumToTheWholeMove) {
    IntPoint steps[3];
    splitMove(steps, 10, 0, 3);
    // Ten does not divide by three; the spare unit goes to the first step, giving 4 + 3 + 3.
    EXPECT_EQ(steps[0].x, 4);
    EXPECT_EQ(steps[1].x, 3);
    EXPECT_EQ(steps[2].x, 3);
    for (int degrees : {0, 1, 33, 89, 90, 135, 180, 200, 270, 300, 359}) {
        for (int n : {1, 3, 7}) {
            std::vector<IntPoint> v(static_cast<size_t>(n));
            splitMove(v.data(), 37, degrees, n);
            IntPoint whole{0, 0};
            IntPoint sum{0, 0};
            for (const IntPoint& st : v) {
                sum.x += st.x;
                sum.y += st.y;
            }
            const IntPoint sv = stepVector360(degrees);
            // The expected total is shifted once, after the full multiplication. Shifting rounds
            // negative values down: at 90 degrees y is 37 * -256 >> 9, which is -18.5 and becomes
            // -19. The steps have to add up to exactly that, whatever their number.
            whole.x = (37 * sv.x) >> 8;
            whole.y = (37 * sv.y) >> 9;
            EXPECT_EQ(sum.x, whole.x) << degrees << "/" << n;
            EXPECT_EQ(sum.y, whole.y) << degrees << "/" << n;
        }
    }
    splitMove(steps, 10, 0, 0);  // no steps: nothing to do, no division by zero
}

TEST(Movement, EllipseAndOffsets) {
    // Direction 256 is up, so only the vertical radius counts: 100 - 20 = 80. The Opposite
    // variants add half a turn, which flips the sign of the offset.
    const IntPoint e = ellipsePoint(100, 100, 50, 20, 256);
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 80);
    const IntPoint o = ellipsePointOpposite(100, 100, 50, 20, 0);
    EXPECT_EQ(o.x, 50);
    EXPECT_EQ(o.y, 100);
    EXPECT_EQ(offsetByCos(10, 8, 0), 18);
    EXPECT_EQ(offsetByCosOpposite(10, 8, 0), 2);
    EXPECT_EQ(offsetBySinNeg(10, 8, 256), 2);
    EXPECT_EQ(offsetBySinOpposite(10, 8, 256), 18);
}

std::vector<IntPoint> line(int x0, int y0, int x1, int y1, int capacity, int* result) {
    // At least one element is allocated so that capacity 0 still passes a usable pointer, while
    // the function is told the real capacity. The -99 filler makes a point that was not written
    // stand out.
    std::vector<IntPoint> pts(static_cast<size_t>(capacity > 0 ? capacity : 1), IntPoint{-99, -99});
    *result = buildLinePoints(x0, y0, x1, y1, pts.data(), capacity);
    return pts;
}

TEST(Lines, StraightLinesStopShortDiagonalOnesIncludeBothEnds) {
    int n = 0;
    auto v = line(0, 0, 0, 3, 10, &n);
    // A vertical or horizontal line leaves out its end point: y runs 0, 1, 2. The diagonal line
    // below has 3 steps and 4 points, since both ends count.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(v[2].y, 2);
    v = line(5, 0, 2, 0, 10, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(v[1].x, 4);
    v = line(0, 0, 1, 3, 10, &n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(v[3].x, 1);
    EXPECT_EQ(v[3].y, 3);
    line(0, 0, 1, 3, 4, &n);
    EXPECT_EQ(n, -1);  // reaching the capacity counts as incomplete
    line(4, 4, 4, 4, 10, &n);
    EXPECT_EQ(n, 0);
    line(0, 0, 1, 3, 0, &n);
    EXPECT_EQ(n, -1);
}

TEST(Lines, BresenhamStepsStayConnected) {
    int n = 0;
    auto v = line(3, -2, -9, 5, 64, &n);
    // x is the longer axis with 12 steps, so there are 13 points; x moves by one at each of them
    // while y moves by one or stays.
    ASSERT_EQ(n, 13);
    EXPECT_EQ(v[0].x, 3);
    EXPECT_EQ(v[0].y, -2);
    EXPECT_EQ(v[12].x, -9);
    EXPECT_EQ(v[12].y, 5);
    for (int i = 1; i < n; ++i) {
        EXPECT_EQ(v[i].x - v[i - 1].x, -1);
        EXPECT_LE(std::abs(v[i].y - v[i - 1].y), 1);
    }
}

TEST(Lines, SparseLinesKeepEveryNthPoint) {
    IntPoint pts[16];
    EXPECT_EQ(buildSparseLinePoints(0, 0, 0, 7, pts, 3, 16), 3);  // 0, 3, 6
    EXPECT_EQ(pts[1].y, 3);
    EXPECT_EQ(pts[2].y, 6);
    // Diagonal lines are thinned backward from the end but stored in forward order, so pts[0] is x
    // = 1 and pts[2] is x = 7.
    EXPECT_EQ(buildSparseLinePoints(0, 0, 7, 2, pts, 3, 16), 3);  // 7, 4, 1 from the end
    EXPECT_EQ(pts[0].x, 1);
    EXPECT_EQ(pts[2].x, 7);  // the end point is always kept
    EXPECT_EQ(buildSparseLinePoints(0, 0, 7, 2, pts, 3, 3), -1);
    EXPECT_EQ(buildSparseLinePoints(0, 0, 3, 1, pts, 0, 16), 4);  // every 0 keeps all
}

TEST(Ease, ModeOneStartsSlowAndSnapsToTheEnd) {
    EaseMotion m;
    m.start(0, 1000, 20, 30, 1, 1000);
    // The strength passed in, 1000, is capped at 255.
    EXPECT_EQ(m.m_iStrength, 255);
    int previousSpeed = -1;
    int steps = 0;
    int done = 0;
    std::vector<int> speeds;
    // The step limit turns a motion that does not finish into a failure instead of a hang.
    // Starting previousSpeed at -1 lets a first speed of 0 pass.
    while (!done && steps < 200) {
        done = m.step(1);
        speeds.push_back(m.m_iSpeed);
        ASSERT_GE(m.m_iSpeed, previousSpeed);
        previousSpeed = m.m_iSpeed;
        ++steps;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(m.m_iCurrent, 1000);
    EXPECT_LT(speeds.front(), 5);
    EXPECT_EQ(speeds.back(), 30);
}

TEST(Ease, DownwardMotionAndHoldThreshold) {
    EaseMotion m;
    m.start(1000, 0, 20, 30, 0, 100);
    m.m_iHold = 900;
    const int held = m.m_iSpeed;  // 0: nothing moves while the hold keeps the speed
    EXPECT_EQ(m.step(1), 0);
    EXPECT_EQ(m.m_iCurrent, 1000 - held);
    // A speed above the limit of 30 set by start survives as long as m_iHold is set: two steps of
    // 60 take 1000 to 880, past the threshold of 900.
    m.m_iSpeed = 60;
    m.step(1);
    m.step(1);
    EXPECT_EQ(m.m_iCurrent, 880);
    EXPECT_EQ(m.m_iHold, 900);  // passing is seen at the next step
    m.step(1);
    EXPECT_EQ(m.m_iHold, 0);
    int guard = 0;
    while (!m.step(1) && ++guard < 1000) {
    }
    EXPECT_EQ(m.m_iCurrent, 0);
}

TEST(Ease, DegenerateCurvesDoNotDivideByZero) {
    EaseMotion flat;
    flat.start(0, 100, 10, 10, 1, 0);
    for (int i = 0; i < 100 && !flat.step(1); ++i) {
    }
    EXPECT_EQ(flat.m_iCurrent, 100);
    EaseMotion instant;
    instant.start(0, 100, 0, 10, 1, 500);
    // With a third argument of 0 the first step already has the full speed of 10, and the motion
    // is not yet reported as finished.
    EXPECT_EQ(instant.step(0), 0);
    EXPECT_EQ(instant.m_iSpeed, 10);
}

TEST(SmallHelpers, RectanglesClampsAndComparisons) {
    const IntRect r{10, 20, 30, 40};
    for (auto [x, y] : {std::pair{10, 20}, {30, 40}, {10, 40}, {30, 20}, {20, 30}}) EXPECT_TRUE(isPointInRect(r, x, y));
    EXPECT_FALSE(isPointInRect(r, 9, 30));
    // The last argument set to 1 doubles vertical distance before squaring: 5 below the edge gives
    // 25 or 100. A point on or inside the edges has distance 0.
    EXPECT_EQ(pointDistanceSqToRect(r, 20, 30, 0), 0);
    EXPECT_EQ(pointDistanceSqToRect(r, 20, 45, 0), 25);
    EXPECT_EQ(pointDistanceSqToRect(r, 20, 45, 1), 100);
    EXPECT_EQ(pointDistanceSqToRect(r, 5, 30, 1), 25);
    EXPECT_EQ(pointDistanceSqToRect(r, 33, 44, 0), 9 + 16);
    EXPECT_EQ(pointDistanceSqToRect(r, 33, 44, 1), 9 + 64);
    // The two limits are different constants: far to the side gives 0x7FFFFFF, far below gives
    // 0x7FFFFFFF.
    EXPECT_EQ(pointDistanceSqToRect(r, 40000, 44, 0), 0x7FFFFFF);
    EXPECT_EQ(pointDistanceSqToRect(r, 20, 2000000000, 0), 0x7FFFFFFF);  // saturates, no overflow

    int v = -5;
    clampInt(&v, 0, 10);
    EXPECT_EQ(v, 0);
    v = 50;
    clampInt(&v, 0, 10);
    EXPECT_EQ(v, 10);
    v = 50;
    clampInt(&v, 20, 10);  // the larger bound wins
    EXPECT_EQ(v, 20);
    EXPECT_TRUE(inRange(5, 5, 6));
    EXPECT_FALSE(inRange(7, 5, 6));
    v = 9;
    // Returns the value from before the reset, not the new 0.
    EXPECT_EQ(resetIfAbove(&v, 8), 9);
    EXPECT_EQ(v, 0);

    // The difference is 4000000000, so a comparison by plain subtraction would overflow and could
    // report the wrong sign.
    int big = 2000000000, small = -2000000000;
    EXPECT_GT(compareInts(&big, &small), 0);
    EXPECT_LT(compareInts(&small, &big), 0);
    EXPECT_EQ(compareInts(&big, &big), 0);

    uint16_t words[6] = {};
    // An odd count must end with a single word: the sixth stays 0. The result is the fill word
    // repeated in both halves of 32 bits.
    EXPECT_EQ(fillWords16(words, 0xABCD, 5), 0xABCDABCDu);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(words[i], 0xABCD);
    EXPECT_EQ(words[5], 0);

    IntPoint self{1, 1};
    IntPoint dest{0, 0};
    // These methods change the object itself and also write the result to dest, whose address
    // assignPoint returns.
    EXPECT_EQ(self.assignPoint(&dest, IntPoint{4, 5}), &dest);
    EXPECT_EQ(self.x, 4);
    EXPECT_EQ(dest.y, 5);
    self.addPoint(&dest, IntPoint{1, 1});
    EXPECT_EQ(self.x, 5);
    self.subtractPoint(&dest, IntPoint{2, 2});
    EXPECT_EQ(self.y, 4);
}

}  // namespace
