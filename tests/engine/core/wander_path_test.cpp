/*
 * Pins down how a wandering point picks its control points and moves along them, together with the
 * shared random table it can draw from. The fixture builds the table before a test and resets it
 * afterwards. A path given a row follows a course fixed by that row, while a path without one
 * draws from the C runtime generator and can be replayed by reseeding it. The tests either run
 * init and then step repeatedly, or fill the fields by hand and take a single step.
 */
#include "engine/core/wander_path.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/random_table.h"
#include "platform/crt_random.h"

namespace {

class WanderPathTest : public ::testing::Test {
protected:
    void SetUp() override { initRandomTable(); }
    void TearDown() override { resetRandomTable(); }
};

TEST_F(WanderPathTest, WithoutARowPointsComeFromRandomInt) {
    plat::crtSrand(777);
    WanderPath p;
    EXPECT_EQ(p.init(10, 20, 110, 70, 0.5f), 0xFFFF);
    plat::crtSrand(777);
    for (const auto& pt : p.points) {
        // x is drawn before y, with ranges 110 - 10 = 100 and 70 - 20 = 50. Swapping the two draws
        // would compare every point against the wrong numbers.
        const int x = 10 + randomInt(100);
        const int y = 20 + randomInt(50);
        EXPECT_EQ(pt.x, static_cast<float>(x));
        EXPECT_EQ(pt.y, static_cast<float>(y));
    }
}

TEST_F(WanderPathTest, PathsOnTheSameRowFollowTheSameCourse) {
    WanderPath a, b, c;
    a.setRow(5);
    b.setRow(5);
    c.setRow(6);
    a.init(0, 0, 640, 480, 0.1f);
    plat::crtSrand(1);  // the C runtime generator plays no part
    b.init(0, 0, 640, 480, 0.1f);
    c.init(0, 0, 640, 480, 0.1f);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(a.step(), b.step()) << i;
        ASSERT_EQ(a.x, b.x) << i;
        c.step();
        differs |= a.x != c.x || a.y != c.y;
    }
    EXPECT_TRUE(differs);
    // The path stays within the area: B-spline points lie in the hull of their controls.
    for (int i = 0; i < 500; ++i) {
        a.step();
        ASSERT_GE(a.x, 0);
        ASSERT_LE(a.x, 640);
        ASSERT_GE(a.y, 0);
        ASSERT_LE(a.y, 480);
    }
}

TEST_F(WanderPathTest, QuarterSpeedDrawsOnTheSixthCallThenEveryFifth) {
    WanderPath p;
    p.setRow(3);
    p.init(0, 0, 100, 100, 0.25f);
    EXPECT_EQ(p.column, 8);  // four points, two draws each
    std::vector<int> drawnOn;
    for (int call = 1; call <= 21; ++call) {
        // A changed column shows that this call took new numbers from the row. Five calls per
        // segment fit the parameters 0, 0.25, 0.5, 0.75 and 1 at this speed.
        const int before = p.column;
        p.step();
        if (p.column != before) drawnOn.push_back(call);
    }
    EXPECT_EQ(drawnOn, (std::vector<int>{6, 11, 16, 21}));
}

TEST_F(WanderPathTest, ZeroWidthAreaKeepsXAtLeft) {
    // Four equal controls must give back exactly that value: a sum that fell just short, such as
    // 99.99999, would truncate to 99 instead of 100.
    for (int left : {0, 7, 100, 333, -50}) {
        WanderPath p;
        p.init(left, 0, left, 300, 0.3f);
        for (int i = 0; i < 100; ++i) {
            p.step();
            ASSERT_EQ(p.x, left) << left << " step " << i;
        }
    }
    WanderPath q;
    q.init(5, 5, 50, 50, 1.0f);
    q.clearArea();
    EXPECT_EQ(q.right, 0);
    EXPECT_EQ(q.speed, 0.0f);
}

TEST_F(WanderPathTest, APointIsTheWeightedSumTruncatedTowardZero) {
    // At the start of a segment the weights are 1/6, 4/6, 1/6 and 0, so control points
    // 0, c, 0, 0 put the point at 4c/6 inside an area that reaches left of the origin.
    struct Case {
        float c;
        int want;
    };
    // 4 * 5 / 6 = 3.33 gives 3, and 4 * -8 / 6 = -5.33 gives -5 where rounding down would give -6.
    // For 9 the exact result is 6, so a rounding error must not drop it to 5.
    for (const Case& k : {Case{5.0f, 3}, Case{-5.0f, -3}, Case{-8.0f, -5}, Case{9.0f, 6}}) {
        WanderPath p;
        p.left = p.top = -200;
        p.right = p.bottom = 200;
        p.speed = 0.25f;
        for (auto& pt : p.points) pt = {0.0f, 0.0f};
        p.points[1] = {k.c, k.c};
        EXPECT_EQ(p.step(), k.want) << k.c;
        EXPECT_EQ(p.x, k.want) << k.c;
    }
}

TEST_F(WanderPathTest, RandomTableLookupBounds) {
    const RandomTable& t = s_randomTable;
    ASSERT_EQ(t.rows(), 64);
    ASSERT_EQ(t.columns(), 512);
    // A range of 0 or a row outside the table yields 0, whereas columns wrap around in both
    // directions.
    EXPECT_EQ(t.lookup(0, 3, 7), 0);
    EXPECT_EQ(t.lookup(1000, 64, 7), 0);
    EXPECT_EQ(t.lookup(1000, -1, 7), 0);
    EXPECT_EQ(t.lookup(1000, 2, 512), t.lookup(1000, 2, 0));
    EXPECT_EQ(t.lookup(1000, 2, -1), t.lookup(1000, 2, 511));
    for (int c = 0; c < 512; ++c) {
        const int v = t.lookup(37, 63, c);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 37);
    }
}

TEST_F(WanderPathTest, RandomTableIsTheSameAtEveryStartAndFixesTheSequence) {
    // Values are randomBig draws in row order after seeding with the fixed constant.
    plat::crtSrand(kRandomTableSeed);
    const int first = randomBig(0x7FFFFFFF);
    const int second = randomBig(0x7FFFFFFF);
    EXPECT_EQ(s_randomTable.lookup(0x7FFFFFFF, 0, 0), first % 0x7FFFFFFF);
    EXPECT_EQ(s_randomTable.lookup(0x7FFFFFFF, 0, 1), second % 0x7FFFFFFF);

    plat::crtSrand(12345);
    initRandomTable();
    const int afterFirstStart = plat::crtRand();
    plat::crtSrand(999);
    initRandomTable();
    // Equal draws after different seeds show that building the table leaves the generator in a
    // fixed state, whatever it was before.
    EXPECT_EQ(plat::crtRand(), afterFirstStart);

    RandomTable small;
    small.rebuild(2, 3, 42);
    EXPECT_EQ(small.rows(), 2);
    EXPECT_EQ(small.lookup(1000, 1, 3), small.lookup(1000, 1, 0));
    small.rebuild(0, 5, 42);
    EXPECT_EQ(small.lookup(1000, 0, 0), 0);
}

}  // namespace
