// What one hit shows and does: the numbers, words and bars of a table of hit flags, the
// shield and the floor of 1 hit point, the saturated total, the split of a multi-hit skill's
// totals on a seeded generator, the dodge's sidestep, delayed hits on a controlled frame
// counter, the overlay states, and the target and visibility rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/job_table.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

// The two actor numbers serve both as indexes into s_actors and as the ids the hits refer to.
constexpr uint16_t kSkill = 300;
constexpr uint16_t kDodgeSkill = 301;
constexpr uint16_t kTarget = 5;
constexpr uint16_t kAttacker = 6;

// Builds a skill that the tests can change one field at a time. Its type decides whether a hit
// that names it makes the target dodge: only kDodgeSkill is given type 78.
void defineSkill(uint16_t id, uint16_t type) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    writeU16LE(r.b + 60, 1);       // numbers shown
    writeU16LE(r.b + 1584, 5);     // hit sprite (no picture loaded: it ends at once)
    writeU16LE(r.b + 1586, 1);     // at the feet
    writeU16LE(r.b + 1608, 0xffff);
    writeU16LE(r.b + 1638, 64);    // dodge distance
    // Six signed level limits in a row, all at the highest value, so that level refuses nobody
    // until a test lowers one.
    for (int k = 0; k < 6; ++k) writeI16LE(r.b + 266 + 2 * k, 0x7fff);
    writeU32LE(r.b + 64, 0x1);     // the other side
    writeU32LE(r.b + 208, 0x200);  // hurts units that are not the player's own
}

class ActorHits : public ::testing::Test {
protected:
    // Both actors stand on side 1 and the hero on side 0, so hits on the target are hits on the
    // other side. Table tests call this again for each row, which is why it begins with a full
    // reset.
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 200);
        defineSkill(kSkill, 0);
        defineSkill(kDodgeSkill, 78);
        for (uint16_t id : {kTarget, kAttacker}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 10000;
            a.m_wSide = 1;
            a.setPosition(1000, 1000);
        }
        s_hero.m_side = 0;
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
        s_effectManager.reset();
        s_frameCounter = 0;
    }
    static cACTOR& target() { return s_actors[kTarget]; }
    static cACTOR& attacker() { return s_actors[kAttacker]; }
    // The numbers and words now attached to the target.
    static std::vector<const EffectPoolEntry*> numbers() {
        // These pointers lead into the effect pool, so they are good only until the effects
        // change. Words count as well: they have a number kind but an empty text.
        std::vector<const EffectPoolEntry*> out;
        for (uint16_t id : target().m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id); e && e->numberKind != kNoEffect) out.push_back(e);
        return out;
    }
};

// The amounts are hundredths of the shown number, and an amount too small to show still appears as
// 1. Each row checks the text, the number kind and the HP left from 10000.
TEST_F(ActorHits, TheFlagsChooseNumbersWordsAndBars) {
    struct Case {
        uint32_t flags;
        int64_t a, b;
        const char* text;  // null: no number or word
        int kind;
        int32_t hp;
    };
    // Both values of a hit are taken: 1000 and 500 show 10+5 and leave 8500. A negative amount
    // heals, even past the maximum, to 10300. Flag 0x4 adds 3333, a third of the 10000 HP, so 300
    // becomes 3633 and shows 36. Flags 0x40000 and 0x20001 show nothing and take nothing, while
    // 0x80001 shows the number but spares the HP.
    const Case cases[] = {
        {0x1, 150, 0, "1", 0, 9850},           {0x1, 200, 0, "2", 0, 9800},
        {0x1, 0, 0, "", 0, 10000},             {0x1, -300, 0, "1", 0, 10000 + 300},
        {0x1, 1000, 500, "10+5", 0, 8500},     {0x3, 2500, 0, "25", 10, 7500},
        {0x0, 900, 0, "", 40, 10000},          {0x9, 400, 0, "", 42, 9600},
        {0x2001, 400, 0, "", 42, 9600},        {0x40001, 400, 0, nullptr, 0, 10000},
        {0x20001, 400, 0, nullptr, 0, 10000},  {0x80001, 400, 0, "4", 0, 10000},
        {0x5, 300, 0, "36", 10, 10000 - 300 - 3333},
    };
    for (const Case& c : cases) {
        // Each row needs full HP and no leftover numbers.
        SetUp();
        const int64_t applied =
            target().applyHit(&attacker(), SkillRef{kSkill, 1}, HitEntry{c.a, c.b, c.flags, 0}, 0, 0, 1);
        const auto shown = numbers();
        if (c.text) {
            ASSERT_EQ(shown.size(), 1u) << std::hex << c.flags;
            EXPECT_STREQ(shown[0]->text, c.text) << std::hex << c.flags;
            EXPECT_EQ(shown[0]->numberKind, c.kind) << std::hex << c.flags;
        } else {
            EXPECT_TRUE(shown.empty()) << std::hex << c.flags;
        }
        EXPECT_EQ(target().m_iHP, c.hp) << std::hex << c.flags;
        // With 0x40000 the HP is untouched, yet the whole amount is still returned, so a caller
        // can't read the return value as HP lost.
        if (c.flags & 0x40000) { EXPECT_EQ(applied, c.a + c.b); }
    }
}

TEST_F(ActorHits, AFightOfTheHerosOwnStartsBothCombatCounters) {
    // The last row has neither a player actor nor an attacker. Both pointers are null and so
    // equal, and that must not count as the hero striking.
    const struct {
        const char* what;
        bool heroAttacks;
        bool withAttacker;
        int showNumber;
        uint16_t counters;
    } rows[] = {
        {"the hero's actor strikes", true, true, 0, 10},
        {"a shown number is no fight", true, true, 1, 0},
        {"another actor strikes", false, true, 0, 0},
        {"no attacker", false, false, 0, 0},
    };
    for (const auto& r : rows) {
        // The counters are cleared by hand because the rows share one SetUp.
        s_hero.m_hitCounter = s_hero.m_hitCounter2 = 0;
        s_pPlayerActor = r.heroAttacks ? &attacker() : nullptr;
        target().applyHit(r.withAttacker ? &attacker() : nullptr, SkillRef{kSkill, 1}, HitEntry{100, 0, 0x1, 0}, 0, 0,
                          r.showNumber);
        EXPECT_EQ(s_hero.m_hitCounter, r.counters) << r.what;
        EXPECT_EQ(s_hero.m_hitCounter2, r.counters) << r.what;
    }
    // The pointer is global and leads to an actor of this test, so it is cleared before leaving.
    s_pPlayerActor = nullptr;
}

TEST_F(ActorHits, APlainHitAnswersOnlyTheFirstFlashRequest) {
    // Grade 1 with all three requests: the plain hit takes the first, a full hit the rest.
    target().m_dwFlags = 0x2000 | 0x1000 | 0x800 | 1u << 8;
    // Mask 0x3800 covers the three requests. The plain hit clears 0x2000, leaving 0x1800, and the
    // full hit then clears both others.
    attacker().applyPlainHit(target(), SkillRef{kSkill, 1}, 100);
    EXPECT_EQ(target().m_dwFlags & 0x3800, 0x1800u);
    applyPendingHit(&attacker(), target(), SkillRef{kSkill, 1}, HitEntry{100, 0, 0x1, 0}, 0, 0, 0);
    EXPECT_EQ(target().m_dwFlags & 0x3800, 0u);
}

TEST_F(ActorHits, TheRevivalAuraKeepsItsSlotUntilItsEffectEnds) {
    cACTOR& a = target();
    a.resetActor();
    EXPECT_EQ(a.m_wAuraEffect, 0xffff);  // none yet
    a.spawnEffect(1, 5, 0, 100, 100);  // slot 0 is taken first
    uint8_t* auraWord = s_effectSpriteTable.m_header + 188;
    // This fixture's reset doesn't touch the sprite header, so the word is saved here and put back
    // by the test itself.
    const uint16_t savedAura = readU16LE(auraWord);
    writeU16LE(auraWord, 7);  // the aura's effect
    a.startRevivalAura();
    // The word can be restored at once: the effect has already been started from it.
    writeU16LE(auraWord, savedAura);
    ASSERT_NE(a.m_wEffectIds[1], 0xffff);
    EXPECT_EQ(a.m_wAuraEffect, 1);
    // The aura's effect ends: at the next tick its slot is let go.
    s_effectManager.remove(a.m_wEffectIds[1]);
    // Removing the effect from the manager doesn't change the actor. Its slot keeps the stale id
    // until this tick finds the entry gone and lets go of both the slot and the aura index.
    a.updateTimedEffects();
    EXPECT_EQ(a.m_wEffectIds[1], 0xffff);
    EXPECT_EQ(a.m_wAuraEffect, 0xffff);
}

// The shield pays first and only the rest reaches the HP: 300 against a shield of 500 leaves 200
// and full HP.
TEST_F(ActorHits, TheShieldAbsorbsFirstAndAShownHitNeverKills) {
    target().m_iShield = 500;
    target().takeDamage(300, 0, nullptr);
    EXPECT_EQ(target().m_iShield, 200);
    EXPECT_EQ(target().m_iHP, 10000);
    // The shield takes 200 of the 10300, and the remaining 10100 is more than the 10000 HP, so the
    // floor of 1 applies.
    target().takeDamage(10300, 0, nullptr);
    EXPECT_EQ(target().m_iShield, 0);
    EXPECT_EQ(target().m_iHP, 1);

    // The owner rule spares a unit that is not the player's own, unless the skill has bit 9.
    target().m_iHP = 5000;
    writeU32LE(skillRecords()[kSkill].b + 208, 0);
    SkillRef skill{kSkill, 1};
    target().takeDamage(100, 1, &skill);
    EXPECT_EQ(target().m_iHP, 5000);
    writeU32LE(skillRecords()[kSkill].b + 208, 0x200);
    target().takeDamage(100, 1, &skill);
    EXPECT_EQ(target().m_iHP, 4900);
    // In the operator's view a hit takes no HP, even one that would otherwise count.
    s_operatorView = 1;
    target().takeDamage(100, 0, nullptr);
    EXPECT_EQ(target().m_iHP, 4900);
}

TEST_F(ActorHits, AnOwnSideCharacterTakesHitsOnlyWhileTheJoinSaysTheSideSharesThem) {
    // The hero's side and bit 0 of the map's flag word come with the join result (0x1121);
    // the map file's own bit 0 (part of its mode) has no say.
    registerPacketHandlers();
    installWorldNetServices();
    writeU32LE(skillRecords()[kSkill].b + 208, 0);  // no bit 9: spares what is not the hero's
    // The join's flag word carries the hero's side from bit 7 up, next to the sharing flag in bit
    // 0.
    constexpr uint32_t kSide2 = 2u << 7;
    // Only the first row takes the 500: there the side matches the target's side 2 and bit 0 is
    // set. The second row has the bit only in the map file's flags, and the last has it for side
    // 3.
    struct Case {
        uint32_t joinFlags, fileFlags;
        int32_t hp;
    } cases[] = {
        {kSide2 | 1u, 0, 9500},
        {kSide2, 1u, 10000},
        {kSide2, 0, 10000},
        {(3u << 7) | 1u, 0, 10000},  // another side than the hero's
    };
    for (const Case& c : cases) {
        s_field.mapFlags = c.fileFlags;
        testkit::Join join;
        join.actorIndex = 9;
        join.flags = c.joinFlags;
        join.mapNumber = 10;
        join.mapCondition = 1;
        nettest::deliverFrame(testkit::makeJoinResult(join));
        cACTOR& t = target();
        // The target is filled in after the join frame, so nothing the join does to the actors can
        // undo these values.
        t.m_wKind = 0;
        t.m_wSide = 2;
        t.m_iHP = 10000;
        t.applyHit(&attacker(), SkillRef{kSkill, 1}, HitEntry{500, 0, 0x1, 0}, 0, 0, 1);
        EXPECT_EQ(t.m_iHP, c.hp) << std::hex << c.joinFlags << " " << c.fileFlags;
    }
    // The shared TearDown knows nothing of the network services, so the test that installed them
    // removes them.
    resetNetServices();
}

TEST_F(ActorHits, AHugeTotalIsHeldAtThirtyTwoBitsAndNeverHeals) {
    // The low 32 bits of this total are 0x80000000, a large negative amount.
    target().applyHit(&attacker(), SkillRef{kSkill, 1}, HitEntry{0x180000000LL, 0, 0x1, 0}, 0, 0, 1);
    // The total is held at 2147483647 before it is subtracted, which brings the HP to its floor.
    // Cutting it to 32 bits would have turned the hit into a heal.
    EXPECT_EQ(target().m_iHP, 1);
}

TEST_F(ActorHits, ADodgeStepsAsideOrStaysWhenBothSidesAreBlocked) {
    attacker().setPosition(1000, 1200);  // below the target: the step goes sideways
    // With flag 0x8000 the two values are no damage: they name a skill and its level. That is why
    // the HP stays at 10000 below.
    const HitEntry direct{kDodgeSkill, 1, 0x8001, 0};
    target().applyHit(&attacker(), SkillRef{kSkill, 1}, direct, 0, 0, 1);
    EXPECT_NE(target().m_iX, 1000);
    EXPECT_EQ(target().m_iHP, 10000);
    EXPECT_EQ(target().m_bAfterimageMode, 1);
    // The first afterimage marks the place the actor left, so it must be recorded before the step
    // moves it.
    EXPECT_EQ(target().m_afterimages[0].point.x, 1000);

    // A reference sent in hundredths is found after the division.
    target().setPosition(1000, 1000);
    target().m_bAfterimageMode = 0;
    // Sent as 30100 and 100, the reference becomes skill 301, level 1, once divided by 100.
    target().applyHit(&attacker(), SkillRef{kSkill, 1}, HitEntry{kDodgeSkill * 100, 100, 0x8001, 0}, 0, 0, 1);
    EXPECT_NE(target().m_iX, 1000);

    // Not a dodge skill: nothing moves.
    target().setPosition(1000, 1000);
    target().applyHit(&attacker(), SkillRef{kSkill, 1}, HitEntry{kSkill, 1, 0x8001, 0}, 0, 0, 1);
    EXPECT_EQ(target().m_iX, 1000);

    // Every cell blocked: the dodge stays.
    std::memset(s_field.blockLayer, 1, sizeof s_field.blockLayer);
    // The target still stands at 1000, 1000 from the check before, so either coordinate changing
    // would show a step into a blocked cell.
    target().applyHit(&attacker(), SkillRef{kSkill, 1}, direct, 0, 0, 1);
    EXPECT_EQ(target().m_iX, 1000);
    EXPECT_EQ(target().m_iY, 1000);
}

TEST_F(ActorHits, TwentyOneEffectsReplaceTheOneWithTheSmallestOrderValue) {
    // Fills every effect slot of the target, so that the next popup has to push one out.
    for (int i = 0; i < kActorEffectCount; ++i) target().showPopupSprite(kWordMiss, 1);
    const uint16_t oldest = target().m_wEffectIds[7];
    // Updates this one entry alone, which gives it the smallest order value. Slot 7 is neither
    // first nor last, so a choice made by position would fail.
    for (int t = 0; t < 5; ++t) s_effectManager.update(oldest);
    target().showPopupSprite(kWordBlock, 1);
    EXPECT_EQ(s_effectManager.entry(target().m_wEffectIds[7])->numberKind, kWordBlock);
    // The count stays the same, so the replaced effect was really released and not just dropped
    // from the actor's list.
    EXPECT_EQ(s_effectManager.liveCount(), kActorEffectCount);
    target().releaseSlot();
    EXPECT_EQ(s_effectManager.liveCount(), 0);
}

// Hits of a series come four frames apart for each unit of the fourth argument: 2 gives frames
// 100, 108 and 116.
TEST_F(ActorHits, DelayedHitsComeAtTheirFramesFromTheLastFreeSlot) {
    const HitEntry e[3] = {{100, 0, 1, 0}, {200, 0, 1, 0}, {300, 0, 1, 0}};
    s_frameCounter = 100;
    target().addDelayedHits(kSkill, 3, kAttacker, 2, e);
    EXPECT_EQ(target().m_iHP, 9900);  // the first at once
    // The count holds the length of the series, not the hits still to come: it is 3 although the
    // first has landed. Only after the last does it become 0, which marks the slot free.
    EXPECT_EQ(target().m_delayedHits[kDelayedHitCount - 1].count, 3);
    // One frame before the second hit is due nothing may land.
    s_frameCounter = 107;
    target().applyDueDelayedHits();
    EXPECT_EQ(target().m_iHP, 9900);
    s_frameCounter = 108;
    target().applyDueDelayedHits();
    EXPECT_EQ(target().m_iHP, 9700);
    s_frameCounter = 116;
    target().applyDueDelayedHits();
    EXPECT_EQ(target().m_iHP, 9400);
    EXPECT_EQ(target().m_delayedHits[kDelayedHitCount - 1].count, 0);

    // Cleared, the hits still waiting never come.
    s_frameCounter = 200;
    target().addDelayedHits(kSkill, 3, kAttacker, 2, e);
    // Only the first hit of the new series lands, at once: 9400 - 100.
    EXPECT_EQ(target().m_iHP, 9300);
    target().clearDelayedHits();
    s_frameCounter = 300;
    target().applyDueDelayedHits();
    EXPECT_EQ(target().m_iHP, 9300);
}

// Several series run together, each in its own slot, and a shorter one ends before an older one.
// Every hit is worth 100, so the HP shows how many have landed.
TEST_F(ActorHits, DelayedSeriesInSeveralSlotsComeWhicheverEmptiesFirst) {
    const HitEntry e[3] = {{100, 0, 1, 0}, {100, 0, 1, 0}, {100, 0, 1, 0}};
    s_frameCounter = 100;
    target().addDelayedHits(kSkill, 3, kAttacker, 4, e);  // the last slot: at 100, 116 and 132
    target().addDelayedHits(kSkill, 2, kAttacker, 1, e);  // the one before: at 100 and 104
    target().addDelayedHits(kSkill, 3, kAttacker, 2, e);  // at 100, 108 and 116
    EXPECT_EQ(target().m_iHP, 9700);
    // The global frame counter is itself the loop variable, so each pass is one frame.
    for (s_frameCounter = 101; s_frameCounter <= 140; ++s_frameCounter) {
        // The slot emptied at 104 takes the next series: at 110 and 114.
        if (s_frameCounter == 110) {
            // The last slot is busy until frame 132, so the search from the end finds the one
            // before it, free since 104.
            target().addDelayedHits(kSkill, 2, kAttacker, 1, e);
            EXPECT_EQ(target().m_delayedHits[kDelayedHitCount - 2].count, 2);
        }
        target().applyDueDelayedHits();
        if (s_frameCounter == 116) {
            // Six hits have landed since 9700: one of the first series, one of the second, two of
            // the third and both of the added one.
            EXPECT_EQ(target().m_iHP, 9100);
        }
    }
    // The hit at 132 was the last one, making ten in all.
    EXPECT_EQ(target().m_iHP, 9000);
    for (const DelayedHit& d : target().m_delayedHits) EXPECT_EQ(d.count, 0);
}

// ---- The split of a multi-hit skill ----

TEST_F(ActorHits, TheSplitSpreadsUnitsAndDoublesACritical) {
    // A fixed seed makes the spread and the place of the critical hit the same on every run.
    plat::crtSrand(11);
    HitEntry out[4];
    // Three plain hits count one unit each and the critical two, so 1000 splits into 5 units of
    // 200. The bounds allow 5% either way: 190 to 210 for a plain hit and twice that for the
    // critical.
    ASSERT_EQ(setContinuousAttackDamage(target(), 1000, 0, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, out, 0), 1);
    int criticals = 0;
    for (const HitEntry& h : out) {
        if (h.flags & kHitCritical) {
            ++criticals;
            EXPECT_GE(h.damage, 380);
            EXPECT_LE(h.damage, 420);
        } else {
            EXPECT_GE(h.damage, 190);
            EXPECT_LE(h.damage, 210);
        }
        EXPECT_EQ(h.flags & kHitLanded, kHitLanded);
        EXPECT_EQ(h.second, 0);
    }
    EXPECT_EQ(criticals, 1);
}

TEST_F(ActorHits, AboveTheCapTheExtraJoinsTheMultipliedHits) {
    struct Case {
        int64_t total;
        int64_t critical, heavy;
    };
    // One critical and one heavy hit: 6 units.
    const Case cases[] = {{6 * 3000000LL, 2 * (2000000 + 166666), 4 * (2000000 + 166666)},
                          {6 * 4000000LL, 2 * 2000000, 4 * 2000000}};
    for (const Case& c : cases) {
        HitEntry out[2];
        // No seed is set, so the expected damage must not depend on the generator. The hits are
        // told apart by their flags below, because their order may vary.
        ASSERT_EQ(setContinuousAttackDamage(target(), c.total, 0, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, out, 0), 1);
        for (const HitEntry& h : out) {
            if (h.flags & kHitCritical) { EXPECT_EQ(h.damage, c.critical); }
            if (h.flags & kHitHeavy) { EXPECT_EQ(h.damage, c.heavy); }
        }
    }
}

TEST_F(ActorHits, TheMarkGoesOnEveryDamagingHitAndMissesStayEmpty) {
    plat::crtSrand(3);
    // With no output array the split goes into the target's own hit record. Six hits are asked
    // for, two of them misses, with 800 as the second total.
    ASSERT_EQ(setContinuousAttackDamage(target(), 5000, 800, 6, 2, 0, 0, 1, 50, 30, 0, 0, 0, nullptr, 0), 1);
    int misses = 0;
    for (int i = 0; i < 6; ++i) {
        const HitEntry& h = target().m_hitInfo.entries[i];
        // A miss has no flags at all, not even kHitLanded, and it must not carry damage or the
        // mark.
        if (h.flags == 0) {
            ++misses;
            EXPECT_EQ(h.damage, 0);
            continue;
        }
        EXPECT_EQ(h.flags, kHitLanded | kHitMarkedMultiHit);
        // The 800 is spread over the hits that land, and each of them gets at least 1.
        EXPECT_GE(h.second, 1);
    }
    EXPECT_EQ(misses, 2);
}

TEST_F(ActorHits, RefusedSplitsWriteNothing) {
    HitEntry out[12];
    // Filled with 7 so that any write by a refused split would show.
    for (HitEntry& h : out) h = {7, 7, 7, 7};
    // A split is refused for 100 hits, and below for counts that don't fit into the 2 hits of a
    // series: 1 and 2 together, 3 misses, and 2 criticals with 1 heavy hit.
    EXPECT_EQ(setContinuousAttackDamage(target(), 1000, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, out, 0), 0);
    EXPECT_EQ(setContinuousAttackDamage(target(), 1000, 0, 2, 1, 0, 0, 0, 0, 0, 2, 0, 0, out, 0), 0);
    EXPECT_EQ(setContinuousAttackDamage(target(), 1000, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, out, 0), 0);
    EXPECT_EQ(setContinuousAttackDamage(target(), 1000, 0, 2, 0, 2, 1, 0, 0, 0, 0, 0, 0, out, 0), 0);
    for (const HitEntry& h : out) EXPECT_EQ(h.damage, 7);
    // A series longer than the hit record keeps its first twelve.
    EXPECT_EQ(setContinuousAttackDamage(target(), 9000, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0), 1);
}

// ---- Overlay, animation state, targets ----

TEST_F(ActorHits, TheOverlayStartsLoopsAndEndsAfterItsEndAction) {
    cACTOR& a = target();
    a.startOverlay(12);
    EXPECT_EQ(a.m_wOverlayAnim, 12);
    // Starting only sets the animation; the first step moves the state to action 1, which then
    // repeats until the end is asked for.
    a.stepOverlayState();
    EXPECT_EQ(a.m_bOverlayAction, 1);
    a.stepOverlayState();
    EXPECT_EQ(a.m_bOverlayAction, 1);  // loops
    // Ending is not immediate. Action 2 has to play out first, and the step after it frees the
    // overlay by setting the animation to 0xffff and the action to 0.
    a.endOverlay();
    EXPECT_EQ(a.m_bOverlayAction, 2);
    a.stepOverlayState();
    EXPECT_EQ(a.m_wOverlayAnim, 0xffff);
    EXPECT_EQ(a.m_bOverlayAction, 0);
}

TEST_F(ActorHits, AnAnimationStateClearsItselfAtItsLastFrameAndSaysSoOnce) {
    ActorAnimState s{};
    s.frameCount = 2;
    s.delay = 64;
    // With two frames, the first two calls return 0 and reach frame 1. The third passes the last
    // frame, returns 1 and sets the frame to 0xffff, which marks the state as unused.
    EXPECT_EQ(target().advanceAnimState(s), 0);
    EXPECT_EQ(target().advanceAnimState(s), 0);
    EXPECT_EQ(s.frame, 1);
    EXPECT_EQ(target().advanceAnimState(s), 1);
    EXPECT_EQ(s.frame, 0xffff);
    target().m_wSpeechFlags = 9;
    // A text of 200 characters is cut to 127, leaving room for the closing zero. The flags of an
    // earlier caption are cleared, so they can't affect the new one.
    setCaption(target(), std::string(200, 'x').c_str(), 4);
    EXPECT_EQ(std::strlen(target().m_szSpeech), 127u);
    EXPECT_EQ(target().m_wSpeechFlags, 0u);
    EXPECT_EQ(target().m_wSpeechTimer, 4u);
}

// Each step changes one condition and keeps those before it, so the order of the lines matters.
TEST_F(ActorHits, TargetRulesFollowTheFlagsAndLevelLimits) {
    SkillRef skill{kSkill, 1};
    s_hero.m_level = 10;
    target().m_wLevel = 50;
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 1);  // another side, every limit 0x7fff
    writeI16LE(skillRecords()[kSkill].b + 266, -100);    // max(1, 11 - 100) = 1
    // The target's level 50 is above the limit of 1 just worked out, so it is refused until its
    // level drops to 1.
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 0);
    target().m_wLevel = 1;
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 1);
    target().m_wSide = 0;  // own side: flag 0x1 no longer fits
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 0);
    // Flag 0x8 admits the own side, which 0x1 does not.
    writeU32LE(skillRecords()[kSkill].b + 64, 0x8);
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 1);
    // A matching side isn't enough: the same target is refused as kind 1 and goes back to kind 2
    // for the next checks.
    target().m_wKind = 1;
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 0);
    target().m_wKind = 2;
    // A dead target is refused under 0x8; flag 0x4, set below, is the one that admits it.
    target().m_wDeadTimer = 5;
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 0);
    writeU32LE(skillRecords()[kSkill].b + 64, 0x4);
    EXPECT_EQ(target().canBeSkillTarget(&skill, 1), 1);
    // A skill number without a usable record admits no target.
    SkillRef none{4096, 1};
    EXPECT_EQ(target().canBeSkillTarget(&none, 1), 0);
}

TEST_F(ActorHits, CloakedAndTranslucentActorsHideTheirNamesInABattle) {
    cACTOR& a = target();
    s_battle.active = 1;
    EXPECT_EQ(a.isNameShown(), 1);
    a.m_dwStatus[0] = 0x10000;
    EXPECT_EQ(a.isCloaked(), 1);
    EXPECT_EQ(a.isNameShown(), 0);
    // This status bit together with a running combat timer lifts the cloak, although the cloak bit
    // itself stays set.
    a.m_dwStatus[3] = 0x20;
    a.m_wCombatTimer = 3;  // revealed while fighting
    EXPECT_EQ(a.isCloaked(), 0);
    EXPECT_EQ(a.isNameShown(), 1);
    // Only the cloak bit is cleared. The revealing bit and the combat timer remain, and they don't
    // help a translucent actor.
    a.m_dwStatus[0] = 0;
    a.m_dwStatus[4] = 0x4;
    EXPECT_EQ(a.isTranslucent(), 1);
    EXPECT_EQ(a.isNameShown(), 0);
    // The actor under the pointer shows its name even when translucent.
    s_hoveredActor = kTarget;
    EXPECT_EQ(a.isNameShown(), 1);
    s_battle.active = 0;
    s_hoveredActor = 0xffff;
    EXPECT_EQ(a.isNameShown(), 0);
    // Outside a battle this display grade is enough to show the name, with the translucent status
    // still set.
    a.m_wDisplayGrade = 4;
    EXPECT_EQ(a.isNameShown(), 1);
}

TEST_F(ActorHits, ReachComparesTheIsometricDistanceWithTheRadius) {
    cACTOR& a = target();
    struct Case {
        int x, y, inReach;
    };
    // Vertical distance counts double: with a radius of 30 the reach ends at 30 to the side but at
    // 15 up or down, and the limit itself is still inside.
    const Case cases[] = {{1030, 1000, 1}, {1031, 1000, 0}, {1000, 1015, 1}, {1000, 1016, 0}, {100000, 1000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(a.isWithinReach(c.x, c.y, 30), c.inReach) << c.x << "," << c.y;
        EXPECT_EQ(a.isPointInReach(c.x, c.y, 30), c.inReach) << c.x << "," << c.y;
    }
    // Beyond the isometric range only a reach whose square passes the far value takes it.
    EXPECT_EQ(a.isPointInReach(100000, 1000, 0x3000), 1);
}

TEST_F(ActorHits, HeroRelationsAndThePartyLeadersFlag) {
    s_pPlayerActor = &attacker();
    // The value 0xffff stands for no target, so the player's actor is related to the hero but
    // holds no target yet.
    s_hero.m_pendingTargetActor = 0xffff;
    EXPECT_EQ(attacker().isHeroRelated(), 1);
    EXPECT_EQ(target().isHeroRelated(), 0);
    EXPECT_EQ(attacker().isHeroWithTarget(), 0);
    s_hero.m_pendingTargetActor = kTarget;
    EXPECT_EQ(attacker().isHeroWithTarget(), 1);
    EXPECT_EQ(target().isHeroWithTarget(), 0);  // only the player's actor holds the hero's target

    // The hooks are global, so they are saved here and put back at the end, or later tests would
    // call these lambdas.
    const PanelHooks saved = s_panelHooks;
    // Static, so the lambda can read it without a capture and still see the value changed below.
    static uint32_t rules = 0;
    s_panelHooks.partyLeaderActor = [] { return kTarget; };
    s_panelHooks.partyRules = [] { return rules; };
    EXPECT_EQ(target().isPartyLeaderWithFlag(), 0);
    // Being the leader isn't enough; the party rules must also have this bit. The attacker, who is
    // not the leader, stays refused with the bit set.
    rules = 0x100000;
    EXPECT_EQ(target().isPartyLeaderWithFlag(), 1);
    EXPECT_EQ(attacker().isPartyLeaderWithFlag(), 0);
    s_panelHooks = saved;
    s_pPlayerActor = nullptr;
}

// A bonus number shows the amount as its first or second value by the mode, nothing for any
// other mode; the attack cancel changes nothing.
TEST_F(ActorHits, BonusNumbersAndTheAttackCancel) {
    struct Case {
        int mode;
        const char* text;
    };
    // The amount is shown as it is, without the division by 100 that hits get. Mode 2 still
    // creates an effect, but with an empty text.
    const Case cases[] = {{0, "1234"}, {1, "1234"}, {2, ""}};
    for (const Case& c : cases) {
        const EffectPoolEntry* e = s_effectManager.entry(target().showBonusNumber(c.mode, 1234));
        ASSERT_NE(e, nullptr) << c.mode;
        EXPECT_STREQ(e->text, c.text) << c.mode;
        if (c.mode == 1) {
            EXPECT_EQ(e->numberKind, kNumberSecond);  // the second value's colour
        }
    }
    // Sets up an attack that really is aimed at the target, so the cancel would have something to
    // clear.
    attacker().m_hitInfo.target = kTarget;
    attacker().m_wPendingHit = 3;
    attacker().cancelAttackOn(kTarget);
    EXPECT_EQ(attacker().m_hitInfo.target, kTarget);
    EXPECT_EQ(attacker().m_wPendingHit, 3);
}

}  // namespace
