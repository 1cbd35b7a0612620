// The strike series and dashes on test-controlled caster flags: which pending hit lands at
// which hit frame and which action variant each strike plays, the shots of a series and who
// owns them, the orbit burst, the leap's hit timing, the release strike's records, the dash
// from target to target and its reach, and the pulled actor walked through its list.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/skill_manager.h"
#include "client/effects/strike_series.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

constexpr int kBody = 150;
constexpr uint16_t kOwner = 10, kTarget = 11, kSecond = 12, kThird = 13;
constexpr int kCastAction = 8, kReleaseAction = 7;
constexpr uint16_t kSkill = 300;
constexpr uint16_t kMissile = 5, kArea = 6;
constexpr int kHp = 1'000'000;
constexpr int kMpBase = 300;

class StrikeSeries : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[kReleaseAction].flags = {0, 0, 0x2, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kMissile, testkit::uniformEffectAnim(1, 4, 64, 8)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kArea, testkit::uniformEffectAnim(1, 3)));
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        placeActor(kSecond, 1300, 1100);
        placeActor(kThird, 1400, 1000);
        installSkillEffectTypes();
        // The owner is the player's actor, with room for the MP a strike gives.
        s_hero.m_actorIndex = kOwner;
        s_hero.m_mpBase = 10'000'000;
        s_hero.m_mp = 0;
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetSkillManager();
        resetSkillEffectTypes();
        resetSpriteRegistry();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetSkillTable();
    }
    static void placeActor(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = kHp;
        a.m_iWalkSpeed = 4;
        a.setPosition(x, y);
        a.setAction(2);
    }
    static SkillRecord& defineSkill(uint16_t type) {
        SkillRecord& r = skillRecords()[kSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSkill));
        writeU16LE(r.b + 4, type);
        writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
        r.setField(SkillField::castAction, kCastAction);
        r.setField(SkillField::releaseAction, kReleaseAction);
        r.setField(SkillField::missileSprite, kMissile);
        r.setField(SkillField::areaSprite, kArea);
        r.setField(SkillField::missileSpeed, 10);
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::targetMark, 0xffff);
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::trailSprite})
            r.setField(f, 0xffff);
        return r;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    static cACTOR& owner() { return s_actors[kOwner]; }
    static cACTOR& target() { return s_actors[kTarget]; }
    static SkillEffect* effect(uint16_t slot) { return s_skillManager.liveEffect(slot); }
    static int64_t lost(uint16_t id) { return kHp - s_actors[id].m_iHP; }
    // Entry i of the caster's pending hit takes (i + 1) x 100 hundredths, so a loss names it.
    static void pendingHits(int n) {
        for (int i = 0; i < n; ++i) owner().m_hitInfo.entries[i] = {(i + 1) * 100, 0, kHitLanded, 0};
    }
    static void step(int cue, int done) {
        owner().m_bCueFrame = static_cast<uint8_t>(cue);
        owner().m_bActionDone = static_cast<uint8_t>(done);
        s_skillManager.updateAll();
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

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
            {1, 0, kCastAction, 100},      {0, 1, kCastAction + 1, 100}, {1, 0, kCastAction + 1, 300},
            {0, 1, kCastAction, 300},      {1, 0, kCastAction, 600},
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

TEST_F(StrikeSeries, AnOrbitBurstSetsTheCirclingAndHitsAllAtItsHitFrame) {
    struct Case {
        uint32_t castFlags;
        uint16_t wantStep;
    } cases[] = {{0x80, 90}, {0, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.castFlags);
        target().m_iHP = kHp;
        s_hero.m_mp = 0;
        SkillRecord& r = defineSkill(4);
        writeU32LE(r.b + 1680, c.castFlags);
        r.setField(SkillField::turnRate, 25);
        pendingHits(4);
        const uint16_t slot = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 3);
        ASSERT_NE(slot, 0xffff);
        EXPECT_EQ(owner().m_wOrbitCount, 3);
        EXPECT_EQ(owner().m_wOrbitStep, c.wantStep);
        EXPECT_EQ(owner().m_orbitCentre.x, target().m_iX);
        EXPECT_EQ(owner().m_orbitCentre.y, target().m_iY);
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
    const uint16_t slot = s_skillManager.createEffectWithValue(&owner(), &target(), {kSkill, 1}, 500);
    step(1, 0);
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(lost(kTarget), 100 * 12 * 13 / 2);
}

TEST_F(StrikeSeries, ALeapStrikesAfterLandingAtItsHitInterval) {
    SkillRecord& r = defineSkill(9);
    r.setField(SkillField::hitInterval, 5);
    pendingHits(2);
    const uint16_t slot = s_skillManager.createEffect(&owner(), &target(), {kSkill, 1}, 2);
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(owner().m_wLeapState, 1);
    EXPECT_EQ(owner().m_wMoveKind, 3);
    EXPECT_EQ(e.m_param, 200);  // from the caster's feet to the target's
    EXPECT_EQ(owner().m_wSkillMoveDistance, 200);
    step(0, 0);
    EXPECT_TRUE(e.inCastPhase());
    owner().m_wLeapState = 2;  // the take-off frame
    step(0, 0);
    EXPECT_FALSE(e.inCastPhase());
    EXPECT_EQ(owner().m_wLeapState, 3);
    EXPECT_TRUE(owner().m_bMoving);
    EXPECT_EQ(e.m_frameCount, 3);  // the area sprite's animation runs
    step(0, 0);
    EXPECT_EQ(s_hero.m_mp, 0);
    owner().m_wLeapState = 4;  // landed
    step(0, 0);
    EXPECT_EQ(s_hero.m_mp, kMpBase);
    std::vector<int> hitsAt;
    int endAt = 0;
    for (int n = 1; n <= 12 && !endAt; ++n) {
        const int64_t before = lost(kTarget);
        step(0, 0);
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
    EXPECT_EQ(owner().m_wReleaseAction, kReleaseAction);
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
