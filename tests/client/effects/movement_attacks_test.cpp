// Movement attacks: the whirl's turn steps, strike points,
// strike cap, shrinking radius and return (also for a caster that follows a leader), its
// refusals; the dash's states, afterimage places and its end with the run the server's
// move starts; the leaps' take-off, landing hit,
// smallest length and time-outs.
#include "tests/client/effects/effects_fixture.h"

#include <memory>

#include "client/data/sprite_registry.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/movement_attacks.h"
#include "client/field/actor_set.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/iso_geometry.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/state/hero.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace fx;
using nettest::deliverFrame;

constexpr uint16_t kSkill = 320;
constexpr uint16_t kArea = 15;
constexpr int64_t kDamage = 700;

class MovementAttacks : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        installMovementAttackTypes();
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kArea, testkit::uniformEffectAnim(1, 4)));
        for (uint16_t id : {kOwner, kTarget}) actor(id)->m_iSkillMoveLift = 0;
        owner().setPosition(1000, 1000);
        target().setPosition(1100, 1000);
    }
    void TearDown() override {
        resetSpriteRegistry();
        EffectsTest::TearDown();
    }
    static cACTOR& owner() { return *actor(kOwner); }
    static cACTOR& target() { return *actor(kTarget); }
    static SkillRecord& skill(uint16_t type, uint16_t speed = 75) {
        SkillRecord& r = defineSkill(kSkill, type);
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::missileSpeed, speed);
        r.setField(SkillField::areaSprite, 0xffff);
        r.setField(SkillField::mpGainBase, 300);
        writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
        return r;
    }
    // A whirl of `turns` turns closing in to `radius`.
    static uint16_t whirl(uint16_t turns, uint16_t radius) {
        return s_skillManager.createEffectWithWords(&owner(), &target(), {kSkill, 1}, turns, radius);
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
};

TEST_F(MovementAttacks, WhirlTurnsByItsSpeedStrikesAtTheQuartersAndComesBack) {
    skill(5);
    owner().m_hitInfo.entries[0] = {kDamage, 0, kHitLanded, 0};
    const int hp = target().m_iHP;
    const uint16_t at = whirl(2, 60);
    ASSERT_NE(at, 0xffff);
    const SkillEffect& e = slot(at);
    EXPECT_EQ(owner().m_wMoveKind, kMoveWhirl);
    EXPECT_EQ(e.dataWord(whirl_words::angleStep), 75);
    EXPECT_EQ(e.dataWord(whirl_words::startAngle), 180);
    EXPECT_EQ(e.dataWord(whirl_words::radius), 100);
    std::vector<int> sums, strikes, radii;
    for (int n = 1; n <= 20 && e.isLive(); ++n) {
        const int before = target().m_iHP;
        s_skillManager.updateAll();
        if (!e.isLive()) break;
        sums.push_back(e.dataWord(whirl_words::angleSum));
        radii.push_back(e.dataWord(whirl_words::radius));
        if (target().m_iHP != before) strikes.push_back(n);
        // The caster stands on the circle it was on when the update began.
        EXPECT_NEAR(getIsoDistance(owner().m_iX, owner().m_iY, 1100, 1000), radii.size() > 1 ? radii[radii.size() - 2] : 100, 2);
    }
    EXPECT_EQ(sums, (std::vector<int>{75, 150, 225, 300, 15, 90, 165, 240, 315}));
    // Past 90 and past 270 in the first turn; the second turn's quarters find the cap reached.
    EXPECT_EQ(strikes, (std::vector<int>{2, 4}));
    EXPECT_EQ(target().m_iHP, hp - 2 * kDamage);
    EXPECT_EQ(radii.front(), 90);
    EXPECT_EQ(radii.back(), 60);
    EXPECT_FALSE(e.isLive());
    // Put back at the effect's start point, its move kind over.
    EXPECT_EQ(owner().m_iX, 1000);
    EXPECT_EQ(owner().m_iY, 1000);
    EXPECT_EQ(owner().m_wMoveKind, 0);
}

TEST_F(MovementAttacks, WhirlOfALedCasterLeavesItWhereItIsAndReturnsItToTheSavedPoint) {
    skill(5, 28);  // 200 degrees an update
    owner().m_wLeader = kBystander;
    const uint16_t at = whirl(1, 100);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(s_whirlReturnX, 1000);
    owner().setPosition(1234, 1111);  // moved by its leader meanwhile
    int n = 0;
    while (slot(at).isLive() && n < 10) {
        s_skillManager.updateAll();
        if (slot(at).isLive()) { EXPECT_EQ(owner().m_iX, 1234); }
        ++n;
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(owner().m_iX, 1000);
    EXPECT_EQ(owner().m_iY, 1000);
}

// The actor's own cast gives a whirl none of its creator's words (they read 0xFFFF, "none"):
// it turns once on the circle it starts on, strikes once, and comes back.
TEST_F(MovementAttacks, WhirlCastWithoutTheCreatorsWordsTurnsOnceOnItsOwnCircle) {
    skill(5);
    owner().m_hitInfo.entries[0] = {kDamage, 0, kHitLanded, 0};
    const int hp = target().m_iHP;
    s_whirlReturnX = s_whirlReturnY = 7;
    const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(at, 0xffff);
    const SkillEffect& e = slot(at);
    int updates = 0;
    for (; updates < 100 && e.isLive(); ++updates) {
        s_skillManager.updateAll();
        if (!e.isLive()) break;
        EXPECT_EQ(e.dataWord(whirl_words::radius), 100);
        EXPECT_NEAR(getIsoDistance(owner().m_iX, owner().m_iY, 1100, 1000), 100, 2);
    }
    EXPECT_EQ(updates, 4);  // 75 degrees an update: the fifth passes 360 and ends it
    EXPECT_FALSE(e.isLive());
    EXPECT_EQ(target().m_iHP, hp - kDamage);  // one turn, one strike
    EXPECT_EQ(owner().m_iX, 1000);
    EXPECT_EQ(owner().m_iY, 1000);
    // The place a led caster returns to is the whirl's alone: the reset forgets it.
    EXPECT_EQ(s_whirlReturnX, 1000);
    s_skillManager.clearAll();
    EXPECT_EQ(s_whirlReturnX, 0);
    EXPECT_EQ(s_whirlReturnY, 0);
}

TEST_F(MovementAttacks, WhirlRefusesWithoutSpeedOrTargetAndEndsWhenItsCasterDies) {
    skill(5, 0);
    EXPECT_EQ(whirl(2, 60), 0xffff);
    skill(5);
    EXPECT_EQ(s_skillManager.castSkill(&owner(), nullptr, {kSkill, 1}, 0), 0xffff);
    const uint16_t at = whirl(3, 60);
    ASSERT_NE(at, 0xffff);
    s_skillManager.updateAll();
    EXPECT_TRUE(slot(at).isLive());
    owner().m_wDeadTimer = 0xffff;
    s_skillManager.updateAll();
    EXPECT_FALSE(slot(at).isLive());
}

TEST_F(MovementAttacks, WhirlGivesTheHeroMpOnceForAStrikeThatCarriedSomething) {
    struct Case {
        bool hero;
        int64_t amount;
        uint16_t mpGiven;
    } cases[] = {{true, kDamage, 1}, {false, kDamage, 0}, {true, 0, 0}};
    skill(5);
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        s_hero.m_actorIndex = c.hero ? kOwner : kBystander;
        s_hero.m_pendingFlags = 0;
        owner().m_hitInfo.entries[0] = {c.amount, 0, kHitLanded, 0};
        const uint16_t at = whirl(2, 60);
        ASSERT_NE(at, 0xffff);
        EXPECT_EQ((s_hero.m_pendingFlags & kHeroWhirlFlag) != 0, c.hero);
        for (int n = 0; n < 4; ++n) s_skillManager.updateAll();
        EXPECT_EQ(slot(at).dataWord(whirl_words::mpGiven), c.mpGiven) << c.hero << " " << c.amount;
        EXPECT_EQ(slot(at).dataWord(whirl_words::hitsDone), 2);
    }
}

TEST_F(MovementAttacks, AfterimagesOfADashStandOnBothSidesOfTheFacing) {
    // Spread 30 degrees, spacing 20 pixels; facing +x.
    const uint32_t flags = (30u << 5) | (20u << 14);
    struct Case {
        int i;
        int angle, distance;
    } cases[] = {{0, 30, 20}, {1, 330, 20}, {2, 30, 40}, {3, 330, 40}};
    for (const Case& c : cases) {
        IntPoint want{0, 0};
        moveByDirection(&want, c.angle, c.distance);
        const IntPoint got = dashAfterimageOffset(c.i, 0, flags);
        EXPECT_EQ(got.x, want.x) << c.i;
        EXPECT_EQ(got.y, want.y) << c.i;
    }
    // Facing 350 with the spread wraps past 360.
    IntPoint want{0, 0};
    moveByDirection(&want, 20, 20);
    EXPECT_EQ(dashAfterimageOffset(0, 350, flags).x, want.x);
}

// The caster's own moves: the server's move message starts a dash's run, and the caster's own
// tick runs it to the place and takes a leap off on its cast's launch frame (the second of
// four) and flies it.
class CasterMoves : public MovementAttacks {
protected:
    static constexpr int kBody = 152;
    void SetUp() override {
        MovementAttacks::SetUp();
        resetViewGlobals();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[8].flags = {0, kFrameCue, 0, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        owner().m_wJob = owner().m_wMotion = kBody;
        owner().setAction(2);
        // In the view, so that the caster's tick runs in full.
        owner().setPosition(100, 100);
        target().setPosition(140, 100);
    }
    void TearDown() override {
        body_.reset();
        resetField();
        resetSkillEffectHooks();
        resetCombatServices();
        MovementAttacks::TearDown();
    }

    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(CasterMoves, DashWaitsForTheCastersRunAndEndsWhenItIsOver) {
    struct Case {
        uint16_t type;
        uint32_t variant;
        uint16_t param0;
        uint16_t startState;
        bool spriteAtOnce;
        // The caster's state in its run: the looping dash plays its action over; the dash
        // with arc words flies an arc, a run the sprite does not play in.
        uint16_t runState;
    } cases[] = {
        {6, 0, 0, kDashCast, false, kDashRunning},
        {6, 0, 5, kDashCastWithParams, false, 9},
        {6, 0x10, 0, kDashSpriteRuns, true, kDashRunning},
        {62, 0, 0, kDashSpriteRuns, true, kDashRunningLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " variant " << c.variant << " word 0 " << c.param0);
        s_skillManager.clearAll();
        owner().stopAction(1);  // as a cast does before its effect starts
        SkillRecord& r = skill(c.type);
        r.setField(SkillField::areaSprite, kArea);
        r.setField(SkillField::variantFlags, c.variant);
        r.setField(SkillField::effectParams, c.param0, 0);
        r.setField(SkillField::effectParams, 9, 6);
        writeU16LE(r.b + 18, 640);  // the dash's pace: ten pixels a tick
        owner().setPosition(100, 100);
        const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(at, 0xffff);
        const SkillEffect& e = slot(at);
        EXPECT_EQ(owner().m_wMoveKind, kMoveDash);
        EXPECT_EQ(owner().m_wSkillMoveState, c.startState);
        EXPECT_EQ(owner().m_wSkillMoveSkill, kSkill);
        EXPECT_EQ(owner().m_wSkillMoveArc, c.param0);
        if (c.param0) { EXPECT_EQ(owner().m_wSkillMoveSpeedStep, 9); }
        EXPECT_EQ(e.inCastPhase(), !c.spriteAtOnce);
        s_skillManager.updateAll();
        EXPECT_EQ(e.inCastPhase(), !c.spriteAtOnce);
        SkillMoveRecord move;
        move.actor = kOwner, move.x = 400, move.y = 100, move.skillId = kSkill, move.level = 1;
        deliverFrame(testkit::makeSkillMove(move));
        EXPECT_EQ(owner().m_wSkillMoveState, c.runState);
        s_skillManager.updateAll();
        const bool arc = c.param0 != 0;
        EXPECT_EQ(e.inCastPhase(), arc);
        if (!arc) { EXPECT_EQ(e.m_frameCount, 4); }
        s_skillManager.drawAll();
        // It lives while the caster runs and ends in the update whose tick ends the run.
        int updates = 0;
        for (; updates < 200 && e.isLive(); ++updates) {
            tickActor(owner());
            const bool over = owner().m_wSkillMoveState == kDashOver;
            s_skillManager.updateAll();
            EXPECT_EQ(e.isLive(), !over) << updates;
        }
        EXPECT_GT(updates, 10) << "the run takes its time";
        EXPECT_FALSE(e.isLive());
        EXPECT_EQ(owner().m_iX, 400);
    }
}

TEST_F(CasterMoves, LeapTakesOffOnItsCueAndTheStrikingLeapHitsWhereItLands) {
    struct Case {
        uint16_t type;
        int64_t loss;
    } cases[] = {{7, kDamage}, {8, 0}, {67, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s_skillManager.clearAll();
        target().m_iHP = target().m_iMaxHP;
        owner().m_hitInfo.entries[0] = {kDamage, 0, kHitLanded, 0};
        SkillRecord& r = skill(c.type);
        writeU16LE(r.b + 18, 640);  // the leap's pace: ten pixels a tick
        owner().setPosition(100, 100);
        target().setPosition(200, 100);
        owner().stopAction(1);  // as a cast does before its effect starts
        const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(at, 0xffff);
        const SkillEffect& e = slot(at);
        EXPECT_EQ(owner().m_wMoveKind, kMoveLeap);
        EXPECT_EQ(owner().m_wLeapState, kLeapCast);
        EXPECT_EQ(e.m_param, 100);
        EXPECT_EQ(owner().m_wSkillMoveDistance, 100);
        s_skillManager.updateAll();
        EXPECT_TRUE(e.inCastPhase());
        // The caster's tick reaches the cast's launch frame: the take-off.
        int frames = 0;
        for (; frames < 20 && owner().m_wLeapState != kLeapTakeOff; ++frames) {
            tickActor(owner());
            if (owner().m_wLeapState != kLeapTakeOff) s_skillManager.updateAll();
            EXPECT_TRUE(e.inCastPhase());
        }
        ASSERT_EQ(owner().m_wLeapState, kLeapTakeOff);
        s_skillManager.updateAll();
        EXPECT_FALSE(e.inCastPhase());
        EXPECT_EQ(owner().m_wLeapState, kLeapInAir);  // the actor flies it now
        // It lives while the caster flies and ends in the update whose tick lands it.
        int updates = 0;
        for (; updates < 100 && e.isLive(); ++updates) {
            tickActor(owner());
            const bool landed = owner().m_wLeapState == kLeapLanded;
            s_skillManager.updateAll();
            EXPECT_EQ(e.isLive(), !landed) << updates;
        }
        EXPECT_GT(updates, 5) << "the flight takes its time";
        EXPECT_FALSE(e.isLive());
        EXPECT_EQ(owner().m_iX, 200);
        EXPECT_EQ(target().m_iMaxHP - target().m_iHP, c.loss);
    }
    // Cast at a target standing on the caster: a length of 1, never 0.
    s_skillManager.clearAll();
    target().setPosition(owner().m_iX, owner().m_iY);
    const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(slot(at).m_param, 1);
}

TEST_F(MovementAttacks, LeapThatNeverLandsIsCutOff) {
    struct Case {
        uint16_t type;
        int takeOffAt;  // update of the take-off
        int endsAt;
    } cases[] = {
        {8, 0, 192},    // counted from the start, waiting or not
        {67, 50, 192},
        {7, 50, 50 + 192},  // counted from the take-off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s_skillManager.clearAll();
        skill(c.type);
        const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
        ASSERT_NE(at, 0xffff);
        int endsAt = -1;
        for (int n = 1; n <= 400 && endsAt < 0; ++n) {
            if (n == c.takeOffAt) owner().m_wLeapState = kLeapTakeOff;
            else if (owner().m_wLeapState != kLeapIdle) owner().m_wLeapState = kLeapInAir;
            s_skillManager.updateAll();
            if (!slot(at).isLive()) endsAt = n;
        }
        EXPECT_EQ(endsAt, c.endsAt);
        // The caster's action was stopped: it stands again.
        EXPECT_EQ(owner().m_wLeapState, kLeapIdle);
    }
}

}  // namespace
