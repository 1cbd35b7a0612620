// Loot on a real X display, from the demo data set, against the test server's demo world:
// once the hero stands in the world, coins and items of every rarity lie around it. Alt is
// held and every item in view shows its label in its rarity colour; a click on the ring's
// label picks it up (0x102c, answered with 0x1138 and its removal); Space held sends the
// rest in one request (0x10f0), whose answer (0x13f0) fills the bag and empties the ground.
// Pictures of the labelled loot and of the emptied ground are written for a person to look
// at (their paths are printed). Frames are the clock; the test's own mouse and keys go into
// the input state after the client's poll. Skips itself when Xvfb or the demo data builder
// is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hud/ground_items.h"
#include "client/state/ground_items.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/demo_inventory.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_loot.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kStageFrames = 600;
constexpr int kSelectFrames = 30;
constexpr int kAltFrames = 40;
constexpr int kClickFrames = 3;
constexpr uint8_t kLeftAlt = 0x38;
constexpr uint8_t kSpace = 0x39;
constexpr uint16_t kRingId = 6;
constexpr int kLoot = 7;

enum Stage { kJoining, kAltHeld, kPicking, kPickedUp, kLooting, kDone, kFailed };
Stage g_stage = kJoining;
x11test::HandScene<Stage> g_scene("ground loot", g_stage, kFailed, 0);
bool g_altDown = false;
bool g_lootKey = false;
x11test::MouseHand g_hand;

constexpr int kPictures = 2;
const char* const kPictureNames[kPictures] = {"ground-loot-labels", "ground-loot-taken"};
std::string g_pictures[kPictures];

int bagCount(uint16_t templateIndex) {
    int n = 0;
    for (const ItemInstance& i : s_hero.m_bag) n += i.templateIndex() == templateIndex;
    return n;
}

void stepStage() {
    g_scene.count();
    if (g_scene.frames > kStageFrames && g_stage != kJoining) return g_scene.fail("the stage took too long");
    GroundItemList& l = s_groundItems;
    switch (g_stage) {
    case kJoining:
        if (l.liveCount < kLoot || !s_pPlayerActor) return;
        g_altDown = true;
        return g_scene.next(kAltHeld);
    case kAltHeld: {
        if (g_scene.frames < kAltFrames) return;
        if (l.labelsToggle != 1 || !groundItemLabelsShown()) return g_scene.fail("holding Alt does not show the labels");
        int laidOut = 0;
        for (const GroundItem& g : l.slots) laidOut += g.live() && g.laidOut();
        if (laidOut != kLoot) return g_scene.fail("not every item in view has its label");
        const GroundItem* ring = l.find(kRingId);
        if (!ring || std::strstr(groundItemLabelText(*ring), "PURPLE") == nullptr)
            return g_scene.fail("the ring's label is not in its rarity colour");
        testkit::writeRenderTargetPng(g_pictures[0]);
        g_hand.x = (ring->label[0] + ring->label[2]) / 2 - s_field.viewX;
        g_hand.y = (ring->label[1] + ring->label[3]) / 2 - s_field.viewY;
        return g_scene.next(kPicking);
    }
    case kPicking:
        if (g_scene.frames == 6) {
            if (s_hoveredGroundItem != kRingId) return g_scene.fail("the mouse on the ring's label does not hover it");
            g_hand.pressHere(kClickFrames);
        }
        if (bagCount(testkit::kDemoRing) < 1) return;
        return g_scene.next(kPickedUp);
    case kPickedUp:
        if (l.find(kRingId)) return;  // its removal follows the result
        g_altDown = false;
        g_lootKey = true;
        return g_scene.next(kLooting);
    case kLooting:
        // Space stays down until the request has gone (the pick-up's pause ends first).
        if (s_hero.m_resetCounters[0]) g_lootKey = false;
        if (l.liveCount != 0) return;
        if (g_scene.frames < 20) return;
        if (bagCount(testkit::kDemoCharm) < 2 || bagCount(100) < 1) return g_scene.fail("the loot did not reach the bag");
        testkit::writeRenderTargetPng(g_pictures[1]);
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The mouse and the two keys after the client's own poll: the game keys read Alt and Space
// held here. Space stays down until the loot request has gone (the pick-up's pause ends
// first) and is then let go.
void sceneInput() {
    g_hand.apply();
    s_keyDown[kLeftAlt] = g_altDown ? 0x80 : 0;
    s_keyDown[kSpace] = g_lootKey ? 0x80 : 0;
}

// The scene as the client's child plays it.
x11test::SceneScript sceneScript() {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.input = sceneInput;
    script.hook = x11test::StepHook::kPoll;
    return script;
}

using X11GroundLoot = x11test::DemoWorldOnDisplay;

TEST_F(X11GroundLoot, LabelsWithAltAClickPicksOneUpAndTheLootKeyTakesTheRest) {
    testkit::DemoWorld world;
    world.dropLootOnEntry = true;
    testkit::serveDemoWorld(server, world);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const int exitCode = x11test::playScriptedScene(xvfb->display(), dir.path(), server, sceneScript());

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(server.countOf(0x102c), 1) << "one pick-up request";
    EXPECT_EQ(server.countOf(0x10f0), 1) << "one loot request";
    const testkit::DemoSession* session = nullptr;
    for (const auto& [connection, s] : server.demoSessions)
        if (s.entered) session = &s;
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->loot.pickUps, 1);
    EXPECT_EQ(session->loot.lastAutoLootCount, kLoot - 1) << "every other item in one request";
    EXPECT_FALSE(session->loot.malformed);
    EXPECT_TRUE(session->loot.lying.empty());
    EXPECT_TRUE(session->inventory.checksumsWrong.empty()) << "the requests carried the server's check word";
    x11test::expectPictures("ground loot", g_pictures, kPictures);
}

}  // namespace
