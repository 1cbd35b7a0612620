/*
 * Checks that a thread object can be joined, closed while its thread runs on, and stopped through
 * a flag that the worker polls.
 */
#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "testkit/wait.h"

namespace {

unsigned long addOne(void* p) {
    ++*static_cast<std::atomic<int>*>(p);
    return 42;
}

TEST(Thread, StartsJoinsAndForgetsItsHandle) {
    std::atomic<int> value{0};
    cTHREAD t;
    EXPECT_EQ(t.closeHandle(), 0);
    ASSERT_NE(t.start(addOne, &value), nullptr);
    EXPECT_NE(t.m_dwThreadId, 0u);
    EXPECT_EQ(t.join(), 42u);
    EXPECT_EQ(value.load(), 1);
    EXPECT_EQ(t.m_hThread, nullptr);
    EXPECT_EQ(t.join(), 0u);
}

TEST(Thread, ClosingLetsTheThreadRunOn) {
    std::atomic<int> value{0};
    {
        cTHREAD t;
        t.start(addOne, &value);
        EXPECT_EQ(t.closeHandle(), 1);
        EXPECT_EQ(t.closeHandle(), 0);
        t.start(addOne, &value);
        t.close();
        EXPECT_EQ(t.m_hThread, nullptr);
    }
    // Both threads write to the local value after their handles are gone, so the test must see 2
    // before that variable goes out of scope.
    ASSERT_TRUE(testkit::waitUntil([&] { return value.load() == 2; }));
}

cTHREAD s_worker;
std::atomic<int> s_rounds{0};
std::atomic<bool> s_left{false};

// Takes no argument, so it reaches its thread object through the file-level s_worker. The running
// flag must be up before the first check, or the loop ends with no rounds.
unsigned long workWhileRunning() {
    while (s_worker.isRunning()) {
        ++s_rounds;
        plat::sleepMs(1);
    }
    s_left = true;
    return 0;
}

TEST(Thread, OlderProgramsStopTheirWorkerThroughTheRunningFlag) {
    ASSERT_NE(s_worker.start(workWhileRunning), nullptr);
    EXPECT_TRUE(s_worker.isRunning());
    ASSERT_TRUE(testkit::waitUntil([] { return s_rounds.load() >= 2; }));
    s_worker.stop();
    EXPECT_FALSE(s_worker.isRunning());
    EXPECT_EQ(s_worker.m_hThread, nullptr);
    EXPECT_TRUE(testkit::waitUntil([] { return s_left.load(); }));
}

}  // namespace
