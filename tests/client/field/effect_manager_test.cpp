// The effect pool: ids as slots, the refused 257th spawn, the lowest free entry (also of the
// free sprite pools, once they have been full), the number and word table, the life of a
// number, the draw of a number at life 70 compared pixel by pixel, and the owners' recycling
// of their slots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/effect_manager.h"
#include "client/field/sprite_effect_pool.h"
#include "platform/clock.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

class EffectPool : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        s_effectManager.reset();
        resetSpriteEffectPools();
    }
    void TearDown() override {
        s_effectManager.reset();
        resetSpriteEffectPools();
        plat::useSystemClock();
    }
};

TEST_F(EffectPool, TheFullPoolRefusesAndARemovedEntryIsTakenFirst) {
    for (int i = 0; i < kEffectPoolSize; ++i) ASSERT_EQ(s_effectManager.spawn(0, 0, 5, 0, 0, 0, 100, 100, 0), i);
    EXPECT_EQ(s_effectManager.spawn(0, 0, 5, 0, 0, 0, 100, 100, 0), kNoEffect);
    EXPECT_EQ(s_effectManager.spawnPopup(0, 0, 20, 1, 0, 0), kNoEffect);
    EXPECT_EQ(s_effectManager.remove(3), 1);
    EXPECT_EQ(s_effectManager.remove(256), 0);
    EXPECT_EQ(s_effectManager.spawn(0, 0, 5, 0, 0, 0, 100, 100, 0), 3);
    EXPECT_EQ(s_effectManager.spawn(0, 0, kNoEffect, 0, 0, 0, 100, 100, 0), kNoEffect);
    EXPECT_EQ(s_effectManager.getOrderValue(300), 0);
}

// Once a pool has been full, each freed entry is the one the next spawn takes: the lowest
// free index must not stay on the entry a spawn just filled when nothing above it is free.
TEST_F(EffectPool, AfterThePoolWasFullEachFreedEntryIsTakenOnceAndTheCountStaysExact) {
    struct Pool {
        const char* name;
        int size;
        std::function<int(uint16_t tag)> spawn;  // the index taken, or -1
        std::function<void(int index, uint16_t tag)> remove;
        std::function<int()> live;
    };
    std::vector<Pool> pools{{"effect manager", kEffectPoolSize,
                             [](uint16_t) {
                                 const uint16_t id = s_effectManager.spawn(0, 0, 5, 0, 0, 0, 100, 100, 0);
                                 return id == kNoEffect ? -1 : int{id};
                             },
                             [](int index, uint16_t) { s_effectManager.remove(static_cast<uint16_t>(index)); },
                             [] { return s_effectManager.liveCount(); }}};
    for (int p = 0; p < kSpritePoolCount; ++p) {
        SpriteEffectPool& pool = s_spriteEffectPools[p];
        // Each entry its own owner key, so one entry at a time is removed the way owners do.
        pools.push_back({p == 0 ? "sprite pool 0" : p == 1 ? "sprite pool 1" : "sprite pool 2", kSpritePoolSize,
                         [&pool](uint16_t tag) {
                             const SpriteEffect* e = pool.add(0, 0, 5, 0, 0, 0, 0, 1, tag, 100, 0);
                             return e ? int{e->self} : -1;
                         },
                         [&pool](int, uint16_t tag) { pool.removeByKey(tag); },
                         [&pool] { return pool.liveCount(); }});
    }
    for (const Pool& pool : pools) {
        SCOPED_TRACE(pool.name);
        std::vector<uint16_t> tagAt(pool.size);
        uint16_t nextTag = 0;
        auto spawn = [&] {
            const int index = pool.spawn(nextTag);
            if (index >= 0) tagAt[index] = nextTag;
            ++nextTag;
            return index;
        };
        for (int i = 0; i < pool.size; ++i) ASSERT_EQ(spawn(), i);
        pool.remove(3, tagAt[3]);
        EXPECT_EQ(spawn(), 3);
        pool.remove(10, tagAt[10]);
        EXPECT_EQ(spawn(), 10);
        EXPECT_EQ(pool.live(), pool.size);
        EXPECT_EQ(spawn(), -1);
        pool.remove(200, tagAt[200]);
        pool.remove(7, tagAt[7]);
        EXPECT_EQ(spawn(), 7);
        EXPECT_EQ(spawn(), 200);
        EXPECT_EQ(spawn(), -1);
        EXPECT_EQ(pool.live(), pool.size);
    }
}

TEST_F(EffectPool, TheAmountsChooseTextAndKind) {
    struct Case {
        int64_t a, b;
        int kind;
        uint16_t effect;
        const char* text;
        int shownKind;
    };
    const Case cases[] = {
        {0, 1234, 20, kNoEffect, "1234", 30},  {100, 50, 20, kNoEffect, "100+50", 20},
        {7, 0, 10, kNoEffect, "7", 10},        {0, 0, 20, kNoEffect, "", 45},
        {0, 0, 40, kNoEffect, "", 40},         {0, 0, 20, 5, "", 20},
        {-5, 0, 0, kNoEffect, "-5", 0},
    };
    for (const Case& c : cases) {
        s_effectManager.reset();
        const uint16_t id = s_effectManager.spawnNumber(0, 0, c.effect, c.kind, c.a, c.b, 0, 0, 0);
        const EffectPoolEntry* e = s_effectManager.entry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->text, c.text) << c.a << " " << c.b;
        EXPECT_EQ(e->numberKind, c.shownKind) << c.a << " " << c.b;
        EXPECT_EQ(e->life, kNumberLife);
        EXPECT_EQ(e->frame, c.effect == kNoEffect ? kNoEffect : 0);
    }
}

TEST_F(EffectPool, ANumberLivesEightyOneTicksAndGrowsSmaller) {
    const uint16_t id = s_effectManager.spawnPopup(0, 0, 20, 5, 0, 0);
    // Shown at lives 81 down to 1; the 82nd tick ends it.
    for (int t = 1; t < kNumberLife; ++t) ASSERT_EQ(s_effectManager.update(id), 1) << t;
    EXPECT_EQ(s_effectManager.update(id), 0);
    EXPECT_EQ(cEffectManager::numberScale(82), 280);
    EXPECT_EQ(cEffectManager::numberScale(70), 160);
    EXPECT_EQ(cEffectManager::numberScale(64), 100);
    EXPECT_EQ(cEffectManager::numberScale(3), 100);
}

// The hit-text sprite: frame n is 1 + n / 10 pixels wide and 8 high, so the box of a drawn
// frame tells which frame it was.
class NumberDraw : public EffectPool {
protected:
    void SetUp() override {
        EffectPool::SetUp();
        std::vector<testkit::SolidFrame> frames;
        for (int n = 0; n < 100; ++n) frames.push_back({1 + n / 10, 8, 0x7fff});
        ASSERT_EQ(testkit::loadSolidSprite(s_hitTextSprite, dir.path() + "/hit_text.sd", frames), 1);
    }
    void TearDown() override {
        s_hitTextSprite.Release();
        EffectPool::TearDown();
    }
    // The box of the drawn pixels in rows y0 .. y1 - 1: left, top, right, bottom (exclusive).
    std::vector<int> box(int y0 = 0, int y1 = 300) const {
        int l = 400, t = 300, r = -1, b = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 400; ++x)
                if (surface.at(x, y) != 0) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
                }
        return {l, t, r, b};
    }
    void saveOnFailure(const char* name) {
        if (::testing::Test::HasFailure()) surface.savePng(name);
    }
    testkit::UiSurface surface{400, 300};  // first: the sprite loads in its pixel format
    testkit::TempDir dir;
};

TEST_F(NumberDraw, AtLifeSeventyTheNumberIsDrawnAtOneHundredSixtyPercentFiftyTwoPixelsUp) {
    const uint16_t id = s_effectManager.spawnPopup(0, 0, 20, 7, 0, 0);
    for (int t = 0; t < 12; ++t) s_effectManager.update(id);
    ASSERT_EQ(s_effectManager.entry(id)->life, 70);
    s_effectManager.draw(id, 200, 200);
    // One digit: advance 160 x 8 / 100 = 12, so it starts 6 left of the point.
    // Frame 27 (kind 20, digit 7) is 3 wide: 4 at 160 %.
    EXPECT_EQ(box(), (std::vector<int>{194, 148, 194 + 3 * 160 / 100, 148 + 8 * 160 / 100}));
    saveOnFailure("number_life70");
}

TEST_F(NumberDraw, TheSecondAmountUsesItsOwnDigitsLowerAndToTheLeft) {
    const uint16_t id = s_effectManager.spawnPopup(0, 0, 0, 1, 2, 1);  // "1+2", own side
    for (int t = 0; t < 18; ++t) s_effectManager.update(id);           // life 64: 100 %
    s_effectManager.draw(id, 200, 200);
    const int y = 200 + 64 - 122, start = 200 - 3 * 8 / 2;
    EXPECT_EQ(box(0, y + 8), (std::vector<int>{start, y, start + 5, y + 8}));  // frame 47
    EXPECT_EQ(box(y + 8), (std::vector<int>{start + 8 - 6, y + 8, start + 8 - 6 + 8, y + 16}));  // frame 78
    saveOnFailure("number_plus");
}

TEST_F(NumberDraw, AWordIsOneFrameAndAPureEmptyPopupShowsFrameFortyFive) {
    const uint16_t id = s_effectManager.spawnPopup(0, 0, 20, 0, 0, 1);
    for (int t = 0; t < 18; ++t) s_effectManager.update(id);
    s_effectManager.draw(id, 100, 100);
    EXPECT_EQ(box(), (std::vector<int>{100, 100 + 64 - 122, 110, 100 + 64 - 122 + 8}));  // frame 91
    saveOnFailure("number_word");
}

TEST(EffectIdListTest, TheSmallestOrderValueBelowAThousandIsRecycled) {
    s_effectManager.reset();
    EffectIdList list;
    list.init(3);
    const uint16_t a = list.add(s_effectManager.spawnPopup(0, 0, 20, 1, 0, 0));
    const uint16_t b = list.add(s_effectManager.spawnPopup(0, 0, 20, 2, 0, 0));
    const uint16_t c = list.add(s_effectManager.spawnPopup(0, 0, 20, 3, 0, 0));
    s_effectManager.update(b);
    s_effectManager.update(b);  // b is the oldest
    s_effectManager.update(c);
    const uint16_t d = s_effectManager.spawnPopup(0, 0, 20, 4, 0, 0);
    EXPECT_EQ(list.add(d), d);
    EXPECT_EQ(list.ids[0], a);
    EXPECT_EQ(list.ids[1], d);
    EXPECT_EQ(list.ids[2], c);
    EXPECT_EQ(s_effectManager.entry(b), nullptr);

    EffectIdList empty;
    empty.init(0);
    EXPECT_EQ(empty.add(5), kNoEffect);
    list.clear();
    EXPECT_EQ(s_effectManager.liveCount(), 0);
}

}  // namespace
