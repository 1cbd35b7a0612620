// The screen shake on the manual clock: the strongest source that reaches the camera's focus
// wins and shakes the picture up and down by its strength on alternate updates, a weaker one
// takes over when it expires, a radius measured isometrically keeps a far source out, the
// player's option and a full pool refuse, and the live count stays exact.
#include "client/field/screen_shake.h"

#include <gtest/gtest.h>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/state/config_record.h"
#include "engine/display/canvas.h"
#include "platform/clock.h"

namespace {

constexpr uint16_t kFocus = 3;

class ScreenShake : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000'000);
        resetAll();
        // The camera follows an actor at (1000, 1000).
        cACTOR& a = s_actors[kFocus];
        a.m_wId = kFocus;
        a.m_iX = 1000;
        a.m_iY = 1000;
        s_actorManager.m_followedActor = kFocus;
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        s_screenShakePool.reset();
        resetActorTable();
        resetActorManager();
        resetClientConfig();
        resetCanvas();
    }
    static void advanceMs(int ms) { plat::advanceManualClock(static_cast<uint64_t>(ms) * 1000); }
    // The vertical offset of each of n updates, as handed to the canvas.
    static std::vector<int> offsets(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            s_canvas.m_layer.m_iShakeY = 0;
            s_screenShakePool.update();
            EXPECT_EQ(s_screenShakePool.lastOffset().x, 0);
            EXPECT_EQ(s_canvas.m_layer.m_iShakeY, s_screenShakePool.lastOffset().y);
            out.push_back(s_screenShakePool.lastOffset().y);
        }
        return out;
    }
};

TEST_F(ScreenShake, TheStrongestReachingSourceShakesAndTheWeakerTakesOverWhenItEnds) {
    ASSERT_EQ(s_screenShakePool.add(1000, 1000, 3, 2000, 0), 1);
    ASSERT_EQ(s_screenShakePool.add(1040, 1010, 6, 1000, 300), 1);
    EXPECT_EQ(s_screenShakePool.liveCount(), 2);
    // Up (direction 90) first, then down: by the stronger's 6 pixels.
    EXPECT_EQ(offsets(3), (std::vector<int>{-6, 6, -6}));
    advanceMs(1000);  // the stronger has run its second
    EXPECT_EQ(offsets(2), (std::vector<int>{3, -3}));
    EXPECT_EQ(s_screenShakePool.liveCount(), 1);
    EXPECT_EQ(s_screenShakePool.entry(1).id, kShakeFree);
    advanceMs(999);
    EXPECT_EQ(offsets(1), (std::vector<int>{3}));
    advanceMs(1);
    EXPECT_EQ(offsets(1), (std::vector<int>{0}));
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
}

TEST_F(ScreenShake, ARadiusReachesOnlyAsFarAsTheIsometricDistance) {
    struct Case {
        const char* what;
        int x, y, radius, strength;
        int shake;
    };
    const Case cases[] = {
        {"150 to the side, radius 100", 1150, 1000, 100, 5, 0},
        // 75 rows up count as 150.
        {"75 up, radius 100", 1000, 925, 100, 5, 0},
        {"75 up, radius 150", 1000, 925, 150, 5, 5},
        {"everywhere", 50000, 50000, 0, 5, 5},
        {"no strength", 1000, 1000, 0, 0, 0},
        {"negative strength", 1000, 1000, 0, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_screenShakePool.reset();
        ASSERT_EQ(s_screenShakePool.add(c.x, c.y, c.strength, 500, c.radius), 1);
        EXPECT_EQ(offsets(1), (std::vector<int>{-c.shake}));
    }
    // Without a focus point only the sources that shake everywhere count.
    s_screenShakePool.reset();
    s_actorManager.m_followedActor = 0xffff;
    s_screenShakePool.add(1000, 1000, 9, 500, 1000);
    s_screenShakePool.add(0, 0, 2, 500, 0);
    EXPECT_EQ(offsets(1), (std::vector<int>{-2}));
}

TEST_F(ScreenShake, TheOptionAndAFullPoolRefuseAndTheCountStaysExact) {
    s_clientConfig.flags |= kConfigNoScreenShake;
    EXPECT_EQ(s_screenShakePool.add(0, 0, 3, 500, 0), 0);
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
    s_clientConfig.flags &= ~kConfigNoScreenShake;

    // The hundredth source is counted like the others, though no free entry follows it, and
    // the hundred-and-first is refused rather than written over it.
    for (int i = 0; i < kShakePoolSize; ++i) ASSERT_EQ(s_screenShakePool.add(i, 0, 1, 1000 + i, 0), 1) << i;
    EXPECT_EQ(s_screenShakePool.liveCount(), kShakePoolSize);
    EXPECT_EQ(s_screenShakePool.add(0, 0, 50, 5000, 0), 0);
    EXPECT_EQ(s_screenShakePool.entry(kShakePoolSize - 1).strength, 1);
    EXPECT_EQ(s_screenShakePool.entry(kShakePoolSize - 1).duration, 1000 + kShakePoolSize - 1);

    // Sources 0-9 end; the lowest freed entry is taken first and the count follows.
    advanceMs(1010);
    s_screenShakePool.update();
    EXPECT_EQ(s_screenShakePool.liveCount(), kShakePoolSize - 11);
    ASSERT_EQ(s_screenShakePool.add(7, 7, 2, 100, 0), 1);
    EXPECT_EQ(s_screenShakePool.entry(0).x, 7);
    ASSERT_EQ(s_screenShakePool.add(8, 8, 2, 100, 0), 1);
    EXPECT_EQ(s_screenShakePool.entry(1).x, 8);
    EXPECT_EQ(s_screenShakePool.liveCount(), kShakePoolSize - 9);
    advanceMs(5000);
    s_screenShakePool.update();
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
}

TEST_F(ScreenShake, ZeroLivesEndAtOnceAndAClockThatWentBackEndsEverySource) {
    ASSERT_EQ(s_screenShakePool.add(0, 0, 4, 0, 0), 1);
    ASSERT_EQ(s_screenShakePool.add(0, 0, 4, -50, 0), 1);
    EXPECT_EQ(offsets(1), (std::vector<int>{0}));
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);

    ASSERT_EQ(s_screenShakePool.add(0, 0, 4, 60000, 0), 1);
    plat::useManualClock(999'000'000);  // the clock now reads a second before the start
    EXPECT_EQ(offsets(1), (std::vector<int>{0}));
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);

    // The map reset frees the sources with the count, so nothing shakes on afterwards.
    ASSERT_EQ(s_screenShakePool.add(0, 0, 4, 60000, 0), 1);
    s_screenShakePool.reset();
    EXPECT_EQ(offsets(1), (std::vector<int>{0}));
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
}

}  // namespace
