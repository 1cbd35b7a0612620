// The placed-trap list: one slot per server id, a repeated id ignored, visibility by side or
// detection level, picking by a radius whose vertical reach is half, flat traps only in the
// ground pass and standing ones only as sort entries, and the blocks released at exit.
#include <gtest/gtest.h>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/fixed_math.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

constexpr uint16_t kTrapSkill = 200, kFlatSkill = 201;
constexpr int kHeroSide = 2, kOtherSide = 5;

uint16_t bits(int side, int level) { return static_cast<uint16_t>(side | (level << 3)); }

class TrapList : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetSkillTable();
        resetTrapInstances();
        s_hero.m_side = kHeroSide;
        SkillRecord& r = skillRecords()[kTrapSkill];
        writeU16LE(r.b, kTrapSkill);
        writeU16LE(r.b + 16, 0xffff);  // any weapon
        writeU16LE(r.b + 196, 1);      // trap class 1
        SkillRecord& flat = skillRecords()[kFlatSkill];
        writeU16LE(flat.b, kFlatSkill);
        writeU32LE(flat.b + 1680, 0x800000);
        s_hero.m_skills[0] = SkillRef{kTrapSkill, 1};
    }
    void TearDown() override {
        resetTrapInstances();
        resetSkillTable();
        resetHero();
    }
    static TrapInstance trap(uint16_t id, int x, int y, int radius, uint16_t b, uint16_t skill = kTrapSkill) {
        TrapInstance t;
        t.id = id;
        t.skillId = skill;
        t.x = x;
        t.y = y;
        t.radius = static_cast<uint16_t>(radius);
        t.bits = b;
        return t;
    }
};

TEST_F(TrapList, ARepeatedIdKeepsTheFirstRecordAndIdsPastTheSlotsAreRefused) {
    EXPECT_EQ(s_trapInstances.addIndexedRecord(trap(5, 10, 20, 8, bits(kOtherSide, 0))), 1);
    EXPECT_EQ(s_trapInstances.addIndexedRecord(trap(5, 99, 99, 8, bits(kOtherSide, 0))), 0);
    EXPECT_EQ(s_trapInstances.count, 1);
    EXPECT_EQ(s_trapInstances.getEntry(5)->x, 10);
    EXPECT_EQ(s_trapInstances.addIndexedRecord(trap(kTrapCapacity, 0, 0, 8, 0)), 0);
    EXPECT_EQ(s_trapInstances.count, 1);
}

TEST_F(TrapList, VisibleToItsOwnSideOrToADetectionLevelAtLeastItsOwn) {
    struct Case {
        int side, level, detection;
        int visible;
    } cases[] = {
        {kHeroSide, 255, 0, 1}, {kOtherSide, 12, 11, 0}, {kOtherSide, 12, 12, 1},
        {kOtherSide, 12, 40, 1}, {kOtherSide, 0, -1, 0},  // the detection level is signed
    };
    for (const Case& c : cases) {
        s_hero.m_lockLevel.value = static_cast<int16_t>(c.detection);
        EXPECT_EQ(s_trapInstances.isVisible(trap(1, 0, 0, 0, bits(c.side, c.level))), c.visible)
            << c.side << " " << c.level << " " << c.detection;
    }
}

TEST_F(TrapList, PickReachesTheRadiusSidewaysAndHalfOfItUpOrDown) {
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(3, 1000, 1000, 10, bits(kOtherSide, 0))), 1);
    s_hero.m_lockLevel.value = 0;
    struct Case {
        int x, y, picked;
    } cases[] = {
        {1010, 1000, 3}, {990, 1000, 3}, {1011, 1000, 0xffff}, {1000, 1005, 3},
        {1000, 995, 3},  {1000, 1006, 0xffff}, {1006, 1004, 3}, {1007, 1004, 0xffff},
    };
    for (const Case& c : cases) EXPECT_EQ(s_trapInstances.pickTrap(c.x, c.y), c.picked) << c.x << "," << c.y;

    // Without a usable trap-class skill nothing is ever picked.
    s_hero.m_skills[0] = SkillRef{};
    EXPECT_EQ(s_trapInstances.pickTrap(1000, 1000), 0xffff);
}

TEST_F(TrapList, TheWidestRadiusDoesNotOverflowAndFarPointsCountAsOneFixedDistance) {
    // 65535 squared does not fit in 32 signed bits; a point 30000 away must still be inside.
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(9, 40000, 40000, 65535, bits(kHeroSide, 0))), 1);
    EXPECT_EQ(s_trapInstances.pickTrap(40000 + 30000, 40000), 9);
    ASSERT_EQ(removeTrapInstance(9), 1);
    // Beyond 32766 on either axis (the vertical one doubled) the distance is 0x7ffffff: a
    // radius of 11585 stays short of it, one of 11586 reaches it.
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(10, 40000, 40000, 11585, bits(kHeroSide, 0))), 1);
    EXPECT_EQ(s_trapInstances.pickTrap(40000 + 32767, 40000), 0xffff);
    EXPECT_EQ(s_trapInstances.pickTrap(40000, 40000 + 16384), 0xffff);
    s_trapInstances.slots[10].radius = 11586;
    EXPECT_EQ(s_trapInstances.pickTrap(40000 + 32767, 40000), 10);
}

TEST_F(TrapList, PickTakesTheFirstTrapInAnnouncementOrder) {
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(40, 100, 100, 20, bits(kHeroSide, 0))), 1);
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(2, 105, 100, 20, bits(kHeroSide, 0))), 1);
    EXPECT_EQ(s_trapInstances.pickTrap(103, 100), 40);
}

TEST_F(TrapList, StandingTrapsAreSortEntriesAndFlatOnesAreNot) {
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(7, 50, 60, 5, bits(kHeroSide, 0))), 1);
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(8, 55, 65, 5, bits(kHeroSide, 0), kFlatSkill)), 1);
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(9, 51, 66, 5, bits(kOtherSide, 200))), 1);  // hidden
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(11, 100, 100, 5, bits(kHeroSide, 0))), 1);
    DrawEntry out[8];
    // The view's edges belong to it: the trap at (100, 100) is on the corner.
    const int n = s_trapInstances.collectSortEntries(out, 8, IntRect{0, 0, 100, 100});
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0].key, 60);
    EXPECT_EQ(out[0].id, kSortTrapBase + 7);
    EXPECT_EQ(out[1].id, kSortTrapBase + 11);
    EXPECT_EQ(s_trapInstances.collectSortEntries(out, 8, IntRect{0, 0, 99, 99}), 1);
}

TEST_F(TrapList, ReleaseFreesTheBlocksTwiceAndLeavesAListThatHoldsNothing) {
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(4, 10, 10, 50, bits(kHeroSide, 0))), 1);
    s_trapInstances.release();
    s_trapInstances.release();
    EXPECT_EQ(s_trapInstances.slots, nullptr);
    EXPECT_EQ(s_trapInstances.ids, nullptr);
    EXPECT_EQ(s_trapInstances.count, 0);
    EXPECT_EQ(s_trapInstances.capacity, kTrapCapacity);
    EXPECT_EQ(s_trapInstances.addIndexedRecord(trap(4, 10, 10, 50, bits(kHeroSide, 0))), 0);
    EXPECT_EQ(s_trapInstances.getEntry(4), nullptr);
    EXPECT_EQ(s_trapInstances.pickTrap(10, 10), 0xffff);
    s_trapInstances.clear();
    s_trapInstances.drawTrap(4);
    DrawEntry out[2];
    EXPECT_EQ(s_trapInstances.collectSortEntries(out, 2, IntRect{0, 0, 100, 100}), 0);
}

// The trap under the mouse is drawn red grey at 140 % (luminance x 1.4 in the red channel,
// the others 0), not brightened: a pure red square (luminance 9) shows red 12.
TEST_F(TrapList, TheHoveredTrapIsTintedRedGrey) {
    constexpr uint16_t kSprite = 5;
    testkit::UiSurface surface(64, 64);
    testkit::TempDir dir;
    resetSpriteRegistry();
    resetViewGlobals();
    resetField();
    testkit::EffectAnimLayout layout = testkit::uniformEffectAnim(1, 1);
    layout.colour = 0x7c00;
    layout.paletted = true;  // the tint works on the animation's palette
    ASSERT_TRUE(testkit::installEffectAnim(dir.path(), kSprite, layout));
    SkillRecord& flat = skillRecords()[kFlatSkill];
    writeU16LE(flat.b + 1614, kSprite);
    writeU16LE(flat.b + 1564, 100);
    ASSERT_EQ(s_trapInstances.addIndexedRecord(trap(8, 30, 40, 5, bits(kHeroSide, 0), kFlatSkill)), 1);
    for (bool hovered : {false, true}) {
        SCOPED_TRACE(hovered ? "hovered" : "plain");
        surface.clear();
        s_trapInstances.hovered = hovered ? 8 : 0xffff;
        s_trapInstances.drawGroundTraps(IntRect{0, 0, 64, 64});
        EXPECT_EQ(surface.at(30, 37), hovered ? uint16_t{12 << 10} : uint16_t{0x7c00});
    }
    resetSpriteRegistry();
    resetField();
}

}  // namespace
