// The projectile effects on a manual clock and test-controlled launch frames: the arc's
// height over the flight, an arc shot's arrival hit (and the shots cast on the caster), the
// volley's timed shots, the chain's hops through its list, and the boomerang's way out, back
// and its limits.
#include "tests/client/effects/caster_fixture.h"

#include <algorithm>

#include "client/data/item_model.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/projectiles.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/iso_geometry.h"

namespace {

using namespace caster;
constexpr uint32_t kHitOnCaster = 0x80000;

class Projectiles : public CasterTest {
protected:
    static SkillRecord& arcSkill(uint16_t type, uint16_t arcHeight = 40) {
        SkillRecord& r = defineSkill(type);
        r.setField(SkillField::arcFlags, static_cast<uint32_t>(arcHeight) << 3);
        return r;
    }
};

TEST(ArcHeight, RisesToItsPeakHalfWayInTheDistanceRatioAndIsZeroAtBothEnds) {
    struct Case {
        int64_t d, largest;
        int want;
    } cases[] = {
        {1000, 1000, 0},   // at the launch: ratio 1, index 180 mod 180
        {0, 1000, 0},      // at the arrival
        {500, 1000, 40},   // index 90: S = 256
        {250, 1000, 28},   // index 45: S = 181
        {0, 0, 0},         // nothing measured yet
    };
    for (const Case& c : cases) EXPECT_EQ(arcHeightAt(c.d, c.largest, 40), c.want) << c.d << "/" << c.largest;
}

TEST(BoomerangTurn, TurnsTheShorterWayByItsRateAndSnapsWhenClose) {
    struct Case {
        int heading, h, rate, want;
    } cases[] = {
        {100, 110, 20, 110},  // within the rate: straight on
        {100, 300, 20, 120},  // counter-clockwise is shorter
        {100, 900, 20, 80},   // clockwise is shorter (the gap is 800)
        {10, 900, 20, 1014},  // and wraps below 0
        {1020, 100, 20, 16},  // the other way past 1023
    };
    for (const Case& c : cases) EXPECT_EQ(turnHeading(c.heading, c.h, c.rate), c.want) << c.heading << "->" << c.h;
}

TEST_F(Projectiles, AnArcShotRisesFliesAndHitsOnceWhereItArrives) {
    arcSkill(97);
    const HitEntry hit{700, 0, kHitLanded, 0};
    const uint16_t slot = s_skillManager.launchArcShot(&owner(), &target(), owner().m_iX, owner().m_iY, &hit,
                                                       {kSkill, 1});
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_FALSE(e.inCastPhase());
    std::vector<int> heights;
    int endAt = 0;
    for (int n = 1; n <= 100 && !endAt; ++n) {
        s_skillManager.updateAll();
        if (!effect(slot)) endAt = n;
        else heights.push_back(e.dataWord(arc_words::arcHeight));
        if (!endAt) { EXPECT_EQ(lost(kTarget), 0); }
    }
    ASSERT_GT(endAt, 10);
    EXPECT_EQ(lost(kTarget), 700);
    // The largest distance is the launch distance: no lift there, the full lift half-way.
    EXPECT_EQ(heights.front(), 0);
    EXPECT_GE(*std::max_element(heights.begin(), heights.end()), 38);
    EXPECT_LT(heights.back(), 40);
}

TEST_F(Projectiles, ArcShotsOnTheCasterOrWithoutAMissileEndAtOnce) {
    struct Case {
        const char* name;
        bool onSelf, sprite;
        uint32_t flags;
        int mpGain;
    } cases[] = {
        {"on itself", true, true, kHitLanded, 0},
        {"on itself, marked", true, true, kHitLanded | kHitOnCaster, kMpBase},
        {"no missile", false, false, kHitLanded, 0},
    };
    // The marked hit a caster applies to itself leaves the bars to the multi-hit messages; it
    // shows as the MP it gives back.
    static int gained;
    s_heroHooks.addMp = [](int amount) { gained += amount; };
    s_pPlayerActor = &owner();
    for (const Case& c : cases) {
        gained = 0;
        SCOPED_TRACE(c.name);
        owner().m_iHP = target().m_iHP = kHp;
        SkillRecord& r = arcSkill(97);
        if (!c.sprite) r.setField(SkillField::missileSprite, 0xffff);
        const HitEntry hit{300, 0, c.flags, 0};
        cACTOR& to = c.onSelf ? owner() : target();
        const uint16_t slot = s_skillManager.launchArcShot(&owner(), &to, owner().m_iX, owner().m_iY, &hit,
                                                           {kSkill, 1});
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(gained, c.mpGain);  // the marked hit lands at the aim
        s_skillManager.updateAll();
        EXPECT_FALSE(effect(slot));
        EXPECT_EQ(gained, c.mpGain);
        EXPECT_EQ(lost(kTarget), 0);
    }
}

TEST_F(Projectiles, AVolleyReleasesOneArcShotPerTargetAtItsInterval) {
    arcSkill(96).setField(SkillField::shotInterval, 200);
    pendingHits(4);
    // The third id names a free slot: its shot is skipped (and the id asked for), the index
    // still moves on.
    const uint16_t ids[] = {kTarget, kSecond, 40, kThird};
    const uint16_t slot = s_skillManager.createEffectOnTargets(&owner(), &target(), {kSkill, 1}, 0, ids, 4);
    ASSERT_NE(slot, 0xffff);
    EXPECT_EQ(owner().m_wSkillBusy, 1);
    struct Step {
        int advanceMs, cue;
        int shots;  // arc shots alive after the step
    } steps[] = {{0, 0, 0}, {50, 1, 1}, {150, 0, 1}, {50, 0, 2}, {199, 0, 2}, {1, 0, 2}, {200, 0, 3}};
    std::vector<uint16_t> targets;
    for (const Step& s : steps) {
        plat::advanceManualClock(static_cast<uint64_t>(s.advanceMs) * 1000);
        step(s.cue, 0);
        int shots = 0;
        for (int i = 0; i < kSkillEffectSlots; ++i)
            if (const SkillEffect* a = effect(static_cast<uint16_t>(i)); a && a->m_type == 97) ++shots;
        EXPECT_EQ(shots, s.shots);
    }
    // The fourth shot went with the last step, which ended the volley.
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(owner().m_wSkillBusy, 0);
    std::vector<int64_t> carried;
    for (int i = 0; i < kSkillEffectSlots; ++i)
        if (const SkillEffect* a = effect(static_cast<uint16_t>(i)); a && a->m_type == 97)
            carried.push_back(a->m_hitInfo.damage + a->m_target->m_wId);
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, (std::vector<int64_t>{100 + kTarget, 200 + kSecond, 400 + kThird}));
    EXPECT_EQ(s_actorManager.queueActorRequest(40), 0);  // already asked for
}

TEST_F(Projectiles, AChainHopsThroughItsTargetsDeliveringEachOnesEntry) {
    SkillRecord& r = arcSkill(94);
    pendingHits(3);
    const uint16_t ids[] = {kTarget, kSecond, kThird};
    const uint16_t cast = s_skillManager.createEffectOnTargets(&owner(), &target(), {kSkill, 1}, 0, ids, 3);
    ASSERT_NE(cast, 0xffff);
    step(0, 0);
    ASSERT_TRUE(effect(cast));
    step(1, 0);  // the hit frame releases the chain
    EXPECT_FALSE(effect(cast));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    uint16_t chain = 0;
    while (!effect(chain)) ++chain;
    EXPECT_EQ(effect(chain)->m_type, 95);
    std::vector<std::pair<uint16_t, int>> hits;  // (target, update)
    int64_t before[3] = {0, 0, 0};
    for (int n = 1; n <= 200 && effect(chain); ++n) {
        s_skillManager.updateAll();
        const uint16_t order[] = {kTarget, kSecond, kThird};
        for (int k = 0; k < 3; ++k)
            if (lost(order[k]) != before[k]) {
                hits.emplace_back(order[k], n);
                before[k] = lost(order[k]);
            }
    }
    EXPECT_FALSE(effect(chain));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].first, kTarget);
    EXPECT_EQ(hits[1].first, kSecond);
    EXPECT_EQ(hits[2].first, kThird);
    EXPECT_EQ(lost(kTarget), 100);
    EXPECT_EQ(lost(kSecond), 200);
    EXPECT_EQ(lost(kThird), 300);

    // A missile as fast as the hop is long arrives on its first step; an id outside the
    // table ends the chain there.
    s_skillManager.clearAll();
    for (uint16_t id : {kTarget, kSecond}) s_actors[id].m_iHP = kHp;
    r.setField(SkillField::missileSpeed, 1000);
    const uint16_t fast[] = {kTarget, 5000, kSecond};
    const uint16_t shot = s_skillManager.createChainShot(&owner(), &target(), owner().m_iX, owner().m_iY,
                                                         {kSkill, 1}, fast, 3);
    ASSERT_NE(shot, 0xffff);
    s_skillManager.updateAll();
    EXPECT_EQ(lost(kTarget), 100);
    EXPECT_FALSE(effect(shot));
    EXPECT_EQ(lost(kSecond), 0);
}

TEST_F(Projectiles, ABoomerangHitsOnItsWayOutAndEndsBackAtItsCaster) {
    SkillRecord& r = arcSkill(28);
    r.setField(SkillField::turnRate, 40);
    r.setField(SkillField::ownerFlags, 0x20);
    pendingHits(1);
    const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    step(0, 0);
    EXPECT_TRUE(e.inCastPhase());
    step(1, 0);
    EXPECT_FALSE(e.inCastPhase());
    EXPECT_EQ(owner().m_wOffHandHidden, 1);  // the thrown weapon leaves the hand
    int hitAt = 0, turnedAt = 0, endAt = 0;
    for (int n = 1; n <= 300 && !endAt; ++n) {
        step(0, 0);
        if (!hitAt && lost(kTarget)) hitAt = n;
        if (!turnedAt && effect(slot) && e.dataWord(boomerang_words::phase) == kBoomerangHoming) turnedAt = n;
        if (!effect(slot)) endAt = n;
    }
    EXPECT_GT(hitAt, 5);
    EXPECT_EQ(lost(kTarget), 100);
    EXPECT_GT(turnedAt, hitAt);
    EXPECT_GT(endAt, turnedAt);
    EXPECT_LE(endAt + 1, kBoomerangLastUpdate + 1);  // it came back before its limit
    EXPECT_EQ(owner().m_wOffHandHidden, 0);
}

TEST_F(Projectiles, ATurningBoomerangHomesOnTheDirectionItTookBeforeItsMove) {
    struct Case {
        const char* what;
        int targetDx;  // the target's place from the caster, along +x
        uint16_t turnRate;
        uint16_t want;
    } cases[] = {
        // Hit beside its caster, it snaps round and flies past it in its first turning step:
        // the direction before the move matched.
        {"overshoot", 10, 1000, kBoomerangHoming},
        {"still turning", 300, 10, kBoomerangTurning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_skillManager.clearAll();
        target().setPosition(owner().m_iX + c.targetDx, owner().m_iY);
        SkillRecord& r = arcSkill(28);
        r.setField(SkillField::turnRate, c.turnRate);
        r.setField(SkillField::missileSpeed, 38);
        owner().stopAction(1);  // as the cast message does before it casts
        const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(slot, 0xffff);
        step(1, 0);
        SkillEffect& e = *effect(slot);
        ASSERT_FALSE(e.inCastPhase());
        // Out to the target, whose hit turns it.
        for (int guard = 0; guard < 100 && e.dataWord(boomerang_words::phase) == kBoomerangOut; ++guard) step(0, 0);
        ASSERT_EQ(e.dataWord(boomerang_words::phase), kBoomerangTurning);
        const int sideBefore = e.m_posX - owner().m_iX;
        step(0, 0);
        ASSERT_TRUE(effect(slot));
        EXPECT_EQ(e.dataWord(boomerang_words::phase), c.want);
        const int sideAfter = e.m_posX - owner().m_iX;
        EXPECT_EQ(sideBefore > 0 && sideAfter < 0, c.want == kBoomerangHoming) << "past its caster";
    }
}

TEST_F(Projectiles, ABoomerangFallsAtItsLastUpdateWhereverItIs) {
    // Turning 1/1024 turn at a time it never comes round to its caster.
    for (uint16_t rate : {uint16_t{1}, uint16_t{0}}) {
        SCOPED_TRACE(rate);
        s_skillManager.clearAll();
        arcSkill(28).setField(SkillField::turnRate, rate);
        const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(slot, 0xffff);
        step(1, 0);
        int endAt = 0;
        for (int n = 1; n <= 400 && !endAt; ++n) {
            step(0, 0);
            if (!effect(slot)) endAt = n;
        }
        EXPECT_EQ(endAt, kBoomerangLastUpdate + 1);
    }
}

TEST_F(Projectiles, AWeaponBoomerangFliesTheWeaponsOwnSprite) {
    ItemTemplate& sword = itemTemplateTable()[77];
    struct Case {
        uint32_t variantFlags;
        uint16_t weapon, lookCode;
        uint16_t want;
    } cases[] = {
        {1u << 24, 77, 3, kMissile + 3},
        {1u << 24, 77, 0xffff, kMissile},
        {1u << 24, 0xffff, 3, kMissile},
        {0, 77, 3, kMissile},
    };
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        arcSkill(28).setField(SkillField::variantFlags, c.variantFlags);
        sword.setU16(kTplLookCode, c.lookCode);
        owner().m_wLookItem2 = c.weapon;
        const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(effect(slot)->dataWord(boomerang_words::sprite), c.want);
    }
    sword.setU16(kTplLookCode, 0);
    // Without a missile sprite there is nothing to throw.
    s_skillManager.clearAll();
    arcSkill(28).setField(SkillField::missileSprite, 0xffff);
    EXPECT_EQ(s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0), 0xffff);
}

// Actors leaving the field as the world message has them leave, so the leave rules run
// through the effect manager.
class ProjectilesLeaving : public Projectiles {
protected:
    void SetUp() override {
        Projectiles::SetUp();
        installSkillEffectHooks();
    }
    void TearDown() override {
        resetSkillEffectHooks();
        Projectiles::TearDown();
    }
    static void leave(uint16_t id) { s_actorManager.killActor(id, 0, 0, 0); }
};

TEST_F(ProjectilesLeaving, AnArcShotWhoseCasterLeavesInFlightStillLandsItsHit) {
    arcSkill(97);
    const HitEntry hit{700, 0, kHitLanded, 0};
    const uint16_t slot = s_skillManager.launchArcShot(&owner(), &target(), owner().m_iX, owner().m_iY, &hit,
                                                       {kSkill, 1});
    ASSERT_NE(slot, 0xffff);
    for (int n = 0; n < 3; ++n) s_skillManager.updateAll();
    leave(kOwner);
    ASSERT_TRUE(effect(slot));
    EXPECT_EQ(effect(slot)->m_owner, nullptr);
    for (int n = 0; n < 100 && effect(slot); ++n) s_skillManager.updateAll();
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(lost(kTarget), 700);
}

TEST_F(ProjectilesLeaving, ABoomerangWhoseTargetLeavesTurnsBackFromWhereItIs) {
    arcSkill(28).setField(SkillField::turnRate, 40);
    pendingHits(1);
    const uint16_t slot = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    step(1, 0);
    SkillEffect& e = *effect(slot);
    for (int n = 0; n < 8; ++n) s_skillManager.updateAll();
    ASSERT_EQ(e.dataWord(boomerang_words::phase), kBoomerangOut);
    leave(kTarget);
    ASSERT_TRUE(effect(slot));
    ASSERT_EQ(e.dataWord(boomerang_words::phase), kBoomerangTurning);
    const int x = e.m_posX, y = e.m_posY;
    s_skillManager.updateAll();
    ASSERT_TRUE(effect(slot));
    const int64_t dx = e.m_posX - x, dy = e.m_posY - y;
    EXPECT_LE(dx * dx + dy * dy, 10 * 10) << "from " << x << "," << y << " to " << e.m_posX << "," << e.m_posY;
    EXPECT_EQ(lost(kTarget), 0);
}

}  // namespace
