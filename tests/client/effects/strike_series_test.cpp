// The strike series and dashes on test-controlled caster flags: which pending hit lands at
// which hit frame and which action variant each strike plays, the shots of a series and who
// owns them, the orbit burst, the leap's hit timing, the release strike's records, the dash
// from target to target, its reach and whose walk it ends, and the pulled actor walked through
// its list.
#include "tests/client/effects/caster_fixture.h"

#include "client/effects/effect_hooks_install.h"
#include "client/effects/missile_steps.h"
#include "client/effects/strike_series.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_object_list.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/multi_hit_messages.h"
#include "client/state/game_mode_state.h"
#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace caster;
using StrikeSeries = CasterTest;

TEST_F(StrikeSeries, ASeriesStrikesAtEachHitFrameAndCyclesItsVariants) {
    for (uint16_t type : {2, 98}) {
        SCOPED_TRACE(type);
        target().m_iHP = kHp;
        s_hero.m_mp = 0;
        defineSkill(type).setField(SkillField::castActionCount, 2);
        pendingHits(3);
        const uint16_t slot = s_skillManager.createEffectWithValues(&owner(), &target(), {kSkill, 1}, 3, 32);
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(owner().m_iFrameSpeed, 32);
        struct Step {
            int cue, done;
            int action;
            int64_t loss;
        } steps[] = {
            // A flagged frame shown for two ticks strikes once.
            {1, 0, kCastAction, 100},      {1, 0, kCastAction, 100},     {0, 1, kCastAction + 1, 100},
            {1, 0, kCastAction + 1, 300},  {0, 1, kCastAction, 300},     {1, 0, kCastAction, 600},
        };
        for (const Step& s : steps) {
            step(s.cue, s.done);
            ASSERT_TRUE(effect(slot));
            EXPECT_EQ(owner().m_iAction, s.action);
            EXPECT_EQ(lost(kTarget), s.loss);
        }
        // Only the first strike gives MP.
        EXPECT_EQ(s_hero.m_mp, kMpBase);
        step(0, 1);
        EXPECT_FALSE(effect(slot));  // the third end of an action ends the series
        EXPECT_EQ(owner().m_iAction, 2);
    }
}

TEST_F(StrikeSeries, ASeriesShotBelongsToTheCasterOnlyWhenTheRecordSaysSo) {
    struct Case {
        uint32_t extraFlags;
        uint16_t param4;
        bool owned;
    } cases[] = {{0, 0, false}, {1u << 24, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extraFlags << "/" << c.param4);
        s_skillManager.clearAll();
        SkillRecord& r = defineSkill(22);
        r.setField(SkillField::extraFlags, c.extraFlags);
        r.setField(SkillField::effectParams, c.param4, 4);
        pendingHits(2);
        owner().stopAction(1);  // as the hit message does before it creates the effect
        const uint16_t slot = s_skillManager.createEffectWithValues(&owner(), &target(), {kSkill, 1}, 2, 0);
        ASSERT_NE(slot, 0xffff);
        step(1, 0);
        ASSERT_EQ(s_skillManager.liveCount(), 2);
        const SkillEffect& shot = *effect(slot == 0 ? 1 : 0);
        EXPECT_EQ(shot.m_type, 40);
        EXPECT_EQ(shot.m_owner, c.owned ? &owner() : nullptr);
        EXPECT_EQ(shot.m_target, &target());
        EXPECT_EQ(shot.m_hitInfo.damage, 100);
        EXPECT_EQ(lost(kTarget), 0);  // the shot carries the hit
    }
}

TEST_F(StrikeSeries, AnOrbitBurstHitsAllAtItsHitFrame) {
    struct Case {
        uint32_t castFlags;
    } cases[] = {{0x80}, {0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.castFlags);
        target().m_iHP = kHp;
        s_hero.m_mp = 0;
        SkillRecord& r = defineSkill(4);
        writeU32LE(r.b + 1680, c.castFlags);
        r.setField(SkillField::turnRate, 25);
        pendingHits(4);
        owner().stopAction(1);  // as the hit message does before it creates the effect
        const uint16_t slot = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 3);
        ASSERT_NE(slot, 0xffff);
        step(0, 0);
        EXPECT_EQ(lost(kTarget), 0);
        step(1, 0);
        EXPECT_FALSE(effect(slot));
        EXPECT_EQ(lost(kTarget), 100 + 200 + 300);  // the fourth entry is not the burst's
        EXPECT_EQ(s_hero.m_mp, kMpBase);
    }
    // A count from the server beyond the caster's twelve entries reads no further.
    defineSkill(4);
    target().m_iHP = kHp;
    pendingHits(12);
    owner().stopAction(1);
    const uint16_t slot = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 500);
    step(1, 0);
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(lost(kTarget), 100 * 12 * 13 / 2);
}

// The orbit burst the server starts circles its target with the caster's images, at the
// caster's own distance: the even orbit spreads one image a strike around the target, the
// other sets all strikes but one right and left behind the caster, the record's turn apart.
TEST_F(StrikeSeries, AnOrbitBurstCirclesItsTargetWithTheCastersImages) {
    registerPacketHandlers();
    installCombatServices();
    installSkillEffectHooks();
    struct Case {
        uint32_t castFlags;
        int images;
    } cases[] = {{0x80, 3}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.castFlags);
        s_skillManager.clearAll();
        owner().resetActor();
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        SkillRecord& r = defineSkill(4);
        writeU32LE(r.b + 1680, c.castFlags | (20u << 8));  // the images' life: 20
        r.setField(SkillField::turnRate, 25);
        MultiHitRecord m;
        m.opcode = 0x11ad;
        m.caster = kOwner, m.target = kTarget;
        m.skillId = kSkill, m.level = 1;
        m.casterX = 1000, m.casterY = 1000;
        m.counts.hits = 3;
        m.counts.totalA = 300;
        nettest::deliverFrame(testkit::makeMultiHit(m));
        ASSERT_EQ(s_skillManager.liveCount(), 1);
        tickActor(owner());
        const int distance = getIsoDistance(owner().m_iX, owner().m_iY, target().m_iX, target().m_iY);
        for (int i = 0; i < kAfterimageCount; ++i) {
            SCOPED_TRACE(i);
            const AfterimageEntry& e = owner().m_afterimages[i];
            if (i >= c.images) {
                EXPECT_EQ(e.life, 0);
                continue;
            }
            EXPECT_GT(e.life, 0);
            EXPECT_NEAR(getIsoDistance(e.point.x, e.point.y, target().m_iX, target().m_iY), distance, 2);
        }
    }
}

TEST_F(StrikeSeries, ALeapStrikesAfterLandingAtItsHitInterval) {
    SkillRecord& r = defineSkill(9);
    r.setField(SkillField::hitInterval, 5);
    writeU16LE(r.b + 18, 640);  // the leap's pace: ten pixels a tick
    pendingHits(2);
    const uint16_t slot = s_skillManager.createEffect(&owner(), &target(), {kSkill, 1}, 2);
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(owner().m_wLeapState, 1);
    EXPECT_EQ(owner().m_wMoveKind, 3);
    EXPECT_EQ(e.m_param, 200);  // from the caster's feet to the target's
    EXPECT_EQ(owner().m_wSkillMoveDistance, 200);
    // The caster's tick reaches its cast's launch frame: the take-off frame.
    for (int guard = 0; guard < 40 && owner().m_wLeapState != 2; ++guard) {
        tickActor(owner());
        if (owner().m_wLeapState == 2) break;
        s_skillManager.updateAll();
        EXPECT_TRUE(e.inCastPhase());
    }
    ASSERT_EQ(owner().m_wLeapState, 2);
    s_skillManager.updateAll();
    EXPECT_FALSE(e.inCastPhase());
    EXPECT_EQ(owner().m_wLeapState, 3);
    EXPECT_TRUE(owner().m_bMoving);
    EXPECT_EQ(e.m_frameCount, 3);  // the area sprite's animation runs
    // The flight lands it: no MP before the landing.
    int flight = 0;
    for (; flight < 200 && owner().m_wLeapState != 4; ++flight) {
        tickActor(owner());
        if (owner().m_wLeapState == 4) break;
        s_skillManager.updateAll();
        EXPECT_EQ(s_hero.m_mp, 0);
    }
    ASSERT_EQ(owner().m_wLeapState, 4);
    EXPECT_GT(flight, 0);
    s_skillManager.updateAll();
    EXPECT_EQ(s_hero.m_mp, kMpBase);
    std::vector<int> hitsAt;
    int endAt = 0;
    for (int n = 1; n <= 12 && !endAt; ++n) {
        const int64_t before = lost(kTarget);
        // The landing pose holds its last frame: each update is one frame of play.
        tickActor(owner());
        s_skillManager.updateAll();
        if (lost(kTarget) != before) hitsAt.push_back(n);
        if (!effect(slot)) endAt = n;
    }
    EXPECT_EQ(hitsAt, (std::vector<int>{1, 7}));
    EXPECT_EQ(endAt, 7);
    EXPECT_EQ(lost(kTarget), 300);
    EXPECT_EQ(s_hero.m_mp, kMpBase);
}

TEST_F(StrikeSeries, AReleaseStrikeHitsItsListedTargetsAtTheLayersReleaseFrame) {
    defineSkill(17);
    // Three records fit; a count of 5 from the server reads no further. The second names a
    // free slot (asked for again), the third an id outside the table.
    const auto data = testkit::effectDataWithHits(
        {{kTarget, 7, 0, kHitLanded}, {40, 9, 0, kHitLanded}, {5000, 9, 0, kHitLanded}, {kSecond, 1, 0, 1}});
    const uint16_t slot = s_skillManager.createEffectWithData(&owner(), {kSkill, 1}, data.data(), 5);
    ASSERT_NE(slot, 0xffff);
    EXPECT_EQ(owner().m_releaseLayer.action, kReleaseAction);
    // The layer's third frame carries the release flag: the strike lands in that tick.
    int endAt = 0;
    for (int n = 1; n <= 12 && !endAt; ++n) {
        owner().stepReleaseLayer();
        s_skillManager.updateAll();
        if (!effect(slot)) endAt = n;
    }
    EXPECT_EQ(endAt, 3);
    EXPECT_EQ(lost(kTarget), 700);
    EXPECT_EQ(lost(kSecond), 0);
    EXPECT_EQ(s_hero.m_mp, kMpBase);
    EXPECT_EQ(s_actorManager.queueActorRequest(40), 0);  // already queued

    // Made through the value call (the angle word stays 1) it ends at once without a hit.
    target().m_iHP = kHp;
    const uint16_t plain = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 3);
    ASSERT_NE(plain, 0xffff);
    s_skillManager.updateAll();
    EXPECT_FALSE(effect(plain));
    EXPECT_EQ(lost(kTarget), 0);
}

TEST_F(StrikeSeries, ADashHitsTargetByTargetUntilTheListEndsOrOneIsOutOfReach) {
    struct Case {
        const char* name;
        int secondX;  // the second record's target stands here; the reach counts from the start
        int64_t wantSecondLoss;
    } cases[] = {{"in reach", 1250, 200}, {"out of reach", 1400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_skillManager.clearAll();
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1100, 1000);
        placeActor(kSecond, c.secondX, 1000);
        SkillRecord& r = defineSkill(19);
        writeU16LE(r.b + 192, 100);   // the effect value: 200 pixels, the reach 300
        writeU16LE(r.b + 1074, 200);
        // Only the two records before the count word are read.
        const auto data = testkit::effectDataWithHits({{kTarget, 1, 0, 1}, {kSecond, 2, 0, 1}, {kThird, 3, 0, 1}},
                                                      hit_record_words::dashCount, 3, 0);
        const uint16_t slot = s_skillManager.createEffectWithDataAtFeet(&owner(), {kSkill, 1}, data.data(), 3);
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(owner().m_wMoveKind, 4);
        step(0, 0);
        ASSERT_TRUE(effect(slot));
        EXPECT_EQ(effect(slot)->m_target, &target());
        EXPECT_TRUE(owner().m_bMoving);
        EXPECT_EQ(lost(kTarget), 0);
        owner().setPosition(target().m_iX, target().m_iY);
        owner().m_bMoving = 0;  // arrived
        step(0, 0);
        EXPECT_EQ(lost(kTarget), 100);
        if (c.wantSecondLoss) {
            ASSERT_TRUE(effect(slot));
            EXPECT_EQ(effect(slot)->m_target, &actor(kSecond));
            owner().m_bMoving = 0;
            step(0, 0);
        }
        EXPECT_FALSE(effect(slot));
        EXPECT_EQ(lost(kSecond), c.wantSecondLoss);
        EXPECT_EQ(lost(kThird), 0);
    }
}

// The dash carries its caster off any walk of its own: the hero's walk requests stop for the
// dash of the hero's actor, and go on while another actor dashes past.
TEST_F(StrikeSeries, OnlyTheHerosOwnDashEndsTheHerosWalk) {
    registerPacketHandlers();
    installCombatServices();
    installSkillEffectHooks();
    resetFieldObjects();
    s_pPlayerActor = &owner();
    s_frameCounter = 1000;
    s_fourthFrame = 1;
    struct Case {
        const char* what;
        uint16_t caster;
        int walking;  // the hero's walk flag once the dash is under way
    } cases[] = {{"another actor dashes", kSecond, 1}, {"the hero's actor dashes", kOwner, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_skillManager.clearAll();
        placeActor(kOwner, 1000, 1000);
        placeActor(kSecond, 1300, 1100);
        placeActor(kTarget, 1200, 1000);
        SkillRecord& r = defineSkill(19);
        writeU16LE(r.b + 192, 100);  // the effect value: 200 pixels, the reach 300
        writeU16LE(r.b + 1074, 200);
        s_hero.m_moveFlag = 0;
        ASSERT_EQ(s_hero.moveTo(1000, 1400), 1);
        ASSERT_EQ(s_hero.m_moveFlag, 1);
        HitResultsRecord m;
        m.caster = c.caster;
        m.skillId = kSkill;
        m.level = 1;
        m.heroMp = 0x7fff;
        m.count = m.announced = 1;
        m.entries[0] = {kTarget, 5, 0, kHitLanded, 0};
        nettest::deliverFrame(testkit::makeHitResults(m));
        cACTOR& dasher = actor(c.caster);
        ASSERT_EQ(dasher.m_wMoveKind, 4) << "the dash began";
        ASSERT_EQ(s_skillManager.liveCount(), 1);
        const SkillEffect& dash = *effect(0);
        for (int n = 0; n < 64 && dash.m_subFrame == kEffectWaiting; ++n) {
            tickActor(dasher);
            s_skillManager.updateAll();
        }
        ASSERT_NE(dash.m_subFrame, kEffectWaiting) << "the caster dashes to its target";
        EXPECT_EQ(s_hero.m_moveFlag, c.walking);
    }
    s_pPlayerActor = nullptr;
    s_frameCounter = 0;
    s_fourthFrame = 0;
    resetSkillEffectHooks();
    resetCombatServices();
}

TEST_F(StrikeSeries, APulledActorIsWalkedThroughItsListAndGetsItsSpeedBack) {
    defineSkill(49).setField(SkillField::missileSpeed, 12);
    target().m_iWalkSpeed = 3;
    const uint16_t slot = s_skillManager.createEffect(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    step(0, 0);  // inactive until the hit message sets it up
    EXPECT_FALSE(target().m_bMoving);
    // Five records: four are kept; the second names a free slot; the third has no amounts.
    const testkit::Bytes records = testkit::dataHitRecords(
        {{kSecond, 5, 0, 0}, {40, 9, 0, 0}, {kThird, 0, 0, 0}, {kOwner, 0, 2, 0}, {kSecond, 50, 0, 0}});
    setUpPulledActor(e, records.data(), 5);
    EXPECT_EQ(e.dataWord(pull_words::entryCount), kPullEntries);
    EXPECT_EQ(target().m_wMoveKind, 5);
    EXPECT_EQ(target().m_iWalkSpeed, 12);
    EXPECT_TRUE(target().m_bMoving);
    EXPECT_EQ(e.m_target, &actor(kSecond));
    std::vector<uint16_t> walkedTo;
    for (int n = 0; n < 6 && effect(slot); ++n) {
        target().m_bMoving = 0;
        step(0, 0);
        if (effect(slot) && e.m_target) walkedTo.push_back(e.m_target->m_wId);
    }
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(walkedTo, (std::vector<uint16_t>{kThird, kOwner}));
    EXPECT_EQ(lost(kSecond), 500);
    EXPECT_EQ(lost(kThird), 0);
    EXPECT_EQ(lost(kOwner), 200);
    EXPECT_EQ(target().m_iWalkSpeed, 3);
}

}  // namespace
