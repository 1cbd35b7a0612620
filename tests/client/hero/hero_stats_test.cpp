// The hero's derived stats, the stacking rules of timed effects, status codes from a skill
// record, the per-second tick and recovery on the manual frame counter.
#include <gtest/gtest.h>

#include <cstring>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/companions.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/in_game_seconds.h"
#include "client/state/hero_tables.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "testkit/item_writers.h"
#include "testkit/world_writers.h"
#include "tests/client/hero/hero_skill_fixture.h"

namespace {

class HeroStats : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetSkillTable();
        s_joinResult = {};
        s_pPlayerActor = nullptr;
        s_frameCounter = 0;
        s_secondTick = 0;
        s_hero.resetSession(1);
        for (int i = 0; i < kBaseStatCount; ++i) s_hero.m_baseStats[i] = 20;
        s_hero.m_level = 1;
    }
    void TearDown() override {
        resetHero();
        resetSkillTable();
        s_joinResult = {};
    }
};

TEST_F(HeroStats, StackingRulesOnOneTable) {
    enum Rule { Replace, Cancel, Raise };
    struct Case {
        const char* what;
        Rule rule;
        int held, heldTime, a, b;
        int value, time;
    };
    const Case cases[] = {
        {"debuff on a buff: replaced", Replace, 10, 30, -3, 20, -3, 20},
        {"debuff on a buff: cancelled", Cancel, 10, 30, -3, 20, 0, 0},
        {"debuff on a buff: untouched", Raise, 10, 30, -3, 20, 10, 30},
        {"buff outweighs a debuff: cancelled, no buff", Replace, -5, 30, 10, 30, 0, 0},
        {"buff weaker than a debuff: nothing", Replace, -15, 30, 10, 30, -15, 30},
        {"same buff, shorter: the longer time stays", Replace, 10, 30, 10, 5, 10, 30},
        {"stronger buff replaces", Replace, 10, 30, 12, 5, 12, 5},
        {"weaker buff: nothing", Replace, 10, 30, 8, 50, 10, 30},
        {"stronger debuff replaces a debuff", Cancel, -3, 30, -5, 10, -5, 10},
        {"weaker debuff: nothing", Cancel, -5, 30, -3, 60, -5, 30},
        {"raise: buff over a weaker debuff cancels", Raise, -5, 30, 5, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t v = static_cast<int16_t>(c.held), t = static_cast<int16_t>(c.heldTime);
        uint16_t flags = 0;
        if (c.rule == Replace) applyReplaceRule(v, t, flags, 1, c.a, c.b, 0, 0);
        if (c.rule == Cancel) applyCancelRule(v, t, flags, 1, c.a, c.b, 0);
        if (c.rule == Raise) applyRaiseRule(v, t, flags, 1, c.a, c.b, 0);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(t, c.time);
    }
    // A second buff after the cancel applies.
    StatModifier& strength = s_hero.m_modStats[kGrowStrength];
    strength.timed = -5;
    strength.timeLeft = 30;
    strength.applyTimed(10, 30, 0);
    EXPECT_EQ(strength.timed, 0);
    strength.applyTimed(10, 30, 0);
    EXPECT_EQ(strength.timed, 10);
    // A locked positive value is not changed by a later buff.
    strength.applyTimed(15, 40, 1);
    strength.applyTimed(20, 40, 0);
    EXPECT_EQ(strength.timed, 15);
}

TEST_F(HeroStats, StatGetters) {
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(s_hero.getStrength(0, 0), 20);
    // Job 3 keeps Strength and Knowledge in each other's places.
    s_hero.m_job = 3;
    s_hero.m_baseStats[kStatStrength] = 10;
    s_hero.m_baseStats[kStatKnowledge] = 30;
    EXPECT_EQ(s_hero.getStrength(1, 0), 30);
    EXPECT_EQ(s_hero.getKnowledge(1, 0), 10);
    s_hero.m_job = 0;
    s_hero.recomputeStats(1, 0, 1);
    // Overrides: Strength at least 1, Luck may be 0.
    s_hero.m_modStats[kGrowStrength].override = 0;
    s_hero.m_modStats[kGrowLuck].override = 0;
    EXPECT_EQ(s_hero.getStrength(0, 0), 1);
    EXPECT_EQ(s_hero.getLuck(0, 0), 0);
    EXPECT_TRUE(s_hero.hasStatOverride(kStatStrength));
    s_hero.recomputeStats(1, 0, 1);
    // The stat swap: Strength reads Knowledge.
    s_hero.m_baseStats[kStatKnowledge] = 44;
    s_hero.recomputeStats(1, 0, 1);
    s_hero.setStatSwap(5);
    EXPECT_EQ(s_hero.getStrength(0, 0), 44);
    EXPECT_EQ(s_hero.getStrength(0, 1), 10);
    s_hero.m_statSwap = 0;
    // A full penalty makes every stat 1 unless it is suspended; upgrades add 10 a nibble.
    s_hero.m_statPenalty = 100;
    EXPECT_EQ(s_hero.getAgility(0, 0), 1);
    s_hero.m_noStatPenalty = 3;
    s_hero.m_statUpgrades = 0x2;  // nibble 0: Strength + 20
    EXPECT_EQ(s_hero.getStrength(0, 0), 30);
    // A transformation answers its level for every stat and the level, raw reads too.
    s_hero.setJoinU16(kTransformTimeAt, 10);
    s_hero.setJoinU16(kTransformLevelAt, 77);
    EXPECT_EQ(s_hero.getWisdom(1, 0), 77);
    EXPECT_EQ(s_hero.getLevel(0), 77);
}

TEST_F(HeroStats, MaximaLevelAndSkillPoints) {
    s_hero.m_hpPerHealth = 100;
    s_hero.m_hpPerLevel = 50;
    s_hero.m_level = 5;
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(s_hero.getMaxHP(), 20 * 100 + 5 * 50);
    // The server's HP option on side 0 adds 5 % per step.
    s_joinResult.levelWord = 2;
    EXPECT_EQ(s_hero.getMaxHP(), (20 * 100 + 5 * 50) * 110 / 100);
    s_hero.m_side = 1;
    EXPECT_EQ(s_hero.getMaxHP(), 2250);
    EXPECT_EQ(s_hero.getMaxMP(), (5 + 20) * 100);
    // Never below one point.
    s_hero.m_hpPerHealth = 0;
    s_hero.m_hpPerLevel = 0;
    EXPECT_EQ(s_hero.getMaxHP(), 100);
    // Level 5: 2 + 3 + 4 + 5 = 14, plus the bonus points, a bought counter and the share.
    EXPECT_EQ(s_hero.computeSkillPointTotal(), 14);
    s_hero.m_bonusSkillPoints = 3;
    s_hero.m_upgradeLevels = 0x10;
    s_hero.m_exp = 855;  // half of level 5's 1710: 855 x 6 / 1710 = 3
    EXPECT_EQ(s_hero.getExp(), 855u);
    EXPECT_EQ(s_hero.computeSkillPointTotal(), 14 + 3 + 100 + 3);
    // A level past the experience table gives no share and no crash.
    s_hero.m_level = 20000;
    EXPECT_EQ(s_hero.getNextLevelExp(), 0u);
    s_hero.computeSkillPointTotal();
    EXPECT_EQ(s_hero.getLevel(0), kMaxLevel);
    s_hero.m_level = 599;
    EXPECT_EQ(s_hero.getRebirthLevelEquivalent(), 0xffff);
    // Knowledge beyond the last step reads the last rate.
    EXPECT_FLOAT_EQ(knowledgeRateFor(250000), 0.0080f);
    EXPECT_FLOAT_EQ(knowledgeRateFor(101), 0.0051f);
}

TEST_F(HeroStats, FactionsAttackDefenceAndBoosts) {
    s_joinResult.client52 = 300;  // A
    s_joinResult.client56 = 100;  // B
    s_joinResult.client60 = 400;  // C; m = 200: 2m >= C gives 200
    EXPECT_EQ(s_hero.getFactionFactor(), 200);
    s_hero.m_alignment = 80;
    EXPECT_EQ(s_hero.getFactionAdjust(0), 40);
    EXPECT_EQ(s_hero.getFactionAdjust(2), 80 * 200 / 400);
    EXPECT_EQ(s_hero.getFactionValueA(), 400);
    EXPECT_EQ(s_hero.getFactionValueD(), -10);
    s_hero.m_alignment = -80;
    EXPECT_EQ(s_hero.getFactionAdjust(4), -80 * 200 / 1000);

    s_hero.m_baseAttackLow = 10;
    s_hero.m_baseAttackHigh = 20;
    s_hero.m_baseDefense = 5;
    s_hero.m_baseStats[kStatStrength] = 0;
    s_hero.recomputeStats(1, 0, 1);
    // Strength reads 1: t + t / 200.
    EXPECT_EQ(s_hero.getAttackDamage(nullptr, 1), 1000 + 1000 / 200);
    EXPECT_EQ(s_hero.getAttackDamage(nullptr, 0), 2000 + 2000 / 200);
    EXPECT_EQ(s_hero.getAttackValue(1), 1000);
    EXPECT_EQ(s_hero.getDefense(0), (20 + 100) * 500 / 100);
    s_hero.m_statusTimes3[2] = 4;  // the defence is halved
    EXPECT_EQ(s_hero.getDefense(1), (20 + 100) * 500 / 200);
    EXPECT_FALSE(s_hero.hasDefenseBuff());
    s_hero.m_defenseGroup.percentTimed = -10;
    EXPECT_TRUE(s_hero.hasDefenseDebuff());
    s_hero.m_modBoost[2].timed = 7;
    s_hero.m_modBoostPerLevel.permanent = 2;
    EXPECT_EQ(s_hero.getBoost230(5, 3), 7 + 3 * 2 + 5);
}

// A skill whose entries set status codes at level 1 (value base 1000 = 10 after /100),
// made by the fixture writer.
uint16_t putStatusSkill(uint16_t id, std::initializer_list<int16_t> codes, int16_t base = 1000, int32_t duration = 3000) {
    testkit::StatusSkillFields fields;
    fields.id = static_cast<int16_t>(id);
    for (int16_t code : codes) {
        testkit::StatusEntryFields e;
        e.code = code;
        e.base = base;
        e.duration = duration;
        fields.entries.push_back(e);
    }
    const testkit::Bytes image = testkit::writeStatusSkillImage(fields);
    std::memcpy(skillRecords()[id].b, image.data(), image.size());
    return id;
}

// While the hero rides, resistance 0 counts the first learned skill that lists status code
// 145; a slot that holds such a skill at level 0 has not learned it.
TEST_F(HeroStats, RidingRaisesResistanceZeroByTheLearnedRidingSkill) {
    s_hero.recomputeStats(1, 0, 1);
    cACTOR& me = s_actors[1];
    me.m_wRidePose = 0xffff;
    s_pPlayerActor = &me;
    s_hero.m_skills[0] = {putStatusSkill(40, {145}), 0};
    const int walking = s_hero.getResist(0);
    me.m_wRidePose = 1;
    EXPECT_EQ(s_hero.getResist(0), walking);
    s_hero.m_skills[3] = {putStatusSkill(41, {7, 145}), 4};
    EXPECT_EQ(s_hero.getResist(0), walking + 4 + 10);
    me.m_wRidePose = 0xffff;
    s_pPlayerActor = nullptr;
}

// A skill listing status entry 147 deals its low-form damage for both bounds; the spread
// of its damage words must not reach the upper one.
TEST_F(HeroStats, AStatus147SkillDealsItsLowFormForBothBounds) {
    s_hero.recomputeStats(1, 0, 1);
    const SkillRef skill{putStatusSkill(44, {147}), 2};
    uint8_t* b = skillRecords()[44].b;
    writeU16LE(b + 290, 0xffff);
    writeU16LE(b + 300, 500);    // damage base
    writeU16LE(b + 302, 0);      // per level
    writeU16LE(b + 306, 100);    // spread per level: low 300, high 700
    writeU16LE(b + 308, 10000);  // 100 %
    writeU16LE(b + 310, 0);
    writeU16LE(b + 312, 0);
    const int64_t strength = s_hero.getStrength(0, 0);
    const int expected = static_cast<int>(300 + 300 * strength / 200);
    EXPECT_EQ(s_hero.getAttackDamage(&skill, 1), expected);
    EXPECT_EQ(s_hero.getAttackDamage(&skill, 0), expected);
}

// While the skill tooltip describes a summon, its Strength word stands in at least 1; its
// Knowledge word stands in as it is; a summon the hero lacks stands in with 0 for both.
TEST_F(HeroStats, ASummonsStatWordsStandInWithStrengthAtLeastOne) {
    s_hero.recomputeStats(1, 0, 1);
    SummonSlot& summon = s_hero.m_summons[0];
    summon.setFlags(1);
    summon.setKindWord(2 | (1 << 3));  // kind 2, grade 1
    summon.setStrength(0);
    summon.setKnowledge(0);
    ASSERT_EQ(describeSummonStats(2, 2), 1);
    EXPECT_EQ(s_hero.getStrength(0, 0), 1);
    EXPECT_EQ(s_hero.getKnowledge(0, 0), 0);
    summon.setStrength(37);
    EXPECT_EQ(s_hero.getStrength(0, 0), 37);
    EXPECT_EQ(describeSummonStats(2, 3), 0) << "grade 1 is below what the skill asks";
    EXPECT_EQ(s_hero.getStrength(0, 0), 0);
    EXPECT_EQ(s_hero.getKnowledge(0, 0), 0);
    describeHeroStats();
    EXPECT_EQ(s_hero.getStrength(0, 0), 20);
}

// A pinned skill lends its defence only while the hero's MP covers its cost; the cost words
// are unsigned, so a cost past 32767 is a large one, never a negative one.
TEST_F(HeroStats, APinnedSkillDefendsOnlyWhenItsMpCostIsCovered) {
    SkillRecord& guard = herotest::defineSkill(60);
    writeU16LE(guard.b + 58, 1);      // used by pinning
    writeU16LE(guard.b + 314, 500);   // defence value
    writeU16LE(guard.b + 1298, 100);  // it counts
    s_hero.m_skills[3] = {60, 1};
    s_hero.m_userData.m_wPinnedSkills[s_hero.form()][0] = 3;
    s_hero.m_mp = 1000;
    const struct {
        uint16_t cost;
        int defends;
    } cases[] = {{1000, 1}, {1001, 0}, {40000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        writeU16LE(guard.b + 72, c.cost);
        EXPECT_EQ(s_hero.hasDefenseBuff(), c.defends);
    }
}

TEST_F(HeroStats, StatusCodesFromASkillRecord) {
    s_hero.m_actorIndex = 5;
    s_hero.recomputeStats(1, 0, 1);
    const SkillRef buff{putStatusSkill(40, {59, 49, 67, 28, 146, 180}), 1};
    s_hero.applySkillStatusEffects(5, buff, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 10);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 30);
    EXPECT_EQ(s_hero.getStrength(0, 0), 30);
    EXPECT_EQ(s_hero.m_modResist[0].timed, 10);
    EXPECT_EQ(s_hero.m_hpGroup.flatTimed, 1000);  // code 67 is not divided
    EXPECT_EQ(s_hero.m_attackGroup.percentTimed, 10);
    EXPECT_EQ(s_hero.m_modSkillLevel.timed, 10);
    EXPECT_EQ(s_hero.m_trapLevel.value, 10);

    // A debuff: Strength replaced, the HP flat part only cancelled, attack percent untouched.
    const SkillRef debuff{putStatusSkill(41, {59, 67, 28}, -300), 1};
    s_hero.applySkillStatusEffects(5, debuff, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, -3);
    EXPECT_EQ(s_hero.m_hpGroup.flatTimed, 0);
    EXPECT_EQ(s_hero.m_attackGroup.percentTimed, 10);

    // An entry for enemies only (condition 2) does not reach the hero from its own actor's
    // side; an entry without bit 6 never does.
    const SkillRef foreign{putStatusSkill(42, {65}), 1};
    writeU16LE(skillRecords()[42].b + kSkillStatusOffset + kStatusEntryConditionAt, 0x42);
    s_hero.applySkillStatusEffects(5, foreign, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowLuck].timed, 0);

    // Code 128 with a sum of 0 never divides by it.
    const SkillRef zero{putStatusSkill(43, {128}), 1};
    s_hero.applySkillStatusEffects(5, zero, 0);
    EXPECT_EQ(s_hero.m_timedValue, 0);
    EXPECT_EQ(s_hero.m_timedValueTime, 0);

    // The cleanses.
    s_hero.m_statusTimes[0] = 40;
    s_hero.cleansePercent(25);
    EXPECT_EQ(s_hero.m_statusTimes[0], 30);
    s_hero.clearNegativeStats();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 0);
    s_hero.m_statSwap = 9;
    s_hero.clearNegativeStates();
    EXPECT_EQ(s_hero.m_statSwap, 0);
    s_hero.setJoinU16(kTransformTimeAt, 9);
    s_hero.clearStatusEffects();
    EXPECT_EQ(s_hero.m_modResist[0].timed, 0);
    EXPECT_EQ(s_hero.m_attackGroup.percentTimed, 0);
    EXPECT_EQ(s_hero.m_trapLevel.value, 0);
    EXPECT_EQ(s_hero.transformTime(), 0);
    EXPECT_EQ(s_hero.joinU16(kTransformSkillIdAt), 0xffff);
}

TEST_F(HeroStats, TickOrderStopsTheStatChainAtTheFirstExpiry) {
    s_hero.recomputeStats(1, 0, 1);
    s_hero.m_modLevel.timed = 2;
    s_hero.m_modLevel.timeLeft = 1;
    s_hero.m_modStats[kGrowStrength].timed = 5;
    s_hero.m_modStats[kGrowStrength].timeLeft = 1;
    s_hero.m_timers[0] = 1;
    // Both combat counters count down.
    s_hero.m_hitCounter = 3;
    s_hero.m_hitCounter2 = 2;
    s_hero.tickSecond();
    EXPECT_EQ(s_hero.m_hitCounter, 2);
    EXPECT_EQ(s_hero.m_hitCounter2, 1);
    EXPECT_EQ(s_hero.m_modLevel.timed, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 1);  // waits a second
    EXPECT_EQ(s_hero.m_timers[0], 0);
    s_hero.tickSecond();
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 0);
    EXPECT_EQ(s_hero.m_timers[0], 0xffff);  // from 0 the timer turns off
    // The attack group's percent waits while its flat part expires.
    s_hero.m_attackGroup.flatTimed = 4;
    s_hero.m_attackGroup.flatTime = 1;
    s_hero.m_attackGroup.percentTimed = 4;
    s_hero.m_attackGroup.percentTime = 1;
    s_hero.tickModifiers();
    EXPECT_EQ(s_hero.m_attackGroup.flatTimed, 0);
    EXPECT_EQ(s_hero.m_attackGroup.percentTime, 1);
}

TEST_F(HeroStats, RecoveryEveryFourthFrameAndTheRunDrain) {
    cACTOR& actor = s_actors[5];
    actor = cACTOR();
    s_pPlayerActor = &actor;
    s_hero.m_hpPerHealth = 1000;
    s_hero.recomputeStats(1, 0, 1);
    const int maxHp = s_hero.getMaxHP();
    s_hero.m_hp = 100;
    s_hero.m_pendingHeal = 100000;
    s_hero.setHealCut(5, 50);
    s_frameCounter = 1;
    s_hero.update();
    EXPECT_EQ(s_hero.m_hp, 100);  // not a fourth frame
    s_frameCounter = 4;
    s_hero.update();
    // g = (20 + 50) x 100 x 20 / 1600 = 87, cut by half.
    EXPECT_EQ(s_hero.m_pendingHeal, 100000 - 87);
    EXPECT_EQ(s_hero.m_hp, 100 + 87 - 87 * 50 / 100);
    EXPECT_EQ(actor.m_iHP, s_hero.m_hp);
    s_hero.m_hp = maxHp - 1;
    s_hero.update();
    EXPECT_EQ(s_hero.m_hp, maxHp);  // never above the maximum

    // Charisma 100 in run mode while walking: 100 x (45 + 500) / 1600 = 34 per step.
    s_hero.m_pendingHeal = 0;
    s_hero.m_baseStats[kStatCharisma] = 100;
    s_hero.recomputeStats(1, 0, 1);
    s_hero.m_userData.m_wOptionFlags = 1;
    s_hero.m_moveFlag = 1;
    s_hero.m_mp = 1000;
    s_hero.m_mpDrainFloor = 9;
    s_frameCounter = 8;
    s_hero.update();
    EXPECT_EQ(s_hero.m_mp, 1000 - 34);
    s_hero.m_mp = 910;
    s_frameCounter = 12;
    s_hero.update();
    EXPECT_EQ(s_hero.m_mp, 900);  // never below the floor
    // addMP with the gain byte at 50 adds half again.
    s_hero.m_optionBytes[7] = 50;
    s_hero.m_mp = 0;
    s_hero.addMP(100);
    EXPECT_EQ(s_hero.m_mp, 150);
    s_pPlayerActor = nullptr;
}

// A carried flag-27 item spares the run's MP drain (count bit 4) or lets the hero recover as
// at rest (count bit 2), each only while the hero's actor runs; put away, it takes its bit along.
TEST_F(HeroStats, CarriedRunItemsActWhileTheActorRuns) {
    cACTOR& actor = s_actors[5];
    actor = cACTOR();
    s_pPlayerActor = &actor;
    constexpr uint16_t kBoots = 600;
    itemTemplateTable()[kBoots] = testkit::itemTemplate({.id = kBoots, .name = "Boots", .flags = (1u << 20) | (1u << 27)});
    s_hero.m_bagSize = 30;
    s_hero.m_hpPerHealth = 1000;
    s_hero.m_moveFlag = 1;
    struct Case {
        const char* what;
        int count;  // -1: nothing carried
        uint16_t speedWord;
        bool drained, rested;
    };
    const Case cases[] = {
        {"nothing carried, running", -1, 1, true, false},
        {"drain item, running", 4, 1, false, false},
        {"rest item, running", 2, 1, true, true},
        {"both, running", 6, 1, false, true},
        {"both, walking", 6, 0, false, false},
        {"put away, running", -1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.count < 0) s_hero.getItem(0, 0, 1)->clear();
        else *s_hero.getItem(0, 0, 1) = testkit::makeItem(testkit::itemOf(kBoots, static_cast<uint8_t>(c.count)));
        s_hero.recomputeStats(1, 0, 1);
        s_hero.applySpeedWord(c.speedWord);
        s_hero.m_hp = 100;
        s_hero.m_mp = 1000;
        s_frameCounter += 4 - (s_frameCounter & 3);
        s_hero.update();
        EXPECT_EQ(s_hero.m_mp < 1000, c.drained);
        EXPECT_EQ(s_hero.m_hp > 100, c.rested);
    }
    resetItemTables();
    s_pPlayerActor = nullptr;
}

// The box of what is near the hero spans 600 x 400 map pixels at full scale and twice that at
// half scale, and is pushed back inside the map at its edges.
TEST_F(HeroStats, TheNearbyBoxFollowsTheViewScaleAndStaysOnTheMap) {
    cACTOR& actor = s_actors[5];
    actor = cACTOR();
    s_pPlayerActor = &actor;
    s_field.pixelWidth = 4000;
    s_field.pixelHeight = 3000;
    struct Case {
        int scale, x, y;
        int box[4];
    } cases[] = {
        {100, 2000, 1500, {1400, 1100, 2600, 1900}},
        {50, 2000, 1500, {800, 700, 3200, 2300}},
        {100, 100, 2900, {0, 2200, 1200, 3000}},
        {50, 3900, 100, {1600, 0, 4000, 1600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        s_imageScale = c.scale;
        actor.m_iX = c.x;
        actor.m_iY = c.y;
        s_hero.update();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s_hero.m_nearbyBox[i], c.box[i]) << i;
    }
    resetViewGlobals();
    resetField();
    s_pPlayerActor = nullptr;
}

// A belt refill under way while the hero walks shows text 200 once; the second's tick counts the
// seconds in the field and steps the scene's field markers once more.
TEST_F(HeroStats, TheUpdateShowsTheRefillNoticeOnceAndTheSecondStepsTheScene) {
    cACTOR& actor = s_actors[5];
    actor = cACTOR();
    s_pPlayerActor = &actor;
    static int steps;
    steps = 0;
    s_netServices.stepFieldMarkers = [] { ++steps; };
    s_netServices.messageText = [](int n) -> const char* { return n == 200 ? "refill stopped" : nullptr; };
    resetCenterNotice();
    resetInGameSeconds();
    s_hero.m_moveFlag = 1;
    s_hero.m_pendingFlags |= 0x10;
    s_frameCounter = 1;
    s_hero.update();
    EXPECT_STREQ(s_centerNotice.text, "refill stopped");
    EXPECT_EQ(s_hero.m_pendingFlags & 0x10, 0u);
    resetCenterNotice();
    s_hero.update();
    EXPECT_STREQ(s_centerNotice.text, "") << "once only";
    EXPECT_EQ(steps, 0);
    s_secondTick = 1;
    s_hero.update();
    s_secondTick = 0;
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(s_inGameSeconds, 1u);
    resetNetServices();
    resetCenterNotice();
    s_pPlayerActor = nullptr;
}

TEST_F(HeroStats, CharacterDataFieldsAtTheirOffsets) {
    testkit::Frame f = testkit::makeCharacterData(testkit::HeroData{});
    uint8_t* d = f.data();
    struct Field {
        int at, width;
        uint32_t value;
    };
    const Field fields[] = {{2318, 1, 0x11}, {2348, 1, 0x22}, {2398, 1, 0x33}, {3280, 2, 120}, {3298, 2, 121},
                            {3736, 2, 7},    {3738, 2, 60},   {3748, 2, 0xffff}, {3750, 2, 3}, {3752, 2, 9},
                            {3764, 2, 0x321}, {3766, 2, 0x54}, {3768, 4, 0x2654321}, {3772, 2, 71}, {3776, 2, 73},
                            {3778, 1, 0x7e}};
    for (const Field& x : fields) {
        if (x.width == 1) d[x.at] = static_cast<uint8_t>(x.value);
        if (x.width == 2) writeU16LE(d + x.at, static_cast<uint16_t>(x.value));
        if (x.width == 4) writeU32LE(d + x.at, x.value);
    }
    ASSERT_EQ(s_hero.applyCharacterData(f.data()), 1);
    EXPECT_EQ(s_hero.m_questDone[20], 0x11);
    EXPECT_EQ(s_hero.m_questDone2[0], 0x22);
    EXPECT_EQ(s_hero.m_questDone3[0], 0x33);
    EXPECT_EQ(s_hero.m_useCooldowns[0], 120);
    EXPECT_EQ(s_hero.m_useCooldowns[9], 121);
    EXPECT_EQ(s_hero.m_carriedValue, 7);
    EXPECT_EQ(s_hero.m_timers[0], 60);
    EXPECT_EQ(s_hero.m_timers[5], 0xffff);
    EXPECT_EQ(s_hero.m_chapterProgress[0], 3);
    EXPECT_EQ(s_hero.m_chapterProgress[1], 9);
    EXPECT_EQ(s_hero.m_upgradeLevels, 0x321);
    EXPECT_EQ(s_hero.m_upgradesSpent, 0x54u);
    EXPECT_EQ(s_hero.m_statUpgrades, 0x2654321u);
    EXPECT_EQ(s_hero.rebirthCount(), 2);
    EXPECT_EQ(s_hero.m_carriedValues[0], 71);
    EXPECT_EQ(s_hero.m_carriedValues[2], 73);
    EXPECT_EQ(s_hero.m_carriedByte, 0x7e);
}

TEST_F(HeroStats, LevelRecordsAndStackReduction) {
    FighterData table{};
    EXPECT_EQ(findLevelRecord(table, 5), nullptr);
    table.count = 2;
    table.records[0] = {1, 10, 1, 2, 3, 4};
    table.records[1] = {11, 20, 5, 6, 7, 8};
    EXPECT_EQ(findLevelRecord(table, 12)->valueA, 5);
    EXPECT_EQ(findLevelRecord(table, 99)->valueA, 5);  // none holds it: the last
    table.count = 5000;                                 // a count past the table reads 100
    EXPECT_NE(findLevelRecord(table, 99), nullptr);

    ItemInstance item;
    item.clear();
    writeU16LE(item.b + 4, 0xfff0);  // a template that does not exist: a plain stack
    item.b[6] = 3;
    ItemInstance copy = item;
    EXPECT_EQ(copy.reduceCount(5, 0), 0);
    EXPECT_EQ(copy.templateIndex(), 0xffff);
    copy = item;
    EXPECT_EQ(copy.reduceCount(3, 1), 1);
    EXPECT_EQ(copy.count(), 0);
    EXPECT_EQ(copy.templateIndex(), 0xfff0);
}

}  // namespace
