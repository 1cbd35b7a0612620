// The charged, repeated and scattered attacks on the server's casts, the caster's own tick
// and a seeded random sequence: the orbs' shares of the charge, the charge's orbs shown,
// released and fired five updates apart; the repeated cast's action cycle and the reach of
// its bolts; the falling strike's pulses eight updates apart and their parts; the rising bolt
// and the rain of markers round the aim point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/effects/charged_attacks.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/missile_steps.h"
#include "client/field/combat_services_install.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "testkit/combat_message_writers.h"
#include "tests/client/effects/carrier_fixture.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace carrier;
using nettest::deliverFrame;

class Charged : public CarrierTest {
protected:
    // Three orbs at level 1 (a capped value of 300 hundredths).
    static SkillRecord& orbSkill(int release) {
        SkillRecord& r = defineSkill(20);
        r.setField(SkillField::releaseAction, static_cast<uint16_t>(release));
        writeI16LE(r.b + 1224, 1000);
        writeI16LE(r.b + 1226, 300);
        return r;
    }
};

// The server's messages reach the field through the dispatch.
class ChargedCast : public Charged {
protected:
    void SetUp() override {
        Charged::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
    }
    void TearDown() override {
        resetSkillEffectHooks();
        resetCombatServices();
        Charged::TearDown();
    }
    // The server's cast of the skill on the target (0x1125) with its hit: the amount in whole
    // units and the hit's flag word. The slot the caster keeps.
    static uint16_t castOnTarget(int64_t amount, uint32_t flags) {
        SkillOnTargetRecord m;
        m.opcode = 0x1125;
        m.caster = kOwner;
        m.target = kTarget;
        m.skillId = kSkill;
        m.level = 1;
        m.castParam = 0;
        m.casterX = static_cast<uint16_t>(owner().m_iX);
        m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.entry = {kTarget, amount, 0, flags, 0};
        deliverFrame(testkit::makeSkillOnTarget(m));
        return owner().m_wPendingHit;
    }
};

TEST_F(Charged, AnOrbCarriesItsShareLessUpToATenthInStepsOfAHundred) {
    struct Case {
        int orbs;
        int64_t total;
        int64_t low, high;
    } cases[] = {
        {1, 100000, 50000, 99900},  // w = 1000: the total less 50 w, plus up to 100 (w / 2 - 1)
        {5, 100000, 18000, 19900},  // a fifth less a tenth of it, and back up by steps of 100
        {0, 100000, 50000, 99900},  // no count: one orb
        {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orbs);
        for (int draw = 0; draw < 40; ++draw) {
            const HitEntry share = orbShare({c.total, c.total / 2, 0xffffffff, 7}, c.orbs);
            EXPECT_GE(share.damage, c.low);
            EXPECT_LE(share.damage, c.high);
            EXPECT_EQ(share.damage % 100, 0);
            EXPECT_EQ(share.flags, kHitLanded);
        }
    }
}

TEST_F(ChargedCast, TheChargeShowsItsOrbsThenReleasesAndFiresThemFiveUpdatesApart) {
    orbSkill(kReleaseAction);
    // Three ticks in the flag word's low bits: a charge of 12 updates, one orb per 4.
    const uint16_t slot = castOnTarget(900, 3);
    ASSERT_NE(effect(slot), nullptr);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(owner().m_bCharging, 1);
    EXPECT_EQ(e.dataWord(orb_words::orbCount), 3);
    EXPECT_EQ(e.dataWord(orb_words::chargeTicks), 12);
    frame();
    ASSERT_FALSE(owner().m_bCueFrame);
    EXPECT_EQ(e.m_subFrame, kEffectWaiting) << "the charge waits for the launch frame";
    ASSERT_GT(toLaunch(), 0);
    std::vector<int> shown;
    for (int k = 1; k <= 12; ++k) {
        frame();
        shown.push_back(e.dataWord(orb_words::orbsShown));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(e.dataWord(orb_words::phase), orb_words::releasing);
    EXPECT_EQ(owner().m_bCharging, 0);
    EXPECT_EQ(owner().m_iAction, kReleaseAction);
    frame();
    ASSERT_FALSE(owner().m_bCueFrame);
    EXPECT_TRUE(liveOfType(40).empty()) << "the release waits for its launch frame";
    ASSERT_GT(toLaunch(), 0);
    EXPECT_EQ(liveOfType(40).size(), 1u);
    EXPECT_EQ(s_hero.m_mp, kMpBase) << "the first orb gives the hero MP";
    std::vector<int> fired;
    for (int k = 0; k < 12 && effect(slot); ++k) {
        frame();
        fired.push_back(static_cast<int>(liveOfType(40).size()));
    }
    // The second orb 6 updates after the first, the third 6 after that, then the effect ends.
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(effect(slot), nullptr);
    EXPECT_EQ(s_hero.m_mp, kMpBase) << "only the first orb gives MP";
    for (const SkillEffect* orb : liveOfType(40)) {
        EXPECT_EQ(orb->m_owner, nullptr);
        EXPECT_EQ(orb->m_target, &target());
        // A third less 5000, back up by at most 4900.
        EXPECT_GE(orb->m_hitInfo.damage, 25000);
        EXPECT_LT(orb->m_hitInfo.damage, 30000);
    }
}

TEST_F(ChargedCast, AReleaseThatIsTheCastFiresAtOnceWhenTheChargeCompletes) {
    orbSkill(kCastAction);
    const uint16_t slot = castOnTarget(900, 1);  // 4 updates of charge
    ASSERT_NE(effect(slot), nullptr);
    ASSERT_GT(toLaunch(), 0);
    for (int k = 0; k < 3; ++k) frame();
    EXPECT_TRUE(liveOfType(40).empty());
    frame();
    EXPECT_EQ(effect(slot)->dataWord(orb_words::phase), orb_words::firing);
    EXPECT_EQ(liveOfType(40).size(), 1u);
}

TEST_F(Charged, ARepeatedCastCyclesItsActionsAndFiresFartherEachTime) {
    // Three cast actions of four frames, each launching on its second.
    testkit::BodySetLayout layout = casterLayout();
    for (int a = kCastAction; a < kCastAction + 3; ++a) layout.actions[a] = {4, 8, 64, 0, {0, 0x2, 0, 0}};
    installBody(layout);
    ASSERT_TRUE(body_->loaded());
    SkillRecord& r = defineSkill(33);
    r.setField(SkillField::castActionCount, 3);
    r.setField(SkillField::effectParams, 10, 0);
    const uint16_t slot = s_skillManager.createEffectWithValues(&owner(), &target(), {kSkill, 1}, 4, 20);
    ASSERT_NE(slot, 0xffff);
    const SkillEffect& e = *effect(slot);
    EXPECT_EQ(owner().m_iFrameSpeed, 20);
    const IntPoint from{e.m_posX, e.m_posY};
    std::vector<int> actions;
    for (int k = 0; k < 3; ++k) {
        ASSERT_GT(toLaunch(), 0) << "repeat " << k;  // the launch frame: a bolt
        const std::vector<SkillEffect*> bolts = liveOfType(23);
        ASSERT_EQ(bolts.size(), 1u) << "repeat " << k;
        EXPECT_EQ(bolts[0]->m_target, nullptr);
        // The k-th bolt aims k x word 0 toward the aim point.
        EXPECT_NEAR(std::hypot(bolts[0]->m_targetX - from.x, bolts[0]->m_targetY - from.y), 10.0 * (k + 1), 1.0);
        s_skillManager.removeEffect(bolts[0]->m_slot);
        ASSERT_GT(toActionEnd(), 0) << "repeat " << k;  // the action ends: the next repeat
        actions.push_back(owner().m_iAction - kCastAction);
        EXPECT_EQ(owner().m_bActionHeld, 1);
    }
    EXPECT_EQ(actions, (std::vector<int>{1, 2, 0}));
    toActionEnd();
    EXPECT_EQ(effect(slot), nullptr) << "over at the fourth end of action";
}

TEST_F(Charged, ARepeatedStrikeSendsAFreeBoltUpAtEachLaunchFrame) {
    defineSkill(34);
    // The repeated hit's creating call puts the repeat count in the first word.
    const uint16_t slot = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 2);
    ASSERT_NE(slot, 0xffff);
    ASSERT_GT(toLaunch(), 0);
    const std::vector<SkillEffect*> bolts = liveOfType(40);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->m_owner, nullptr);
    EXPECT_EQ(bolts[0]->m_targetY, bolts[0]->m_originY - 400);
    ASSERT_GT(toActionEnd(), 0);
    EXPECT_NE(effect(slot), nullptr);
    ASSERT_GT(toActionEnd(), 0);
    EXPECT_EQ(effect(slot), nullptr);
}

// The caster's launch flag stays up for every update its flagged frame shows: each repeat
// fires one bolt for the frame, not one per update. The repeated cast is created with its
// pace, so its frames show for several updates; the repeated strike's creating call gives
// the repeat count alone.
TEST_F(Charged, TheRepeatsFireOneBoltPerFlaggedFrameHoweverLongItShows) {
    struct Case {
        uint16_t type;
        uint16_t bolt;
    } cases[] = {{33, 23}, {34, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        resetSkillManager();
        placeActor(kOwner, 1000, 1000);
        SkillRecord& r = defineSkill(c.type);
        r.setField(SkillField::castAction, kTwoLaunchCast);
        r.setField(SkillField::castActionCount, 1);
        r.setField(SkillField::effectParams, 100, 0);  // bolts aimed far enough to stay in flight
        // The repeat count in the first word; the repeated cast's pace in the second.
        const uint16_t slot =
            c.type == 33 ? s_skillManager.createEffectWithValues(&owner(), &target(), {kSkill, 1}, 3, kFlaggedDelay)
                         : s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 3);
        ASSERT_NE(slot, 0xffff);
        const int shown = showFlaggedFrame(3);
        if (c.type == 33) { EXPECT_GE(shown, 3); }
        EXPECT_EQ(liveOfType(c.bolt).size(), 1u) << "a frame shown for three updates fires once";
        showFlaggedFrame(5);
        EXPECT_EQ(liveOfType(c.bolt).size(), 2u) << "the next flagged frame fires again";
        // The action runs out; the repeat plays it again.
        showFlaggedFrame(3);
        EXPECT_EQ(liveOfType(c.bolt).size(), 3u) << "the repeat's own flagged frame fires";
    }
}

TEST_F(Charged, AFallingStrikeDropsEqualPartsEightUpdatesApart) {
    struct Case {
        int count;
        std::vector<int> pulsesAt;  // updates (from 1) in which a part falls
        int lastUpdate;             // the update that ends it
    } cases[] = {{4, {1, 9, 17, 25}, 25}, {0, {1}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        resetSkillManager();
        defineSkill(34);
        const uint16_t slot =
            s_skillManager.createFallingEffect(&target(), {kSkill, 10}, 100000, 0, static_cast<uint16_t>(c.count));
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(effect(slot)->m_posY, target().m_iY - target().getLiftHeight(1) - 400);
        std::vector<int> at;
        size_t seen = 0;
        int ended = 0;
        for (int u = 1; u <= 40 && !ended; ++u) {
            frame();
            if (liveOfType(40).size() > seen) at.push_back(u);
            seen = liveOfType(40).size();
            if (!effect(slot)) ended = u;
        }
        EXPECT_EQ(at, c.pulsesAt);
        EXPECT_EQ(ended, c.lastUpdate);
        const int64_t part = 100000 / std::max(c.count, 1);
        for (const SkillEffect* s : liveOfType(40)) {
            EXPECT_EQ(s->m_target, &target());
            EXPECT_GE(s->m_hitInfo.damage, part - part / 20);
            EXPECT_LT(s->m_hitInfo.damage, part - part / 20 + part / 10);
            EXPECT_EQ(s->m_hitInfo.second, 0) << "a part of 0 stays 0";
        }
    }
}

TEST_F(Charged, MarkersRainRoundTheAimPointInSectorsThenAtRandom) {
    SkillRecord& r = defineSkill(35);
    writeU32LE(r.b + 1708, 0x800);  // scatter at the launch frame
    writeU16LE(r.b + 1084, 0xffff);  // the scatter radius: 80 pixels
    writeU16LE(r.b + 1086, 80);
    writeU16LE(r.b + 1240, 100);     // a rain of 64 updates
    r.setField(SkillField::timedEffectKind, 3);
    r.setField(SkillField::timedEffectDuration, 500);
    r.setField(SkillField::effectParams, 1, 2);  // a marker every update
    const uint16_t slot = s_skillManager.createEffectAtPoint(&owner(), 1500, 1500, {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    EXPECT_EQ(owner().m_iAction, kCastAction);
    frame();
    ASSERT_FALSE(owner().m_bCueFrame);
    EXPECT_TRUE(markers().empty());
    ASSERT_GT(toLaunch(), 0);
    ASSERT_EQ(markers().size(), 6u) << "six sectors when the record names none";
    std::vector<int> angles;
    for (const IntPoint& m : markers()) {
        const double d = std::sqrt(static_cast<double>(getIsoDistanceSq(m.x, m.y, 1500, 1500)));
        EXPECT_GE(d, 40 - 2);
        EXPECT_LT(d, 80 + 2);
        angles.push_back(calcDirection360(1500, 1500, m.x, m.y, 2));
    }
    for (size_t s = 0; s < angles.size(); ++s) {
        const int base = static_cast<int>(s) * 60;
        EXPECT_LE((angles[s] - base + 360) % 360, 22) << "sector " << s;
    }
    EXPECT_EQ(s_screenShakePool.liveCount(), 1);
    int updates = 0;
    while (effect(slot) && updates < 100) {
        frame();
        ++updates;
    }
    EXPECT_EQ(updates, 65) << "64 updates of rain, then the end";
    EXPECT_EQ(markers().size(), 6u + 64u);
}

TEST_F(Charged, TheHerosRainScattersAsFarAsItsWornWeaponReaches) {
    s_hero.m_job = 0;  // the weapon hand is slot 0
    s_hero.m_equip[0].clear();
    s_hero.m_equip[0].setTemplateIndex(1);
    s_hero.m_equip[0].setValue(0, 80);
    // No value pair: the scatter radius is the weapon's value alone, 80.
    SkillRecord& r = defineSkill(35);
    writeU32LE(r.b + 1708, 0x800);  // scatter at the launch frame
    writeU16LE(r.b + 1240, 100);     // a rain of 64 updates
    r.setField(SkillField::timedEffectKind, 3);
    r.setField(SkillField::timedEffectDuration, 500);
    r.setField(SkillField::effectParams, 1, 2);  // a marker every update
    ASSERT_NE(s_skillManager.createEffectAtPoint(&owner(), 1500, 1500, {kSkill, 1}, 0), 0xffff);
    ASSERT_GT(toLaunch(), 0);
    ASSERT_EQ(markers().size(), 6u);
    for (int n = 0; n < 20; ++n) frame();
    int beyondHalf = 0;
    for (size_t i = 0; i < markers().size(); ++i) {
        const IntPoint& m = markers()[i];
        const double d = std::sqrt(static_cast<double>(getIsoDistanceSq(m.x, m.y, 1500, 1500)));
        EXPECT_LT(d, 80 + 2) << i;
        if (i < 6) { EXPECT_GE(d, 40 - 2) << "sector marker " << i; }
        beyondHalf += d >= 40;
    }
    EXPECT_GT(beyondHalf, 6) << "the later markers fall anywhere within the radius too";
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    EXPECT_EQ(s_screenShakePool.entry(0).radius, 80);
}

TEST_F(Charged, WithoutScatterABoltRisesAndTheRainWaitsForTheDelay) {
    SkillRecord& r = defineSkill(35);
    r.setField(SkillField::delayValue, 3000);
    writeU16LE(r.b + 1084, 0xffff);
    writeU16LE(r.b + 1086, 80);
    writeU16LE(r.b + 1240, 100);
    s_skillManager.createEffectAtPoint(&owner(), 1500, 1500, {kSkill, 1}, 0);
    ASSERT_GT(toLaunch(), 0);
    ASSERT_EQ(liveOfType(40).size(), 1u) << "the rising bolt";
    EXPECT_EQ(liveOfType(40)[0]->m_targetY, liveOfType(40)[0]->m_originY - 400);
    frame();
    frame();
    EXPECT_TRUE(markers().empty());
    frame();
    EXPECT_EQ(markers().size(), 6u) << "three updates of delay";
}

}  // namespace
