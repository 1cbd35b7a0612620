// The hero's walk requests on loopback: a click walks the hero's actor and reports the walk
// once per move interval (0x1023), a stop sends the stand position (0x1024).
#include <gtest/gtest.h>

#include "client/app/game_mode.h"
#include "client/app/play_frame.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/net/messages/login_messages.h"
#include "tests/client/net/net_fixture.h"

namespace {

class HeroMove : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetActorTable();
        resetActorManager();
        resetDetourMemory();
        setFieldSize(30, 30);
        cACTOR& a = s_actors[5];
        a.m_wId = 5;
        a.m_wState = kActorActive;
        a.m_iHP = 100;
        a.setPosition(400, 300);
        a.m_iWalkSpeed = 128;
        s_hero.m_actorIndex = 5;
        s_pPlayerActor = &a;
        s_frameCounter = 1000;
        s_fourthFrame = 1;
        s_moveInterval = 64;
        s_hero.m_dashTarget = 0xffff;
        s_hero.m_controlledUnit = 0xffff;
    }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetActorManager();
        resetField();
        resetHero();
        s_frameCounter = s_fourthFrame = 0;
        s_worldMouseX = s_worldMouseY = 0;
        s_moveInterval = 64;
        NetTest::TearDown();
    }
};

TEST_F(HeroMove, AWalkIsReportedThenTheStopSendsTheStandPosition) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
    EXPECT_EQ(s_pPlayerActor->m_bMoving, 1);
    EXPECT_EQ(s_hero.m_moveSentX, 400);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1023) == 1; }));

    s_hero.stopMove(0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1024) == 1; }));
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_pPlayerActor->m_bMoving, 0);
    EXPECT_EQ(server.countOf(0x1023), 1);
}

TEST_F(HeroMove, WalksWaitForTheirTurn) {
    // Frames that are not multiples of 4 and the pause after an action start no walk.
    s_fourthFrame = 0;
    EXPECT_EQ(s_hero.moveTo(600, 300), 0);
    s_fourthFrame = 1;
    s_hero.m_lastActionTick = 1000 - 31;
    EXPECT_EQ(s_hero.moveTo(600, 300), 0);
    s_hero.m_lastActionTick = 1000 - 32;
    EXPECT_EQ(s_hero.moveTo(600, 300), 1);
    EXPECT_EQ(s_hero.m_moveRequestTick, 1000u);
    // A second click inside the interval while the first awaits its answer does not walk.
    s_frameCounter = 1040;
    EXPECT_EQ(s_hero.moveTo(200, 300), 0);
    EXPECT_EQ(s_hero.m_moveRequestTick, 1000u);
}

TEST_F(HeroMove, AClickNearTheHeroOrTakenByThePickingDoesNotWalk) {
    s_worldMouseX = 420;
    s_worldMouseY = 305;  // 20 and 2 x 5: 400 + 100 within 1024
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    s_worldMouseX = 600;
    EXPECT_EQ(s_hero.updateMouseMove(1, 1), 0);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_hero.updateMouseMove(0, 1), 1);
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_hero.m_enterValues[0], 600u);
}

TEST_F(HeroMove, AWalkThatEndedIsReportedAsAStop) {
    ASSERT_EQ(s_hero.moveTo(600, 300), 1);
    while (s_pPlayerActor->m_bMoving) s_pPlayerActor->moveStep();
    s_hero.finishMove();
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_pPlayerActor->m_iX, 600);
}

}  // namespace
