/*
 * Checks frame counting, frame pacing and the stopwatch on a manual clock that counts
 * microseconds. Time moves only when a test advances it or a tick sleeps, so waits and balances
 * come out exact. The pacing tests follow one balance, the time passed minus the frame period: a
 * shortfall is slept off, and a full period of delay skips drawing.
 */
#include "engine/core/timer.h"

#include <gtest/gtest.h>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/frame_rate.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace {

class Timer : public ::testing::Test {
protected:
    void SetUp() override { plat::useManualClock(1000000); }
    void TearDown() override { plat::useSystemClock(); }
    static void advanceMs(uint64_t ms) { plat::advanceManualClock(ms * 1000); }
};

TEST_F(Timer, TheFrameRateIsTheCountOfTheLastFullSecond) {
    resetFrameRate();
    advanceMs(1000);  // into a second of its own
    for (int i = 0; i < 5; ++i) {
        countFrameRate();
        advanceMs(150);
    }
    EXPECT_EQ(frameRate(), 0);  // the counting second has not ended
    // The five frames took 750 ms, so this moves to 1150 ms, and the next count closes the second
    // and publishes 5.
    advanceMs(400);
    countFrameRate();
    EXPECT_EQ(frameRate(), 5);
    resetFrameRate();
}

TEST_F(Timer, InitSetsThePeriodFromTheFrameRate) {
    cTIMER t;
    EXPECT_EQ(t.init(62), 1);
    // 1000000 / 62 is 16129.03, cut to whole microseconds; a rate of 0 gives period 0, which means
    // no limit.
    EXPECT_EQ(t.m_qwPeriod, 16129u);
    EXPECT_EQ(t.m_qwLastTime, 1000000u);
    EXPECT_EQ(t.init(0), 1);
    EXPECT_EQ(t.m_qwPeriod, 0u);
}

TEST_F(Timer, WithoutALimitEveryTickSleepsOneMillisecond) {
    cTIMER t;
    t.init(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.tick(), 0);
    EXPECT_EQ(plat::tickCount(), 1000u + 3u);
}

TEST_F(Timer, EarlyFramesWaitUntilTheirTime) {
    cTIMER t;
    t.init(62);
    advanceMs(5);
    EXPECT_EQ(t.tick(), 0);
    // 5 ms had passed of a 16.129 ms frame: it slept until the balance was paid.
    EXPECT_EQ(plat::tickCount(), 1000u + 17u);
    // Sleeping goes in whole milliseconds, so the wait ends at 17 ms and 17000 - 16129 = 871 stays
    // as credit for the next frame.
    EXPECT_GE(t.m_iBalance, 0);
    EXPECT_LT(t.m_iBalance, 1000);
    EXPECT_EQ(t.m_qwLastTime, 1017000u);
}

TEST_F(Timer, LateFramesSkipDrawingAtMostSixteenTimesInARow) {
    cTIMER t;
    t.init(62);
    advanceMs(40);
    EXPECT_EQ(t.tick(), 1);  // 40 ms late: balance 23871 >= one period
    int skipped = 1;
    for (int i = 0; i < 30; ++i) {
        advanceMs(17);  // each frame slightly slow: the balance keeps growing
        if (t.tick() == 0) break;
        ++skipped;
    }
    // Each 17 ms frame adds 871 to the balance, which stays above one period, so only the limit of
    // 16 ends the skipping. The drawn frame then clears the debt.
    EXPECT_EQ(skipped, 16);
    EXPECT_EQ(t.m_iBalance, 0);
    EXPECT_EQ(t.m_iLateCount, 0);
}

TEST_F(Timer, OnTimeFramesDrawAndRestartForgetsTheWait) {
    cTIMER t;
    t.init(50);  // 20 ms
    advanceMs(20);
    EXPECT_EQ(t.tick(), 0);
    advanceMs(500);
    // Without the restart the 500 ms pause would count as delay and the next tick would skip
    // drawing.
    t.restart();
    advanceMs(20);
    EXPECT_EQ(t.tick(), 0);
    EXPECT_EQ(t.m_iBalance, 0);
}

TEST_F(Timer, MillisecondClockWrapIsNotAHugeDelay) {
    // Starts 6 ms before the wrap, so 20 ms later the count reads 14; the difference must still
    // come out as 20.
    plat::useManualClock((0xFFFFFFFFull - 5) * 1000);
    cTIMER t;
    t.init(50);
    advanceMs(20);  // the 32-bit millisecond count wraps here
    EXPECT_EQ(t.tick(), 0);
    EXPECT_EQ(t.m_iLateCount, 0);
}

TEST_F(Timer, StopwatchCountsQuartersOfTheCounter) {
    cTIMER t;
    EXPECT_EQ(t.stopCount(), 0u);
    t.startCount();
    plat::advanceManualClock(4000);
    EXPECT_EQ(t.stopCount(), 1000u);
    EXPECT_EQ(t.stopCount(), 0u);  // the start is cleared
}

TEST_F(Timer, OlderProgramsCheckTheCounterOnce) {
    resetErrorBox();
    resetTimerCounterCheck();
    plat::setHeadless(true);
    plat::clearRecordedMessageBoxes();
    setEngineFlavour(EngineFlavour::Legacy);
    cTIMER a;
    cTIMER b;
    EXPECT_EQ(cTIMER::counterFrequency(), plat::perfFrequency() / 4);
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
    // The flavour is global and outlives both timers, so it is put back for later tests.
    resetEngineFlavour();
    resetTimerCounterCheck();
}

}  // namespace
