// The heal and skill-mark messages from frame to field: what each does to the actor's HP,
// the hero's HP, MP and pending heal, which sprite or number it shows, and what it leaves
// alone (missing, dead or out-of-range actors, undefined skills).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/heal_effects.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/heal_message_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

constexpr uint16_t kSkill = 300;
constexpr uint16_t kAtOnceSkill = 301;
constexpr uint16_t kNoSpriteSkill = 302;
constexpr uint16_t kHero = 1;
constexpr uint16_t kOther = 5;
constexpr uint16_t kHealNumberEffect = 21;

// Sprite words of the skill record, each its own effect number so the tests can tell them
// apart: +1576 11, +1584 12, +1590 13, +1602 14, +1608 15, +1614 16, +1620 17, +1574 18.
void defineSkill(uint16_t id, uint32_t flags1680, bool withHeadSprite) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    const int sprites[] = {1576, 1584, 1590, 1602, 1608, 1614, 1620};
    for (int k = 0; k < 7; ++k) {
        writeU16LE(r.b + sprites[k], static_cast<uint16_t>(11 + k));
        writeU16LE(r.b + sprites[k] + 2, 1);
    }
    writeU16LE(r.b + 1586, 1);
    writeU16LE(r.b + 1574, 18);
    writeU16LE(r.b + 1564, 150);
    if (!withHeadSprite) writeU16LE(r.b + 1576, 0xffff);
    writeU32LE(r.b + 1680, flags1680);
}

class HealSteps : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 200);
        defineSkill(kSkill, 0, true);
        defineSkill(kAtOnceSkill, 0x1000000, true);
        defineSkill(kNoSpriteSkill, 0, false);
        writeU16LE(s_effectSpriteTable.m_header + 20, kHealNumberEffect);
        for (int k = 0; k < kHpPopupKinds; ++k)
            writeU16LE(s_effectSpriteTable.m_header + kHpPopupSlots[k], static_cast<uint16_t>(30 + k));
        for (uint16_t id : {kHero, kOther}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = id == kHero ? 0 : 2;
            a.m_wJob = 10;
            a.m_iHP = 4000;
            a.m_iMaxHP = 10000;
            a.setPosition(1000, 1000);
        }
        s_actorManager.rebuildActiveList();
        s_hero.m_actorIndex = kHero;
        s_pPlayerActor = &s_actors[kHero];
        s_hero.m_hp = 4000;
        s_hero.m_pendingHeal = 0;
        installHeroHooks();
        registerPacketHandlers();
        installCombatServices();
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetHeroHooks();
        resetCombatServices();
        s_actorManager.m_infoQueue.count = 0;
        s_effectManager.reset();
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        s_frameCounter = 0;
    }
    static cACTOR& hero() { return s_actors[kHero]; }
    static cACTOR& other() { return s_actors[kOther]; }
    // What the actor shows: "sprite N" for a sprite, "N:text" for a number with sprite N.
    static std::vector<std::string> shown(const cACTOR& a) {
        std::vector<std::string> out;
        for (uint16_t id : a.m_wEffectIds) {
            const EffectPoolEntry* e = s_effectManager.entry(id);
            if (!e) continue;
            if (e->numberKind != kNoEffect)
                out.push_back(std::to_string(e->effect == kNoEffect ? -1 : e->effect) + ":" + e->text);
            else
                out.push_back("sprite " + std::to_string(e->effect));
        }
        return out;
    }
    using Shown = std::vector<std::string>;
};

TEST_F(HealSteps, HpGainHealsAtOnceInWholeHpAndForTheHeroAlsoAddsToThePendingHeal) {
    // The amount comes in whole HP: 25 raises 2500 hundredths and shows 25.
    deliverFrame(testkit::makeHpGain({kHero, 25}));
    EXPECT_EQ(hero().m_iHP, 6500);
    EXPECT_EQ(s_hero.m_pendingHeal, 2500);
    EXPECT_EQ(shown(hero()), Shown{"21:25"});

    // The pending heal is held inside its field however much piles up.
    s_hero.m_pendingHeal = INT32_MAX - 10;
    deliverFrame(testkit::makeHpGain({kHero, INT32_MAX}));
    EXPECT_EQ(s_hero.m_pendingHeal, INT32_MAX);
    EXPECT_EQ(hero().m_iHP, 10000);
    hero().m_iHP = 6500;
    s_hero.m_pendingHeal = 2500;
    for (auto& id : hero().m_wEffectIds) id = kNoEffect;

    deliverFrame(testkit::makeHpGain({kOther, 7}));
    EXPECT_EQ(other().m_iHP, 4700);
    EXPECT_EQ(shown(other()), Shown{"21:7"});
    EXPECT_EQ(s_hero.m_pendingHeal, 2500);

    // A dead actor is asked for again and gains nothing.
    other().m_wDeadTimer = 0xffff;
    deliverFrame(testkit::makeHpGain({kOther, 5}));
    EXPECT_EQ(other().m_iHP, 4700);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);
}

TEST_F(HealSteps, ASkillHealOnTheHeroGoesThroughTheHeroAndShowsOnItsActor) {
    deliverFrame(testkit::makeSkillHeal({kSkill, kHero, 3000}));
    EXPECT_EQ(hero().m_iHP, 4000);  // the hero's own HP is the hero's
    EXPECT_EQ(s_hero.m_pendingHeal, 3000);
    EXPECT_EQ(shown(hero()), Shown{"13:30"});

    deliverFrame(testkit::makeSkillHeal({kSkill, kOther, 3000}));
    EXPECT_EQ(other().m_iHP, 7000);
    EXPECT_EQ(s_hero.m_pendingHeal, 3000);

    // An undefined skill, and an id outside the table, change nothing.
    deliverFrame(testkit::makeSkillHeal({4000, kOther, 3000}));
    deliverFrame(testkit::makeSkillHeal({kSkill, 2048, 3000}));
    EXPECT_EQ(other().m_iHP, 7000);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
}

TEST_F(HealSteps, HealWithHpSetsTheValueAndHealsAtOnceOnlyWithTheSkillsBit) {
    deliverFrame(testkit::makeHealWithHp({kHero, kSkill, 5000, 40}));
    EXPECT_EQ(s_hero.m_hp, 5000);
    EXPECT_EQ(s_hero.m_pendingHeal, 4000);
    EXPECT_EQ(shown(hero()), Shown{"13:40"});

    s_hero.m_pendingHeal = 0;
    deliverFrame(testkit::makeHealWithHp({kHero, kAtOnceSkill, 5000, 40}));
    EXPECT_EQ(s_hero.m_hp, std::min(9000, s_hero.getMaxHP()));
    EXPECT_EQ(s_hero.m_pendingHeal, 0);

    deliverFrame(testkit::makeHealWithHp({kOther, kSkill, 3000, 40}));
    EXPECT_EQ(other().m_iHP, 3000);
    deliverFrame(testkit::makeHealWithHp({kOther, kAtOnceSkill, 9000, 40}));
    EXPECT_EQ(other().m_iHP, 10000);
}

TEST_F(HealSteps, HpFromARatioTakesAWideProductAndNeverFallsBelowOne) {
    struct Case {
        int32_t maxHp;
        uint16_t ratio;
        int32_t hp;
    };
    const Case cases[] = {{10000, 0, 1},
                          {10000, 5000, 5000},
                          {INT32_MAX, 10000, INT32_MAX},
                          {3, 1, 1},
                          {10000, 0xffff, 10000}};  // never past the maximum
    for (const Case& c : cases) {
        other().m_iMaxHP = c.maxHp;
        deliverFrame(testkit::makeHpRatio({kOther, c.ratio, 7}));
        EXPECT_EQ(other().m_iHP, c.hp) << c.maxHp << " " << c.ratio;
    }
    EXPECT_EQ(shown(other()).back(), "21:7");

    // The popup form: kinds 0-3 show their own sprite with both numbers, others only set HP.
    s_effectManager.reset();
    for (auto& id : other().m_wEffectIds) id = kNoEffect;
    other().m_iMaxHP = 10000;
    for (uint16_t kind = 0; kind < 6; ++kind) deliverFrame(testkit::makeHpRatioPopup({kOther, 5, 3, 2500, kind}));
    EXPECT_EQ(other().m_iHP, 2500);
    EXPECT_EQ(shown(other()), (Shown{"30:5+3", "31:5+3", "32:5+3", "33:5+3"}));
}

TEST_F(HealSteps, TheManyHealHealsEveryActorThereAndAsksForTheMissing) {
    deliverFrame(testkit::makeMultiHeal(kSkill, {{kOther, 20}, {kHero, 20}, {9, 20}, {2048, 20}}));
    EXPECT_EQ(other().m_iHP, 6000);
    EXPECT_EQ(hero().m_iHP, 4000);  // only its number
    EXPECT_EQ(shown(hero()), Shown{"13:20"});
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 9);
}

TEST_F(HealSteps, SkillSpritesByMessageAndKind) {
    deliverFrame(testkit::makeSkillHitSprite({kOther, kSkill}));
    deliverFrame(testkit::makeSkillHitSprite({kOther, kNoSpriteSkill}));
    EXPECT_EQ(shown(other()), (Shown{"sprite 11", "-1:"}));  // the miss popup has no sprite
    const EffectPoolEntry* miss = s_effectManager.entry(other().m_wEffectIds[1]);
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->numberKind, 40);

    s_effectManager.reset();
    for (auto& id : other().m_wEffectIds) id = kNoEffect;
    for (uint8_t kind = 0; kind <= 8; ++kind) deliverFrame(testkit::makeChosenSkillSprite({kOther, kSkill, kind}));
    EXPECT_EQ(shown(other()),
              (Shown{"sprite 12", "sprite 16", "sprite 13", "sprite 14", "sprite 15", "sprite 17", "sprite 18"}));
    const EffectPoolEntry* scaled = s_effectManager.entry(other().m_wEffectIds[1]);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->scaleX, 150);

    // From one actor on another: the hero as the source sets its MP.
    s_effectManager.reset();
    for (auto& id : other().m_wEffectIds) id = kNoEffect;
    deliverFrame(testkit::makeSkillSpriteFrom({kHero, kOther, 40, kSkill}));
    EXPECT_EQ(s_hero.m_mp, 4000);
    deliverFrame(testkit::makeSkillSpriteFrom({kOther, kOther, 7, kSkill}));
    EXPECT_EQ(s_hero.m_mp, 4000);
    deliverFrame(testkit::makeSkillSpriteSound({kOther, kSkill}));
    EXPECT_EQ(shown(other()), (Shown{"sprite 12", "sprite 12", "sprite 12"}));

    // The result list shows the hit sprite on the player's actor.
    SkillResultListRecord list;
    list.skillId = kSkill;
    deliverFrame(testkit::makeSkillResultList(list));
    EXPECT_EQ(shown(hero()), Shown{"sprite 12"});
}

TEST_F(HealSteps, ThePendingSkillObjectAndTheEffectEnd) {
    deliverFrame(testkit::makePendingSkill({kOther, 77}));
    EXPECT_EQ(other().m_wAttachSprite, 77);
    EXPECT_EQ(other().m_wAttachDir, 0xffff);
    other().m_wAttachDir = 2;
    deliverFrame(testkit::makePendingSkillCleared(kOther));
    EXPECT_EQ(other().m_wAttachSprite, 0xffff);
    EXPECT_EQ(other().m_wAttachDir, 2);
    other().m_wDeadTimer = 0xffff;
    deliverFrame(testkit::makePendingSkill({kOther, 78}));
    EXPECT_EQ(other().m_wAttachSprite, 0xffff);

    // Kinds 2 and 3 leave the cast as it is; others start the end cast and drop the slot.
    hero().m_wPendingHit = 12;
    deliverFrame(testkit::makeSkillEnd({kHero, 2, kSkill, 1, 33}));
    EXPECT_EQ(s_hero.m_mp, 3300);
    EXPECT_EQ(hero().m_wPendingHit, 12);
    deliverFrame(testkit::makeSkillEnd({kHero, 1, kSkill, 3, -1}));
    EXPECT_EQ(s_hero.m_mp, -100);
    EXPECT_EQ(hero().m_wPendingHit, kNoPendingHit);
    EXPECT_EQ(hero().m_castSkill.id, kSkill);
    EXPECT_EQ(hero().m_castSkill.level, 3);
    // Another actor's end leaves the hero's MP alone.
    deliverFrame(testkit::makeSkillEnd({kOther, 0, kSkill, 1, 99}));
    EXPECT_EQ(s_hero.m_mp, -100);
}

}  // namespace
