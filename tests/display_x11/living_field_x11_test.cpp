// The living field on a real X display, from the demo data set, against the test server's
// demo world: the hero joins Oldharbor, a click on the ground walks it there (the server
// sees the walk and the stand), the Marsh Rat walks up while the server keeps the warehouse
// gate open for the player, and a second click walks the hero through the gate; then the
// rat is stopped and walks out of the view, where it is parked, and walks back in, where it
// is asked for and wakes. A picture is written at each stage for a person to look at.
// Frames are the clock; the server acts on the client's own requests. Skips itself when
// Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "testkit/test_server.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kClickFrames = 8;
constexpr int kStandFrames = 10;  // the walk has ended this long before the stand goes out
constexpr int kGateCellX = 10, kGateCellY = 20;  // the warehouse gate on Oldharbor
constexpr uint16_t kCreature = 300;              // the Marsh Rat

// The client's stages, each ended by what the client itself sees.
enum Stage { kJoining, kFirstWalk, kWaitForGate, kThroughGate, kStanding, kRatLeaves, kRatReturns, kDone, kFailed };
Stage g_stage = kJoining;
x11test::MouseHand g_hand;
int g_creatureStartX = 0;
// No stage has a limit of its own: the scene's frames bound them all.
x11test::ShowScene<Stage> g_show("living field", g_stage, kDone, kFailed, x11test::kShowFrames,
                                 {"joined", "walked", "gate-open", "through-gate", "rat-parked", "rat-back"});

using X11LivingField = x11test::ShowOnDisplay;

// A left press at a map point, on the next poll.
void clickAtMapPoint(int x, int y) {
    g_hand.click(x - s_field.viewX, y - s_field.viewY, kClickFrames);
}

bool gateShut() { return s_field.blockLayer[kGateCellY * s_field.width + kGateCellX] != 0; }

void stepStage() {
    const cACTOR* hero = s_pPlayerActor;
    const cACTOR& rat = s_actors[kCreature];
    if (!g_show.tick({kCreature})) return;
    switch (g_stage) {
    case kJoining:
        if (g_show.frames < x11test::kFirstClickFrames) return;
        if (!gateShut()) return g_show.fail("the gate is open to a player without its key");
        g_show.picture(0);
        g_creatureStartX = rat.m_iX;
        // Six cells toward the gate, on free ground near the screen's left edge.
        clickAtMapPoint(hero->m_iX - 6 * 64, hero->m_iY);
        g_show.next(kFirstWalk);
        return;
    case kFirstWalk:
        if (g_show.frames < kClickFrames + 2 || hero->m_bMoving) return;
        g_show.picture(1);
        g_show.next(kWaitForGate);
        return;
    case kWaitForGate:
        // The server answers the stand: the rat walks and the gate is kept open.
        if (s_field.selectedObject != 0 || rat.m_bMoving) return;
        if (rat.m_iX == g_creatureStartX) return g_show.fail("the creature did not walk");
        g_show.picture(2);
        // Just past the gate, on the screen: the straight way leads through its cells.
        clickAtMapPoint((kGateCellX - 2) * 64 + 32, kGateCellY * 32 + 16);
        g_show.next(kThroughGate);
        return;
    case kThroughGate:
        if (g_show.frames < kClickFrames + 2 || hero->m_bMoving) return;
        g_show.picture(3);
        std::fprintf(stderr, "hero stands on cell (%d, %d)\n", hero->m_iX >> 6, hero->m_iY >> 5);
        if ((hero->m_iX >> 6) >= kGateCellX) return g_show.fail("the hero did not pass the gate");
        g_show.next(kStanding);
        return;
    case kStanding:
        // The stand goes out once the walk has settled; the server then stops the rat and
        // walks it out of the view, where it is parked.
        if (s_hero.m_moveFlag || g_show.frames <= kStandFrames) return;
        g_show.next(kRatLeaves);
        return;
    case kRatLeaves:
        if (rat.m_wState != kActorParked) return;
        if (rat.m_bMoving) return g_show.fail("the parked rat still walks");
        g_show.picture(4);
        // Two cells west: the walk and the stand tell the server to bring the rat back.
        clickAtMapPoint(hero->m_iX - 2 * 64, hero->m_iY);
        g_show.next(kRatReturns);
        return;
    case kRatReturns:
        // Back inside the box the rat is asked for, and the server's answer wakes it.
        if (rat.m_wState != kActorActive || rat.m_bMoving || s_hero.m_moveFlag || g_show.frames < kClickFrames + 2)
            return;
        g_show.picture(5);
        g_show.next(kDone);
        return;
    default:
        return;
    }
}

// The server's side of the story, told by the hero's walks: after the first walk the Marsh
// Rat walks up to the hero and the warehouse gate is held open for the player; after the
// second (through the gate) the rat is stopped and walks east out of the view; after the
// third it walks back in.
struct Script {
    int acted = 0;  // walks answered

    // The stands that end a walk, so far.
    static int walksEnded(const testkit::DemoSession& session) {
        int ended = 0;
        bool walking = false;
        for (const testkit::HeroWalkRequest& r : session.walks) {
            if (r.opcode == 0x1023) walking = true;
            else if (walking) {
                ++ended;
                walking = false;
            }
        }
        return ended;
    }

    void step(testkit::TestServer& server) {
        for (auto& [connection, session] : server.demoSessions) {
            if (walksEnded(session) <= acted) continue;
            const testkit::MapPoint stand = session.walks.back().at;
            const testkit::MapPoint rat = session.units[kCreature];
            if (acted == 0) {
                const testkit::MapPoint near{static_cast<uint16_t>(stand.x + 128), static_cast<uint16_t>(stand.y + 32)};
                testkit::sendUnitMove(server, connection, kCreature, rat, near, 96);
                testkit::sendKeptDoor(server, connection, 0);
            } else if (acted == 1) {
                // Far east: past the relevance box of a view around the hero by the gate.
                testkit::sendUnitStop(server, connection, kCreature, rat, 2);
                testkit::sendUnitMove(server, connection, kCreature, rat, {2200, rat.y}, 1024);
            } else if (acted == 2) {
                const testkit::MapPoint inside{static_cast<uint16_t>(stand.x + 300), stand.y};
                const testkit::MapPoint near{static_cast<uint16_t>(stand.x + 128), stand.y};
                testkit::sendUnitMove(server, connection, kCreature, inside, near, 256);
            }
            ++acted;
        }
    }
};

TEST_F(X11LivingField, ClicksWalkTheHeroThroughTheHeldGateWhileTheRatComesLeavesAndReturns) {
    Script script;
    ASSERT_EQ(world.others[2].index, kCreature);
    testkit::serveDemoWorld(server, world);
    g_show.namePictures();
    x11test::SceneScript scene = x11test::showScript<&g_stage, kDone, kFailed>(stepStage);
    scene.input = [] { g_hand.apply(); };
    const int exitCode = play(scene, [&] { script.step(server); });

    EXPECT_EQ(script.acted, 3) << "the hero's walks that the server answered";
    const testkit::DemoSession& session = server.demoSessions.begin()->second;
    int walks = 0, stands = 0;
    for (const testkit::HeroWalkRequest& r : session.walks) (r.opcode == 0x1023 ? walks : stands)++;
    EXPECT_GE(walks, 3);
    EXPECT_GE(stands, 4);  // on entry and after each walk
    bool ratAskedFor = false;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x1099 && f.plain.size() >= 10 && f.plain[8] == (kCreature & 0xff) && f.plain[9] == (kCreature >> 8))
            ratAskedFor = true;
    EXPECT_TRUE(ratAskedFor) << "the rat back in view was not asked for";
    g_show.expectPictures();
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
