// The field's extras on a real X display, from the demo data set, against the test server:
// the hero stands on Oldharbor before the harbour master's house with snow falling (the
// server's weather, which no message carries, is set here), the others' name plates and
// Tessel's glowing staff; the hero's first attack request brings a chest, a floating label,
// a passage marker and a guardian post from the server, and a sign is placed beside them
// (no message that places signs is built yet). Then the player clicks the chest (it stands
// within the menu's 80 pixels: the menu opens, and a second click closes it), clicks the
// label (its text request goes out and the answer shows over it) and rests the mouse on the
// marker (its target's name shows). A picture is written at each moment for a person to
// look at; frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/guardian_posts.h"
#include "client/field/hover_state.h"
#include "client/field/map_markers.h"
#include "client/net/agent.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_field_extras.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 5000;
constexpr int kStageFrames = 600;  // a stage that takes longer has failed
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kSnowFrames = 120;  // the flakes spread down the screen
constexpr int kClickFrames = 3;
constexpr uint16_t kTessel = 40;
constexpr uint16_t kSign = 3;
constexpr testkit::FieldExtrasOffset kSignAt{-120, 300};
constexpr char kSignTitle[] = "Oldharbor Market";

enum Stage { kJoining, kWaitExtras, kSnowing, kChestOpen, kChestClose, kLabel, kMarker, kDone, kFailed };
constexpr int kRestFrames = 6;  // the mouse rests on a thing before the button goes down
Stage g_stage = kJoining;
int g_stageFrames = 0;
testkit::MapPoint g_hero;

constexpr int kPictures = 3;
const char* const kPictureNames[kPictures] = {"extras", "label-text", "marker-name"};
std::string g_pictures[kPictures];

// The mouse rests where it was last put; a click holds the button for a few frames.
x11test::MouseHand g_hand;

void fail(const char* why) {
    std::fprintf(stderr, "field extras: %s (stage %d, frame %d)\n", why, g_stage, s_frameCounter);
    g_stage = kFailed;
}

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}

void mouseAtMapPoint(int x, int y, bool press) {
    g_hand.x = x - s_field.viewX;
    g_hand.y = y - s_field.viewY;
    if (press) g_hand.pressHere(kClickFrames);
}

testkit::MapPoint from(testkit::FieldExtrasOffset o) {
    return {static_cast<uint16_t>(g_hero.x + o.dx), static_cast<uint16_t>(g_hero.y + o.dy)};
}

bool extrasArrived() {
    return s_arcaList.find(testkit::kExtrasChest) && s_floatingLabels.entries[0].id == testkit::kExtrasLabel &&
           s_mapMarkers.entries[testkit::kExtrasMarker].slot == testkit::kExtrasMarker && s_guardianPosts.count == 1;
}

int aliveFlakes() {
    int n = 0;
    for (const cSnow& s : s_field.snow) n += s.alive != 0;
    return n;
}

void placeSign() {
    const testkit::MapPoint p = from(kSignAt);
    FieldObjectRecord r;
    r.indexAndKind = kSign;  // sign kind 0
    r.colour = 0x18e3;       // a dark brown ink, RGB565
    r.flags = kFieldObjectNoOwner | kFieldObjectOwnTitle;
    r.x = p.x;
    r.y = p.y;
    s_fieldObjects.set(r, kSignTitle);
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames) return;
        if (!hero) return fail("no player actor");
        g_hero = {static_cast<uint16_t>(hero->m_iX), static_cast<uint16_t>(hero->m_iY)};
        s_field.serverWeather = kWeatherSnow;
        placeSign();
        if (s_agent.sendAttackTarget(0, 0, 0, 0) != 1) return fail("the attack request was not sent");
        return next(kWaitExtras);
    case kWaitExtras:
        if (extrasArrived()) next(kSnowing);
        return;
    case kSnowing: {
        if (g_stageFrames < kSnowFrames) return;
        const cACTOR* tessel = getLiveActor(kTessel);
        if (!tessel || tessel->m_wLookEffect != testkit::kDemoWeaponGlow) return fail("Tessel's staff does not glow");
        if (aliveFlakes() == 0) return fail("no snow falls");
        std::fprintf(stderr, "%d flakes falling; the chest, label, marker, post and sign stand around the hero\n",
                     aliveFlakes());
        testkit::writeRenderTargetPng(g_pictures[0]);
        const testkit::MapPoint chest = from(testkit::kExtrasChestAt);
        mouseAtMapPoint(chest.x, chest.y - 10, false);
        return next(kChestOpen);
    }
    case kChestOpen:
        if (g_stageFrames == kRestFrames) g_hand.pressHere(kClickFrames);
        if (g_stageFrames < kRestFrames + kClickFrames + 2) return;
        if (s_hoverOwner != kHoverPopupMenu || s_arcaList.currentChest != testkit::kExtrasChest) {
            const ChestEntry* c = s_arcaList.find(testkit::kExtrasChest);
            std::fprintf(stderr, "hover object %u (chest's %u), owner %d, mouse (%d, %d), chest (%d, %d), hero (%d, %d)\n",
                         s_field.hoverObject, c ? c->mapObject : 0xffff, s_hoverOwner, s_worldMouseX, s_worldMouseY,
                         c ? c->x : -1, c ? c->y : -1, hero ? hero->m_iX : -1, hero ? hero->m_iY : -1);
            return fail("the chest menu did not open within reach");
        }
        g_hand.pressHere(kClickFrames);
        return next(kChestClose);
    case kChestClose: {
        if (g_stageFrames < kClickFrames + 2) return;
        if (s_hoverOwner == kHoverPopupMenu) return fail("a second click did not close the chest menu");
        const testkit::MapPoint label = from(testkit::kExtrasLabelAt);
        mouseAtMapPoint(label.x, label.y - 8, false);
        return next(kLabel);
    }
    case kLabel:
        if (g_stageFrames == kRestFrames) g_hand.pressHere(kClickFrames);
        if (std::strcmp(s_floatingLabels.entries[0].text, testkit::kExtrasLabelText) != 0) return;
        if (g_stageFrames < 20) return;  // the text's bubble settles in
        testkit::writeRenderTargetPng(g_pictures[1]);
        {
            const testkit::MapPoint marker = from(testkit::kExtrasMarkerAt);
            mouseAtMapPoint(marker.x, marker.y - 50, false);
        }
        return next(kMarker);
    case kMarker:
        if (s_mapMarkers.hovered != testkit::kExtrasMarker || g_stageFrames < 10) return;
        testkit::writeRenderTargetPng(g_pictures[2]);
        return next(kDone);
    default:
        return;
    }
}

void sceneInput() { g_hand.apply(); }

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.input = sceneInput;
    x11test::runScriptedScene(display, folder, port, script);
}

using X11FieldExtras = x11test::DemoWorldOnDisplay;

TEST_F(X11FieldExtras, SnowPlatesGlowChestLabelSignMarkerAndPostAroundTheHero) {
    testkit::DemoWorld world;
    // Four cells below the harbour master's house (cell 20, 10), so that it stands in the
    // picture behind the hero and the sign.
    world.heroY = 14 * 32 + 16;
    testkit::serveDemoWorld(server, world);
    testkit::serveFieldExtras(server, world);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);
    EXPECT_EQ(exitCode, 0);

    // The label's text request: the header and the label id, nothing more.
    int requests = 0;
    for (const testkit::ReceivedFrame& f : server.received()) {
        if (f.opcode != 0x10bd) continue;
        ++requests;
        const testkit::Bytes expected = {0x08, 0x00, 0xbd, 0x10, f.plain[4], f.plain[5], testkit::kExtrasLabel, 0x00};
        EXPECT_EQ(f.plain, expected);
    }
    EXPECT_EQ(requests, 1);
    x11test::expectPictures("field extras", g_pictures, kPictures);
}

}  // namespace
