// Walls keyed by their end cells: their cells and decorating sprites, keying twice and
// decorating twice, cells that keep their own point of the loop, removal, the keys a wall
// cannot hold refused before anything is marked, a cast wall whose caster leaves, and the
// server's 0x1276 frame and unit events 132-134 reaching the keyed calls.
#include "tests/client/effects/area_fixture.h"

#include <algorithm>
#include <vector>

#include "client/effects/wall_effects.h"
#include "client/field/combat_services_install.h"
#include "client/field/unit_event.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/duel_trap_messages.h"
#include "client/net/messages/unit_event_messages.h"
#include "engine/core/text_log.h"
#include "testkit/combat_message_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using namespace area;

constexpr int kSortedPool = 1;

class Walls : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        SkillRecord& r = defineSkill(54);
        r.setField(SkillField::areaSprite, kOneAction);
        r.setField(SkillField::spriteScale, 80);
    }
    static bool blocked(int cx, int cy) { return s_field.blockLayer[cy * s_field.width + cx] != 0; }
    static int blockedCount() {
        return static_cast<int>(std::count_if(std::begin(s_field.blockLayer), std::end(s_field.blockLayer),
                                              [](uint8_t b) { return b != 0; }));
    }
    // The sorted pool's sprites of an owner key, as cell coordinates of their points.
    static std::vector<IntPoint> spriteCells(uint16_t key) {
        std::vector<IntPoint> out;
        for (int i = 0; i < kSpritePoolSize; ++i) {
            const SpriteEffect* s = s_spriteEffectPools[kSortedPool].entry(i);
            if (s && s->key == key) out.push_back({(s->x - 32) / 64, (s->y - 16) / 32});
        }
        return out;
    }
    static int set(int x0, int y0, int x1, int y1) { return s_skillManager.setKeyedEffect(kSkill, x0, y0, x1, y1); }
};

TEST_F(Walls, AWallBlocksAndDecoratesTheCellsOfItsLine) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<IntPoint> cells;
    } cases[] = {
        {10, 5, 13, 5, {{10, 5}, {11, 5}, {12, 5}}},  // straight: the end cell is left out
        {10, 5, 12, 6, {{10, 5}, {11, 5}, {12, 6}}},  // slanted: both ends
        {20, 9, 20, 7, {{20, 9}, {20, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0 * 1000 + c.y1);
        resetField();
        setFieldSize(100, 100);
        resetSpriteEffectPools();
        s_skillManager.clearAll();
        ASSERT_EQ(set(c.x0, c.y0, c.x1, c.y1), 1);
        SkillEffect* wall = findKeyedEffect(0, c.x0, c.y0, c.x1, c.y1);
        ASSERT_TRUE(wall);
        EXPECT_EQ(wall->m_type, 54);
        EXPECT_EQ(wall->m_skill.level, 10);
        EXPECT_EQ(blockedCount(), static_cast<int>(c.cells.size()));
        for (const IntPoint& p : c.cells) EXPECT_TRUE(blocked(p.x, p.y)) << p.x << "," << p.y;
        std::vector<IntPoint> sprites = spriteCells(wall->m_slot);
        ASSERT_EQ(sprites.size(), c.cells.size());
        // Placed from the last cell to the first, with the record's size.
        EXPECT_EQ(sprites.front().x, c.cells.back().x);
        EXPECT_EQ(s_spriteEffectPools[kSortedPool].entry(0)->scale, 80);
        EXPECT_EQ(s_spriteEffectPools[kSortedPool].entry(0)->loop, 1);
    }
}

TEST_F(Walls, KeyingTwiceDecoratesOnceDecoratingTwiceAddsASecondSet) {
    ASSERT_EQ(set(10, 5, 13, 5), 1);
    SpriteEffect* first = const_cast<SpriteEffect*>(s_spriteEffectPools[kSortedPool].entry(0));
    const int32_t start = first->ticks;
    first->ticks = start + 77;
    ASSERT_EQ(set(10, 5, 13, 5), 1);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 3);
    EXPECT_EQ(first->ticks, start) << "the second keying restarts the sprites at their own start";
    ASSERT_EQ(s_skillManager.setKeyedEffectCells(kSkill, 10, 5, 13, 5), 1);
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 6);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
}

TEST_F(Walls, RemovalGivesTheCellsBackAndUnknownKeysChangeNothing) {
    ASSERT_EQ(set(10, 5, 13, 5), 1);
    ASSERT_EQ(set(30, 30, 30, 33), 1);
    EXPECT_EQ(s_skillManager.removeKeyedEffect(kSkill, 10, 5, 14, 5), 0);
    EXPECT_EQ(s_skillManager.liveCount(), 2);
    EXPECT_EQ(blockedCount(), 6);
    EXPECT_EQ(s_skillManager.removeKeyedEffect(kSkill, 10, 5, 13, 5), 1);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(blockedCount(), 3);
    EXPECT_FALSE(blocked(10, 5));
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 3);
    EXPECT_EQ(s_skillManager.freeHint(), 0) << "the freed slot is the next one used";
}

TEST_F(Walls, KeysAWallCannotHoldAreRefusedBeforeAnythingIsMarked) {
    setInstantLogSize(0);
    struct Case {
        int x0, y0, x1, y1, result;
    } cases[] = {
        {0, 0, 99, 0, 1},      // 99 cells: the longest wall
        {0, 1, 99, 2, 0},      // slanted: both ends, 100 cells
        {0, 2, 0, 2, 1},       // a line to itself holds no cell
        {95, 3, 105, 3, 0},    // leaves the map
        {-2, 4, 3, 4, 0},
        {0xffff, 0xffff, 0xffff, 0xffff, 0},  // the unkeyed mark names no wall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        resetField();
        setFieldSize(100, 100);
        resetSpriteEffectPools();
        s_skillManager.clearAll();
        EXPECT_EQ(set(c.x0, c.y0, c.x1, c.y1), c.result);
        EXPECT_EQ(s_skillManager.setKeyedEffectCells(kSkill, c.x0, c.y0, c.x1, c.y1), c.result);
        if (c.result) continue;
        EXPECT_EQ(blockedCount(), 0);
        EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 0);
        EXPECT_EQ(s_skillManager.liveCount(), 0) << "no slot is taken for a refused wall";
    }
    EXPECT_EQ(blockedCount(), 0);
}

TEST_F(Walls, ACastWallIsKeyedByTheServerAndClearedWhenItsCasterLeaves) {
    const uint16_t slot = cast();
    ASSERT_NE(slot, 0xffff);
    SkillEffect& wall = *effect(slot);
    EXPECT_TRUE(isUnkeyedWall(wall));
    // Past the caster's launch frame and the end of its cast.
    tick(true);
    for (int n = 0; n < 2 * kLaunchFrame; ++n) tick();
    ASSERT_TRUE(effect(slot)) << "a wall never ends by itself";
    // The server keys the cast's wall: no sprites come with the keying of a found wall.
    ASSERT_EQ(set(40, 40, 44, 40), 1);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(blockedCount(), 4);
    ASSERT_EQ(s_skillManager.setKeyedEffectCells(kSkill, 40, 40, 44, 40), 1);
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 4);
    s_skillManager.interruptEffect(slot);
    ASSERT_TRUE(effect(slot));
    s_skillManager.endEffectsForActor(kCaster);
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(blockedCount(), 0) << "a wall that ends gives its cells back";
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 0);
}

class WallMessages : public Walls {
protected:
    void SetUp() override {
        Walls::SetUp();
        registerPacketHandlers();
        installCombatServices();
    }
    void TearDown() override {
        resetCombatServices();
        Walls::TearDown();
    }
    static void unitEvent(uint16_t code, std::initializer_list<uint32_t> args) {
        UnitEventRecord r;
        r.subCode = code;
        int i = 0;
        for (uint32_t a : args) r.p[i++] = a;
        onUnitEvent(r);
    }
};

TEST_F(WallMessages, KeyedEffectsFrameSetsItsWallsLastEntryFirst) {
    KeyedEffectEntry a{kSkill, {10, 5, 13, 5}};
    KeyedEffectEntry b{kSkill, {20, 20, 20, 23}};
    deliverFrame(testkit::makeKeyedEffects({a, b}));
    ASSERT_EQ(s_skillManager.liveCount(), 2);
    // The last entry took the first slot.
    EXPECT_EQ(findKeyedEffect(0, 20, 20, 20, 23)->m_slot, 0);
    EXPECT_EQ(findKeyedEffect(0, 10, 5, 13, 5)->m_slot, 1);
    EXPECT_TRUE(blocked(20, 22));
    EXPECT_EQ(findKeyedEffect(0, 20, 20, 20, 23)->m_skill.id, kSkill) << "the first word is the skill id";
}

// Each cell of a wall starts at its own random point of its loop; the keying that places the
// sprites also restarts them, and that restart must not bring them back into step.
TEST_F(WallMessages, AKeyedWallsCellsPlayOutOfStep) {
    deliverFrame(testkit::makeKeyedEffects({KeyedEffectEntry{kSkill, {10, 5, 18, 5}}}));
    ASSERT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 8);
    s_spriteEffectPools[kSortedPool].update();
    std::vector<int> ticks, frames;
    for (int i = 0; i < 8; ++i) {
        const SpriteEffect* s = s_spriteEffectPools[kSortedPool].entry(i);
        ASSERT_TRUE(s);
        ticks.push_back(s->ticks);
        frames.push_back(s->frame);
    }
    EXPECT_NE(std::count(ticks.begin(), ticks.end(), ticks[0]), 8) << "every cell at the same point";
    EXPECT_NE(std::count(frames.begin(), frames.end(), frames[0]), 8) << "every cell shows the same frame";
}

TEST_F(WallMessages, UnitEventsDecorateSetAndRemoveWalls) {
    unitEvent(132, {kSkill, 10, 5, 13, 5});
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 3);
    EXPECT_EQ(blockedCount(), 0) << "decorating alone blocks nothing";
    unitEvent(133, {kSkill, 10, 5, 13, 5});
    EXPECT_EQ(blockedCount(), 3);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    unitEvent(133, {kSkill, 0x80000000u, 5, 13, 5});  // a key past the int range: refused
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    unitEvent(134, {kSkill, 10, 5, 13, 5});
    EXPECT_EQ(blockedCount(), 0);
    EXPECT_EQ(s_spriteEffectPools[kSortedPool].liveCount(), 0);
    EXPECT_EQ(s_skillManager.liveCount(), 0);
}

}  // namespace
