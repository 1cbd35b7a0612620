// The per-frame actor tick through the world update: actors parked outside the relevance box
// and asked for again inside it, waiting states that give up after 64 ticks, the death,
// vanish and small countdowns, the hover bob and the jump arc, the carrier rule and the
// pending hit flash on a real body animation. Frames are the clock: the test sets the frame
// counter and the fourth-frame flag itself.
#include <gtest/gtest.h>

#include <vector>

#include "client/app/game_mode.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/temp_dir.h"

namespace {

constexpr uint16_t kPlayer = 1;
constexpr int kBody = 150;

// The view is 800 x 600 at origin (0, 0): the relevance box is (-400, -400) .. (1200, 1000).
class ActorTick : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(200, 400);
        pixels.assign(800 * 600, 0);
        setRenderTarget(pixels.data(), 800, 600);
        s_field.viewX = s_field.viewY = 0;
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        s_actors[kPlayer].setPosition(400, 300);
    }
    void TearDown() override {
        resetAll();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHero();
        resetField();
        s_frameCounter = 1;
        s_fourthFrame = 0;
    }

    // A live actor of the given kind at (x, y), on the active list.
    static cACTOR& actor(int id, int x, int y, uint16_t kind = 0) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wKind = kind;
        a.m_wJob = kBody;
        a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(x, y);
        s_actorManager.rebuildActiveList();
        return a;
    }
    static std::vector<int> queuedInfo() {
        const auto& q = s_actorManager.m_infoQueue;
        return {q.ids, q.ids + q.count};
    }

    std::vector<uint16_t> pixels;
    testkit::TempDir dir;
};

TEST_F(ActorTick, AnActorLeavingTheBoxIsParkedAndAskedForAgainWhenItComesBack) {
    cACTOR& a = actor(5, 3000, 3000);
    a.m_wExtraEffectId = 7;
    a.m_wTarget = 9;
    a.m_wSpeedPct = 50;
    a.m_castSkill = {12, 3};
    s_actorManager.update();
    EXPECT_EQ(a.m_wState, kActorParked);
    EXPECT_EQ(a.m_wPrevState, kActorActive);
    EXPECT_EQ(a.m_wExtraEffectId, 0xffff);
    EXPECT_EQ(a.m_wTarget, 0xffff);
    EXPECT_EQ(a.m_wSpeedPct, 100);
    EXPECT_EQ(a.m_castSkill.id, 0xffff);
    EXPECT_TRUE(queuedInfo().empty());

    // Parked and still outside: nothing more happens.
    s_actorManager.update();
    EXPECT_EQ(a.m_wState, kActorParked);
    EXPECT_TRUE(queuedInfo().empty());

    a.setPosition(600, 500);
    tickActor(a);
    EXPECT_EQ(a.m_wState, kActorWaitInfo);
    EXPECT_EQ(a.m_wPrevState, kActorParked);
    EXPECT_EQ(queuedInfo(), std::vector<int>{5});
}

TEST_F(ActorTick, TheBoxIncludesItsEdges) {
    struct Case {
        int x, y;
        uint16_t state;
    } cases[] = {
        {1200, 1000, kActorActive}, {-400, -400, kActorActive}, {1201, 1000, kActorParked},
        {1200, 1001, kActorParked}, {-401, 0, kActorParked},    {0, -401, kActorParked},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor(5, c.x, c.y);
        EXPECT_EQ(tickActor(a), 1);
        EXPECT_EQ(a.m_wState, c.state) << c.x << "," << c.y;
        a.resetActor();
    }
    // A scripted pan moves the box with the pan position.
    s_panActive = 1;
    s_actorManager.m_pan.x = 3000;
    s_actorManager.m_pan.y = 3000;
    cACTOR& a = actor(5, 3500, 3500);
    tickActor(a);
    EXPECT_EQ(a.m_wState, kActorActive);
}

TEST_F(ActorTick, TheDeadOutsideTheBoxAreRemovedUnlessTheyAreCharacters) {
    cACTOR& corpse = actor(5, 3000, 3000, 2);
    corpse.m_wVanishTimer = 0xffff;  // as every added unit has it
    corpse.die(0, 0);
    ASSERT_EQ(corpse.m_wDeadTimer, 0xffff);
    cACTOR& fallen = actor(6, 3000, 3000, 0);
    fallen.m_wVanishTimer = 0xffff;
    fallen.die(0, 0);
    cACTOR& next = actor(7, 3000, 3000, 2);

    // The creature's removal rebuilds the list; the loop still reaches the actors behind it.
    s_actorManager.update();
    EXPECT_EQ(s_actors[5].m_wId, 0xffff);
    EXPECT_EQ(fallen.m_wState, kActorParked);
    EXPECT_EQ(fallen.m_wDeadTimer, 0);
    EXPECT_EQ(next.m_wState, kActorParked);
}

TEST_F(ActorTick, SomeActorsAreNeverParked) {
    cACTOR& pinned = actor(5, 3000, 3000);
    pinned.m_wPinned = 1;
    cACTOR& player = s_actors[kPlayer];
    player.setPosition(5000, 5000);
    s_actorManager.update();
    EXPECT_EQ(pinned.m_wState, kActorActive);
    EXPECT_EQ(player.m_wState, kActorActive);

    s_field.mapFlags |= 1u << 27;  // a map that keeps all its actors
    cACTOR& other = actor(6, 3000, 3000);
    s_actorManager.update();
    EXPECT_EQ(other.m_wState, kActorActive);
}

TEST_F(ActorTick, AWaitingActorGivesUpAfter64TicksAndCanBeAskedForAgain) {
    cACTOR& a = actor(5, 600, 500);
    ASSERT_EQ(a.requestInfo(), kActorActive);
    ASSERT_EQ(a.m_wState, kActorWaitInfo);
    for (int i = 0; i < 63; ++i) ASSERT_EQ(tickActor(a), 1);
    EXPECT_EQ(a.m_wState, kActorWaitInfo);
    tickActor(a);
    EXPECT_EQ(a.m_wState, kActorActive);
    EXPECT_EQ(a.m_wPrevState, kActorWaitInfo);

    s_actorManager.m_infoQueue.clear();
    EXPECT_EQ(a.requestInfo(), kActorActive);
    EXPECT_EQ(a.m_wState, kActorWaitInfo);
    EXPECT_EQ(a.m_wStateTimer, 64);
}

TEST_F(ActorTick, APlaceholderIsAskedForOnlyInsideTheBox) {
    cACTOR& far = actor(5, 3000, 3000);
    far.m_wState = kActorPlaceholder;
    cACTOR& near = actor(6, 600, 500);
    near.m_wState = kActorPlaceholder4;
    tickActor(far);
    tickActor(near);
    EXPECT_EQ(far.m_wState, kActorPlaceholder);
    EXPECT_EQ(near.m_wState, kActorWaitInfo);
    EXPECT_EQ(queuedInfo(), std::vector<int>{6});
}

TEST_F(ActorTick, CountdownsRunOutAndRemovalsEndTheTick) {
    cACTOR& a = actor(5, 600, 500);
    a.m_wSpeechTimer = 2;
    a.m_wStunTicks = 1;
    a.m_wCombatTimer = 1;
    a.m_wBlink = 196;
    tickActor(a);
    EXPECT_EQ(a.m_wSpeechTimer, 1);
    EXPECT_EQ(a.m_wBlink, 198);
    tickActor(a);
    tickActor(a);
    EXPECT_EQ(a.m_wSpeechTimer, 0);
    EXPECT_EQ(a.m_wStunTicks, 0);
    EXPECT_EQ(a.m_wCombatTimer, 0);
    EXPECT_EQ(a.m_wBlink, 0);

    // Hit stun counts one unit per four frames and stops the tick meanwhile.
    a.m_wHoldTicks = 2;
    a.m_wSpeechTimer = 5;
    for (int frame = 1; frame <= 8; ++frame) {
        s_fourthFrame = frame % 4 == 0;
        tickActor(a);
    }
    EXPECT_EQ(a.m_wHoldTicks, 0);
    EXPECT_EQ(a.m_wSpeechTimer, 0) << "speech runs before the hold";
    s_fourthFrame = 0;

    // 0xffff, 0 and 0xfffe do not count.
    for (uint16_t idle : {uint16_t{0xffff}, uint16_t{0}, uint16_t{0xfffe}}) {
        a.m_wVanishTimer = idle;
        EXPECT_EQ(tickActor(a), 1);
        EXPECT_EQ(a.m_wVanishTimer, idle);
    }
    a.m_wVanishTimer = 2;
    EXPECT_EQ(tickActor(a), 1);
    EXPECT_EQ(tickActor(a), 0);
    EXPECT_EQ(s_actors[5].m_wId, 0xffff);

    cACTOR& dying = actor(6, 600, 500, 1);
    dying.m_wDeadTimer = 2;
    EXPECT_EQ(tickActor(dying), 1);
    EXPECT_EQ(tickActor(dying), 0);
    EXPECT_EQ(s_actors[6].m_wId, 0xffff);
    EXPECT_EQ(s_actorManager.m_activeCount, 1);  // the player alone
}

TEST_F(ActorTick, HoverBobsBetween15And25PixelsAndAJumpFollowsTheSine) {
    cACTOR& a = actor(5, 600, 500);
    a.m_dwStatus[0] = 0x40;
    struct Case {
        int frame;
        int offset;
    } bob[] = {{0, 25}, {30, 20}, {60, 15}, {90, 20}, {120, 25}, {10, 24}};
    for (const Case& c : bob) {
        s_frameCounter = c.frame;
        tickActor(a);
        EXPECT_EQ(a.m_wFloatOffset, c.offset) << c.frame;
    }
    a.m_dwStatus[3] = 0x200;  // hover suppressed
    tickActor(a);
    EXPECT_EQ(a.m_wFloatOffset, 0);

    a.m_jump = {1, 45, 100, 0, 0};
    std::vector<int> lifts;
    while (a.m_jump.active) {
        tickActor(a);
        lifts.push_back(a.m_jump.lift);
    }
    // The step that reaches 180 ends the arc at once, lift included.
    EXPECT_EQ(lifts, (std::vector<int>{0, 70, 100, 0}));
    EXPECT_EQ(a.m_jump.angle, 0);
    EXPECT_EQ(a.m_jump.lift, 0);
}

TEST_F(ActorTick, ThePlayerRidesItsCarrier) {
    cACTOR& player = s_actors[kPlayer];
    cACTOR& carrier = actor(5, 700, 600);
    s_pCarrierActor = &carrier;
    tickActor(player);
    EXPECT_EQ(player.m_iX, 700);
    EXPECT_EQ(player.m_iY, 600);
    s_pCarrierActor = nullptr;

    // An actor that carries the player puts it on its own position in its tick.
    cACTOR& bearer = actor(6, 300, 200);
    bearer.m_wCarried = kPlayer;
    tickActor(bearer);
    EXPECT_EQ(player.m_iX, 300);
    EXPECT_EQ(player.m_iY, 200);
}

TEST_F(ActorTick, StatusBitsWithoutTheirDetailsAskForThem) {
    cACTOR& a = actor(5, 600, 500);
    a.m_dwStatus[2] = 0x40000000;
    a.m_dwStatus[3] = 0x8;
    a.m_wPassenger = 0xffff;
    tickActor(a);
    const StatusDetailBatch& q = s_actorManager.m_statusQueue;
    ASSERT_EQ(q.count, 1);  // one entry per id
    EXPECT_EQ(q.pairs[0][0], 5);
    EXPECT_EQ(q.pairs[0][1], 1);

    // Without the bits the details are dropped.
    a.m_dwStatus[2] = a.m_dwStatus[3] = 0;
    a.m_wPassenger = 9;
    a.m_wMirrorImages = 3;
    a.m_wTransformSkill = 40;
    tickActor(a);
    EXPECT_EQ(a.m_wPassenger, 0xffff);
    EXPECT_EQ(a.m_wMirrorImages, 0);
    EXPECT_EQ(a.m_wTransformSkill, 0xffff);
}

TEST_F(ActorTick, AHitFrameClearsThePendingFlashOnTheTarget) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(9, 2);
    layout.actions[8].flags = {0, kFrameHit};
    testkit::InstalledBody body(dir, kBody, layout);
    ASSERT_TRUE(body.loaded());
    cACTOR& target = actor(6, 650, 500);
    target.m_dwFlags |= 0x800 | (2u << 8);
    cACTOR& a = actor(5, 600, 500);
    a.setAction(8);
    ASSERT_EQ(a.m_iAction, 8);
    a.m_hitInfo.target = 6;

    tickActor(a);
    EXPECT_EQ(a.m_bHitFrame, 0);
    EXPECT_TRUE(target.m_dwFlags & 0x800);
    tickActor(a);
    EXPECT_EQ(a.m_iFrame, 1);
    EXPECT_EQ(a.m_bHitFrame, 1);
    EXPECT_FALSE(target.m_dwFlags & 0x800);
}

TEST_F(ActorTick, ADyingActorPlaysItsDeathHeldAndAnEmptyActionFallsBackToStanding) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(9, 3);
    layout.actions[4].frames = 0;
    testkit::InstalledBody body(dir, kBody, layout);
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor(5, 600, 500, 2);
    a.m_iAction = 4;
    a.m_iFrames = 3;
    tickActor(a);
    EXPECT_EQ(a.m_iAction, kActionStand);

    a.m_wDeadTimer = 0xffff;
    tickActor(a);
    EXPECT_EQ(a.m_iAction, kActionDeath);
    EXPECT_EQ(a.m_bActionHeld, 1);
}

}  // namespace

TEST_F(ActorTick, AWalkerStepsEachTickUnlessAStatusHoldsIt) {
    struct Case {
        const char* what;
        uint32_t status0, status3;
        bool walks;
    } cases[] = {
        {"free", 0, 0, true},
        {"stunned", 1u << 5, 0, false},
        {"held", 0, 1u << 8, false},
        {"transformed without a transformation skill", 0, 1u << 3, false},
        {"a status the walk ignores", 1u << 6, 0, true},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor(5, 600, 500);
        a.m_iWalkSpeed = 64;
        ASSERT_EQ(a.walkTo(900, 500, 0, 0, 0), 1) << c.what;
        a.m_dwStatus[0] = c.status0;
        a.m_dwStatus[3] = c.status3;
        a.m_wTransformSkill = 0xffff;
        tickActor(a);
        EXPECT_EQ(a.m_bMoving != 0, c.walks) << c.what;
        EXPECT_EQ(a.m_iX > 600, c.walks) << c.what;
        a.m_dwStatus[0] = a.m_dwStatus[3] = 0;
        a.stopAction(1);
        a.setPosition(600, 500);
    }
}
