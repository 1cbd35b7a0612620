#include "display_fixture.h"

namespace displaytest {
namespace {

class PacingTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        openMainWindow(800, 600);
        ASSERT_EQ(s_canvas.Init(main_, 800, 600, 16, 0, kPresenterLayer), 1);
    }
    void TearDown() override {
        plat::forceRefreshRate(0);
        DisplayTest::TearDown();
    }
    static int64_t now() { return static_cast<int64_t>(plat::perfCounter()); }
    CLayerPresenter& layer() { return s_canvas.m_layer; }
};

// 100 Hz: a 10 ms period on the counter's microsecond grid.
TEST_F(PacingTest, FirstFrameWaitsUntilAThirdOfAPeriodAfterTheNextRefresh) {
    plat::forceRefreshRate(100);
    plat::useManualClock(10'003'000);  // 3 ms after a refresh
    EXPECT_EQ(layer().beginFrame(), 0);
    EXPECT_EQ(s_vblankPeriod, 10'000);
    // Next refresh at 10.010 s; target a third of a period after it.
    EXPECT_EQ(now(), 10'013'333);
    EXPECT_EQ(s_nextVblank, 10'020'000);
    EXPECT_EQ(layer().m_frameStart, 10'013'333);

    // A drawn frame paces at present: 2 ms of work, then the wait for the next target.
    plat::advanceManualClock(2'000);
    ASSERT_EQ(s_canvas.Lock(), 1);
    s_canvas.Present();
    EXPECT_EQ(now(), 10'023'333);
    EXPECT_EQ(layer().m_iTimingCount, 1);
    EXPECT_EQ(layer().m_timingSum, 2'000) << "the wait is left out of the frame time";
}

TEST_F(PacingTest, LateFramesCatchUpToTheNextTargetAfterNow) {
    plat::forceRefreshRate(100);
    plat::useManualClock(10'000'000);
    layer().beginFrame();
    const int64_t start = now();
    plat::advanceManualClock(25'000);  // two and a half periods of work
    ASSERT_EQ(s_canvas.Lock(), 1);
    s_canvas.Present();
    const int64_t t = now();
    EXPECT_GT(t, start + 25'000);
    EXPECT_EQ((t - 3'333) % 10'000, 0) << "lands a third of a period after a refresh";
    EXPECT_LE(t - (start + 25'000), 10'000);
}

TEST_F(PacingTest, RefreshPeriodsOutsideFourToFiftyMsAreIgnored) {
    struct Case {
        double hz;
        bool accepted;
    };
    for (const Case c : {Case{500, false}, Case{19, false}, Case{250, true}, Case{20, true}, Case{60, true}}) {
        SCOPED_TRACE(c.hz);
        s_vblankPeriod = 0;
        s_nextVblank = 0;
        plat::forceRefreshRate(c.hz);
        layer().m_bFramePending = 1;
        const int waited = layer().waitForVblank();
        EXPECT_EQ(waited, c.accepted ? 1 : 0);
        EXPECT_EQ(s_vblankPeriod != 0, c.accepted);
    }
    // An accepted period stays when the display later reports a bad one.
    plat::forceRefreshRate(60);
    layer().waitForVblank();
    const int64_t kept = s_vblankPeriod;
    plat::forceRefreshRate(1000);
    plat::advanceManualClock(1'000'000);  // far from the cached refresh
    layer().waitForVblank();
    EXPECT_EQ(s_vblankPeriod, kept);
}

TEST_F(PacingTest, WithoutTimingTheGateStillSleepsUntilTheNextRefresh) {
    plat::forceRefreshRate(500);  // ignored period: only the flush waits
    plat::useManualClock(10'000'500);
    EXPECT_EQ(layer().waitForVblank(), 0);
    EXPECT_EQ(now(), 10'002'000);
}

// Heavy frames halve the frame rate, light ones bring it back.
TEST_F(PacingTest, SkipDivisorFollowsTheMeasuredWork) {
    plat::forceRefreshRate(100);
    auto runFrames = [&](int frames, int64_t workUs) {
        int skipped = 0;
        for (int i = 0; i < frames; ++i) {
            if (layer().beginFrame()) {
                ++skipped;
                continue;
            }
            plat::advanceManualClock(workUs);
            EXPECT_EQ(s_canvas.Lock(), 1);
            s_canvas.Present();
        }
        return skipped;
    };
    // 9 ms of work in a 10 ms refresh is above 85 %: once measured, every other frame is
    // skipped. Until then every frame is drawn.
    EXPECT_EQ(runFrames(29, 9'000), 0);
    // Evaluation needs 30 frames and 3 s since the last one (counter starts at 10 s).
    for (int i = 0; i < 400 && layer().m_iSkipDivisor == 1; ++i) runFrames(1, 9'000);
    ASSERT_EQ(layer().m_iSkipDivisor, 2);

    const uint32_t count = layer().m_uFrameCount;
    const int64_t before = now();
    const int skipped = runFrames(10, 9'000);
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(layer().m_uFrameCount, count + 10);
    // Each skipped frame waits one refresh, so the picture changes every second refresh.
    EXPECT_NEAR(static_cast<double>(now() - before), 100'000.0, 10'000.0);

    // 5 ms is within 55 % of a period: back to every frame after the next evaluation.
    for (int i = 0; i < 800 && layer().m_iSkipDivisor != 1; ++i) runFrames(1, 5'000);
    EXPECT_EQ(layer().m_iSkipDivisor, 1);
}

}  // namespace
}  // namespace displaytest
