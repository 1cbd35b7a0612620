// The homing missiles on a manual clock, from the server's casts through the dispatch and the
// caster's own tick (its launch frame): frame stepping and the lead-out guard, the homing
// bolt's flight to a standing target, its linger and its curve (also with no distance to curve
// over), the delayed bolts of a hit series, the volley's launch, hit, MP for the hero and self
// cast (also without a missile sprite), its rows of missiles drawn across the flight, the
// aimed bolt's bead and hit, the impact bolt and the following orb.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/effect_record.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/missile_record.h"
#include "client/effects/missile_steps.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/multi_hit_messages.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

constexpr int kBody = 150;
constexpr uint16_t kOwner = 10, kTarget = 11;
constexpr int kCastAction = 8;
constexpr uint16_t kSkill = 300;
constexpr uint16_t kMissile = 5;  // 4 frames, 8 directions, 2 x 2 pixels
constexpr uint16_t kAlt = 6;      // 4 frames, the launch flag on frame 2
constexpr uint16_t kImpact = 7;   // 3 frames
constexpr uint16_t kOrb = 8;      // 2 frames
constexpr uint16_t kColour = 0x7c00;
constexpr int kHp = 100000;
constexpr int64_t kDamage = 500;

void put16(SkillRecord& r, int at, uint16_t v) { writeU16LE(r.b + at, v); }

SkillRecord& defineSkill(uint16_t type) {
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    put16(r, 4, type);
    r.setField(SkillField::castAction, kCastAction);
    writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
    r.setField(SkillField::missileSpeed, 10);
    for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                         SkillField::areaSprite, SkillField::trailSprite})
        r.setField(f, 0xffff);
    r.setField(SkillField::targetMark, 0xffff);
    r.setField(SkillField::missileSprite, kMissile);
    r.setField(SkillField::spriteScale, 100);
    writeI16LE(r.b + 1218, 100);  // one missile
    return r;
}

class HomingMissiles : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        plat::crtSrand(7);
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(9, 4);
        layout.actions[kCastAction].flags = {0, 0, 0x2, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        ASSERT_TRUE(testkit::installEffectSprite(
            dir_.path(), kMissile, testkit::shapedEffectAnimation({{4, 64, 8, {}}}, kColour, 2, 2)));
        ASSERT_TRUE(testkit::installEffectSprite(dir_.path(), kAlt,
                                                 testkit::shapedEffectAnimation({{4, 64, 1, {2}}}, kColour)));
        ASSERT_TRUE(
            testkit::installEffectSprite(dir_.path(), kImpact, testkit::shapedEffectAnimation({{3, 64}}, kColour)));
        ASSERT_TRUE(
            testkit::installEffectSprite(dir_.path(), kOrb, testkit::shapedEffectAnimation({{2, 64}}, kColour)));
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        // The view over the caster, so that its tick runs in full.
        s_field.viewX = 800;
        s_field.viewY = 800;
        installSkillEffectHooks();  // the types with them
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetSkillEffectHooks();
        resetCombatServices();
        resetSkillManager();
        resetSkillEffectTypes();
        resetHeroHooks();
        resetSpriteEffectPools();
        resetSpriteRegistry();
        resetActorTable();
        resetViewGlobals();
        resetField();
    }
    static void placeActor(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = kHp;
        a.setPosition(x, y);
        a.setAction(2);
    }
    static cACTOR& owner() { return s_actors[kOwner]; }
    static cACTOR& target() { return s_actors[kTarget]; }
    static SkillEffect* effect(uint16_t slot) { return s_skillManager.liveEffect(slot); }
    // The server's cast of the skill (0x1125) on `to` with a hit of kDamage and the hit's
    // flags, through the dispatch: the slot the caster keeps.
    uint16_t cast(cACTOR& to, uint32_t flags = kHitLanded) {
        SkillOnTargetRecord m;
        m.opcode = 0x1125;
        m.caster = kOwner;
        m.target = to.m_wId;
        m.skillId = kSkill;
        m.level = 1;
        m.castParam = 0;
        m.casterX = static_cast<uint16_t>(owner().m_iX);
        m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.entry = {to.m_wId, kDamage / 100, 0, flags, 0};
        fromLaunch_ = 0;
        deliverFrame(testkit::makeSkillOnTarget(m));
        return owner().m_wPendingHit;
    }
    // The homing bolt as the effects that carry one hit launch it, from its caster's feet.
    static uint16_t launchBolt() {
        const HitEntry hit{kDamage, 0, kHitLanded, 0};
        return s_skillManager.launchHitEffect(&owner(), &target(), owner().m_iX, owner().m_iY, &hit,
                                              SkillRef{kSkill, 1});
    }
    // One frame of play: the caster's own tick, then the effects' update. The update's number
    // counted from the one whose tick showed the caster's launch frame (1); 0 before it.
    int frame() {
        tickActor(owner());
        if (fromLaunch_ || owner().m_bCueFrame) ++fromLaunch_;
        s_skillManager.updateAll();
        return fromLaunch_;
    }
    // Frames until the slot ends: the update it ended in, counted from the launch frame's
    // (at most limit), or -1.
    int runToEnd(uint16_t slot, int limit = 400) {
        for (int guard = 0; guard < limit + 8; ++guard) {
            const int n = frame();
            if (!effect(slot)) return n;
            if (n >= limit) break;
        }
        return -1;
    }

    testkit::UiSurface surface_{320, 240};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
    int fromLaunch_ = 0;
};

TEST_F(HomingMissiles, FramesStepOncePerUpdateAndEndByTheirRule) {
    SkillEffect e{};
    e.m_frameCount = 3;
    e.m_frameSpeed = 10;
    e.m_frame = 2;
    e.m_subFrame = 200;  // three frames' worth, yet one is passed
    EXPECT_EQ(stepFrameOnce(e, FrameEnd::wrap), 1);
    EXPECT_EQ(e.m_frame, 0);
    EXPECT_EQ(e.m_subFrame, 200 - 64 + 10);
    e.m_frame = 2;
    EXPECT_EQ(stepFrameOnce(e, FrameEnd::finish), 2);
    e.m_frame = 2;
    stepFrameFully(e, FrameEnd::stop);
    EXPECT_EQ(e.m_frame, 0xffff);
    EXPECT_EQ(stepFrameOnce(e, FrameEnd::wrap), 0);
    EXPECT_EQ(e.m_frame, 0xffff);
    // A fast animation never piles its accumulator up into the "not launched" word.
    e.m_frameSpeed = 0xffff;
    for (int i = 0; i < 4; ++i) stepFrameOnce(e, FrameEnd::wrap);
    EXPECT_LT(e.m_subFrame, 0xffff);
}

TEST_F(HomingMissiles, LeadOutGuardTakesTheMoveBackWhenItPassedTheAimPoint) {
    struct Case {
        int aimX, aimY, guard, wantX;
    } cases[] = {
        {1000, 0, 1, 40},  // far ahead: moved radius + 30
        {20, 0, 1, 0},     // passed (the heading turned round): undone
        {20, 0, 0, 40},    // no guard: kept past the point
        {0, -1000, 1, 0},  // straight up: the heading stays, moved up
    };
    for (const Case& c : cases) {
        SkillEffect e{};
        e.m_targetX = c.aimX;
        e.m_targetY = c.aimY;
        leadOut(e, 10, c.guard);
        EXPECT_EQ(e.m_posX, c.wantX) << c.aimX << "," << c.aimY;
        if (c.aimY) { EXPECT_EQ(e.m_posY, -40); }
    }
}

TEST_F(HomingMissiles, HomingBoltFliesToAStandingTargetHitsOnceAndLingers) {
    struct Case {
        uint16_t linger;
        int lastUpdate;
    } cases[] = {{0, 21}, {1, 21}, {3, 23}};
    for (const Case& c : cases) {
        target().m_iHP = kHp;
        SkillRecord& r = defineSkill(40);
        r.setField(SkillField::effectParams, c.linger, 0);
        const uint16_t slot = launchBolt();
        ASSERT_NE(slot, 0xffff);
        SkillEffect& e = *effect(slot);
        // Raised to two thirds of the caster's 40-pixel body, aimed as high on the target.
        EXPECT_EQ(e.m_posY, 1000 - 26);
        EXPECT_EQ(e.m_targetY, 1000 - 26);
        std::vector<int> xs;
        int hitAt = 0, endAt = 0;
        for (int n = 1; n <= 30 && !endAt; ++n) {
            s_skillManager.updateAll();
            if (!hitAt && target().m_iHP != kHp) hitAt = n;
            if (!effect(slot)) endAt = n;
            else xs.push_back(e.m_posX);
        }
        // Ten pixels an update up to the target, never beyond it; the hit in the first update
        // whose step would come no closer, and only once.
        EXPECT_EQ(hitAt, 21) << c.linger;
        EXPECT_EQ(endAt, c.lastUpdate) << c.linger;
        EXPECT_EQ(target().m_iHP, kHp - kDamage);
        ASSERT_GE(xs.size(), 20u);
        EXPECT_EQ(xs[0], 1010);
        EXPECT_EQ(xs[19], 1200);
        EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 1200);
    }
}

TEST_F(HomingMissiles, CurvedBoltSwingsOutHalfWayAndIsStraightAtBothEnds) {
    EXPECT_EQ(curveOffsetAt(100, 100, 40), 0);
    EXPECT_EQ(curveOffsetAt(0, 100, 40), 0);
    EXPECT_EQ(curveOffsetAt(50, 100, 40), 40);
    EXPECT_EQ(curveOffsetAt(0, 0, 40), 0);  // no distance to measure the curve against

    SkillRecord& r = defineSkill(40);
    r.setField(SkillField::effectParams, 1, 3);   // curved
    r.setField(SkillField::effectParams, 40, 4);  // amplitude 40 .. 40
    r.setField(SkillField::effectParams, 40, 5);
    const uint16_t slot = launchBolt();
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    std::vector<int> offsets;
    while (effect(slot) && offsets.size() < 100) {
        s_skillManager.updateAll();
        if (effect(slot)) offsets.push_back(e.dataWord(bolt40_words::curveOffset));
    }
    ASSERT_FALSE(effect(slot));
    EXPECT_EQ(target().m_iHP, kHp - kDamage);
    ASSERT_GE(offsets.size(), 10u);
    // 190 of 200 pixels left after the first step: |cos 261| x 40; 0 on the target.
    EXPECT_EQ(offsets.front(), 6);
    EXPECT_EQ(offsets.back(), 0);
    EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 40);

    // A free bolt that does not move and whose target point is its start: no distance to
    // curve over, so no offset, and it has arrived.
    r.setField(SkillField::missileSpeed, 0);
    const uint16_t still = s_skillManager.createFreeHitEffect(500, 500, 500, 500, SkillRef{kSkill, 1});
    ASSERT_NE(still, 0xffff);
    EXPECT_EQ(effect(still)->dataWord(bolt40_words::curveMaxDist), 0);
    s_skillManager.updateAll();
    EXPECT_FALSE(effect(still));
}

TEST_F(HomingMissiles, HitSeriesBoltsWaitTheirDelayThenFlyAndHitWithTheirAmount) {
    defineSkill(41);
    s_skillManager.createHitSeries(&owner(), &target(), 50, 2, 3, kSkill, 80);
    ASSERT_EQ(s_skillManager.liveCount(), 2);
    SkillEffect& first = *effect(0);
    SkillEffect& second = *effect(1);
    EXPECT_EQ(second.dataWord(bolt41_words::delayTicks), 12);
    int launched = 0, firstHit = 0;
    for (int n = 1; n <= 100 && second.isLive(); ++n) {
        s_skillManager.updateAll();
        if (!launched && !second.inCastPhase()) launched = n;
        if (!firstHit && !first.isLive()) {
            firstHit = n;
            EXPECT_EQ(target().m_iHP, kHp - 4000);
        }
    }
    // Delay 3 is twelve updates of waiting; the launch comes in the thirteenth.
    EXPECT_EQ(launched, 13);
    EXPECT_GT(firstHit, 1);
    EXPECT_FALSE(second.isLive());
    EXPECT_EQ(target().m_iHP, kHp - 4000 - 3200);
}

TEST_F(HomingMissiles, VolleyLaunchesOnTheCastersFrameAndLandsItsHit) {
    struct Case {
        const char* name;
        uint16_t type;
        bool onSelf;
        uint32_t flags;
        bool sprite;
        int64_t targetLoss;
        int mpGain;
    } cases[] = {
        {"volley", 21, false, kHitLanded, true, kDamage, 300},
        {"show only", 50, false, kHitLanded, true, 0, 0},
        {"unseen volley", 21, false, kHitLanded, false, kDamage, 300},
        {"on itself", 21, true, kHitLanded, true, 0, 0},
        {"on itself, marked", 21, true, kHitLanded | kHitMarkedMultiHit, true, 0, 300},
    };
    // The caster is the player's: a landed volley gives the hero the skill's base value.
    static int gained;
    s_heroHooks.addMp = [](int amount) { gained += amount; };
    s_pPlayerActor = &owner();
    for (const Case& c : cases) {
        owner().m_iHP = target().m_iHP = kHp;
        gained = 0;
        SkillRecord& r = defineSkill(c.type);
        r.setField(SkillField::mpGainBase, 300);
        if (!c.sprite) r.setField(SkillField::missileSprite, 0xffff);
        const uint16_t slot = cast(c.onSelf ? owner() : target(), c.flags);
        ASSERT_NE(slot, 0xffff) << c.name;
        // Nothing leaves before the caster's launch frame.
        ASSERT_EQ(frame(), 0) << c.name;
        ASSERT_TRUE(effect(slot)) << c.name;
        EXPECT_TRUE(effect(slot)->inCastPhase()) << c.name;
        const int lived = runToEnd(slot);
        if (c.onSelf) {
            EXPECT_EQ(lived, 1) << c.name;
        } else {
            EXPECT_GT(lived, 10) << c.name;
        }
        // Either way a cast on the caster flies nothing; a marked multi-hit entry it applies
        // to itself leaves the bars to the multi-hit messages.
        EXPECT_EQ(kHp - target().m_iHP, c.targetLoss) << c.name;
        EXPECT_EQ(owner().m_iHP, kHp) << c.name;
        EXPECT_EQ(gained, c.mpGain) << c.name;
    }
    // Neither actor may be missing.
    defineSkill(21);
    EXPECT_EQ(s_skillManager.castSkill(&owner(), nullptr, SkillRef{kSkill, 1}, 0), 0xffff);
}

TEST_F(HomingMissiles, VolleyDrawsItsMissilesInARowAcrossTheFlight) {
    struct Case {
        int n;
        std::set<int> rows;  // screen rows of the 2 x 2 missiles' pixels at the centre column,
                             // from the missile's own row
    } cases[] = {
        {1, {-2, -1}},
        {3, {-16, -15, -2, -1, 12, 13}},
        {4, {-23, -22, -9, -8, 5, 6, 19, 20}},
    };
    // The target stands so that the volley's aim point is level with its launch point (its
    // chest 13 up, the caster's 26 up): the flight runs along +x and the row stands up and down
    // the screen.
    target().setPosition(1200, 1000 - 13);
    for (const Case& c : cases) {
        SkillRecord& r = defineSkill(21);
        writeI16LE(r.b + 1218, static_cast<int16_t>(c.n * 100));
        const uint16_t slot = cast(target());
        ASSERT_NE(slot, 0xffff) << c.n;
        for (int guard = 0; guard < 20 && frame() == 0; ++guard) {
        }
        ASSERT_TRUE(effect(slot)) << c.n;
        const SkillEffect& e = *effect(slot);
        ASSERT_FALSE(e.inCastPhase()) << c.n;
        ASSERT_EQ(e.m_posY, e.m_targetY) << "a level flight";
        surface_.clear();
        drawSkillEffect(*effect(slot));
        const int x = e.m_posX - s_field.viewX, y = e.m_posY - s_field.viewY;
        std::set<int> rows;
        for (int row = 0; row < surface_.height(); ++row)
            if (surface_.at(x, row) == kColour) rows.insert(row - y);
        EXPECT_EQ(rows, c.rows) << c.n;
        if (rows != c.rows) surface_.savePng("volley_rows");
        s_skillManager.clearAll();
    }
}

TEST_F(HomingMissiles, AimedBoltTakesItsBeadThenFliesAndClearsTheCastersAim) {
    SkillRecord& r = defineSkill(39);
    writeU32LE(r.b + 1708, kAimVariant);
    // The server's hit on the linked skill starts the bolt with the hit it carries (in whole
    // units); the slot it took, or 0xffff.
    auto linkedHit = [](uint16_t to) {
        LinkedHitRecord m;
        m.caster = kOwner;
        m.skillId = kSkill;
        m.entry = {to, kDamage / 100, 0, kHitLanded, 0};
        deliverFrame(testkit::makeLinkedHit(m));
        for (const SkillEffect& e : s_skillManager.m_effects)
            if (e.isLive() && e.m_type == 39) return e.m_slot;
        return uint16_t{0xffff};
    };
    // Without its aiming sprite the aimed variant has nothing to play.
    EXPECT_EQ(linkedHit(kTarget), 0xffff);
    r.setField(SkillField::altSprite, kAlt);
    // Without a target there is nothing to aim at and nobody to hit.
    EXPECT_EQ(s_skillManager.createEffect39(&owner(), nullptr, {kDamage, 0, kHitLanded, 0}, kSkill, 0), 0xffff);
    const uint16_t slot = linkedHit(kTarget);
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(owner().m_wAimAngle, e.m_angle);
    std::vector<int> frames;
    while (!e.dataWord(aimed_words::flying) && frames.size() < 10) {
        s_skillManager.updateAll();
        frames.push_back(owner().m_wAimFrame);
    }
    // One frame every update after the first; the bolt leaves on the flagged frame 2.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
    for (int n = 0; n < 100 && e.isLive(); ++n) s_skillManager.updateAll();
    EXPECT_FALSE(e.isLive());
    EXPECT_EQ(target().m_iHP, kHp - kDamage);
    EXPECT_EQ(owner().m_wAimAngle, 0xffff);
    EXPECT_EQ(owner().m_wAimFrame, 0);
}

TEST_F(HomingMissiles, ImpactBoltPlaysItsImpactWhereItLandsAndFliesUnseenWithoutASprite) {
    struct Case {
        bool missile, impact;
        int lived;
    } cases[] = {
        {true, false, 18},
        {true, true, 18 + 4},
        {false, true, 18 + 4},
    };
    for (const Case& c : cases) {
        SkillRecord& r = defineSkill(23);
        if (!c.missile) r.setField(SkillField::missileSprite, 0xffff);
        if (c.impact) r.setField(SkillField::impactSprite, kImpact);
        const uint16_t slot = cast(target());
        ASSERT_NE(slot, 0xffff);
        // Launched from the caster's lifted point, led out by radius + 30, toward the target
        // at 200 pixels: 160 left at 10 an update. The impact's three frames take one update
        // to fill, two to advance and one to end.
        EXPECT_EQ(runToEnd(slot), c.lived) << c.missile << c.impact;
    }
    // The bolt another effect fires leaves at once from two thirds up its caster, without a
    // cast: flying in the same frame, its launch point where it starts.
    defineSkill(23);
    const uint16_t shot = s_skillManager.createEffect23(&owner(), &target(), 1200, 1000, SkillRef{kSkill, 1});
    ASSERT_NE(shot, 0xffff);
    const SkillEffect& e = *effect(shot);
    EXPECT_FALSE(e.inCastPhase());
    EXPECT_EQ(e.m_posY, 1000 - 26);
    EXPECT_EQ(e.m_originY, e.m_posY);
    EXPECT_EQ(e.m_liftY, 0);
    s_skillManager.updateAll();
    EXPECT_EQ(e.m_posX, 1009);  // ten pixels down the slant to the target's feet, truncated
}

TEST_F(HomingMissiles, FollowingOrbRidesItsTargetOrDriftsToIt) {
    SkillRecord& r = defineSkill(102);
    r.setField(SkillField::areaSprite, kOrb);
    const uint16_t riding = cast(target());
    ASSERT_NE(riding, 0xffff);
    setOrbAttached(*effect(riding), 1);
    // Not before the caster's launch frame; at it.
    int launchedAt = 0;
    for (int guard = 0; guard < 8 && !launchedAt; ++guard) {
        launchedAt = frame();
        ASSERT_EQ(orbLaunched(*effect(riding)), launchedAt != 0);
    }
    ASSERT_EQ(launchedAt, 1);
    target().setPosition(1300, 1100);
    s_skillManager.updateAll();
    EXPECT_EQ(effect(riding)->m_posX, 1300);
    EXPECT_EQ(effect(riding)->m_posY, 1100);
    s_skillManager.endEffectsForRemovedActor(kTarget);
    s_skillManager.updateAll();
    EXPECT_FALSE(effect(riding));

    target().setPosition(1200, 1000);
    const uint16_t drifting = cast(target());
    ASSERT_NE(drifting, 0xffff);
    const int lived = runToEnd(drifting);
    // From the chest (26 up) to the feet 200 pixels on, in steps of ten that the slant
    // truncates to nine: the launch, 22 steps and the one that comes no closer.
    EXPECT_EQ(lived, 24);
}

}  // namespace
