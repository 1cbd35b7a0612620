// The units of the demo world live while the player plays: the test server walks and stops
// the Marsh Rat, the client's field follows it tick by tick, parks it out of the view and
// asks for it again when it comes back; the server keeps a door open for the player and
// answers the hero's own walks, which go on while the pointer rests on the HUD bar. All
// through the real frame, on loopback, manual clock.
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/world_messages.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "testkit/map_writer.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace {

using testkit::MapPoint;
using testkit::TestServer;

constexpr uint16_t kRat = 300;

// The demo's harbour: a 40 x 40 map whose map object 0 is the warehouse gate, a door object.
testkit::MapFile oldharbor() {
    testkit::MapFile map;
    map.width = map.height = 40;
    map.name = "Oldharbor";
    testkit::MapObjectEntry gate;
    gate.slot = 0;
    gate.kind = kMapObjectDoor;
    gate.name = "Warehouse Gate";
    gate.left = 9 * 64;
    gate.top = 19 * 32;
    gate.right = 12 * 64 - 1;
    gate.bottom = 22 * 32 - 1;
    gate.record.assign(160, 0);
    writeI16LE(gate.record.data() + 24, -1);       // no link
    writeU16LE(gate.record.data() + 96, 0xffff);   // no key item
    map.mapObjects = {gate};
    return map;
}

class UnitLives : public frontend::LoopbackWorldTest {
protected:
    void SetUp() override {
        LoopbackWorldTest::SetUp();
        holdMapLoading();
    }
    testkit::MapFile harbour() const override { return oldharbor(); }

    // From world entry into the play frames on the harbour.
    void joinToPlay() {
        ASSERT_NO_FATAL_FAILURE(enterToPlay());
        ASSERT_EQ(s_field.mapNumber, 1);
        connection = server.lastConnection();
    }
    cACTOR& rat() { return s_actors[kRat]; }
    MapPoint ratAt() { return {static_cast<uint16_t>(rat().m_iX), static_cast<uint16_t>(rat().m_iY)}; }
    testkit::DemoSession& session() { return server.demoSessions[connection]; }

    int connection = -1;
};

TEST_F(UnitLives, ACreatureWalksAlongItsStepsAndStopsWhereTheServerSays) {
    joinToPlay();
    const testkit::DemoWorld::Other& ratOfWorld = world.others.back();
    ASSERT_EQ(ratOfWorld.index, kRat);
    const MapPoint home = testkit::demoHome(world, ratOfWorld);
    ASSERT_NE(getLiveActor(kRat), nullptr);
    ASSERT_EQ(ratAt(), home);

    // West along its row, 256 pixels in 64 steps.
    const MapPoint west{static_cast<uint16_t>(home.x - 256), home.y};
    ASSERT_TRUE(testkit::sendUnitMove(server, connection, kRat, home, west, 256));
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_bMoving == 1; }));
    EXPECT_EQ(rat().m_iDestX, west.x);
    EXPECT_EQ(rat().m_iWalkSpeed, 256);
    // Each play frame takes the next step of the walk's table, toward the destination.
    int steps = 0;
    while (steps < 20) {
        const int index = rat().m_iStepIndex;
        const IntPoint before{rat().m_iX, rat().m_iY};
        frame();
        ASSERT_EQ(rat().m_iX, before.x + rat().m_steps[index].x) << "step " << index;
        ASSERT_EQ(rat().m_iY, before.y + rat().m_steps[index].y) << "step " << index;
        ASSERT_LT(rat().m_iX, before.x);
        ++steps;
    }

    // Still walking, it is stopped short of where it was going: it walks the rest to the
    // stop's point and stands there.
    const MapPoint stop{static_cast<uint16_t>(rat().m_iX - 40), home.y};
    ASSERT_TRUE(testkit::sendUnitStop(server, connection, kRat, stop, 6));
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_iDestX == stop.x; }));
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_bMoving == 0; }));
    EXPECT_EQ(ratAt(), stop);
    settle(server, 10);
    EXPECT_EQ(ratAt(), stop);
    EXPECT_EQ(rat().m_wState, kActorActive);
}

TEST_F(UnitLives, ACreatureWalkedOutOfTheViewIsParkedAndAskedForWhenItComesBack) {
    joinToPlay();
    const MapPoint home = testkit::demoHome(world, world.others.back());
    const IntRect box = getRelevanceBox();
    ASSERT_TRUE(box.right + 300 < s_field.pixelWidth - 64) << "the map must reach past the view";
    ASSERT_TRUE(home.x >= box.left && home.x <= box.right);

    // Out east, past the relevance box: parked where it left it, standing.
    const MapPoint far{static_cast<uint16_t>(box.right + 300), home.y};
    ASSERT_TRUE(testkit::sendUnitMove(server, connection, kRat, home, far, 1024));
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_wState == kActorParked; }));
    EXPECT_GT(rat().m_iX, box.right);
    EXPECT_LT(rat().m_iX, far.x);
    EXPECT_EQ(rat().m_bMoving, 0);
    const MapPoint parked = ratAt();
    settle(server, 20);
    EXPECT_EQ(ratAt(), parked);
    EXPECT_EQ(rat().m_wState, kActorParked);

    // Back: the server's walk starts inside the view, far enough from the parked rat to put
    // it there; inside, the parked rat is asked for.
    const int asked = server.countOf(0x1099);
    const MapPoint inside{static_cast<uint16_t>(box.right - 300), home.y};
    ASSERT_TRUE(testkit::sendUnitMove(server, connection, kRat, inside, home, 256));
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_wState == kActorWaitInfo; }));
    EXPECT_EQ(ratAt(), inside);
    ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1099) > asked; }));
    const testkit::ReceivedFrame* request = server.lastOf(0x1099);
    ASSERT_GE(request->plain.size(), 10u);
    EXPECT_EQ(readU16LE(request->plain.data() + 6), 1);
    EXPECT_EQ(readU16LE(request->plain.data() + 8), kRat);
    // The server answers with the rat's record where it sent it: awake again.
    ASSERT_TRUE(framesUntil(server, [&] { return rat().m_wState == kActorActive; }));
    EXPECT_EQ(ratAt(), home);
    EXPECT_STREQ(rat().m_szName, "Marsh Rat");
}

TEST_F(UnitLives, TheServerKeepsTheHarbourGateOpenForThePlayer) {
    joinToPlay();
    ASSERT_EQ(s_field.mapObjects[0].kind, kMapObjectDoor);
    ASSERT_STREQ(s_field.mapObjects[0].name, "Warehouse Gate");
    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
    ASSERT_TRUE(testkit::sendKeptDoor(server, connection, 0));
    ASSERT_TRUE(framesUntil(server, [] { return s_field.selectedObject != kNoMapObject; }));
    EXPECT_EQ(s_field.selectedObject, 0);
    // A connection that has not entered gets no unit lives.
    EXPECT_FALSE(testkit::sendKeptDoor(server, connection + 1, 0));
    EXPECT_FALSE(testkit::sendUnitMove(server, connection, 999, {0, 0}, {64, 0}, 64));
}

TEST_F(UnitLives, TheHerosWalksAreAnsweredSoItMayWalkOn) {
    // No body sprites in this folder: the server confirms the speed their walk action would
    // give, and the hero's actor starts with it.
    world.heroWalkSpeed = 128;
    testkit::serveDemoWorld(server, world);
    joinToPlay();
    cACTOR& hero = *s_pPlayerActor;
    hero.m_iWalkSpeed = 128;
    const MapPoint start{static_cast<uint16_t>(hero.m_iX), static_cast<uint16_t>(hero.m_iY)};
    auto walkableFrame = [&] {
        return framesUntil(server, [&] {
            return s_fourthFrame && static_cast<uint32_t>(s_frameCounter) - s_hero.m_moveRequestTick >=
                                        static_cast<uint32_t>(s_moveInterval) &&
                   s_frameCounter >= 32;
        });
    };
    const size_t before = session().walks.size();

    ASSERT_TRUE(walkableFrame());
    s_hero.m_mp = 0;
    ASSERT_EQ(s_hero.moveTo(start.x + 400, start.y), 1);
    ASSERT_TRUE(framesUntil(server, [&] { return s_hero.m_moveAwaitingAnswer == 0; }));
    ASSERT_EQ(session().walks.size(), before + 1);
    const testkit::HeroWalkRequest& walk = session().walks.back();
    EXPECT_EQ(walk.opcode, 0x1023);
    EXPECT_EQ(walk.at, start);
    EXPECT_EQ(walk.to, (MapPoint{static_cast<uint16_t>(start.x + 400), start.y}));
    // The answer carries the hero's MP (Wanderer, level 12).
    EXPECT_EQ(s_hero.m_mp, (50 + 10 * 12) * 100);

    // A stop reports where the hero stands; its acknowledgement changes nothing.
    ASSERT_TRUE(framesUntil(server, [&] { return hero.m_iX > start.x + 40; }));
    s_hero.stopMove(1);
    const MapPoint stood{static_cast<uint16_t>(hero.m_iX), static_cast<uint16_t>(hero.m_iY)};
    ASSERT_TRUE(framesUntil(server, [&] { return session().walks.size() == before + 2; }));
    EXPECT_EQ(session().walks.back().opcode, 0x1024);
    EXPECT_EQ(session().walks.back().at, stood);
    settle(server, 5);
    EXPECT_EQ((MapPoint{static_cast<uint16_t>(hero.m_iX), static_cast<uint16_t>(hero.m_iY)}), stood);

    // Both answered, the next walk is reported again.
    ASSERT_TRUE(walkableFrame());
    ASSERT_EQ(s_hero.moveTo(stood.x, stood.y + 160), 1);
    ASSERT_TRUE(framesUntil(server, [&] { return session().walks.size() == before + 3; }));
    EXPECT_EQ(session().walks.back().opcode, 0x1023);
    EXPECT_EQ(session().walks.back().at, stood);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(UnitLives, AWalkGoesOnAndEndsWhileThePointerRestsOnTheHudBar) {
    world.heroWalkSpeed = 128;
    testkit::serveDemoWorld(server, world);
    resetPanelManager();
    installPanelManager();  // the HUD bar's input runs with the panels'
    joinToPlay();
    cACTOR& hero = *s_pPlayerActor;
    hero.m_iWalkSpeed = 128;
    ASSERT_TRUE(framesUntil(server, [&] {
        return s_fourthFrame && static_cast<uint32_t>(s_frameCounter) - s_hero.m_moveRequestTick >=
                                    static_cast<uint32_t>(s_moveInterval) &&
               s_frameCounter >= 32;
    }));
    const size_t before = session().walks.size();
    // Pressed on the ground far to the right, held until a walk frame takes it, released.
    s_mousePos = {s_screenWidth / 2 + 250, s_playfieldHeight / 2 + 40};
    s_leftPressed = s_leftDown = 1;
    frame();
    s_leftPressed = 0;
    ASSERT_TRUE(framesUntil(server, [] { return s_hero.m_moveFlag == 1; }));
    s_leftDown = 0;
    frame();
    ASSERT_TRUE(framesUntil(server, [&] { return session().walks.size() == before + 1; }));
    EXPECT_EQ(session().walks.back().opcode, 0x1023);
    const MapPoint target = session().walks.back().to;

    // Resting on the bar, no button held: the walk goes on, then stops where it ends.
    s_mousePos = {s_screenWidth / 2, s_playfieldHeight + 20};
    ASSERT_TRUE(framesUntil(server, [&] { return session().walks.size() == before + 2; }));
    EXPECT_EQ(s_hoverOwner, kHoverHudBar);
    EXPECT_EQ(session().walks.back().opcode, 0x1023);
    EXPECT_EQ(session().walks.back().to, target);
    ASSERT_TRUE(framesUntil(server, [&] { return session().walks.back().opcode == 0x1024; }));
    EXPECT_EQ(session().walks.back().at, target);
    resetPanelManager();
}

}  // namespace
