// The per-frame actor tick through the world update: actors parked outside the relevance box
// and asked for again inside it, waiting states that give up after 64 ticks, the death,
// vanish and small countdowns, the hover bob and the jump arc, the carrier rule and the
// pending hit flash on a real body animation. Frames are the clock: the test sets the frame
// counter and the fourth-frame flag itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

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
        resetLoginState();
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
    // A scripted pan moves the box with the view it places around the pan's point.
    s_panActive = 1;
    s_actorManager.startCameraPan(1, 47, 94, 1, 10);
    s_actorManager.update();
    ASSERT_EQ(s_actorManager.m_pan.x, 3008);
    cACTOR& a = actor(6, 3500, 3500);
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

    // Bit 27 of the flag word the join result (0x1121) keeps for the map, or a special map
    // number from that join, keeps all the map's actors; the map file's own bit 27 does not.
    registerPacketHandlers();
    installWorldNetServices();
    struct Case {
        uint32_t joinFlags, fileFlags;
        uint16_t joinedMap;
        uint16_t state;
    } cases[] = {
        {1u << 27, 0, 10, kActorActive},
        {0, 1u << 27, 10, kActorParked},
        {0, 0, 2048, kActorActive},
        {0, 0, 0xffff, kActorActive},
        {0, 0, 2047, kActorParked},
        {1u << 26, 0, 10, kActorParked},
    };
    for (const Case& c : cases) {
        s_field.mapFlags = c.fileFlags;
        testkit::Join join;
        join.actorIndex = kPlayer;
        join.flags = c.joinFlags;
        join.mapNumber = c.joinedMap;
        join.mapCondition = 1;
        nettest::deliverFrame(testkit::makeJoinResult(join));
        ASSERT_EQ(s_pPlayerActor, &s_actors[kPlayer]);
        cACTOR& other = actor(6, 3000, 3000);
        s_actorManager.update();
        EXPECT_EQ(other.m_wState, c.state) << c.joinFlags << " " << c.fileFlags << " " << c.joinedMap;
        other.resetActor();
    }
    resetNetServices();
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

// The kill clears the transformation with the status words, so an actor transformed in the
// last tick falls into its death at once, not into the held stand.
TEST_F(ActorTick, AnActorTransformedInTheLastTickDiesIntoItsDeath) {
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 6));
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor(5, 600, 500, 2);
    a.m_wVanishTimer = 0xffff;  // as every added unit has it
    a.m_dwStatus[3] = 0x400;
    tickActor(a);
    ASSERT_EQ(a.m_bTransformed, 1);
    s_actorManager.killActor(5, 0, 0, 0);
    EXPECT_EQ(a.m_iAction, kActionDeath);
    EXPECT_EQ(a.m_bTransformed, 0);
    EXPECT_EQ(a.m_bActionHeld, 1);
    tickActor(a);
    EXPECT_EQ(a.m_iAction, kActionDeath);
}

// A body 40 high and 20 wide: orbiters circle 10 pixels from the point 40 above the feet.
std::vector<std::pair<uint16_t, uint32_t>> orbiterList(const cACTOR& a) {
    std::vector<std::pair<uint16_t, uint32_t>> list;
    for (int i = 0; i < a.m_iOrbiterCount; ++i) list.emplace_back(a.m_orbiters[i].kind, a.m_orbiters[i].key);
    return list;
}

TEST_F(ActorTick, OrbitersAreAddedUpToTenAndRemovedByKindAndKey) {
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 2));
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor(5, 600, 500);
    for (uint16_t k = 0; k < 11; ++k) a.addOrbiter(k, 100 + k);
    ASSERT_EQ(a.m_iOrbiterCount, kOrbiterCount);
    EXPECT_EQ(a.m_orbiters[kOrbiterCount - 1].kind, kOrbiterCount - 1) << "the eleventh is refused";
    for (const Orbiter& o : a.m_orbiters) {
        EXPECT_LT(o.angleOffset, 360);
        EXPECT_LE(std::abs(o.position.x - 600), 11) << "beside the upper body";
        EXPECT_LE(std::abs(o.position.y - 460), 6) << "beside the upper body";
    }

    using List = std::vector<std::pair<uint16_t, uint32_t>>;
    const List start = {{1, 7}, {2, 7}, {1, 7}, {3, 7}, {1, 8}};
    struct Case {
        const char* what;
        uint16_t kind;
        uint32_t key;
        int n;
        List left;
    } cases[] = {
        {"the last moves into the freed place", 1, 7, 1, {{1, 8}, {2, 7}, {1, 7}, {3, 7}}},
        {"the moved entry is examined again", 1, 7, 10, {{1, 8}, {2, 7}, {3, 7}}},
        {"the key must match too", 1, 9, 10, start},
        {"n limits the removals", 1, 7, 0, start},
        {"the last entry itself", 1, 8, 10, {{1, 7}, {2, 7}, {1, 7}, {3, 7}}},
    };
    for (const Case& c : cases) {
        a.clearOrbiters();
        for (const auto& [kind, key] : start) a.addOrbiter(kind, key);
        const Orbiter moved = a.m_orbiters[4];
        a.removeOrbiters(c.kind, c.key, c.n);
        EXPECT_EQ(orbiterList(a), c.left) << c.what;
        if (c.left.size() < start.size()) {
            const Orbiter& freed = a.m_orbiters[c.left.size()];
            EXPECT_EQ(freed.kind, 0xffff) << c.what;
            EXPECT_EQ(freed.key, 0xFFFFFFFFu) << c.what;
            EXPECT_EQ(freed.angleOffset, 0) << c.what;
        }
        if (c.n == 1) {
            EXPECT_EQ(a.m_orbiters[0].angleOffset, moved.angleOffset);
            EXPECT_EQ(a.m_orbiters[0].position.x, moved.position.x);
            EXPECT_EQ(a.m_orbiters[0].position.y, moved.position.y);
        }
    }
}

TEST_F(ActorTick, AnOrbiterJumpsWhenFarStepsTowardItsPlaceAndRestsWhenClose) {
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 2));
    ASSERT_TRUE(body.loaded());
    // Facing right, offset 0: the orbiter's place is (610, 460).
    const int far = s_screenHeight / 2;  // vertical pixels count twice
    struct Case {
        const char* what;
        int angle;
        IntPoint from, to;
    } cases[] = {
        {"farther than the screen height", 0, {610, 460 + far + 1}, {610, 460}},
        {"a step of (100 - 10) / 10 + 2", 0, {710, 460}, {699, 460}},
        {"exactly the screen height away steps", 0, {610 + 2 * far, 460}, {608 + 2 * far - (2 * far - 10) / 10, 460}},
        {"within half the body width", 0, {615, 460}, {615, 460}},
        {"the place turns with the actor", 180, {610, 460}, {607, 460}},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor(5, 600, 500);
        a.m_iAngle = c.angle;
        a.m_orbiters[0] = {4, 1, c.from, 0};
        a.m_iOrbiterCount = 1;
        tickActor(a);
        EXPECT_EQ(a.m_orbiters[0].position.x, c.to.x) << c.what;
        EXPECT_EQ(a.m_orbiters[0].position.y, c.to.y) << c.what;
        a.resetActor();
    }
}

TEST_F(ActorTick, MiniPetsFloatBesideTheLiftedBody) {
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 2));
    ASSERT_TRUE(body.loaded());
    // Facing right at (600, 500): the left pet's place is 40 pixels up the screen (20 on the
    // map's halved vertical), the right one's 40 down.
    struct Case {
        const char* what;
        IntPoint from, to;
        int lift = 0;
        int action = kActionStand;
    } cases[] = {
        {"a new pet appears in its place", {0xffff, 0}, {600, 480}},
        {"the place rises with the body", {0xffff, 0}, {600, 450}, 30},
        {"farther than the screen height", {600, 480 + s_screenHeight / 2 + 1}, {600, 480}},
        {"41 pixels away it moves", {641, 480}, {640, 480}},
        {"40 pixels away it stays", {640, 480}, {640, 480}},
        {"far pets close in faster", {740, 480}, {737, 480}},
        {"an action outside the set moves nothing", {0xffff, 0}, {0xffff, 0}, 0, 50},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor(5, 600, 500);
        a.m_iWalkSpeed = 64;
        a.m_iSkillMoveLift = c.lift;
        a.m_iAction = c.action;
        a.setMiniPets(3, 5);
        a.m_miniPetPos[0] = c.from;
        a.m_miniPetPos[1] = {0xffff, 0};
        tickActor(a);
        EXPECT_EQ(a.m_miniPetPos[0].x, c.to.x) << c.what;
        EXPECT_EQ(a.m_miniPetPos[0].y, c.to.y) << c.what;
        if (c.action == kActionStand) {
            EXPECT_EQ(a.m_miniPetPos[1].x, 600) << c.what;
            EXPECT_EQ(a.m_miniPetPos[1].y, 520 - c.lift) << c.what;
        }
        a.resetActor();
    }
    // Without a pet the point is left alone.
    cACTOR& a = actor(5, 600, 500);
    a.m_miniPetPos[1] = {1, 2};
    tickActor(a);
    EXPECT_EQ(a.m_miniPetPos[1].x, 1);
}

TEST_F(ActorTick, APetThatComesOutAppearsBesideItsOwner) {
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(9, 2));
    ASSERT_TRUE(body.loaded());
    // Facing right: the left pet's place is 20 pixels above the feet on the map.
    struct Case {
        const char* what;
        IntPoint owner;
        IntPoint walkedTo;  // where the owner goes while the pet is away
    } cases[] = {
        {"a new actor near the map's corner", {200, 150}, {200, 150}},
        {"a pet taken out again after a walk", {600, 500}, {800, 500}},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor(5, c.owner.x, c.owner.y);
        a.m_iWalkSpeed = 64;
        a.setMiniPets(3, kMiniPetNone);
        tickActor(a);
        a.setMiniPets(kMiniPetNone, kMiniPetNone);
        a.setPosition(c.walkedTo.x, c.walkedTo.y);
        tickActor(a);
        a.setMiniPets(3, kMiniPetNone);
        tickActor(a);
        EXPECT_EQ(a.m_miniPetPos[0].x, c.walkedTo.x) << c.what;
        EXPECT_EQ(a.m_miniPetPos[0].y, c.walkedTo.y - 20) << c.what;
        a.resetActor();
    }
    // Two pets that change sides float over from where they were.
    cACTOR& a = actor(5, 600, 500);
    a.m_iWalkSpeed = 64;
    a.setMiniPets(3, 5);
    tickActor(a);
    a.setMiniPets(5, 3);
    tickActor(a);
    EXPECT_GT(a.m_miniPetPos[0].y, 480);  // not yet on its new place above the feet
    EXPECT_LT(a.m_miniPetPos[1].y, 520);  // nor this one below them
}

TEST_F(ActorTick, FadingAfterimagesLoseTwoAndATrailMovesOnEachInterval) {
    cACTOR& a = actor(5, 600, 500);
    a.m_bAfterimageMode = 1;
    a.m_bAfterimageCount = 12;
    a.m_afterimages[0].life = 2;
    a.m_afterimages[0].action = 4;
    a.m_afterimages[1].life = 5;
    tickActor(a);
    EXPECT_EQ(a.m_afterimages[0].life, 0);
    EXPECT_EQ(a.m_afterimages[0].action, 0xff) << "gone while fading: not drawn";
    EXPECT_EQ(a.m_afterimages[1].life, 3);
    tickActor(a);
    EXPECT_EQ(a.m_bAfterimageMode, 1);
    tickActor(a);
    EXPECT_EQ(a.m_afterimages[1].life, 0);
    EXPECT_EQ(a.m_bAfterimageMode, 0);

    // Trail: three entries, a new one every second tick (the kind), 5 life lost per move.
    EXPECT_EQ(a.setAfterimage(0xffff, 3, 20, 5, 2), 2);
    a.m_iDirection = 3;
    const IntPoint stands[] = {{600, 500}, {620, 500}, {640, 500}, {660, 500}, {680, 500}};
    for (const IntPoint& p : stands) {
        a.setPosition(p.x, p.y);
        tickActor(a);
    }
    struct Entry {
        int x, life;
    } expected[] = {{680, 20}, {640, 13}, {600, 6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.m_afterimages[i].point.x, expected[i].x) << i;
        EXPECT_EQ(a.m_afterimages[i].life, expected[i].life) << i;
        EXPECT_EQ(a.m_afterimages[i].direction, 3) << i;
    }
    EXPECT_EQ(a.m_afterimages[3].life, 0) << "beyond the count";
}

TEST_F(ActorTick, ContinuousDamageShowsOneNumberPerPassOfItsAction) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(9, 4);
    layout.actions[8].flags = {0, 0, kFrameHit, 0};
    layout.actions[7].frames = 10;  // no hit frame: the number comes at 0.6 of the frames
    testkit::InstalledBody body(dir, kBody, layout);
    ASSERT_TRUE(body.loaded());
    // A look the status puts on (set 162) marks another frame: the motion's own body still
    // places the number.
    testkit::BodySetLayout other = testkit::uniformBodySet(9, 4);
    other.actions[8].flags = {kFrameHit, 0, 0, 0};
    testkit::InstalledBody look(dir, 162, other);
    ASSERT_TRUE(look.loaded());
    struct Case {
        uint16_t action;
        uint32_t status3;
        int hitTick;   // a pass of 64 ticks at 1000 per duration of 1000
        int passTicks;
    } cases[] = {{8, 0, 32, 64}, {7, 0, 39, 64}, {8, 0x400, 32, 64}};
    for (const Case& c : cases) {
        cACTOR& a = actor(5, 600, 500);
        a.m_dwStatus[3] = c.status3;
        a.m_continuousDamage = {3, 25, 1000, 0, c.action, 0};
        std::vector<int> shownAt;
        for (int tick = 1; tick <= 4 * c.passTicks; ++tick) {
            const int32_t before = a.m_continuousDamage.shown;
            tickActor(a);
            if (!before && a.m_continuousDamage.shown) shownAt.push_back(tick);
        }
        EXPECT_EQ(shownAt, (std::vector<int>{c.hitTick, c.passTicks + c.hitTick, 2 * c.passTicks + c.hitTick}))
            << c.action << " status " << c.status3;
        EXPECT_EQ(a.m_continuousDamage.remaining, 0);
        EXPECT_EQ(a.m_continuousDamage.clock, 0.0f);
        a.resetActor();
    }

    // The dead show nothing and keep their count; an action without frames ends the damage.
    cACTOR& a = actor(5, 600, 500);
    a.m_continuousDamage = {3, 25, 1000, 10.0f, 8, 1};
    a.m_wDeadTimer = 0xffff;
    a.updateContinuousDamage();
    EXPECT_EQ(a.m_continuousDamage.remaining, 3);
    EXPECT_EQ(a.m_continuousDamage.clock, 0.0f);
    EXPECT_EQ(a.m_continuousDamage.shown, 0);
    a.m_wDeadTimer = 0;
    a.m_continuousDamage.action = 20;
    a.updateContinuousDamage();
    EXPECT_EQ(a.m_continuousDamage.remaining, 0);
}

TEST_F(ActorTick, SkillImagesStandAroundTheCentre) {
    constexpr uint16_t kSkill = 40;
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, kSkill);
    struct Case {
        const char* what;
        uint32_t word;
        int count;
        std::vector<IntPoint> points;
    } cases[] = {
        // The actor faces right, 100 pixels right of the centre, images 90 degrees apart.
        {"a fan from behind the facing", 0x80 | (9u << 8), 2, {{700, 550}, {800, 500}}},
        {"pairs alternate behind the facing", 9u << 8, 4, {{700, 450}, {700, 550}, {800, 500}}},
    };
    for (const Case& c : cases) {
        writeU32LE(r.b + 1680, c.word);
        cACTOR& a = actor(5, 800, 500);
        a.m_castSkill = {kSkill, 1};
        a.m_wSkillTargetCount = static_cast<uint16_t>(c.count);
        a.m_wImageAngleStep = 90;
        a.m_iImageCentreX = 700;
        a.m_iImageCentreY = 500;
        a.updateAfterimages();
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(a.m_afterimages[i].point.x, c.points[i].x) << c.what << " " << i;
            EXPECT_EQ(a.m_afterimages[i].point.y, c.points[i].y) << c.what << " " << i;
            EXPECT_EQ(a.m_afterimages[i].life, 8) << c.what << " " << i;  // 9, less one this tick
        }
        EXPECT_EQ(a.m_afterimages[c.points.size()].life, 0) << c.what;
        a.resetActor();
    }
    // A cast skill without a record places nothing and ends the pass.
    cACTOR& a = actor(5, 800, 500);
    SkillRecord::setDefaults(skillRecords()[kSkill + 1]);
    a.m_castSkill = {kSkill + 1, 1};
    a.m_wSkillTargetCount = 2;
    a.m_afterimages[0].life = 4;
    a.updateAfterimages();
    EXPECT_EQ(a.m_afterimages[0].life, 4);
    SkillRecord::setDefaults(r);
}

TEST_F(ActorTick, TheTransformationSpritePlaysItsFirstActionOnceThenLoopsTheSecond) {
    constexpr uint16_t kSkill = 41, kSprite = 30;
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, kSkill);
    writeU16LE(r.b + 1614, kSprite);
    writeI16LE(r.b + kSkillStatusOffset, 192);  // the transformation's entry: the bearer acts
    ASSERT_TRUE(testkit::installEffectSprite(
        dir.path(), kSprite, testkit::shapedEffectAnimation({{2, 32}, {3, 64}}, 0x7c00)));

    cACTOR& a = actor(5, 600, 500);
    a.m_dwStatus[3] |= 0x8;  // transformed by a skill
    a.m_wTransformSkill = kSkill;
    a.startTransformAnimation(0);
    a.m_transformAnim[0] = 2;  // the shake timer a hit starts
    // action, sub-frame, frame and the timer after each tick
    const int expected[][4] = {{0, 32, 0, 1}, {0, 0, 1, 0}, {0, 32, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 2, 0},
                               {1, 0, 0, 0}};
    for (const auto& e : expected) {
        tickActor(a);
        const uint16_t* t = a.m_transformAnim;
        EXPECT_EQ((std::vector<int>{t[1], t[2], t[3], t[0]}), (std::vector<int>(e, e + 4)));
    }
    EXPECT_EQ(a.m_transformAnim[4] & 1, 0);

    // A transformation that keeps its bearer from acting marks the body for the clicks.
    writeI16LE(r.b + kSkillStatusOffset + 2, 1);
    tickActor(a);
    EXPECT_EQ(a.m_transformAnim[4] & 1, 1);

    // An action the sprite lacks plays its last one.
    a.startTransformAnimation(7);
    EXPECT_EQ(a.m_transformAnim[1], 2);
    tickActor(a);
    EXPECT_EQ(a.m_transformAnim[3], 2);  // action 1 at 64: one frame a tick

    // A skill without a transformation sprite moves nothing.
    writeU16LE(r.b + 1614, 0xffff);
    a.m_transformAnim[0] = 5;
    tickActor(a);
    EXPECT_EQ(a.m_transformAnim[0], 5);
    EXPECT_EQ(a.m_transformAnim[3], 2);
    resetSkillTable();
    resetSpriteRegistry();
}

// A transformation that stops its bearer opens the body to its own side's attacks while it
// lasts; once the server's status drops the transformation, the body is closed again.
TEST_F(ActorTick, TheOwnSideMarkEndsWithTheTransformation) {
    constexpr uint16_t kSkill = 41, kSprite = 30;
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, kSkill);
    writeU16LE(r.b + 1614, kSprite);
    writeI16LE(r.b + kSkillStatusOffset, 192);
    writeI16LE(r.b + kSkillStatusOffset + 2, 1);  // the bearer may not act
    ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kSprite, testkit::shapedEffectAnimation({{2, 32}}, 0x7c00)));

    cACTOR& a = actor(5, 600, 500);
    a.m_dwStatus[3] |= 0x8;
    a.m_wTransformSkill = kSkill;
    tickActor(a);
    ASSERT_EQ(a.isOpenToOwnSideAttack(), 1);
    a.m_dwStatus[3] &= ~0x8u;
    tickActor(a);
    EXPECT_EQ(a.m_wTransformSkill, 0xffff);
    EXPECT_EQ(a.isOpenToOwnSideAttack(), 0);
    resetSkillTable();
    resetSpriteRegistry();
}

// ---- The hero's companions and summons in the tick ----

TEST_F(ActorTick, TheHerosCompanionsAndActiveSummonsAreNeverParked) {
    cACTOR& pal = actor(5, 3000, 3000);
    cACTOR& beast = actor(6, 3000, 3000);
    cACTOR& gone = actor(7, 3000, 3000);
    cACTOR& rider = actor(8, 3000, 3000);
    s_hero.m_companions[0].setActor(5);
    s_hero.m_companions[0].setRider(8);  // an own unit, but no companion actor
    s_hero.m_companions[0].setFlags(1);
    s_hero.m_summons[1].setActor(6);
    s_hero.m_summons[1].setFlags(1);
    s_hero.m_summons[0].setActor(7);  // inactive
    s_actorManager.update();
    EXPECT_EQ(pal.m_wState, kActorActive);
    EXPECT_EQ(beast.m_wState, kActorActive);
    EXPECT_EQ(gone.m_wState, kActorParked);
    EXPECT_EQ(rider.m_wState, kActorParked);
}

TEST_F(ActorTick, TheRiddenMountStaysUnderTheRidingPlayer) {
    cACTOR& player = s_actors[kPlayer];
    cACTOR& steed = actor(5, 100, 100);
    SummonSlot& mount = s_hero.m_summons[1];
    mount.setActor(5);
    mount.setKindWord(0);  // kind 0 rides
    mount.setFlags(1);
    tickActor(player);
    EXPECT_EQ(steed.m_iX, 100);  // not riding: the mount stays
    player.m_wRidePose = 1;
    tickActor(player);
    EXPECT_EQ(steed.m_iX, 400);
    EXPECT_EQ(steed.m_iY, 300);
    // A mount the table does not hold is asked for.
    mount.setActor(9);
    tickActor(player);
    EXPECT_EQ(queuedInfo(), std::vector<int>{9});
    // A summon of another kind is no mount.
    mount.setActor(5);
    mount.setKindWord(1);
    steed.setPosition(100, 100);
    tickActor(player);
    EXPECT_EQ(steed.m_iX, 100);
}

TEST_F(ActorTick, AUnitRemembersItsTargetUntilItDiesOrTheUnitWalks) {
    cACTOR& pal = actor(5, 400, 300);
    cACTOR& foe = actor(6, 450, 300);
    CompanionSlot& slot = s_hero.m_companions[0];
    slot.setActor(5);
    slot.setFlags(1);
    slot.setTarget(0xffff);
    pal.m_hitInfo.target = 6;
    tickActor(pal);
    EXPECT_EQ(slot.target(), 6);

    // The target dies: the slot forgets it and the pending hit is cleared.
    foe.m_wDeadTimer = 0xffff;
    tickActor(pal);
    EXPECT_EQ(slot.target(), 0xffff);
    EXPECT_EQ(pal.m_hitInfo.target, 0xffff);

    // A live target is forgotten once the unit walks.
    foe.m_wDeadTimer = 0;
    slot.setTarget(6);
    pal.m_bMoving = 1;
    tickActor(pal);
    EXPECT_EQ(slot.target(), 0xffff);

    // A stop of the unit forgets it too, and so does its death.
    slot.setTarget(6);
    pal.m_bMoving = 0;
    uint8_t stop[12] = {12, 0, 0x24, 0x11, 5, 0, 0x90, 1, 0x2c, 1, 0, 0};
    pal.applyStopRecord(stop);
    EXPECT_EQ(slot.target(), 0xffff);
    slot.setTarget(6);
    pal.die(0, 0);
    EXPECT_EQ(slot.target(), 0xffff);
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
