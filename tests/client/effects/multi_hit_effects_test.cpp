// The multi-hit types started by the server's target lists, on the caster's own tick and a
// seeded random sequence: how the pulse and the phantom strike deal the server's totals out (kinds within the pulses, targets without
// amounts missing every pulse, counts past the slot's room held), the hit one target takes at
// one pulse (whole with one pulse, kinds forced on the last pulses, the spread of a tenth,
// the largest shown hit), the volleys and clone strikes in the field, the hit-kind burst's
// split and the glider's pairs of shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/effects/effect_hooks_install.h"
#include "client/effects/missile_steps.h"
#include "client/effects/multi_hit_effects.h"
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

// The server's messages reach the field through the dispatch.
class MultiHit : public CarrierTest {
protected:
    void SetUp() override {
        CarrierTest::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
    }
    void TearDown() override {
        resetSkillEffectHooks();
        resetCombatServices();
        CarrierTest::TearDown();
    }
    // What the server's target list (0x1259, or 0x129d when `wide`) for the skill carries.
    struct ListCast {
        std::vector<uint16_t> ids;
        std::vector<int64_t> amounts;  // hundredths, a multiple of 100; no second amount
        uint16_t pulses = 0, doubled = 0, misses = 0, quadrupled = 0, tripled = 0;
        uint16_t value = 0;
        std::vector<uint32_t> extras = {};  // 0x129d: each entry's extra word
        bool wide = false;
    };
    // The list delivered; the slot the caster keeps.
    static uint16_t castList(const ListCast& c) {
        TargetListCastRecord m;
        m.opcode = c.wide ? 0x129d : 0x1259;
        m.caster = kOwner;
        m.skillId = kSkill;
        m.level = 1;
        m.count = m.announced = static_cast<uint16_t>(c.ids.size());
        // The wire's order: pulses, misses, doubled, quadrupled, tripled.
        const uint16_t params[5] = {c.pulses, c.misses, c.doubled, c.quadrupled, c.tripled};
        for (int i = 0; i < 5; ++i) m.params[i] = params[i];
        m.casterX = static_cast<uint16_t>(owner().m_iX);
        m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.castParam = c.value;
        for (size_t k = 0; k < c.ids.size(); ++k) {
            const int64_t amount = k < c.amounts.size() ? c.amounts[k] : 0;
            m.entries[k] = {c.ids[k], amount / 100, 0, kHitLanded, k < c.extras.size() ? c.extras[k] : 0};
        }
        deliverFrame(testkit::makeTargetListCast(m));
        return owner().m_wPendingHit;
    }
    static EffectTargetList list(const std::vector<uint16_t>& ids, int pulses, int doubled, int misses,
                                 int quadrupled = 0, int tripled = 0) {
        static std::vector<uint16_t> kept;
        kept = ids;
        EffectTargetList l;
        l.ids = kept.data();
        l.count = static_cast<int>(kept.size());
        l.pulses = pulses;
        l.totals[kTotalDoubled] = doubled;
        l.totals[kTotalMisses] = misses;
        l.totals[kTotalQuadrupled] = quadrupled;
        l.totals[kTotalTripled] = tripled;
        return l;
    }
    static int sumOf(SkillEffect& e, HitKind kind, int n, bool phantom) {
        int sum = 0;
        for (int k = 0; k < n; ++k) sum += phantom ? PhantomData(e).count(k, kind) : PulseData(e).count(k, kind);
        return sum;
    }
    static int usedBy(SkillEffect& e, int k, bool phantom) {
        int used = 0;
        for (int kind = 0; kind < kHitKinds; ++kind)
            used += phantom ? PhantomData(e).count(k, static_cast<HitKind>(kind))
                            : PulseData(e).count(k, static_cast<HitKind>(kind));
        return used;
    }
};

TEST_F(MultiHit, TheSetUpsDealTheTotalsWithinEachTargetsPulses) {
    struct Case {
        const char* name;
        int pulses, doubled, misses, quadrupled, tripled;
        std::vector<int64_t> damages;
        int expectPulses;
        // Expected sums; -1: every free place the pulses leave (the total asked for more).
        int doubledSum, missSum, quadrupledSum, trippledSum;
        bool pulseOnly = false;  // the phantom deals a target without amounts all its misses at once
    } cases[] = {
        {"one pulse deals nothing", 1, 2, 1, 0, 0, {1000, 1000, 1000}, 1, 0, 0, 0, 0},
        {"kinds within room", 3, 2, 1, 1, 1, {9000, 9000, 9000}, 3, 2, 1, 1, 1},
        {"a target without amounts misses every pulse", 4, 0, 5, 0, 0, {9000, 0, 9000}, 4, 0, 5, 0, 0, true},
        {"more kinds than the pulses hold", 2, 10, 0, 0, 0, {9000, 9000, 9000}, 2, 6, 0, 0, 0},
        {"the wire's most pulses", 127, 0, 0, 0, 0, {9000}, kMaxPulses, 0, 0, 0, 0},
    };
    defineSkill(45);
    for (const bool phantom : {false, true}) {
        for (const Case& c : cases) {
            if (phantom && c.pulseOnly) continue;
            SCOPED_TRACE(std::string(c.name) + (phantom ? " (phantom)" : " (pulse)"));
            resetSkillManager();
            defineSkill(phantom ? 91 : 45);
            const std::vector<uint16_t> ids{kTarget, kSecond, kThird};
            const int n = static_cast<int>(c.damages.size());
            ListCast cast{{ids.begin(), ids.begin() + n}, c.damages, static_cast<uint16_t>(c.pulses)};
            cast.doubled = static_cast<uint16_t>(c.doubled);
            cast.misses = static_cast<uint16_t>(c.misses);
            cast.quadrupled = static_cast<uint16_t>(c.quadrupled);
            cast.tripled = static_cast<uint16_t>(c.tripled);
            const uint16_t slot = castList(cast);
            ASSERT_NE(effect(slot), nullptr);
            SkillEffect& e = *effect(slot);
            EXPECT_EQ(phantom ? PhantomData(e).pulseCount() : PulseData(e).pulseCount(), c.expectPulses);
            EXPECT_EQ(sumOf(e, HitKind::doubled, n, phantom), c.doubledSum);
            EXPECT_EQ(sumOf(e, HitKind::miss, n, phantom), c.missSum);
            EXPECT_EQ(sumOf(e, HitKind::quadrupled, n, phantom), c.quadrupledSum);
            EXPECT_EQ(sumOf(e, HitKind::tripled, n, phantom), c.trippledSum);
            for (int t = 0; t < n; ++t) {
                EXPECT_LE(usedBy(e, t, phantom), c.expectPulses) << "target " << t;
                if (c.damages[t] == 0) { EXPECT_EQ(PulseData(e).count(t, HitKind::miss), c.expectPulses); }
                if (phantom) { EXPECT_EQ(PhantomData(e).divisor(t), c.expectPulses + PhantomData(e).count(t, HitKind::miss)); }
            }
            // With more than one pulse the hits build their own flags from the counts.
            const HitEntry& first = phantom ? owner().m_receivedHit.entries[0] : owner().m_hitInfo.entries[0];
            EXPECT_EQ(first.flags, c.expectPulses == 1 ? kHitLanded : 0u);
        }
    }
    // A list handed over from elsewhere than the wire is held to its seven bits too.
    for (const bool phantom : {false, true}) {
        resetSkillManager();
        defineSkill(phantom ? 91 : 45);
        const EffectTargetList l = list({kTarget}, 200, 0, 0);
        const uint16_t slot = phantom ? s_skillManager.createPhantomStrike(&owner(), &target(), {kSkill, 1}, 0, l)
                                      : s_skillManager.createPulseEffect(&owner(), &target(), {kSkill, 1}, 0, l);
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(phantom ? PhantomData(*effect(slot)).pulseCount() : PulseData(*effect(slot)).pulseCount(), kMaxPulses);
    }
}

TEST_F(MultiHit, ListsLongerThanTheSlotHoldsKeepTwelveTargets) {
    defineSkill(45);
    std::vector<uint16_t> ids(40, kTarget);
    const uint16_t slot =
        s_skillManager.createPulseEffect(&owner(), &target(), {kSkill, 1}, 0, list(ids, 3, 40, 40, 40, 40));
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(PulseData(e).targetCount(), kEffectTargetIds);
    EXPECT_EQ(PulseData(e).count(12, HitKind::miss), 0);  // no thirteenth target
}

TEST_F(MultiHit, APulseHitFollowsItsCounts) {
    defineSkill(45);
    struct Case {
        const char* name;
        int pulses, index;
        int misses, doubled, quadrupled, tripled;
        int64_t damage;
        int64_t low, high;  // the damage shown
        uint32_t flags;
    } cases[] = {
        {"one pulse uses the entry whole", 1, 0, 0, 0, 0, 0, 123400, 123400, 123400, kHitLanded},
        {"an entry without amounts is empty", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a miss on the last pulse it has left", 2, 1, 1, 0, 0, 0, 100000, 0, 0, 0},
        {"a doubled hit forced on the last pulse", 2, 1, 0, 1, 0, 0, 100000, 2 * 30100, 2 * 36600, kHitLanded | kHitCritical},
        {"a quadrupled hit forced", 2, 1, 0, 0, 1, 0, 100000, 4 * 18000, 4 * 22000, kHitLanded | kHitHeavy},
        {"a tripled hit forced", 2, 1, 0, 0, 0, 1, 100000, 3 * 22500, 3 * 27500, kHitLanded | kHitTriple},
        {"a plain hit spreads a tenth", 2, 0, 0, 0, 0, 0, 100000, 45100, 54900, kHitLanded},
        // The largest hit is 2,000,000 whole points, in hundredths like every amount here.
        // 10^9 hundredths over two hits is 5,000,000 points a hit: shown as the largest hit.
        {"the largest hit", 2, 0, 0, 0, 0, 0, 1'000'000'000, 200'000'000, 200'000'000, kHitLanded},
        // Over three shares (doubled counts twice) 3,333,333 points: twice the largest plus
        // the 1,333,333 points left above it.
        {"the largest doubled hit keeps its rest", 2, 1, 0, 1, 0, 0, 1'000'000'000, 533'333'300, 533'333'300,
         kHitLanded | kHitCritical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int draw = 0; draw < 20; ++draw) {
            resetSkillManager();
            const uint16_t slot = castList({{kTarget}, {c.damage}, static_cast<uint16_t>(c.pulses)});
            ASSERT_NE(effect(slot), nullptr);
            SkillEffect& e = *effect(slot);
            PulseData d(e);
            d.setPulseIndex(c.index);
            d.setCount(0, HitKind::miss, c.misses);
            d.setCount(0, HitKind::doubled, c.doubled);
            d.setCount(0, HitKind::quadrupled, c.quadrupled);
            d.setCount(0, HitKind::tripled, c.tripled);
            const HitEntry hit = buildPulseHit(e, 0);
            EXPECT_GE(hit.damage, c.low);
            EXPECT_LE(hit.damage, c.high);
            EXPECT_EQ(hit.flags, c.flags);
            if (c.pulses > 1) { EXPECT_EQ(hit.damage % 100, 0); }
        }
    }
}

TEST_F(MultiHit, APulseFiresOneVolleyAtEachHitFrameWithinItsReach) {
    defineSkill(45);
    actor(kThird).setPosition(3000, 3000);     // beyond the pulse's reach
    ListCast c{{kTarget, kSecond, kThird, 2000}, {60000, 60000, 60000}, 3};
    c.doubled = 1;
    c.value = 400;
    const uint16_t slot = castList(c);
    ASSERT_NE(effect(slot), nullptr);
    frame();
    EXPECT_TRUE(liveOfType(40).empty()) << "no hit frame, no volley";
    EXPECT_EQ(s_hero.m_mp, 0);
    int doubled = 0;
    for (int pulse = 0; pulse < 3; ++pulse) {
        clearShots();
        showFlaggedFrame(2 * pulse + 1);  // one volley however many updates the frame shows
        const std::vector<SkillEffect*> shots = liveOfType(40);
        ASSERT_EQ(shots.size(), 2u) << "pulse " << pulse;
        for (SkillEffect* s : shots) {
            EXPECT_EQ(s->m_owner, nullptr);
            EXPECT_TRUE(s->m_target == &target() || s->m_target == &actor(kSecond));
            EXPECT_TRUE(s->m_hitInfo.flags & kHitLanded);
            if (s->m_hitInfo.flags & kHitCritical) ++doubled;
        }
    }
    EXPECT_EQ(doubled, 1) << "the one doubled hit lands on some pulse";
    EXPECT_EQ(effect(slot), nullptr) << "over after its pulses";
}

// A pulse hit above 20,000 points is shown whole: the limit counts whole points.
TEST_F(MultiHit, APulseShotCarriesHitsUpToTheLargestInWholePoints) {
    defineSkill(45);
    struct Case {
        const char* what;
        int64_t amount;  // hundredths, over two pulses
        int64_t low, high;
    } cases[] = {
        {"50,000 points a pulse, spread a tenth", 10'000'000, 4'500'000, 5'500'000},
        {"5,000,000 points a pulse, held to the largest", 1'000'000'000, 200'000'000, 200'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSkillManager();
        ListCast cast{{kTarget}, {c.amount}, 2};
        cast.value = 400;
        ASSERT_NE(effect(castList(cast)), nullptr);
        showFlaggedFrame(1);
        const std::vector<SkillEffect*> shots = liveOfType(40);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_GE(shots[0]->m_hitInfo.damage, c.low);
        EXPECT_LE(shots[0]->m_hitInfo.damage, c.high);
    }
}

TEST_F(MultiHit, OnePulseGivesTheHeroMpForALandedEntry) {
    defineSkill(45);
    ListCast c{{kTarget}, {60000}, 1};
    c.value = 400;
    ASSERT_NE(effect(castList(c)), nullptr);
    showFlaggedFrame(1);
    EXPECT_EQ(s_hero.m_mp, kMpBase);
    ASSERT_EQ(liveOfType(40).size(), 1u);
    EXPECT_EQ(liveOfType(40)[0]->m_hitInfo.damage, 60000) << "one pulse carries the entry whole";
}

// The clone layers play the release actions, each with its strike signal on its third frame,
// so that the caster's own tick raises it.
class PhantomStrike : public MultiHit {
protected:
    void SetUp() override {
        MultiHit::SetUp();
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        for (int a = kReleaseAction; a < kReleaseAction + 3; ++a) layout.actions[a].flags = {0, 0, 0x2, 0};
        installBody(layout);
        ASSERT_TRUE(body_->loaded());
    }
};

TEST_F(PhantomStrike, ThePhantomStrikePlacesClonesAndStrikesOnTheirSignal) {
    SkillRecord& r = defineSkill(91);
    const uint16_t slot = castList({{kTarget, kSecond}, {90000, 90000}, 3});
    ASSERT_NE(effect(slot), nullptr);
    ASSERT_EQ(effect(slot)->m_type, 91);
    // The strike reads its copy: a result arriving meanwhile leaves it alone. A continuous
    // skill's result rewrites the caster's pending entries, even for a target not yet met.
    constexpr uint16_t kContinuous = 301, kUnmet = 20;
    SkillRecord& other = skillRecords()[kContinuous];
    SkillRecord::setDefaults(other);
    writeI16LE(other.b, static_cast<int16_t>(kContinuous));
    writeU16LE(other.b + 4, 94);
    HitResultsRecord later;
    later.caster = kOwner;
    later.skillId = kContinuous;
    later.level = 1;
    later.heroMp = 0x7fff;
    later.count = later.announced = 1;
    later.entries[0] = {kUnmet, 5, 0, kHitLanded, 0};
    deliverFrame(testkit::makeHitResults(later));
    ASSERT_EQ(owner().m_hitInfo.entries[0].damage, 500) << "the result reached the caster's entries";
    EXPECT_EQ(owner().m_wTrailImageCount, 2);
    for (int i = 0; i < 2; ++i) {
        cACTOR& t = actor(i ? kSecond : kTarget);
        const AfterimageEntry& clone = owner().m_afterimages[i];
        const double d = std::sqrt(static_cast<double>(getIsoDistanceSq(clone.point.x, clone.point.y, t.m_iX, t.m_iY)));
        EXPECT_NEAR(d, t.getRadius(1) + owner().getRadius(1) + 40, 2.0);
        EXPECT_GE(owner().m_trailGroupAnims[i].action, kReleaseAction);
        EXPECT_LT(owner().m_trailGroupAnims[i].action, kReleaseAction + 3);
        EXPECT_EQ(owner().m_trailGroupAnims[i].frameCount, 64) << "no pace in the record: the longest run";
    }
    // Frames of play: the caster's tick runs the first clone's layer, whose signal the
    // effect's update takes. Each run of the layer (the longest, placed again near its end)
    // shows the signal once.
    const ActorAnimState& layer = owner().m_trailGroupAnims[0];
    auto signalled = [&] { return layer.flags != 0xffff && (layer.flags & 0x2); };
    int64_t before = 0;
    for (int pulse = 0; pulse < 3; ++pulse) {
        int frames = 0;
        for (; frames < 200; ++frames) {
            tickActor(owner());
            if (signalled()) break;
            s_skillManager.updateAll();
            ASSERT_EQ(lost(kTarget), before) << "no signal, no strike (pulse " << pulse << ")";
        }
        ASSERT_LT(frames, 200) << "pulse " << pulse << ": the layer shows its signal";
        s_skillManager.updateAll();
        EXPECT_FALSE(signalled()) << "the signal is taken";
        EXPECT_GT(lost(kTarget), before) << "pulse " << pulse;
        before = lost(kTarget);
        EXPECT_GT(lost(kSecond), 0);
    }
    // Three hits of a third each (a tenth either way) from the copied entry, not the new one.
    EXPECT_GE(lost(kTarget), 3 * 27000);
    EXPECT_LE(lost(kTarget), 3 * 33000);
    EXPECT_EQ(effect(slot), nullptr);
    r.setField(SkillField::effectParams, 50, 1);  // two runs of the 4-frame action
    resetSkillManager();
    ASSERT_NE(effect(castList({{kTarget}, {90000}, 2})), nullptr);
    EXPECT_EQ(owner().m_trailGroupAnims[0].frameCount, 8);
}

TEST_F(MultiHit, TheClonesLayersAdvanceInTheCastersTickAndFreeTheirImagesAtTheEnd) {
    SkillRecord& r = defineSkill(91);
    r.setField(SkillField::effectParams, 100, 1);  // one run of the 4-frame action
    ASSERT_NE(effect(castList({{kTarget}, {90000}, 2})), nullptr);
    ActorAnimState& layer = owner().m_trailGroupAnims[0];
    ASSERT_EQ(layer.frameCount, 4);
    ASSERT_NE(owner().m_wTrailGroupId[0], 0xffff);
    int ticks = 0;
    while (owner().m_wTrailGroupId[0] != 0xffff && ticks < 100) {
        owner().stepTrailRecords();
        ++ticks;
    }
    // A frame a tick at the body's pace: the fifth tick passes the last of four frames.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(owner().m_wTrailImageCount, 0);
    EXPECT_EQ(layer.flags, 0xffff) << "the layer is cleared, so it reads as no strike signal";
}

TEST_F(MultiHit, APhantomCastWithoutStrikePlaysTheCasterAndWaits) {
    defineSkill(91);
    const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    EXPECT_EQ(owner().m_iAction, kCastAction);
    // Its launch frames come and go; nothing but an interrupt ends it.
    for (int i = 0; i < 3; ++i) ASSERT_GT(toLaunch(), 0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NE(effect(slot), nullptr) << "only an interrupt ends it";
}

TEST_F(MultiHit, APhantomHitForcesItsKindsOnTheLastPulses) {
    defineSkill(91);
    const uint16_t slot = castList({{kTarget}, {120000}, 2});
    ASSERT_NE(effect(slot), nullptr);
    SkillEffect& e = *effect(slot);
    PhantomData d(e);
    d.setPulseIndex(1);
    d.setCount(0, HitKind::doubled, 1);
    const HitEntry hit = buildPhantomHit(e, 0);
    EXPECT_EQ(hit.flags, kHitLanded | kHitCritical);
    // Twice a share of the divisor (pulses + misses = 2), a tenth either way.
    EXPECT_GE(hit.damage, 108000);
    EXPECT_LE(hit.damage, 120000) << "never more than the entry";
    EXPECT_EQ(d.count(0, HitKind::doubled), 0);
    d.setCount(0, HitKind::miss, 1);
    EXPECT_EQ(buildPhantomHit(e, 0).flags, 0u) << "a miss when only misses are left";
    EXPECT_EQ(d.count(0, HitKind::miss), 0);
}

TEST_F(MultiHit, AHitKindBurstSplitsAnEntryIntoItsCountedHits) {
    auto packed = [](int hits, int misses, int doubled, int quadrupled, int tripled) {
        return static_cast<uint32_t>(hits | misses << 6 | doubled << 12 | quadrupled << 18 | tripled << 24);
    };
    struct Case {
        const char* name;
        uint32_t counts;
        std::vector<std::pair<int64_t, uint32_t>> shown;  // damage and flags, in any order
    } cases[] = {
        {"one doubled in four", packed(4, 0, 1, 0, 0),
         {{2000, kHitLanded | kHitCritical}, {1000, kHitLanded}, {1000, kHitLanded}, {1000, kHitLanded}}},
        {"more kinds than hits leave no plain hit", packed(1, 1, 1, 0, 0), {{5000, kHitLanded | kHitCritical}, {0, 0}}},
        {"each kind its factor", packed(4, 1, 0, 1, 1),
         {{4 * 625, kHitLanded | kHitHeavy}, {3 * 625, kHitLanded | kHitTriple}, {0, 0}, {625, kHitLanded}}},
        {"no hits", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HitEntry> hits = splitBurstEntry({5000, 700, kHitLanded, c.counts});
        std::vector<std::pair<int64_t, uint32_t>> got;
        for (const HitEntry& h : hits) got.push_back({h.damage, h.flags});
        std::vector<std::pair<int64_t, uint32_t>> want = c.shown;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(MultiHit, AHitKindBurstLandsEveryHitAtTheHitFrame) {
    defineSkill(93);
    ListCast c{{kTarget, kSecond, 2000}, {5000, 3000}};
    c.extras = {4 | 1 << 12, 3};
    c.wide = true;
    const uint16_t slot = castList(c);
    ASSERT_NE(effect(slot), nullptr);
    frame();
    EXPECT_EQ(lost(kTarget), 0);
    showFlaggedFrame(1);
    EXPECT_EQ(lost(kTarget), 5000);
    EXPECT_EQ(lost(kSecond), 3000);
    EXPECT_EQ(effect(slot), nullptr);
}

TEST_F(MultiHit, AGliderThrowsAStraightShotAndPairsFromBothSides) {
    struct Case {
        int shots;
        bool straight;
        std::vector<int> offsets;
    } cases[] = {{5, true, {20, 40}}, {4, false, {10, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        resetSkillManager();
        defineSkill(27);
        for (int k = 0; k < 6; ++k) owner().m_hitInfo.entries[k] = {100 * (k + 1), 0, kHitLanded, 0};
        const uint16_t slot =
            s_skillManager.createEffectWithValues(&owner(), &target(), {kSkill, 1}, static_cast<uint16_t>(c.shots), 0);
        ASSERT_NE(slot, 0xffff);
        const SkillEffect& glider = *effect(slot);
        const int x = glider.m_posX, y = glider.m_posY;
        const int h = owner().getLiftHeight(1) + 2 * owner().getHeight(1) / 3;
        ASSERT_GT(toLaunch(), 0);
        const std::vector<SkillEffect*> shots = liveOfType(40);
        ASSERT_EQ(shots.size(), static_cast<size_t>(c.shots));
        // The target stands along +x: the owned shots leave up the screen, the others down.
        std::vector<int> ownerless;
        int owned = 0;
        for (const SkillEffect* s : shots) {
            if (s->m_owner) {
                ++owned;
                continue;
            }
            EXPECT_EQ(s->m_originX, x);
            ownerless.push_back(s->m_originY - (y - h));
        }
        std::sort(ownerless.begin(), ownerless.end());
        std::vector<int> want = c.offsets;
        if (c.straight) want.insert(want.begin(), 0);
        EXPECT_EQ(ownerless, want);
        EXPECT_EQ(owned, c.shots / 2);
    }
}

}  // namespace
