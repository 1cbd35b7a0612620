// The three free sprite pools: the life of an entry on the manual frame count (frames from
// the action's delay, the end after the last frame, looping ones kept), restart and removal
// by owner key, the full pool, the draw at the view and half view, the depth-sort pairs of
// pool 1, and the server's placed effect going to the pool its effect table names.
#include "client/field/sprite_effect_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/sprite_effect_messages.h"
#include "platform/crt_random.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

constexpr uint16_t kSpark = 5;     // action 0: 3 frames at delay 32; action 1: 5 frames at 64
constexpr uint16_t kVane = 6;      // one action of 2 frames in 4 directions
constexpr uint16_t kMissing = 40;  // no sprite loaded
constexpr uint16_t kColour = 0x7c00;

class SpritePools : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        ASSERT_TRUE(testkit::installEffectSprite(
            dir.path(), kSpark, testkit::shapedEffectAnimation({{3, 32}, {5, 64}}, kColour)));
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kVane,
                                                 testkit::shapedEffectAnimation({{2, 64, 4, {}}}, kColour)));
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetSpriteRegistry();
        resetSpriteEffectPools();
        resetViewGlobals();
        resetField();
        resetCombatServices();
    }
    static SpriteEffect* add(SpriteEffectPool& pool, int x, int y, uint16_t effect, int loop = 0,
                             uint16_t key = kSpriteNoKey, int action = 0) {
        return pool.add(x, y, effect, 0, 0, 0, action, loop, key, 100, 0);
    }
    testkit::UiSurface surface{320, 240};  // first: the sprites load in its pixel format
    testkit::TempDir dir;
};

TEST_F(SpritePools, AnEntryRunsItsActionAtItsDelayAndEndsAfterTheLastFrameUnlessItLoops) {
    SpriteEffectPool& pool = s_spriteEffectPools[0];
    const SpriteEffect* once = add(pool, 10, 20, kSpark);
    const SpriteEffect* looping = add(pool, 30, 40, kSpark, 1, 7);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(looping, nullptr);
    EXPECT_EQ(once->frames, 3);
    // Delay 32: frame = 32 x ticks / 64, so frame 2 after tick 4 and the end at tick 6.
    std::vector<int> seen;
    for (int t = 1; t <= 5; ++t) {
        pool.update();
        seen.push_back(pool.entry(0)->frame);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2}));
    pool.update();
    EXPECT_EQ(pool.entry(0), nullptr);
    EXPECT_EQ(pool.liveCount(), 1);
    // The looping one goes round its three frames for as long as it lives.
    for (int t = 0; t < 600; ++t) pool.update();
    ASSERT_NE(pool.entry(1), nullptr);
    EXPECT_EQ(pool.entry(1)->frame, (32 * 606 / 64) % 3);
    EXPECT_EQ(pool.entry(1)->ticks, 606);
}

TEST_F(SpritePools, AnOwnersEntriesRestartAndGoTogetherByKey) {
    SpriteEffectPool& pool = s_spriteEffectPools[1];
    for (int i = 0; i < 3; ++i) add(pool, i, i, kSpark, 1, i == 1 ? 9 : 4);
    for (int t = 0; t < 5; ++t) pool.update();
    pool.restartByKey(4, 1);
    for (int i : {0, 2}) {
        EXPECT_EQ(pool.entry(i)->action, 1);
        EXPECT_EQ(pool.entry(i)->frames, 5);
        EXPECT_EQ(pool.entry(i)->ticks, 0);
        EXPECT_EQ(pool.entry(i)->frame, 0);
    }
    EXPECT_EQ(pool.entry(1)->action, 0);
    EXPECT_EQ(pool.entry(1)->ticks, 5);

    pool.removeByKey(4);
    EXPECT_EQ(pool.liveCount(), 1);
    EXPECT_EQ(pool.entry(0), nullptr);
    EXPECT_EQ(pool.entry(2), nullptr);
    // The lowest free entry is taken first again.
    EXPECT_EQ(add(pool, 0, 0, kSpark)->self, 0);
    EXPECT_EQ(add(pool, 0, 0, kSpark)->self, 2);
    // A looping entry stays until its key or the map reset takes it.
    resetSpriteEffectPools();
    EXPECT_EQ(pool.liveCount(), 0);
    EXPECT_EQ(pool.entry(1), nullptr);
}

TEST_F(SpritePools, AFullPoolAndTheNoEffectIndexAreRefused) {
    SpriteEffectPool& pool = s_spriteEffectPools[2];
    EXPECT_EQ(add(pool, 0, 0, 0xffff), nullptr);
    for (int i = 0; i < kSpritePoolSize; ++i) ASSERT_EQ(add(pool, i, 0, kSpark)->self, i);
    EXPECT_EQ(add(pool, 0, 0, kSpark), nullptr);
    EXPECT_EQ(pool.liveCount(), kSpritePoolSize);
    pool.removeByKey(kSpriteNoKey);
    EXPECT_EQ(pool.liveCount(), 0);
}

TEST_F(SpritePools, AddScattersByJitterHoldsTheDirectionAndSurvivesAMissingSprite) {
    SpriteEffectPool& pool = s_spriteEffectPools[0];
    plat::crtSrand(11);
    for (int i = 0; i < 50; ++i) {
        const SpriteEffect* e = pool.add(100, 200, kSpark, 10, 0, 0, 0, 0, kSpriteNoKey, 100, 0);
        ASSERT_TRUE(e->x >= 95 && e->x < 105 && e->y >= 195 && e->y < 205) << e->x << "," << e->y;
        pool.removeByKey(kSpriteNoKey);
    }
    EXPECT_EQ(pool.add(0, 0, kVane, 0, 0, 9, 0, 0, 1, 100, 0)->direction, 3);
    EXPECT_EQ(pool.add(0, 0, kVane, 0, 0, -2, 0, 0, 1, 100, 0)->direction, 0);
    // No sprite: no frames, nothing drawn, and a once-through entry ends at its first tick.
    const SpriteEffect* ghost = add(pool, 0, 0, kMissing);
    const SpriteEffect* loopingGhost = add(pool, 0, 0, kMissing, 1);
    ASSERT_NE(ghost, nullptr);
    const int ghostIndex = ghost->self, loopingIndex = loopingGhost->self;
    EXPECT_EQ(ghost->frames, 0);
    pool.draw();
    pool.update();
    EXPECT_EQ(pool.entry(ghostIndex), nullptr);
    ASSERT_NE(pool.entry(loopingIndex), nullptr);
    pool.draw();
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 0);
}

TEST_F(SpritePools, EntriesAreDrawnAtTheViewOrOnTheScreenAndAtTheHalfView) {
    s_field.viewX = 100;
    s_field.viewY = 50;
    s_field.viewHalfX = 50;
    s_field.viewHalfY = 25;
    struct Case {
        const char* what;
        int half, imageScale, screenFixed, scale;
        int left, top, right, bottom;  // the 8 x 8 picture's box, foot at its bottom centre
    };
    const Case cases[] = {
        {"map point", 0, 100, 0, 100, 196, 142, 204, 150},
        {"screen point", 0, 100, 1, 100, 296, 192, 304, 200},
        {"double size", 0, 100, 0, 200, 192, 134, 208, 150},
        {"half view", 1, 50, 0, 100, 98, 71, 102, 75},
        {"half view, screen point", 1, 50, 1, 100, 148, 96, 152, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface.clear();
        resetSpriteEffectPools();
        s_halfScaleView = c.half;
        s_imageScale = c.imageScale;
        s_spriteEffectPools[2].add(300, 200, kSpark, 0, 0, 0, 0, 0, kSpriteNoKey, c.scale, c.screenFixed);
        s_spriteEffectPools[2].draw();
        const int w = c.right - c.left, h = c.bottom - c.top;
        EXPECT_EQ(surface.count(c.left, c.top, c.right, c.bottom, kColour), w * h);
        EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), w * h);
        if (::testing::Test::HasFailure()) surface.savePng("sprite_pool_draw");
    }
}

TEST_F(SpritePools, PoolOneGivesTheDepthPassItsEntriesInViewAndDrawsOneByIndex) {
    SpriteEffectPool& pool = s_spriteEffectPools[1];
    add(pool, 150, 120, kSpark);
    add(pool, 900, 120, kSpark);  // outside the view box
    add(pool, 160, 60, kSpark);
    DrawEntry list[8];
    const IntRect view{100, 50, 400, 300};
    ASSERT_EQ(pool.collectInView(list, 8, view), 2);
    EXPECT_EQ(list[0].key, 120);
    EXPECT_EQ(list[0].id, kSortSpriteEffectBase + 0);
    EXPECT_EQ(list[1].key, 60);
    EXPECT_EQ(list[1].id, kSortSpriteEffectBase + 2);
    EXPECT_EQ(pool.collectInView(list, 1, view), 1);

    pool.drawEntry(2);
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 64);
    EXPECT_EQ(surface.count(156, 52, 164, 60, kColour), 64);
    pool.drawEntry(1000);
    pool.drawEntry(-1);
    pool.drawEntry(7);  // free
    EXPECT_EQ(surface.countNot(0, 0, 320, 240, 0), 64);
}

TEST_F(SpritePools, TheServersPlacedEffectGoesToThePoolItsEffectNames) {
    installSpriteEffectServices();
    s_effectSpriteTable.m_header[kEffectPoolTableOffset + kSpark] = 1;
    s_effectSpriteTable.m_header[kEffectPoolTableOffset + kVane] = 3;  // no pool
    s_effectSpriteTable.m_header[kEffectPoolTableOffset + kMaxEffectCount - 1] = 2;
    registerSpriteEffectMessageHandlers();
    auto send = [](const testkit::Frame& f) { packetHandler(kPlaceSpriteEffectOpcode)(f.data()); };
    send(testkit::makeSpriteEffectPlacement(300, 400, kSpark, 150));
    send(testkit::makeSpriteEffectPlacement(1, 2, kVane, 100));
    send(testkit::makeSpriteEffectPlacement(1, 2, 0xffff, 100));
    send(testkit::makeSpriteEffectPlacement(5, 6, kMaxEffectCount - 1, 100));
    ASSERT_EQ(s_spriteEffectPools[1].liveCount(), 1);
    const SpriteEffect& e = *s_spriteEffectPools[1].entry(0);
    EXPECT_EQ(e.x, 300);
    EXPECT_EQ(e.y, 400);
    EXPECT_EQ(e.effect, kSpark);
    EXPECT_EQ(e.scale, 150);
    EXPECT_EQ(e.key, kSpriteNoKey);
    EXPECT_EQ(e.loop, 0);
    EXPECT_EQ(e.screenFixed, 0);
    EXPECT_EQ(s_spriteEffectPools[0].liveCount(), 0);
    // The last index of the table is still read inside the header.
    EXPECT_EQ(s_spriteEffectPools[2].liveCount(), 1);
    EXPECT_EQ(serverEffectPool(kMaxEffectCount), -1);
}

}  // namespace
