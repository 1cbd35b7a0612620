// The field's casts and hit results reaching the effects through the hook table: a target
// list starts the phantom strike for its type and the pulse for any other with the server's
// totals in their order; the release strike's and the dash's results carry their records
// (held to what each data area holds); a result for the pending list hands its records to
// the running pulled actor and turns the caster to it, and to nothing when no effect runs.
#include <gtest/gtest.h>

#include <cstring>

#include "client/effects/effect_hooks_install.h"
#include "client/effects/multi_hit_effects.h"
#include "client/effects/strike_series.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/combat_messages.h"
#include "tests/client/effects/carrier_fixture.h"

namespace {

using namespace carrier;

class MultiHitWiring : public CarrierTest {
protected:
    void SetUp() override {
        CarrierTest::SetUp();
        installSkillEffectHooks();
    }
    void TearDown() override {
        resetSkillEffectHooks();
        CarrierTest::TearDown();
    }
    static HitResultsRecord results(int n) {
        HitResultsRecord m;
        m.caster = kOwner;
        m.skillId = kSkill;
        m.level = 1;
        m.count = m.announced = static_cast<uint16_t>(n);
        const uint16_t ids[] = {kTarget, kSecond, kThird};
        for (int k = 0; k < n; ++k) m.entries[k] = {ids[k % 3], 100 * (k + 1), 7, kHitLanded, 0};
        return m;
    }
};

TEST_F(MultiHitWiring, ATargetListStartsThePhantomStrikeForItsTypeAndThePulseForOthers) {
    for (const uint16_t type : {91, 45}) {
        SCOPED_TRACE(type);
        resetSkillManager();
        defineSkill(type);
        for (int k = 0; k < 2; ++k) owner().m_hitInfo.entries[k] = {50000, 0, kHitLanded, 0};
        const uint16_t ids[] = {kTarget, kSecond};
        // Pulses, then doubled, misses, quadrupled, tripled.
        const uint16_t params[] = {4, 2, 1, 0, 0};
        const uint16_t slot = owner().startSpecialCast(kTarget, {kSkill, 1}, 77, ids, 2, params);
        ASSERT_LT(slot, 0x100);
        EXPECT_EQ(owner().m_wPendingHit, slot);
        SkillEffect& e = *effect(slot);
        EXPECT_EQ(e.m_type, type);
        EXPECT_EQ(e.m_param, 77);
        int doubled = 0, misses = 0;
        for (int k = 0; k < 2; ++k) {
            doubled += type == 91 ? PhantomData(e).count(k, HitKind::doubled) : PulseData(e).count(k, HitKind::doubled);
            misses += type == 91 ? PhantomData(e).count(k, HitKind::miss) : PulseData(e).count(k, HitKind::miss);
        }
        EXPECT_EQ(type == 91 ? PhantomData(e).pulseCount() : PulseData(e).pulseCount(), 4);
        EXPECT_EQ(doubled, 2);
        EXPECT_EQ(misses, 1);
    }
}

TEST_F(MultiHitWiring, ReleaseAndDashResultsCarryTheRecordsTheirDataHolds) {
    struct Case {
        uint16_t type;
        int sent, kept;
    } cases[] = {{17, 5, 3}, {17, 2, 2}, {19, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.sent);
        resetSkillManager();
        defineSkill(c.type);
        const HitResultsRecord m = results(c.sent);
        if (c.type == 17)
            owner().decodeMultiTargetResult(m);
        else
            owner().decodeChainResult(m);
        const std::vector<SkillEffect*> made = [&] {
            std::vector<SkillEffect*> out;
            for (SkillEffect& e : s_skillManager.m_effects)
                if (e.isLive() && e.m_type == c.type) out.push_back(&e);
            return out;
        }();
        ASSERT_EQ(made.size(), 1u);
        const SkillEffect& e = *made[0];
        EXPECT_EQ(c.type == 17 ? e.m_param : e.dataWord(hit_record_words::dashCount), c.kept);
        for (int k = 0; k < c.kept; ++k) {
            const DataHit hit = readDataHit(e, k);
            EXPECT_EQ(hit.id, m.entries[k].target);
            EXPECT_EQ(hit.first, m.entries[k].first) << "whole amounts: the effect makes them hundredths";
            EXPECT_EQ(hit.second, 7);
            EXPECT_EQ(hit.flags, kHitLanded);
        }
    }
}

TEST_F(MultiHitWiring, APendingListsRecordsReachTheRunningPulledActor) {
    defineSkill(49);
    const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    owner().m_wPendingHit = slot;
    owner().setAction(2);
    owner().decodeEffectTargets(results(2));
    EXPECT_EQ(effect(slot)->dataWord(pull_words::entryCount), 2);
    EXPECT_EQ(effect(slot)->dataWord(pull_words::active), 1);
    EXPECT_EQ(owner().m_iAction, kCastAction) << "the caster turns to the effect's target and plays the skill";

    // No running effect: nothing is handed over and the caster stays as it is.
    owner().setAction(2);
    owner().m_wPendingHit = 0xffff;
    owner().decodeEffectTargets(results(2));
    EXPECT_EQ(owner().m_iAction, 2);
}

}  // namespace
