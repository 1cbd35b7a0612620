// A skill's hit on a map object: the number over the object's box, kept in the object's own
// effect list, the durability taken, and the list's effects given back when the object goes;
// reached from an actor's pending object hit as its tick applies it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/map_object_effects.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint16_t kSkill = 310;
constexpr uint16_t kHitSprite = 7;
constexpr int kDoor = 4, kArea = 9;
constexpr uint16_t kChest = 21;

void placeObject(int slot, uint16_t kind) {
    uint8_t r[kMapObjectRecordSize] = {};
    writeU16LE(r, static_cast<uint16_t>(slot));
    writeI32LE(r + 2, 100);
    writeI32LE(r + 6, 200);
    writeI32LE(r + 10, 300);
    writeI32LE(r + 14, 260);
    writeU16LE(r + 18, kind);
    writeI16LE(r + 24, -1);
    ASSERT_EQ(s_field.insertMapObject(slot, r, false), 1);
}

class MapObjectEffects : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        SkillRecord& r = skillRecords()[kSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSkill));
        writeU16LE(r.b + 1584, kHitSprite);
        placeObject(kDoor, kMapObjectDoor);
        placeObject(kArea, kMapObjectEventArea);
        s_field.mapObjects[kArea].instance = 0;
        s_field.buildAreaInfo();
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetField();
        setFieldSize(50, 50);
        resetSkillTable();
        resetActorTable();
        resetViewGlobals();
        resetHero();
        s_arcaList.clear();
        s_effectManager.reset();
    }
};

TEST_F(MapObjectEffects, AHitShowsItsNumberOverTheObjectAndTakesTheDurability) {
    struct Case {
        int64_t a, b;
        const char* text;
        uint16_t kind;
    };
    const Case cases[] = {
        {1234, 150, "12+1", kNumberDamage},
        {0, 900, "9", kNumberSecond},
        {-50, 0, "1", kNumberDamage},
    };
    s_arcaList.add(kChest, 600, 600, 0);
    int durability = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const uint16_t id = showMapObjectHit(kDoor, SkillRef{kSkill, 1}, HitEntry{c.a, c.b, 1, 0}, durability);
        const EffectPoolEntry* e = s_effectManager.entry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->text, c.text);
        EXPECT_EQ(e->numberKind, c.kind);
        EXPECT_EQ(e->effect, kHitSprite);
        EXPECT_GE(e->x, -5);
        EXPECT_LE(e->x, 4);
        EXPECT_GE(e->y, -21);
        EXPECT_LE(e->y, -12);
        const EffectIdList& list = s_field.mapObjects[kDoor].effects;
        EXPECT_NE(std::find(list.ids, list.ids + list.count, id), list.ids + list.count);
        EXPECT_EQ(s_field.mapObjects[kDoor].durability, durability);
        // The same hit on a chest shows the same number in the chest's list.
        s_arcaList.showChestHit(kChest, kSkill, c.a, c.b, static_cast<uint16_t>(durability));
        const ChestEntry& chest = *s_arcaList.find(kChest);
        const EffectPoolEntry* n = s_effectManager.entry(chest.effects.ids[0]);
        ASSERT_NE(n, nullptr);
        EXPECT_STREQ(n->text, c.text);
        EXPECT_EQ(n->numberKind, c.kind);
        EXPECT_EQ(n->effect, kHitSprite);
        EXPECT_EQ(chest.durability, durability);
        s_arcaList.find(kChest)->effects.clear();
        durability -= 10;
    }
    // More hits than the list holds: the oldest numbers make room, the pool keeps no orphans.
    for (int i = 0; i < 2 * kMapObjectEffectCount; ++i) {
        showMapObjectHit(kDoor, SkillRef{kSkill, 1}, HitEntry{500, 0, 1, 0}, 50);
        updateMapObjectEffects();
    }
    EXPECT_EQ(s_effectManager.liveCount(), kMapObjectEffectCount);
    // The object leaving the table gives its effects back.
    s_field.removeMapObject(kDoor);
    EXPECT_EQ(s_effectManager.liveCount(), 0);
}

TEST_F(MapObjectEffects, ObjectsWithoutAListGetOneAndFreeSlotsShowNothing) {
    EXPECT_EQ(s_field.mapObjects[kDoor].effects.count, kMapObjectEffectCount);  // doors get theirs at load
    EXPECT_EQ(s_field.mapObjects[kArea].effects.count, 0);
    EXPECT_NE(showMapObjectHit(kArea, SkillRef{kSkill, 1}, HitEntry{300, 0, 1, 0}, 100), kNoEffect);
    EXPECT_EQ(s_field.mapObjects[kArea].effects.count, kMapObjectEffectCount);
    for (int slot : {-1, 0, kMapObjectCapacity, 0xffff})
        EXPECT_EQ(showMapObjectHit(slot, SkillRef{kSkill, 1}, HitEntry{300, 0, 1, 0}, 100), kNoEffect) << slot;
    EXPECT_EQ(s_effectManager.liveCount(), 1);
    // A number is shown at lives 82 down to 1, and gone at the step that takes it to 0.
    for (int i = 0; i < kNumberLife - 1; ++i) updateMapObjectEffects();
    EXPECT_EQ(s_effectManager.liveCount(), 1);
    updateMapObjectEffects();
    EXPECT_EQ(s_effectManager.liveCount(), 0);
    EXPECT_EQ(s_field.mapObjects[kArea].effects.ids[0], kNoEffect);
}

TEST_F(MapObjectEffects, AnActorsPendingObjectHitLandsOnTheObject) {
    cACTOR& a = s_actors[12];
    a.m_wId = 12;
    a.m_wPendingHit = 0xfffb;
    clearHitInfo(a.m_hitInfo);
    a.m_hitInfo.skill = SkillRef{kSkill, 1};
    a.m_hitInfo.target = kDoor;
    a.m_hitInfo.entries[0] = HitEntry{4200, 0, 1, 64};
    a.applyObjectHitInfo();
    const EffectIdList& list = s_field.mapObjects[kDoor].effects;
    ASSERT_NE(list.ids[0], kNoEffect);
    EXPECT_STREQ(s_effectManager.entry(list.ids[0])->text, "42");
    EXPECT_EQ(s_field.mapObjects[kDoor].durability, 64);
    EXPECT_EQ(a.m_hitInfo.target, 0xffff);
}

}  // namespace
