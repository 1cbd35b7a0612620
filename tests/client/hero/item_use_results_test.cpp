// Accepted item uses from the server's bytes to the hero: consumable options on HP, MP, the
// pending heal and the timed values; the one use spent (bag, belt, multi-use, kept items);
// the effect item; transformations; the drop effect's copy; the weapon look and its aura; the
// items a skill use takes; and the unit events that convert items.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_pieces.h"
#include "client/data/item_sets.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/hero_hooks.h"
#include "client/field/unit_event_effects.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/item_use.h"
#include "client/hero/item_use_results.h"
#include "client/hero/item_use_steps.h"
#include "client/hero/mini_pet.h"
#include "client/net/messages/combat_services.h"
#include "client/state/hero_tables.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "testkit/hero_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using itemfix::makeItem;
using itemfix::makeTemplate;
using itemfix::setOption;
using nettest::deliverFrame;

constexpr uint16_t kPotion = 10;
constexpr int kMaxHp = 100000;  // 1000 HP in hundredths
constexpr int kMaxMp = 50000;

class ItemUseResults : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        installItemServices();
        installItemUseServices();
        installCombatServices();  // the unit events
        connect();
    }
    void TearDown() override {
        resetCombatServices();
        HeroNetTest::TearDown();
    }
    // A hero whose maxima come from the two bonus words alone, hurt and drained.
    static void hurtHero(int level = 10) {
        s_hero.m_level = static_cast<uint32_t>(level);
        s_hero.m_hpPerHealth = s_hero.m_hpPerLevel = 0;
        s_hero.m_hpBase = s_hero.m_mpBase = 0;
        s_hero.m_maxHpBonus = kMaxHp;
        s_hero.m_mpFlat = static_cast<int16_t>(kMaxMp / 100 - s_hero.getLevel(0) - s_hero.getCharisma(0, 0));
        s_hero.m_hp = 40000;
        s_hero.m_mp = 10000;
        s_hero.m_pendingHeal = 0;
    }
    // A potion template of one option; d is value1, f value2.
    static ItemTemplate& potion(uint16_t type, uint16_t code, uint32_t flags = 0) {
        ItemTemplate& t = makeTemplate(kPotion, type);
        t.setU16(kTplMaxStack, 20);
        t.setU32(kTplFlags, flags);
        setOption(t, 0, code, 0, 1);
        return t;
    }
    static void carry(int slot, uint8_t count, uint8_t d, uint8_t f = 0) {
        s_hero.m_bag[slot] = makeItem(kPotion, d);
        s_hero.m_bag[slot].setValue(1, f);
        s_hero.m_bag[slot].setCount(count);
    }
    static void useFromBag(int slot, uint16_t target = kHeroActor) {
        deliverFrame(testkit::makeItemUseResult(0x113b, 0, static_cast<uint16_t>(slot), target));
    }
};

TEST_F(ItemUseResults, ConsumableOptionsOnHpMpAndThePendingHeal) {
    struct Case {
        const char* what;
        uint16_t type, code;
        uint32_t flags;
        uint8_t d, f;
        int level;
        int64_t heal, hp, mp;  // pending heal, HP and MP afterwards
    };
    const int64_t hp0 = 40000, mp0 = 10000;
    const Case cases[] = {
        {"HP potion", 35, 4, 0, 20, 0, 10, 2000, hp0, mp0},
        {"low-level rule above level 20", 35, 4, kTplFlagLowLevelPotion, 20, 0, 22, 1000, hp0, mp0},
        {"the rule leaves nothing", 35, 4, kTplFlagLowLevelPotion, 10, 0, 23, 0, hp0, mp0},
        {"the rule waits for level 21", 35, 4, kTplFlagLowLevelPotion, 10, 0, 20, 1000, hp0, mp0},
        {"large heal", 35, 288, 0, 3, 0, 10, 30000, hp0, mp0},
        {"share of the maximum, pending", 35, 5, 0, 10, 0, 10, kMaxHp * 10 / 100, hp0, mp0},
        {"share of the maximum, at once and capped", 35, 303, 0, 90, 0, 10, 0, kMaxHp, mp0},
        {"a share of HP taken", 43, 322, 0, 25, 0, 10, 0, 30000, mp0},
        {"all HP taken leaves 100", 43, 322, 0, 100, 0, 10, 0, 100, mp0},
        {"MP potion with penalty B", 36, 6, kTplFlagLowLevelPotion, 5, 0, 22, 0, hp0, mp0 + 300},
        {"full MP", 36, 7, 0, 100, 0, 10, 0, hp0, kMaxMp},
        {"a share of MP, capped", 36, 7, 0, 90, 0, 10, 0, hp0, kMaxMp},
        {"both", 36, 8, 0, 10, 0, 10, 1000, hp0, mp0 + 1000},
        {"both, shares", 43, 9, 0, 10, 0, 10, kMaxHp / 10, hp0, mp0 + kMaxMp / 10},
        {"both filled", 43, 9, 0, 100, 0, 10, kMaxHp - hp0, hp0, kMaxMp},
        {"a code no row names", 43, 999, 0, 100, 0, 10, 0, hp0, mp0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        potion(c.type, c.code, c.flags);
        hurtHero(c.level);
        carry(0, 2, c.d, c.f);
        useFromBag(0);
        EXPECT_EQ(s_hero.m_pendingHeal, c.heal);
        EXPECT_EQ(s_hero.m_hp, c.hp);
        EXPECT_EQ(s_hero.m_mp, c.mp);
        EXPECT_EQ(s_hero.m_bag[0].count(), 1);  // spent whatever the option did
    }
}

TEST_F(ItemUseResults, TimedOptionsWriteTheirEntries) {
    hurtHero();
    struct Case {
        uint16_t code;
        uint8_t d, f;
        const int16_t* value;
        const int16_t* time;
        int value0, time0;
    };
    CHero& h = s_hero;
    const Case cases[] = {
        {19, 4, 30, &h.m_modStats[kGrowAgility].timed, &h.m_modStats[kGrowAgility].timeLeft, 4, 30},
        {21, 4, 30, &h.m_modStats[kGrowWisdom].timed, &h.m_modStats[kGrowWisdom].timeLeft, 4, 30},
        {145, 6, 2, &h.m_modStats[kGrowKnowledge].timed, &h.m_modStats[kGrowKnowledge].timeLeft, 6, 120},
        {218, 3, 2, &h.m_modStats[kGrowLuck].timed, &h.m_modStats[kGrowLuck].timeLeft, 300, 120},
        {135, 2, 15, &h.m_attackGroup.percentTimed, &h.m_attackGroup.percentTime, 15, 120},
        {344, 1, 10, &h.m_attackGroup.percentTimed, &h.m_attackGroup.percentTime, 30, 360},
        {154, 3, 4, &h.m_defenseGroup.percentTimed, &h.m_defenseGroup.percentTime, 40, 180},
        {137, 2, 9, &h.m_hpGroup.percentTimed, &h.m_hpGroup.percentTime, 9, 120},
        {28, 7, 11, &h.m_mpGroup.percentTimed, &h.m_mpGroup.percentTime, 11, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        s_hero.resetModifiers();
        potion(43, c.code);
        carry(0, 2, c.d, c.f);
        useFromBag(0);
        EXPECT_EQ(*c.value, c.value0);
        EXPECT_EQ(*c.time, c.time0);
    }
    potion(43, 139);
    carry(0, 2, 5);
    useFromBag(0);
    EXPECT_EQ(s_hero.m_effectTime4, 300);
    potion(43, 30);
    carry(0, 2, 9);
    useFromBag(0);
    EXPECT_EQ(s_hero.m_noMpCost, 9);
    s_hero.m_statusTimes[2] = 50;
    s_hero.m_statusTimes[3] = 50;
    potion(43, 12);
    carry(0, 2, 40);
    useFromBag(0);
    EXPECT_EQ(s_hero.m_statusTimes[3], 30);
    potion(43, 17);
    carry(0, 2, 0);
    useFromBag(0);
    EXPECT_EQ(s_hero.m_statusTimes[2], 0);
    EXPECT_EQ(s_hero.m_statusTimes[3], 30);
}

// The hero's death ends the timed use effects: the no-MP-cost time and the count after it.
TEST_F(ItemUseResults, ADeathEndsTheNoMpCostAndTheCountAfterIt) {
    hurtHero();
    installHeroHooks();
    potion(43, 139);
    carry(0, 2, 5);
    useFromBag(0);
    potion(43, 140);
    carry(0, 2, 5);
    useFromBag(0);
    ASSERT_EQ(s_hero.m_effectTime4, 300);
    ASSERT_EQ(s_hero.m_noMpCost, 300);
    s_pPlayerActor->m_wVanishTimer = 0xffff;  // as an actor the server added stands: no vanish running
    s_pPlayerActor->die(0, 0);
    EXPECT_EQ(s_hero.m_noMpCost, 0);
    EXPECT_EQ(s_hero.m_effectTime4, 0);
    resetHeroHooks();
}

TEST_F(ItemUseResults, WhatOneUseSpends) {
    hurtHero();
    // From the belt an emptied position keeps its template; from the bag the slot empties.
    potion(35, 4);
    s_hero.m_equip[18] = makeItem(kPotion, 5);
    deliverFrame(testkit::makeItemUseResult(0x113c, 0, 0, kHeroActor));
    EXPECT_EQ(s_hero.m_equip[18].templateIndex(), kPotion);
    EXPECT_EQ(s_hero.m_equip[18].count(), 0);
    EXPECT_EQ(s_hero.m_pendingHeal, 500);
    carry(3, 1, 5);
    useFromBag(3);
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);

    // A multi-use unit of quality 3 goes with its third use.
    potion(35, 4, kTplFlagUsesInQuality);
    carry(4, 2, 5);
    s_hero.m_bag[4].setQuality(3);
    for (int use = 1; use <= 3; ++use) {
        useFromBag(4);
        EXPECT_EQ(s_hero.m_bag[4].count(), use < 3 ? 2 : 1) << use;
    }

    // On another actor: no effect; the use is spent unless the template keeps the item.
    hurtHero();
    carry(5, 2, 5);
    s_hero.m_bag[5].setQuality(1);
    useFromBag(5, 9);
    EXPECT_EQ(s_hero.m_bag[5].count(), 1);
    EXPECT_EQ(s_hero.m_pendingHeal, 0);
    itemTemplateTable()[kPotion].setU16(kTplKeepOnUse, kKeepOnUseBit);
    useFromBag(5, 9);
    EXPECT_EQ(s_hero.m_bag[5].count(), 1);
    useFromBag(5);  // kept on the hero as well, with its effect
    EXPECT_EQ(s_hero.m_bag[5].count(), 1);
    EXPECT_EQ(s_hero.m_pendingHeal, 500);
}

TEST_F(ItemUseResults, EffectItemsAndEmptiedKinds) {
    makeTemplate(11, 34).setU16(kTplMaxStack, 5);
    s_hero.m_bag[0] = makeItem(11, 30);
    s_hero.m_bag[0].setCount(2);
    useFromBag(0);
    EXPECT_EQ(s_hero.itemEffectTime(), 1800);
    EXPECT_EQ(s_hero.m_itemEffectItem.templateIndex(), 11);
    EXPECT_EQ(s_hero.m_itemEffectItem.count(), 2);  // the copy is taken before the use
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);

    for (uint16_t kind : {202, 251}) {
        makeTemplate(12, 43).setU16(kTplOptions, kind);
        s_hero.m_bag[1] = makeItem(12);
        s_hero.m_bag[1].setCount(3);
        useFromBag(1);
        EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem) << kind;
    }
}

TEST_F(ItemUseResults, AResultForAnEmptySlotAsksForTheInventory) {
    useFromBag(7);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 1; }));
    s_agent.setItemRequestPending(0);
    deliverFrame(testkit::makeItemUseResult(0x113c, 0, 5, kHeroActor));  // no belt position 5
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 2; }));
}

TEST_F(ItemUseResults, TransformationsByItem) {
    hurtHero();
    s_hero.m_userData.m_wPinnedSkills[s_hero.form()][0] = 3;
    s_hero.m_defenseGroup.flatTimed = 5;
    s_hero.m_defenseGroup.flatTime = 9;
    s_hero.m_defenseGroup.percentTimed = -4;
    s_hero.m_defenseGroup.percent2Timed = 0;
    s_hero.m_defenseGroup.percent2Time = 1;  // read with its value as one positive number
    s_hero.m_joinBlock[20] = 7;
    writeU32LE(s_hero.m_joinBlock + 8, 0xffffffff);
    potion(43, 329);
    carry(0, 2, 2, 7);
    useFromBag(0);
    EXPECT_EQ(s_hero.transformTime(), 120);
    EXPECT_EQ(s_hero.joinU16(kTransformLevelAt), 7);
    EXPECT_EQ(s_hero.joinU16(kTransformValueAt), 211);
    EXPECT_EQ(s_hero.joinU16(kTransformSkillIdAt), 504);
    EXPECT_EQ(s_hero.m_userData.m_wPinnedSkills[s_hero.form()][0], 0xffff);
    EXPECT_EQ(s_hero.m_defenseGroup.flatTimed, 0);
    EXPECT_EQ(s_hero.m_defenseGroup.flatTime, 0);
    EXPECT_EQ(s_hero.m_defenseGroup.percentTimed, -4);
    EXPECT_EQ(s_hero.m_defenseGroup.percent2Time, 0);
    EXPECT_EQ(s_hero.m_joinBlock[20], 0);
    EXPECT_EQ(readU32LE(s_hero.m_joinBlock + 8), 0xffff07ffu);
    EXPECT_EQ(s_hero.m_hp, s_hero.getMaxHP());

    // The toggled form: a second use while it lasts ends it.
    potion(43, 342);
    carry(1, 3, 4, 1);
    useFromBag(1);
    EXPECT_EQ(s_hero.joinU16(kTransformValueAt), 222);
    EXPECT_EQ(s_hero.transformTime(), 120);
    EXPECT_EQ(s_hero.joinU16(kTransformLevelAt), 40);
    useFromBag(1);
    EXPECT_EQ(s_hero.transformTime(), 0);
    EXPECT_EQ(s_hero.joinU16(kTransformValueAt), 0xffff);
    EXPECT_EQ(s_hero.m_bag[1].count(), 1);
}

TEST_F(ItemUseResults, DropEffectAppliesACopy) {
    hurtHero();
    potion(35, 4);
    auto frame = [](uint8_t flags) {
        testkit::Frame f = testkit::makeFrame(0x113d, 50);
        writeU16LE(f.data() + 6, 12);
        writeU16LE(f.data() + 12, kPotion);  // the instance's template, at 4 of its bytes
        f[14] = 1;
        f[16] = 20;                          // value1
        f[30] = flags;
        std::memcpy(f.data() + 32, "Marigold", 8);
        return f;
    };
    deliverFrame(frame(1));
    EXPECT_EQ(s_hero.m_pendingHeal, 2000);
    EXPECT_TRUE(lines.empty());
    // A potion is one of the items whose sprite goes on the giver: a giver the client does
    // not know (slot 12 is free) is asked for.
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(12));
    deliverFrame(frame(2));
    EXPECT_EQ(s_hero.m_pendingHeal, 2000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#2039");
    deliverFrame(testkit::cutFrame(frame(3), 49));
    EXPECT_EQ(s_hero.m_pendingHeal, 2000);

    // A giver the client knows shows the drop's sprite, from its own header slot.
    writeU16LE(s_effectSpriteTable.m_header + kItemDropSlot, 55);
    s_actors[12].m_wId = 12;
    s_actors[12].m_wState = kActorActive;
    deliverFrame(frame(0));
    std::vector<int> shown;
    for (uint16_t id : s_actors[12].m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) shown.push_back(e->effect);
    EXPECT_EQ(shown, std::vector<int>{55});
    s_actors[12].m_wId = 0xffff;
    s_effectManager.reset();
    std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
}

// The giver's sprite goes by the template's class (35, 36, 44) or its flag 0x2000; the
// first option's kind does not count. A giver the client does not know is asked for.
TEST_F(ItemUseResults, ItemEffectOnTheGiverByClassOrFlag) {
    constexpr uint16_t kGiven = 30;
    writeU16LE(s_effectSpriteTable.m_header + kItemDropSlot, 55);
    s_actors[12].m_wId = 12;
    s_actors[12].m_wState = kActorActive;
    struct Case {
        const char* what;
        uint16_t cls;
        uint32_t flags;
        uint16_t firstOption;
        bool shown;
    };
    const Case cases[] = {
        {"class 35", 35, 0, 0xffff, true},         {"class 36", 36, 0, 0xffff, true},
        {"class 44", 44, 0, 0xffff, true},         {"flag 0x2000", 10, 0x2000, 0xffff, true},
        {"another class", 10, 0, 0xffff, false},   {"an option of kind 35", 10, 0, 35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemTemplate& t = makeTemplate(kGiven, c.cls);
        t.setU32(kTplFlags, c.flags);
        t.setU16(kTplOptions, c.firstOption);
        s_actors[12].releaseEffects();
        cACTOR::showItemEffect(12, makeItem(kGiven));
        std::vector<int> shown;
        for (uint16_t id : s_actors[12].m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id)) shown.push_back(e->effect);
        EXPECT_EQ(shown, c.shown ? std::vector<int>{55} : std::vector<int>{});
    }
    makeTemplate(kGiven, 35);
    cACTOR::showItemEffect(13, makeItem(kGiven));
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(13));
    s_actors[12].m_wId = 0xffff;
    s_effectManager.reset();
    std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
}

// The weapon look and the aura, with a demo weapon, option records and pets.
class WeaponLook : public ItemUseResults {
protected:
    void SetUp() override {
        ItemUseResults::SetUp();
        makeTemplate(20, 0).setU16(kTplMaxStack, 1);   // a weapon
        makeTemplate(21, 19);                            // a shield
        makeTemplate(22, 2).setU16(kTplArmourExtraLook, 17);  // armour
        for (int i = 0; i < 4; ++i) std::memset(itemOptionTable()[i].b, 0, kItemOptionRecordSize);
    }
    static void optionAura(uint16_t option, uint8_t aura) { itemOptionTable()[option].b[kOptionAuraClass] = aura; }
};

TEST_F(WeaponLook, AuraClassOfTheWeapon) {
    struct Case {
        const char* what;
        uint8_t own;
        uint8_t options[3];  // aura class per option entry, 0 none
        uint16_t aura;
    };
    const Case cases[] = {
        {"none", 0, {0, 0, 0}, 0xffff},
        {"the template's", 6, {0, 0, 0}, 6},
        {"larger remainder wins", 4, {5, 7, 0}, 5},
        {"ties keep the earlier", 3, {6, 9, 0}, 3},
        {"an option without one is skipped", 0, {255, 8, 0}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        itemTemplateTable()[20].b[kTplAuraClass] = c.own;
        s_hero.m_equip[0] = makeItem(20);
        for (int i = 0; i < 3; ++i) {
            if (!c.options[i]) break;
            optionAura(static_cast<uint16_t>(i + 1), c.options[i]);
            s_hero.m_equip[0].setPrefix(i, static_cast<uint16_t>(i + 1), 0, 0);
        }
        EXPECT_EQ(s_hero.weaponAuraClass(), c.aura);
    }
    s_hero.m_pendingFlags |= 0x2;  // the weapon waits for the server
    EXPECT_EQ(s_hero.weaponAuraClass(), 0xffff);
    s_hero.m_pendingFlags = 0;
    itemTemplateTable()[20].setU16(kTplOptions, 232);
    s_hero.m_equip[0].setWord(6, 22);  // linked to the armour template
    EXPECT_EQ(s_hero.weaponAuraClass(), 200);
}

TEST_F(WeaponLook, TheActorShowsTheEquipment) {
    cACTOR& a = *s_pPlayerActor;
    s_hero.m_job = 4;
    s_hero.m_privilege = 2;
    s_hero.m_equip[0] = makeItem(20);
    s_hero.m_equip[1] = makeItem(21);
    s_hero.m_equip[2] = makeItem(22);
    itemTemplateTable()[20].b[kTplAuraClass] = 5;
    writeU32LE(s_hero.m_miniPets[3], 3u | 9u << 7);  // level 3, kind 9
    s_hero.m_activePet = 3;
    s_hero.m_activePet2 = 4;  // an empty record shows nothing
    s_hero.updateWeaponLook();
    EXPECT_EQ(a.m_wLookItem0, 20);
    EXPECT_EQ(a.m_wLookItem1, 21);
    EXPECT_EQ(a.m_wLookSpare, 0xffff);
    EXPECT_EQ(a.m_wLookItem2, 22);
    EXPECT_EQ(a.m_wLookEffect, 5);  // the weapon's glow, not the armour's extra look
    EXPECT_EQ(a.m_wDisplayGrade, 2);
    EXPECT_EQ(a.m_wMiniPetLeft, 9);
    EXPECT_EQ(a.m_wMiniPetRight, 24);

    s_hero.m_job = 1;  // an odd job: the weapon side is index 17, and no shield shows
    s_hero.m_equip[2].clear();
    s_hero.m_activePet = kNoMiniPet;
    s_hero.updateWeaponLook();
    EXPECT_EQ(a.m_wLookItem0, 0xffff);
    EXPECT_EQ(a.m_wLookItem1, 0xffff);
    EXPECT_EQ(a.m_wLookItem2, 0xffff);
    EXPECT_EQ(a.m_wLookEffect, 0xffff);  // no weapon, no glow
    EXPECT_EQ(a.m_wMiniPetLeft, 24);

    s_pPlayerActor = nullptr;  // no actor: nothing to show, nothing breaks
    s_hero.updateWeaponLook();
}

// The glow the bind gives the hero's actor survives every recompute after it; the armour's
// extra look never takes the glow word's place.
TEST_F(WeaponLook, TheGlowOutlivesTheRecompute) {
    installHeroHooks();
    s_hero.m_job = 4;
    s_hero.m_equip[0] = makeItem(20);
    s_hero.m_equip[2] = makeItem(22);
    itemTemplateTable()[20].b[kTplAuraClass] = 5;
    s_actorManager.setPlayerActor(s_hero);
    cACTOR& a = *s_pPlayerActor;
    ASSERT_EQ(a.m_wLookEffect, 5);
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(a.m_wLookEffect, 5);
    itemTemplateTable()[20].b[kTplAuraClass] = 7;  // a new aura shows at the next recompute
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(a.m_wLookEffect, 7);
}

// The actor's own fill from the hero and the refresh after an equipment change must show the
// same item in each look slot: the weapon side in slot 0 (drawn as the weapon, with its glow)
// and equipment index 2 in slot 2 (whose motion offset picks the body's motion). Were the two
// to disagree, every equipment change would swap the hero's drawn weapon and motion.
TEST_F(WeaponLook, TheFillAndTheRefreshAgreeOnEachSlot) {
    makeTemplate(23, 0).setU16(kTplMotionOffset, 1);  // a weapon that moves another way
    itemTemplateTable()[22].setU16(kTplMotionOffset, 2);
    cACTOR& a = *s_pPlayerActor;
    for (const uint16_t job : {0, 1, 11}) {  // even, odd (weapon side 17), and the odd job using 0
        SCOPED_TRACE(job);
        s_hero.m_job = job;
        for (ItemInstance& item : s_hero.m_equip) item.clear();
        s_hero.m_equip[weaponIndexOfJob(s_hero.m_job)] = makeItem(23);
        s_hero.m_equip[2] = makeItem(22);
        a.fillFromHero(s_hero);
        const uint16_t filled[3] = {a.m_wLookItem0, a.m_wLookItem2, a.m_wMotion};
        EXPECT_EQ(filled[0], 23);
        EXPECT_EQ(filled[1], 22);
        a.m_wLookItem0 = a.m_wLookItem2 = a.m_wMotion = 0xffff;
        s_hero.updateWeaponLook();
        EXPECT_EQ(a.m_wLookItem0, filled[0]);
        EXPECT_EQ(a.m_wLookItem2, filled[1]);
        EXPECT_EQ(a.m_wMotion, filled[2]);
    }
}

TEST_F(WeaponLook, SkillsTakeTheirItems) {
    SkillRecord& thrown = herotest::defineSkill(40);
    thrown.b[208] = 0x80;
    SkillRecord& volley = herotest::defineSkill(41);
    writeU16LE(volley.b + 1306, 0x4);
    writeU16LE(volley.b + 1224, 10);  // cap
    writeU16LE(volley.b + 1226, 300); // 3 at any level
    writeU16LE(volley.b + 1228, 0);
    writeU16LE(volley.b + 1232, 1);
    makeTemplate(23, 0).setU16(kTplMaxStack, 50);  // throwing knives
    makeTemplate(24, 40).setU16(kTplMaxStack, 99); // arrows
    s_hero.m_job = 9;
    s_hero.m_equip[17] = makeItem(23);
    s_hero.m_equip[17].setCount(1);
    s_hero.m_equip[1] = makeItem(24);
    s_hero.m_equip[1].setCount(10);
    s_pPlayerActor->m_wLookItem0 = 23;
    s_heroHooks.consumeSkillItems(SkillRef{40, 1});
    EXPECT_EQ(s_hero.m_equip[17].templateIndex(), kNoItem);
    EXPECT_EQ(s_pPlayerActor->m_wLookItem0, 0xffff);  // the emptied side shows nothing
    s_heroHooks.consumeSkillItems(SkillRef{41, 1});
    EXPECT_EQ(s_hero.m_equip[1].count(), 7);
    s_hero.m_job = 2;  // not an archer: the off hand keeps its stack
    s_heroHooks.consumeSkillItems(SkillRef{41, 1});
    EXPECT_EQ(s_hero.m_equip[1].count(), 7);
    s_heroHooks.consumeSkillItems(SkillRef{42, 1});  // undefined: nothing
    EXPECT_EQ(s_hero.m_equip[1].count(), 7);
}

TEST_F(ItemUseResults, UnitEventsConvertItems) {
    // 75: the option value slot, once for 328, each time for 226.
    makeTemplate(30, 43);
    setOption(itemTemplateTable()[30], 0, 328, 0, 1);
    s_hero.m_bag[0] = makeItem(30);
    deliverFrame(testkit::makeUnitEvent(75, {0, 4}));
    EXPECT_EQ(s_hero.m_bag[0].value(1), 5);
    EXPECT_GE(s_hero.getNewItemMark(0), 0);
    deliverFrame(testkit::makeUnitEvent(75, {0, 8}));
    EXPECT_EQ(s_hero.m_bag[0].value(1), 5);
    makeTemplate(31, 43);
    setOption(itemTemplateTable()[31], 0, 226, 0, 1);
    s_hero.m_bag[1] = makeItem(31);
    deliverFrame(testkit::makeUnitEvent(75, {1, 8}));
    EXPECT_EQ(s_hero.m_bag[1].value(1), 8);

    // 77: one unit spent, two records emptied, a line.
    makeTemplate(32, 43).setU16(kTplMaxStack, 9);
    s_hero.m_bag[2] = makeItem(32);
    s_hero.m_bag[2].setCount(3);
    s_hero.m_bag[3] = makeItem(32);
    s_hero.m_bag[4] = makeItem(32);
    lines.clear();
    deliverFrame(testkit::makeUnitEvent(77, {2, 3, 4}));
    EXPECT_EQ(s_hero.m_bag[2].count(), 2);
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[4].templateIndex(), kNoItem);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#1320");

    // 182: the seal emptied, the restriction lifted from an item that keeps its flag word.
    s_hero.m_bag[5] = makeItem(32);
    s_hero.m_bag[6] = makeItem(31);
    s_hero.m_bag[6].setFlags(0x2 | 0x4);
    deliverFrame(testkit::makeUnitEvent(182, {5, 6}));
    EXPECT_EQ(s_hero.m_bag[5].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[6].flags(), 0x2u);
    EXPECT_EQ(lines.back().first, "#1850");
    s_hero.m_bag[6].setFlags(0x4);  // without bit 1 the flag word means nothing here
    deliverFrame(testkit::makeUnitEvent(182, {70000, 6}));
    EXPECT_EQ(s_hero.m_bag[6].flags(), 0x4u);

    // 32 without a piece record: the mark cleared, the gold taken, the box. The gold is
    // p1 x 65535 + p2: (2, 300) charges 131370.
    s_hero.m_gold = 200000;
    s_hero.m_bag[7] = makeItem(31);
    s_hero.m_bag[7].setFlags(0x2 | 0x20);
    deliverFrame(testkit::makeUnitEvent(32, {7, 2, 300}));
    EXPECT_EQ(s_hero.m_bag[7].flags(), 0x2u);
    EXPECT_EQ(s_hero.m_gold, 200000u - 131370u);
    EXPECT_STREQ(s_messageBox.m_title, "#1236");
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    s_hero.m_gold = 5;
    deliverFrame(testkit::makeUnitEvent(33, {7, 0, 300}));  // no piece record: nothing joined
    EXPECT_EQ(s_hero.m_gold, 5u);
}

// A damaged item file: the piece's set member names a template past the table. The join
// (unit event 33) is refused with a log line; the piece stays and no gold goes.
TEST_F(ItemUseResults, APieceWhoseSetMemberNamesNoTemplateJoinsNothing) {
    constexpr uint16_t kPieceTpl = 13, kPastTheTable = 20000;
    testkit::putItemTemplate(kPieceTpl, {.id = kPieceTpl, .name = "Piece", .kind = 211});
    testkit::SetMemberSpec broken;
    broken.item = testkit::itemOf(kPastTheTable);
    const std::vector<testkit::Bytes> sets = {testkit::setRecord({.id = 1}),
                                              testkit::setRecordWithMembers({.id = 2}, {broken})};
    allocateItemSetRecords(static_cast<int>(sets.size()));
    for (size_t i = 0; i < sets.size(); ++i)
        std::memcpy(g_itemSetRecords.data() + i * kItemSetRecordSize, sets[i].data(), kItemSetRecordSize);
    // Piece 1 (record 1; record 0 is never a piece) stands for set 1's first member.
    const std::vector<testkit::Bytes> pieces = {
        testkit::pieceRecord({}), testkit::pieceRecord({.number = 1, .setLink = static_cast<uint16_t>(1u | 1u << 1)})};
    allocateItemPieceRecords(static_cast<int>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i)
        std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
    g_itemPieceTable.rebuildIndex();

    s_hero.m_gold = 5000;
    s_hero.m_bag[7] = makeItem(kPieceTpl);
    s_hero.m_bag[7].setFlags(0x2u | 1u << 6);
    const int logged = logRecordCount();
    deliverFrame(testkit::makeUnitEvent(33, {7, 0, 300}));
    EXPECT_EQ(s_hero.m_bag[7].templateIndex(), kPieceTpl) << "no item of no template reaches the bag";
    EXPECT_EQ(s_hero.m_gold, 5000u);
    ASSERT_EQ(logRecordCount(), logged + 1);
    EXPECT_NE(std::strstr(getLogRecord(logged), "20000"), nullptr) << getLogRecord(logged);
}

// The server's item events act on the slots it names: 53 empties the records whose template
// it drops (bag and equipment alike), and the skill and stat items (184, 183) lose their unit
// from the extra bag as from the bag.
TEST_F(ItemUseResults, ServerItemEventsReachEveryRecordTheyName) {
    makeTemplate(40, 43).b[kTplFlags2] |= 1;  // dropped by the server
    makeTemplate(41, 43);
    s_hero.m_bag[3] = makeItem(40);
    s_hero.m_bag[4] = makeItem(41);
    s_hero.m_equip[2] = makeItem(40);
    lines.clear();
    deliverFrame(testkit::makeUnitEvent(53, {}));
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_equip[2].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[4].templateIndex(), 41);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#1278");

    const struct {
        const char* what;
        int subCode, slot;
    } cases[] = {
        {"a skill item in bag slot 5", 184, 5},
        {"a skill item in extra-bag slot 42", 184, 42},
        {"a stat item in extra-bag slot 43", 183, 43},
    };
    makeTemplate(42, 43).setU16(kTplMaxStack, 9);
    s_hero.m_packedFlags = (s_hero.m_packedFlags & ~(0x3fu << 10)) | 2u << 10;  // two extra-bag rows
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemInstance* item = s_hero.getItem(c.slot, 1, 1);
        ASSERT_NE(item, nullptr);
        *item = makeItem(42);
        item->setCount(3);
        deliverFrame(testkit::makeUnitEvent(c.subCode, {static_cast<uint32_t>(c.slot), 2, 5, 7}));
        EXPECT_EQ(item->count(), 2);
    }
    EXPECT_EQ(s_hero.m_skills[2].level, 5);
}

// The one-stat reset reads the job's default row from the install folder.
// The server allows the message item the hero asked to use (unit event 215): the typing line
// opens for the item waiting in the slot the request named; an emptied slot opens nothing.
TEST_F(ItemUseResults, TheAllowedMessageItemOpensItsTypingLine) {
    static std::vector<std::string> opened;
    opened.clear();
    s_itemUseHooks.openItemMessageInput = [](const char* preset) { opened.emplace_back(preset); };
    potion(35, 307);
    carry(6, 1, 0);
    s_sceneContext.targetUseSlot = 6;
    deliverFrame(testkit::makeUnitEvent(215, {}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "#2029");
    EXPECT_TRUE(s_hero.m_pendingFlags & (1u << 20)) << "typing";
    EXPECT_FALSE(s_hero.m_pendingFlags & (1u << 22)) << "the allowance is taken";

    s_hero.m_pendingFlags = 0;
    s_hero.m_bag[6].clear();
    deliverFrame(testkit::makeUnitEvent(215, {}));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(s_hero.m_pendingFlags & (1u << 20));
    s_itemUseHooks = ItemUseHooks{};
}

TEST_F(ItemUseResults, OneStatBackToItsDefault) {
    testkit::TempDir dir;
    std::vector<testkit::DefaultJobRow> rows(4);
    rows[2].stats[kStatWisdom] = 9;
    dir.write("data/defaultJob.dat", testkit::defaultJobFile(rows));
    char saved[sizeof s_startDir];
    std::snprintf(saved, sizeof saved, "%s", s_startDir);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    s_hero.m_job = 3;  // a second form resets as its first
    s_hero.m_level = 5;
    s_hero.m_baseStats[kStatWisdom] = 60;
    s_hero.m_freeStatPoints = 2;
    potion(43, 291 + kGrowWisdom);
    carry(0, 2, 0);
    useFromBag(0);
    const int grown = 9 + 4 * growthRow(2)[kGrowWisdom];
    EXPECT_EQ(s_hero.m_job, 2);
    EXPECT_EQ(s_hero.m_baseStats[kStatWisdom], grown);
    EXPECT_EQ(s_hero.m_freeStatPoints, 2 + 60 - grown);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().first, "#364");
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved);
}

}  // namespace
