// The hero's walk requests on loopback: a click walks the hero's actor and reports the walk
// once per move interval (0x1023), a stop sends the stand position (0x1024); the refusals,
// the turn in place, the carried hero's steering, the walk/run toggle, the held unit, the
// locked mode and the server's speed and position words.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_object_list.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/login_messages.h"
#include "client/state/ime_state.h"
#include "testkit/actor_message_writers.h"
#include "testkit/actor_state_writers.h"
#include "tests/client/field/world_input_fixture.h"

namespace {

using testkit::ReceivedFrame;
using testkit::TestServer;

// 0x1023's words: where the hero stands and where it goes.
using WalkWords = std::array<uint16_t, 4>;

// Puts a standing hero at (400, 300) on top of the shared world fixture and pairs it with a server
// on loopback. Frames move on when a test calls tick() and packets are handled in run() or
// settle(), so a test decides how many frames lie between a request and its answer.
class HeroMove : public worldinput::WorldInput {
protected:
    // Also called by hand inside the table tests, after TearDown(), so that one case's flags,
    // notice or walk cannot decide the next one. Whatever a case sets has to come after this call.
    void SetUp() override {
        WorldInput::SetUp();
        installWorldNetServices();
        resetCenterNotice();
        resetFieldObjects();
        resetImeState();
        // A time that has already come means no quick-slot pause; one 500 ms ahead makes
        // updateMouseMove() refuse a click.
        s_hero.nextQuickSlotTime = plat::tickCount();
        s_hero.m_leashActorId = 0xffff;
        // The server object outlives a SetUp() made inside a test, so its list is emptied here.
        // Without this, a case waiting for countOf() == 1 would count frames of the case before.
        server.clearReceived();
        // The expected packet words and the distances below are reckoned from this place.
        hero().startAction(400, 300, kActionStand, 0xffff);
    }
    // Undoes what a case may have left in globals, such as the carrier pointer or a held left
    // shift, before the base fixture takes the world down.
    void TearDown() override {
        s_pCarrierActor = nullptr;
        keys({});
        resetCenterNotice();
        resetFieldObjects();
        resetImeState();
        WorldInput::TearDown();
    }

    static cACTOR& hero() { return *s_pPlayerActor; }
    // Frames pass: the frame counter, its fourth-frame flag and the millisecond clock.
    static void tick(int frames) {
        // The flag is worked out from the new counter. The tests start at 1000, so tick(40) gives
        // 1040 and sets the flag, while tick(1) gives 1001 and clears it, which alone makes
        // moveTo() refuse.
        s_frameCounter += frames;
        s_fourthFrame = s_frameCounter % 4 == 0 ? 1 : 0;
        // At 16 ms a frame, the 64-frame walk interval lasts 1024 ms on the clock.
        plat::sleepMs(static_cast<uint32_t>(frames) * 16);
    }
    // The server answers every walk with the hero's speed (0x1129), as the game server does.
    void answerWalks() {
        // The handler stays in place for the rest of the test. The hero goes on awaiting until the
        // client dispatches the reply, so a test still has to run rounds after a walk.
        server.on(0x1023, [](TestServer& s, const ReceivedFrame& f) {
            s.send(f.connection, testkit::makeHeroSpeedMessage({false, 128, 10000}));
        });
    }
    // Server and client rounds, the client dispatching what arrived, until done() holds.
    bool run(const std::function<bool()>& done) {
        // Dispatching comes before done(), so the condition sees the effect of packets that
        // arrived in the same round.
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return done();
        });
    }
    // Rounds for what must not arrive.
    void settle() {
        // An absent packet gives nothing to wait for, so a fixed 20 rounds pass. Checking a count
        // straight after the call could succeed just because the frame was still on its way.
        for (int i = 0; i < 20; ++i) {
            pumpRound(server, i);
            s_agent.dispatchPackets();
        }
    }
    // The walks in order of arrival, so walks()[1] is the second request the server got.
    std::vector<WalkWords> walks() const {
        std::vector<WalkWords> out;
        for (const ReceivedFrame& f : server.received())
            if (f.opcode == 0x1023) {
                WalkWords w;
                // The words are little-endian from byte 6 on: the start at 6 and 8, the
                // destination at 10 and 12.
                for (int i = 0; i < 4; ++i) w[i] = readU16LE(f.plain.data() + 6 + 2 * i);
                out.push_back(w);
            }
        return out;
    }
    // Text counts only while the notice is shown, so a refusal without a message compares equal to
    // an empty string.
    static std::string notice() { return s_centerNotice.shown ? s_centerNotice.text : ""; }

    TestServer server;
};

TEST_F(HeroMove, AWalkIsReportedThenTheStopSendsTheStandPosition) {
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
    EXPECT_EQ(hero().m_bMoving, 1);
    // The place the walk was sent from is kept, because a walk that gets no answer in the end puts
    // the hero back there.
    EXPECT_EQ(s_hero.m_moveSentX, 400);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
    // (-1, -1) goes out as the actor's own place and destination.
    EXPECT_EQ(walks()[0], (WalkWords{400, 300, 600, 300}));

    server.send(server.lastConnection(), testkit::makeHeroSpeedMessage({false, 128, 10000}));
    // The answer is handled before the stop, so stopMove() runs with no walk outstanding.
    ASSERT_TRUE(run([&] { return s_hero.m_moveAwaitingAnswer == 0; }));
    s_hero.stopMove(0);
    ASSERT_TRUE(run([&] { return server.countOf(0x1024) == 1; }));
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(hero().m_bMoving, 0);
    EXPECT_EQ(server.countOf(0x1023), 1);
}

TEST_F(HeroMove, AWalkThatEndedIsReportedAsAStop) {
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    while (hero().m_bMoving) hero().moveStep();
    // The steps above end the actor's own movement; finishMove() is the call that then settles the
    // hero's walk flag. No connection is needed for either.
    s_hero.finishMove();
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(hero().m_iX, 600);
}

TEST_F(HeroMove, ASkillSpriteTheServerPlacesOnTheHeroEndsItsWalk) {
    ASSERT_TRUE(connectTo(server));
    installCombatServices();
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    server.send(server.lastConnection(), testkit::makeHeroSpeedMessage({false, 128, 10000}));
    // Both conditions matter: the walk must have reached the server and its answer the client, so
    // that the sprite meets a walk that is plainly under way.
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1 && s_hero.m_moveAwaitingAnswer == 0; }));
    SkillSpriteRecord sprite;
    sprite.actor = worldinput::kPlayer;
    sprite.x = 420;
    sprite.y = 310;
    // The service is called directly, without a packet, which is why installCombatServices() has
    // to come first.
    s_combatServices.skillSprite(sprite);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    ASSERT_TRUE(run([&] { return server.countOf(0x1024) == 1; }));
    // In 0x1024 the direction is the word at byte 6 and x the word at byte 8. The stand is
    // reported at the sprite's 420, not at the 400 the walk began from.
    EXPECT_EQ(readU16LE(server.lastOf(0x1024)->plain.data() + 8), 420);
    resetCombatServices();
}

// Each case breaks one condition on an otherwise willing hero. Besides the return value, both the
// hero's flag and the actor's movement are checked, since either could be left set by a half-made
// walk.
TEST_F(HeroMove, ClicksThatDoNotWalk) {
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* notice;
    };
    // Locked mode and an attached effect tell the player why; the other refusals are silent.
    const Case cases[] = {
        {"locked mode", [] { s_hero.m_lockedMode = 1; }, "#2230"},
        {"action lock", [] { s_hero.m_actionLock = 128; }, ""},
        {"incapacitated", [] { hero().m_dwStatus[3] |= 1u << 2; }, ""},
        {"on a sign's label", [] { s_fieldObjects.selectedFieldObject = 4; }, ""},
        {"not a fourth frame", [] { tick(1); }, ""},
        {"31 ticks after an action", [] { s_hero.m_lastActionTick = s_frameCounter - 31; }, ""},
        {"held actor", [] { hero().m_bHeld = 1; }, ""},
        {"knocked down",
         [] {
             // The server's status record lays the hero's own actor down.
             ActorStatusRecord status;
             status.actor = worldinput::kPlayer;
             status.statusWords[3] = kStatusKnockedDown;
             // The record goes through the real handler, so the knocked-down state is set the way
             // the game sets it. This needs the handlers registered and the combat services
             // installed before the loop.
             packetHandler(0x11b0)(testkit::makeActorStatus(status).data());
         },
         ""},
        {"effect attached", [] { hero().m_wSkillSlot = 3; }, "#138"},
    };
    registerPacketHandlers();
    installCombatServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once for this test, so each case takes that world
        // down before building its own.
        TearDown();
        SetUp();
        c.set();
        EXPECT_EQ(s_hero.moveTo(600, 300), 0);
        EXPECT_EQ(s_hero.m_moveFlag, 0);
        EXPECT_EQ(hero().m_bMoving, 0);
        EXPECT_EQ(notice(), c.notice);
    }
    // At 32 ticks after an action the walk starts.
    TearDown();
    SetUp();
    // This is the other side of the boundary: 1000 - 968 = 32 passes, where the case with 31 was
    // refused.
    s_hero.m_lastActionTick = s_frameCounter - 32;
    EXPECT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(hero().m_bMoving, 1);
    resetCombatServices();
}

TEST_F(HeroMove, ASecondClickInsideTheIntervalWalksWithoutARequest) {
    ASSERT_TRUE(connectTo(server));
    answerWalks();
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    // The answer has to be in before the next click. A click during an unanswered walk returns 0
    // and keeps the old destination.
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1 && s_hero.m_moveAwaitingAnswer == 0; }));

    // Frame 1040 is inside the 64-frame interval and divisible by 4, so the fourth-frame check
    // does not refuse the click.
    tick(40);
    EXPECT_EQ(s_hero.moveTo(200, 300), 1);
    EXPECT_EQ(hero().m_iDestX, 200);
    // The click turns the actor at once but leaves the request tick alone. If each click restarted
    // the interval, steady clicking would keep the server from hearing of the new course.
    EXPECT_EQ(s_hero.m_moveRequestTick, 1000u);
    // 1040 + 23 = 1063, one frame short of the interval that began at 1000.
    tick(23);
    EXPECT_EQ(s_hero.updateMouseMove(0, 0), 0);
    settle();
    EXPECT_EQ(server.countOf(0x1023), 1);

    // At the interval the walk goes on with a continuation toward the new point.
    tick(1);
    s_hero.updateMouseMove(0, 0);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 2; }));
    // The continuation carries the second click's destination. It still starts at (400, 300)
    // because nothing here calls moveStep().
    EXPECT_EQ(walks()[1], (WalkWords{400, 300, 200, 300}));
    EXPECT_EQ(s_hero.m_moveRequestTick, 1064u);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
}

// The server has no handler for the walk here, so the hero is still awaiting when the interval
// ends. The walk is then dropped, flag and actor together, and no continuation is sent.
TEST_F(HeroMove, AnUnansweredContinuationStopsTheWalkAtTheNextInterval) {
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
    tick(64);
    s_hero.updateMouseMove(0, 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);
    EXPECT_EQ(hero().m_bMoving, 0);
    settle();
    EXPECT_EQ(server.countOf(0x1023), 1);
}

TEST_F(HeroMove, AStopForTheHeroAnswersItsWalkAsTheSpeedWordDoes) {
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
    // Makes sure there is an outstanding walk to answer, or the zero below would prove nothing.
    ASSERT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
    testkit::UnitStopMessage stop;
    stop.actorId = hero().m_wId, stop.x = 420, stop.y = 300;
    server.send(server.lastConnection(), testkit::makeUnitStopMessage(stop));
    // A marker behind the stop tells when it has been handled.
    server.send(server.lastConnection(), testkit::makeHeroSpeedModeMessage({false, 77}));
    ASSERT_TRUE(run([&] { return hero().m_iWalkSpeed == 77; }));
    // The stop did this, not the marker: a speed mode message leaves the awaiting flag as it is,
    // as the position fix of kind 1 shows below.
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);
    // The next click walks at once: nothing waits for an answer that came.
    EXPECT_EQ(s_hero.moveTo(700, 300), 1);
    EXPECT_EQ(hero().m_bMoving, 1);
    EXPECT_EQ(hero().m_iDestX, 700);
}

// Two limits apply to a click during an unanswered walk. From 64 frames on the walk stops but is
// still awaited; at 320 the wait is given up and the hero returns to where the walk was sent from.
// The click itself is refused throughout.
TEST_F(HeroMove, AClickWhileAWalkAwaitsItsAnswerWaitsThenGivesUp) {
    struct Case {
        int waited;
        int walking;            // m_moveFlag and the actor's walk afterwards
        uint32_t awaiting;
        int backAtSentPlace;
    };
    // The waits are multiples of 4, so the fourth-frame check plays no part: 60 and 64 lie on
    // either side of the first limit, 316 and 320 on either side of the second.
    const Case cases[] = {{40, 1, 1, 0}, {60, 1, 1, 0}, {64, 0, 1, 0}, {316, 0, 1, 0}, {320, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waited);
        TearDown();
        SetUp();
        ASSERT_EQ(s_hero.moveTo(600, 300), 1);
        // The agent had no connection to refuse it: the walk awaits as if it were sent.
        s_hero.m_moveAwaitingAnswer = 1;
        // Takes the hero off x = 400; otherwise a return to the sent place would look the same as
        // staying put.
        for (int i = 0; i < 10; ++i) hero().moveStep();
        ASSERT_GT(hero().m_iX, 400);
        tick(c.waited);
        EXPECT_EQ(s_hero.moveTo(700, 300), 0);
        EXPECT_EQ(s_hero.m_moveFlag, c.walking);
        EXPECT_EQ(hero().m_bMoving, c.walking);
        EXPECT_EQ(s_hero.m_moveAwaitingAnswer, c.awaiting);
        EXPECT_EQ(hero().m_iX == 400, c.backAtSentPlace == 1);
    }
}

TEST_F(HeroMove, AWalkTheAgentRefusedAwaitsNoAnswer) {
    ASSERT_TRUE(connectTo(server));
    // An earlier request still waits for the server: the agent holds the walk back.
    ASSERT_EQ(s_agent.sendStandPosition(1), 1);
    ASSERT_TRUE(run([&] { return server.countOf(0x1024) == 1; }));
    // The walk is accepted and the actor sets off although no packet leaves. The awaiting flag
    // follows what the agent sent, not what the hero did.
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);

    // Nothing was sent, so the next interval has no unanswered walk to stop.
    tick(64);
    // The same call after the same 64 frames stops the walk in the unanswered test above. Here the
    // awaiting flag is 0, so the hero keeps walking.
    s_hero.updateMouseMove(0, 0);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(hero().m_bMoving, 1);
    settle();
    EXPECT_EQ(server.countOf(0x1023), 0);

    // Once the server has spoken the continuation goes out and awaits its answer.
    server.send(server.lastConnection(), testkit::makeHeroSpeedMessage({false, 128, 10000}));
    // These rounds let the client dispatch the speed message, which frees the agent for the next
    // request.
    settle();
    tick(64);
    s_hero.updateMouseMove(0, 0);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
}

TEST_F(HeroMove, ARestingHeroAsksToStandUpInsteadOfWalking) {
    ASSERT_TRUE(connectTo(server));
    hero().startAction(400, 300, 7, 0xffff);
    // The result is 1 although the hero stays where it is: the click was used, for the 0x103c
    // request.
    EXPECT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(hero().m_bMoving, 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    ASSERT_TRUE(run([&] { return server.countOf(0x103c) == 1; }));
    EXPECT_EQ(server.countOf(0x1023), 0);
}

// The turn needs a hero in the stand action or action 7 with no walk flag set. In the other cases
// left shift makes no difference and moveTo() returns 1.
TEST_F(HeroMove, LeftShiftTurnsTheStandingHeroInPlace) {
    struct Case {
        int action;
        int walking;
        bool turns;
    };
    const Case cases[] = {{kActionStand, 0, true}, {7, 0, true}, {kActionStand, 1, false}, {kActionWalk, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action * 10 + c.walking);
        TearDown();
        SetUp();
        ASSERT_TRUE(connectTo(server));
        keys({plat::kKeyLeftShift});
        hero().startAction(400, 300, c.action, 0xffff);
        s_hero.m_moveFlag = static_cast<uint16_t>(c.walking);
        const int toward = hero().directionTo(600, 150, 0);
        // Starts the hero facing the opposite of the eight directions, for example 5 when the
        // target lies in 1, so that the turn can be seen.
        hero().setDirection((toward + 4) % 8, 1);
        const int walked = s_hero.moveTo(600, 150);
        if (!c.turns) {
            EXPECT_EQ(walked, 1);
            continue;
        }
        EXPECT_EQ(walked, 0);
        EXPECT_EQ(hero().m_iDirection, toward);
        EXPECT_EQ(hero().m_bMoving, 0);
        // A turn counts as an action, so the 32-tick pause before a walk starts again from here.
        EXPECT_EQ(s_hero.m_lastActionTick, 1000u);
        ASSERT_TRUE(run([&] { return server.countOf(0x1024) == 1; }));
        EXPECT_EQ(readU16LE(server.lastOf(0x1024)->plain.data() + 6), toward);
        EXPECT_EQ(server.countOf(0x1023), 0);
    }
}

// The carried hero's own actor does not move and its walk flag stays 0, but its points go to the
// server under the same 64-frame interval.
TEST_F(HeroMove, ACarriedHeroSendsItsPointsAsTheyCome) {
    ASSERT_TRUE(connectTo(server));
    answerWalks();
    s_pCarrierActor = &actor(7, 380, 300, 2, worldinput::kOtherSide);
    ASSERT_EQ(s_hero.moveTo(600, 320), 1);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
    EXPECT_EQ(walks()[0], (WalkWords{400, 300, 600, 320}));
    EXPECT_EQ(hero().m_bMoving, 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);

    tick(40);
    // At 40 frames the point is accepted with 1 but not sent; the count below stays at one walk.
    EXPECT_EQ(s_hero.moveTo(500, 300), 1);
    // With no walk of its own there is nothing to stop, so neither this nor finishMove() sends a
    // stand position.
    s_hero.stopMove(1);
    s_hero.finishMove();
    settle();
    EXPECT_EQ(server.countOf(0x1023), 1);
    EXPECT_EQ(server.countOf(0x1024), 0);

    // 40 + 24 = 64 frames since the first point, so the next one goes out.
    tick(24);
    EXPECT_EQ(s_hero.moveTo(500, 300), 1);
    ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 2; }));
    EXPECT_EQ(walks()[1], (WalkWords{400, 300, 500, 300}));
}

TEST_F(HeroMove, AClickNearTheHeroOrTakenByThePickingDoesNotWalk) {
    mouseAt(420, 305);  // 20 and 2 x 5: 400 + 100 within 1024
    // The first argument says that the picking took the click, the second that there was one. Here
    // the distance refuses it: 400 + 100 = 500 is not beyond 1024.
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    mouseAt(600, 300);
    // The point is now far enough away, so the picking flag alone holds the walk back; the next
    // call differs in nothing else.
    EXPECT_EQ(s_hero.updateMouseMove(1, 1), 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 1);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_hero.m_enterValues[0], 600u);
    EXPECT_EQ(s_hoverOwner, kHoverGroundWalk);
}

// The result reports a click that was used, not a walk: with a block time set the hero follows the
// mouse without a click, so the result is 0 while the walk flag is 1. The hover owner must drop to
// none whenever the mouse is not walking the hero.
TEST_F(HeroMove, TheMouseWalksTheHeroUnlessAStateHoldsItBack) {
    struct Case {
        const char* name;
        std::function<void()> set;
        int clicked;
        int result;
        int walks;
        int owner;
    };
    const Case cases[] = {
        {"a plain click", [] {}, 1, 1, 1, kHoverGroundWalk},
        {"skill block", [] { s_hero.m_skillBlockA = 5; }, 1, 0, 0, kHoverNone},
        {"input method busy", [] { s_imeState.noComposition = 0; }, 1, 0, 0, kHoverNone},
        {"quick-slot pause", [] { s_hero.nextQuickSlotTime = plat::tickCount() + 500; }, 1, 0, 0, kHoverNone},
        {"effect attached", [] { hero().m_wSkillSlot = 3; }, 1, 0, 0, kHoverNone},
        {"locked mode", [] { s_hero.m_lockedMode = 1; }, 1, 0, 0, kHoverNone},
        {"block time follows the mouse", [] { s_hero.m_blockTime = 40; }, 0, 0, 1, kHoverGroundWalk},
        {"no click ends a drag", [] { s_hoverOwner = kHoverGroundWalk; }, 0, 0, 0, kHoverNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mouseAt(600, 300);
        // Comes after SetUp(), which would otherwise reset the very state the case is about.
        c.set();
        EXPECT_EQ(s_hero.updateMouseMove(0, c.clicked), c.result);
        EXPECT_EQ(s_hero.m_moveFlag, c.walks);
        EXPECT_EQ(s_hoverOwner, c.owner);
    }
    // With an effect attached the click only turns the hero toward it.
    TearDown();
    SetUp();
    hero().m_wSkillSlot = 3;
    const int toward = hero().directionTo(600, 150, 0);
    hero().setDirection((toward + 4) % 8, 1);
    mouseAt(600, 150);
    s_hero.updateMouseMove(0, 1);
    EXPECT_EQ(hero().m_iDirection, toward);
}

TEST_F(HeroMove, AClickLetsTheHeldUnitGo) {
    ASSERT_TRUE(connectTo(server));
    // With no unit held, the call returns 0xffff, the value that also marks the field as empty
    // after a release.
    EXPECT_EQ(s_hero.releaseControlledUnit(), 0xffff);
    s_hero.m_controlledUnit = 9;
    mouseAt(600, 300);
    // The first click only lets the unit go; the next walks.
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 0);
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    ASSERT_TRUE(run([&] { return server.countOf(0x102b) == 1; }));
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 1);
    settle();
    // The second click found no unit to release, so there is still just one 0x102b.
    EXPECT_EQ(server.countOf(0x102b), 1);
}

TEST_F(HeroMove, TheWalkRunToggleWaitsForTheActionPause) {
    ASSERT_TRUE(connectTo(server));
    const std::function<void()> refusals[] = {
        [] { s_hero.m_lockedMode = 1; },
        [] { s_hero.m_blockTime = 3; },
        [] { hero().m_bHeld = 1; },
        [] { s_hero.m_lastActionTick = s_frameCounter - 31; },
        [] { s_pCarrierActor = &actor(7, 380, 300, 2, worldinput::kOtherSide); },
    };
    // This loop does not rebuild the world, so each condition is undone by hand after its call.
    // One left over would refuse the later cases too, and the toggle that has to succeed at the
    // end.
    for (const auto& set : refusals) {
        set();
        s_hero.toggleMoveMode();
        s_hero.m_lockedMode = s_hero.m_blockTime = 0;
        hero().m_bHeld = 0;
        // Puts the last action 1000 ticks back, well beyond the 32-tick pause.
        s_hero.m_lastActionTick = 0;
        s_pCarrierActor = nullptr;
    }
    // The notice comes from the locked-mode case and is still shown after the others.
    EXPECT_EQ(notice(), "#2230");
    settle();
    EXPECT_EQ(server.countOf(0x1027), 0);

    s_hero.toggleMoveMode();
    ASSERT_TRUE(run([&] { return server.countOf(0x1027) == 1; }));
    EXPECT_EQ(server.lastOf(0x1027)->plain[6], 1);  // the walking hero asks to run
    // The toggle counts as an action itself, so a second one has to wait out the pause.
    EXPECT_EQ(s_hero.m_lastActionTick, 1000u);
}

TEST_F(HeroMove, OnlyAJoinFromWorldEntryLocksOrUnlocksTheWorld) {
    std::vector<std::pair<std::string, uint32_t>> lines;
    // The lambda below captures nothing, so it reaches the local list through a static pointer.
    static std::vector<std::pair<std::string, uint32_t>>* seen;
    seen = &lines;
    s_netServices.printSystemMessage = [](const char* text, uint32_t colour) { seen->emplace_back(text, colour); };
    JoinResult join{};
    // Bit 31 of the flags is what asks for the lock.
    join.flags = 1u << 31;
    s_gameModeState.currentMode = kModeInGame;
    s_hero.applyJoinResult(join);
    EXPECT_EQ(s_hero.m_lockedMode, 0);
    s_gameModeState.currentMode = kModeWorldEntry;
    s_hero.applyJoinResult(join);
    EXPECT_EQ(s_hero.m_lockedMode, 1);
    // Two joins carried the flag but one line was printed: the join during play changed nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::pair<std::string, uint32_t>{"#2232", 0x00ffff}));
    EXPECT_EQ(s_hero.isMoveAllowed(), 0);
    EXPECT_EQ(notice(), "#2230");
    // Nor does the hero walk to a map object it was sent to.
    s_hero.m_stateBits |= kHeroApproachArmed;
    EXPECT_EQ(s_hero.approachMapObject(), 0);
    // The refused approach stays armed, so the request is not lost while the world is locked.
    EXPECT_NE(s_hero.m_stateBits & kHeroApproachArmed, 0);

    join.flags = 0;
    s_gameModeState.currentMode = kModeInGame;
    s_hero.applyJoinResult(join);
    // A join during play cannot unlock the world either; the same join at world entry does so
    // below.
    EXPECT_EQ(s_hero.m_lockedMode, 1);
    s_gameModeState.currentMode = kModeWorldEntry;
    s_hero.applyJoinResult(join);
    EXPECT_EQ(s_hero.m_lockedMode, 0);
    // Unlocking prints no line of its own.
    EXPECT_EQ(lines.size(), 1u);
    s_gameModeState = GameModeState{};
}

TEST_F(HeroMove, TheServersSpeedWordKeepsAWalkGoingAtTheNewPace) {
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    server.send(server.lastConnection(), testkit::makeHeroSpeedModeMessage({true, 200}));
    ASSERT_TRUE(run([&] { return hero().m_iWalkSpeed == 200; }));
    EXPECT_EQ(hero().m_bRunMode, 1);
    // The lowest option bit follows the run mode, and is cleared again when the server sets the
    // hero walking.
    EXPECT_EQ(s_hero.m_userData.m_wOptionFlags & 1, 1);
    EXPECT_EQ(hero().m_bMoving, 1);
    EXPECT_EQ(hero().m_iDestX, 600);

    // A frame cut short changes nothing.
    testkit::Frame shortFrame = testkit::makeHeroSpeedModeMessage({false, 90});
    shortFrame.resize(6);
    // Byte 0 is set to match the new size, so the frame arrives as a complete one that simply has
    // no words after its first 6 bytes.
    shortFrame[0] = 6;
    server.send(server.lastConnection(), shortFrame);
    server.send(server.lastConnection(), testkit::makeHeroSpeedModeMessage({false, 128}));
    // The valid message behind the short one shows that both were handled; the log entry then
    // shows that the short one was noticed.
    ASSERT_TRUE(run([&] { return hero().m_iWalkSpeed == 128; }));
    EXPECT_TRUE(logContains("0x112d"));
    EXPECT_EQ(s_hero.m_userData.m_wOptionFlags & 1, 0);
}

TEST_F(HeroMove, TheServersPositionFixPlacesAndStopsTheHero) {
    struct Case {
        uint16_t kind;
        bool placed;
        const char* notice;
    };
    // Kind 1 leaves the hero where it is, while 0, 5 and 6 place it; of these four, 6 alone shows
    // a notice.
    const Case cases[] = {{0, true, ""}, {1, false, ""}, {5, true, ""}, {6, true, "#1119"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        ASSERT_TRUE(connectTo(server));
        ASSERT_EQ(s_hero.moveTo(600, 300), 1);
        ASSERT_TRUE(run([&] { return server.countOf(0x1023) == 1; }));
        server.send(server.lastConnection(), testkit::makeHeroPositionFixMessage({c.kind, true, 300, 450, 320}));
        // A marker behind the fix tells when it has been handled.
        server.send(server.lastConnection(), testkit::makeHeroSpeedModeMessage({false, 77}));
        ASSERT_TRUE(run([&] { return hero().m_iWalkSpeed == 77; }));
        EXPECT_EQ(notice(), c.notice);
        if (!c.placed) {
            EXPECT_EQ(hero().m_iX, 400);
            EXPECT_EQ(hero().m_bMoving, 1);
            // A fix that does not place the hero is no answer either: the walk goes on and is
            // still awaited.
            EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
            continue;
        }
        EXPECT_EQ(hero().m_iX, 450);
        EXPECT_EQ(hero().m_iY, 320);
        EXPECT_EQ(hero().m_bMoving, 0);
        // Placing the hero settles the outstanding walk, as a stop from the server does.
        EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);
        // The walk that ended is reported as a stand at the fixed place.
        s_hero.finishMove();
        ASSERT_TRUE(run([&] { return server.countOf(0x1024) == 1; }));
        EXPECT_EQ(readU16LE(server.lastOf(0x1024)->plain.data() + 8), 450);
    }
}

}  // namespace
