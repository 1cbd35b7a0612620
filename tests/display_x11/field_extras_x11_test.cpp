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

#include <cstdio>
#include <cstring>
#include <string>

#include "client/field/actor.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/field_object_list.h"
#include "client/field/floating_labels.h"
#include "client/field/guardian_posts.h"
#include "client/field/hover_state.h"
#include "client/field/map_markers.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "testkit/test_server.h"
#include "testkit/test_server_field_extras.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 5000;
constexpr int kStageFrames = 600;  // a stage that takes longer has failed
constexpr int kClickFrames = 3;
constexpr uint16_t kTessel = 40;
constexpr uint16_t kSign = 3;
constexpr testkit::FieldExtrasOffset kSignAt{-120, 300};
constexpr char kSignTitle[] = "Oldharbor Market";

enum Stage { kJoining, kWaitExtras, kSnowing, kChestOpen, kChestClose, kLabel, kMarker, kDone, kFailed };
constexpr int kRestFrames = 6;  // the mouse rests on a thing before the button goes down
Stage g_stage = kJoining;
testkit::MapPoint g_hero;

x11test::ShowScene<Stage> g_show("field extras", g_stage, kDone, kFailed, kStageFrames,
                                 {"extras", "label-text", "marker-name"});

// The mouse rests where it was last put; a click holds the button for a few frames.
x11test::MouseHand g_hand;

using X11FieldExtras = x11test::ShowOnDisplay;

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

// A flake has come down past the middle of the screen: the snow has spread over the picture.
bool snowSpread() {
    for (const cSnow& s : s_field.snow)
        if (s.alive && s.y > s_renderTarget.height / 2) return true;
    return false;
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
    if (!g_show.tick({kTessel})) return;
    switch (g_stage) {
    case kJoining:
        g_hero = {static_cast<uint16_t>(hero->m_iX), static_cast<uint16_t>(hero->m_iY)};
        s_field.serverWeather = kWeatherSnow;
        placeSign();
        if (g_show.attack(0)) g_show.next(kWaitExtras);
        return;
    case kWaitExtras:
        if (extrasArrived()) g_show.next(kSnowing);
        return;
    case kSnowing: {
        if (!snowSpread()) return;
        const cACTOR* tessel = getLiveActor(kTessel);
        if (!tessel || tessel->m_wLookEffect != testkit::kDemoWeaponGlow) return g_show.fail("Tessel's staff does not glow");
        if (aliveFlakes() == 0) return g_show.fail("no snow falls");
        std::fprintf(stderr, "%d flakes falling; the chest, label, marker, post and sign stand around the hero\n",
                     aliveFlakes());
        g_show.picture(0);
        const testkit::MapPoint chest = from(testkit::kExtrasChestAt);
        mouseAtMapPoint(chest.x, chest.y - 10, false);
        return g_show.next(kChestOpen);
    }
    case kChestOpen:
        if (g_show.frames == kRestFrames) g_hand.pressHere(kClickFrames);
        if (g_show.frames < kRestFrames + kClickFrames + 2) return;
        if (s_hoverOwner != kHoverPopupMenu || s_arcaList.currentChest != testkit::kExtrasChest) {
            const ChestEntry* c = s_arcaList.find(testkit::kExtrasChest);
            std::fprintf(stderr, "hover object %u (chest's %u), owner %d, mouse (%d, %d), chest (%d, %d), hero (%d, %d)\n",
                         s_field.hoverObject, c ? c->mapObject : 0xffff, s_hoverOwner, s_worldMouseX, s_worldMouseY,
                         c ? c->x : -1, c ? c->y : -1, hero ? hero->m_iX : -1, hero ? hero->m_iY : -1);
            return g_show.fail("the chest menu did not open within reach");
        }
        g_hand.pressHere(kClickFrames);
        return g_show.next(kChestClose);
    case kChestClose: {
        if (g_show.frames < kClickFrames + 2) return;
        if (s_hoverOwner == kHoverPopupMenu) return g_show.fail("a second click did not close the chest menu");
        const testkit::MapPoint label = from(testkit::kExtrasLabelAt);
        mouseAtMapPoint(label.x, label.y - 8, false);
        return g_show.next(kLabel);
    }
    case kLabel:
        if (g_show.frames == kRestFrames) g_hand.pressHere(kClickFrames);
        if (std::strcmp(s_floatingLabels.entries[0].text, testkit::kExtrasLabelText) != 0) return;
        if (g_show.frames < 20) return;  // the text's bubble settles in
        g_show.picture(1);
        {
            const testkit::MapPoint marker = from(testkit::kExtrasMarkerAt);
            mouseAtMapPoint(marker.x, marker.y - 50, false);
        }
        return g_show.next(kMarker);
    case kMarker:
        if (s_mapMarkers.hovered != testkit::kExtrasMarker || g_show.frames < 10) return;
        g_show.picture(2);
        return g_show.next(kDone);
    default:
        return;
    }
}

TEST_F(X11FieldExtras, SnowPlatesGlowChestLabelSignMarkerAndPostAroundTheHero) {
    // Four cells below the harbour master's house (cell 20, 10), so that it stands in the
    // picture behind the hero and the sign.
    world.heroY = 14 * 32 + 16;
    testkit::serveDemoWorld(server, world);
    testkit::serveFieldExtras(server, world);
    g_show.namePictures();
    x11test::SceneScript script = x11test::showScript<&g_stage, kDone, kFailed>(stepStage, x11test::StepHook::kPresent, kMaxFrames);
    script.input = [] { g_hand.apply(); };
    EXPECT_EQ(play(script), 0);

    // The label's text request: the header and the label id, nothing more.
    int requests = 0;
    for (const testkit::ReceivedFrame& f : server.received()) {
        if (f.opcode != 0x10bd) continue;
        ++requests;
        const testkit::Bytes expected = {0x08, 0x00, 0xbd, 0x10, f.plain[4], f.plain[5], testkit::kExtrasLabel, 0x00};
        EXPECT_EQ(f.plain, expected);
    }
    EXPECT_EQ(requests, 1);
    g_show.expectPictures();
}

}  // namespace
