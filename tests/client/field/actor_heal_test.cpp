// Heals and revival on an actor: who gains HP and who only shows the number, a reviving
// skill raising the dead, 64-bit sums, the revival burst and aura, the carried skill object
// and a skill hit's sprite.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/temp_dir.h"

namespace {

// The sprite numbers are all different, so a test can tell from an effect's number alone which
// code path attached it.
constexpr uint16_t kHealSkill = 310;
constexpr uint16_t kReviveSkill = 311;
constexpr uint16_t kActor = 7;
constexpr uint16_t kHealSprite = 9;
constexpr uint16_t kHealNumberEffect = 21;
constexpr uint16_t kBurstEffect = 13;
constexpr uint16_t kAuraEffect = 14;
constexpr int kBody = 150;

// Fills one skill record from its defaults. Bit 0x10 of byte 258 is the only setting that differs
// between the two skills, apart from the id, so any difference in how they treat a dead actor
// comes from it.
void defineHealSkill(uint16_t id, bool revives) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 1590, kHealSprite);
    writeU16LE(r.b + 1592, 1);
    writeU16LE(r.b + 1584, kHealSprite);
    writeU16LE(r.b + 1586, 1);
    r.b[258] = revives ? 0x10 : 0;
}

class ActorHeal : public ::testing::Test {
protected:
    // Tests also call this in the middle of their body to start over, so it has to rebuild the
    // whole state. The reset comes first because it wipes the skill table, the field and the
    // sprite header that the next lines fill.
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 200);
        defineHealSkill(kHealSkill, false);
        defineHealSkill(kReviveSkill, true);
        // These header words choose the effects for a heal without a skill, the burst and the
        // aura. The reset leaves them at 0, so the tests need them set to recognise each effect.
        writeU16LE(s_effectSpriteTable.m_header + 20, kHealNumberEffect);
        writeU16LE(s_effectSpriteTable.m_header + 12, kBurstEffect);
        writeU16LE(s_effectSpriteTable.m_header + 188, kAuraEffect);
        cACTOR& a = actor();
        a.m_wId = kActor;
        a.m_wKind = 2;
        a.m_wJob = 10;
        a.m_iHP = 4000;
        a.m_iMaxHP = 10000;
        a.m_wSide = 0;
        a.setPosition(1000, 1000);
        s_hero.m_side = 0;
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    // The actor, skill, field, hero and effect data are globals shared by every test in the
    // program, so they are cleared both before and after each test.
    static void resetAll() {
        resetActorTable();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        s_effectManager.reset();
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        s_frameCounter = 0;
    }
    static cACTOR& actor() { return s_actors[kActor]; }
    // The number texts attached to the actor, with the sprite each came with.
    struct Shown {
        std::string text;
        uint16_t effect;
        uint16_t kind;
    };
    // Copies the texts out of the effect pool, so the result stays valid when entries change
    // later. Ids without a live entry and plain sprites, whose number kind is kNoEffect, are left
    // out.
    static std::vector<Shown> numbers() {
        std::vector<Shown> out;
        for (uint16_t id : actor().m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id); e && e->numberKind != kNoEffect)
                out.push_back({e->text, e->effect, e->numberKind});
        return out;
    }
};

// HP is kept in hundredths of the number shown: 2500 adds 2500 HP and shows 25. The number comes
// from the amount asked for, not from the HP really gained.
TEST_F(ActorHeal, WhoGainsHpAndWhoOnlyShowsTheNumber) {
    struct Case {
        const char* what;
        uint16_t skill;
        uint16_t deadTimer;
        uint16_t job;
        uint16_t summonLike;
        bool player;
        int64_t amount;
        int32_t hp;
        const char* shown;
    };
    // From 4000 HP, a heal of 900000 stops at the maximum of 10000 but still shows 9000. A heal of
    // 40 would round down to 0, so 1 is shown while the HP still rises by 40. Revival sets 1 HP
    // before the heal, giving 1 + 2500 = 2501; the player's own actor stays at 1, as its heal only
    // shows the number.
    const Case cases[] = {
        {"plain heal", kHealSkill, 0, 10, 0, false, 2500, 6500, "25"},
        {"capped at the maximum", kHealSkill, 0, 10, 0, false, 900000, 10000, "9000"},
        {"below one point shows 1", kHealSkill, 0, 10, 0, false, 40, 4040, "1"},
        {"a reviving skill raises the dead to 1 first", kReviveSkill, 30, 10, 0, false, 2500, 2501, "25"},
        {"another skill leaves the dead actor dead", kHealSkill, 30, 10, 0, false, 2500, 6500, "25"},
        {"summoned job 60", kHealSkill, 0, 60, 0, false, 2500, 4000, "25"},
        {"summon-like creature", kHealSkill, 0, 10, 1, false, 2500, 4000, "25"},
        {"the player's own actor", kHealSkill, 0, 10, 0, true, 2500, 4000, "25"},
        {"the player's own actor revived", kReviveSkill, 30, 10, 0, true, 2500, 1, "25"},
    };
    for (const Case& c : cases) {
        // Each row starts again from 4000 HP with no effects, so exactly one number can be
        // expected.
        SetUp();
        cACTOR& a = actor();
        a.m_wDeadTimer = c.deadTimer;
        a.m_wJob = c.job;
        a.m_wSummonLike = c.summonLike;
        s_pPlayerActor = c.player ? &a : nullptr;
        a.heal(c.skill, c.amount);
        EXPECT_EQ(a.m_iHP, c.hp) << c.what;
        const auto shown = numbers();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].text, c.shown) << c.what;
        EXPECT_EQ(shown[0].effect, kHealSprite) << c.what;
        EXPECT_EQ(shown[0].kind, kNumberDamage) << c.what;
        if (c.skill == kReviveSkill && c.deadTimer) {
            EXPECT_FALSE(a.isDead()) << c.what;
            EXPECT_EQ(a.m_wBlink, 1) << c.what;
        }
        // The actor has 6500 HP here and still counts as dead: death follows the dead timer, not
        // the HP.
        if (c.skill == kHealSkill && c.deadTimer) { EXPECT_TRUE(a.isDead()) << c.what; }
    }
}

// The sum must be formed in 64 bits and then held within the 32-bit range; a 32-bit sum would wrap
// round.
TEST_F(ActorHeal, SumsAreTakenWideAndCapped) {
    cACTOR& a = actor();
    a.m_iMaxHP = INT32_MAX;
    a.m_iHP = INT32_MAX - 10;
    EXPECT_EQ(a.addHP(int64_t{1} << 40), INT32_MAX);
    EXPECT_EQ(a.m_iHP, INT32_MAX);
    a.m_iHP = 100;
    // The lower bound of addHP is the smallest 32-bit value, not 0, so a caller that needs a floor
    // has to apply its own.
    a.addHP(-(int64_t{1} << 40));
    EXPECT_EQ(a.m_iHP, INT32_MIN);

    // Brings back the maximum of 10000 that the first half replaced.
    SetUp();
    // The HP stops at 10000, while the text shows 54975581388, a number too large for 32 bits.
    actor().showHeal(int64_t{5} << 40);
    EXPECT_EQ(actor().m_iHP, 10000);
    const auto shown = numbers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].effect, kHealNumberEffect);
    EXPECT_EQ(shown[0].text, std::to_string((int64_t{5} << 40) / 100));
}

// A body is installed so that the actor can really enter the death action; the ASSERT on m_iAction
// proves it did before revive is expected to end it.
TEST_F(ActorHeal, ARevivedActorStandsWithOneHp) {
    testkit::TempDir dir;
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 2));
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor();
    a.m_wMotion = kBody;
    a.m_iHP = 0;
    a.m_wDeadTimer = 0xffff;
    a.setAction(kActionDeath);
    // A held action would keep the actor lying there, so revive has to release it as well as
    // change the action.
    a.m_bActionHeld = 1;
    ASSERT_EQ(a.m_iAction, kActionDeath);
    a.revive();
    EXPECT_FALSE(a.isDead());
    EXPECT_EQ(a.m_iHP, 1);
    EXPECT_EQ(a.m_wBlink, 1);
    EXPECT_EQ(a.m_iAction, kActionStand);
    EXPECT_EQ(a.m_bActionHeld, 0);

    // A living actor is left as it is.
    a.m_iHP = 500;
    a.m_wBlink = 0;
    a.revive();
    EXPECT_EQ(a.m_iHP, 500);
    EXPECT_EQ(a.m_wBlink, 0);
}

TEST_F(ActorHeal, TheBurstRestartsAndTheRefillEndsIt) {
    cACTOR& a = actor();
    // With 1, refill starts the burst at frame 0 and marks the aura timer 0xffff, but gives no HP
    // yet.
    a.refill(1);
    EXPECT_EQ(a.m_wBurstFrame, 0);
    EXPECT_EQ(a.m_wAuraTimer, 0xffff);
    EXPECT_EQ(a.m_iHP, 4000);
    bool burst = false;
    for (uint16_t id : a.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) burst |= e->effect == kBurstEffect;
    EXPECT_TRUE(burst);

    // With 0, refill ends the burst phase: the HP goes to the maximum and the aura timer gets its
    // 128.
    a.refill(0);
    EXPECT_EQ(a.m_wAuraTimer, 128);
    EXPECT_EQ(a.m_iHP, 10000);

    a.startRevivalAura();
    EXPECT_TRUE(a.m_dwFlags & 0x8);
    // m_wAuraEffect is an index into m_wEffectIds, not an effect id, so it must be in range before
    // it is used below.
    ASSERT_LT(a.m_wAuraEffect, kActorEffectCount);  // the slot that holds the aura
    const EffectPoolEntry* aura = s_effectManager.entry(a.m_wEffectIds[a.m_wAuraEffect]);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->effect, kAuraEffect);
}

TEST_F(ActorHeal, TheCarriedSkillObjectAndTheHitSprite) {
    cACTOR& a = actor();
    // A direction other than 0xffff is set first, so that the reset made by setPendingSkill can be
    // seen.
    a.m_wAttachDir = 3;
    a.setPendingSkill(42);
    EXPECT_EQ(a.m_wAttachSprite, 42);
    EXPECT_EQ(a.m_wAttachDir, 0xffff);
    a.m_wAttachDir = 5;
    a.clearAttachSprite();
    EXPECT_EQ(a.m_wAttachSprite, 0xffff);
    EXPECT_EQ(a.m_wAttachDir, 5);  // only the object goes

    a.playSkillHit(kHealSkill);
    int hits = 0;
    for (uint16_t id : a.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) hits += e->effect == kHealSprite;
    EXPECT_EQ(hits, 1);
    a.playSkillHit(4095);  // undefined: nothing
    hits = 0;
    // Counts every live effect rather than just the hit sprite, so an undefined skill that
    // attached some other effect would show up too.
    for (uint16_t id : a.m_wEffectIds) hits += s_effectManager.entry(id) != nullptr;
    EXPECT_EQ(hits, 1);
}

}  // namespace
