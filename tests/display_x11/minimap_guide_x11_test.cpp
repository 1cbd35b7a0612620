// The minimap and the guide window on a real X display, in the demo world with its quests,
// with the hand of the frame driver on the test's clock, at 800 x 600 and 1219 x 897: the
// minimap shows Harbormaster Ilse's mark and the tracked quest "The Lantern Road" marks the
// portal its route takes (an arrow at the minimap's edge, a marker in the large view); a press
// on the minimap walks the hero toward the map point under it; H opens the guide window, a
// line's box sends the teleport 0x10c9, a second press within the second sends nothing and a
// press after it sends again. Each step leaves a picture for a person. Skips itself when Xvfb
// or the demo data builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/hud/guide_window.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_markers.h"
#include "client/hud/quest_routes.h"
#include "client/hud/tracked_quests.h"
#include "client/net/agent.h"
#include "client/panels/panel_manager.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "testkit/test_server.h"
#include "testkit/test_server_minimap.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kKeyTries = 4;
constexpr int kEntryFrames = 30;
// Scan codes of the keys the scene presses.
constexpr int kKeyH = 0x23, kKeyJ = 0x24, kKeyN = 0x31;

// What the demo world puts around the hero (testkit/test_server_minimap.h).
constexpr uint16_t kIlse = 500;
constexpr int kIlseX = 992, kIlseY = 560;
struct MapSpot {
    int x, y;
};
constexpr MapSpot kQuestMarkers[] = {{1568, 720}, {928, 752}, {1376, 496}};
constexpr int kGrassland = 2;
// The guide's first band (the demo hero is level 12) and its first hunting line, map 100,
// which is none of the world's maps: the server leaves the teleport unanswered, so the
// window stays open for the presses that follow.
constexpr uint16_t kGuideMap = 100, kGuideBand = 0, kGuideLine = 0;
constexpr uint32_t kTeleportPause = 1000;

enum Picture { kPicMinimap, kPicLargeView, kPicWalked, kPicGuide, kPicGuideBox, kPicTeleportAgain, kPictureCount };
enum Stage {
    kWaiting,
    kLargeView,
    kLargeViewClosed,
    kAimed,
    kWalking,
    kGuideAsked,
    kLineChosen,
    kFirstTeleport,
    kSecondTeleport,
    kThirdTeleport,
    kDone,
    kFailed
};
Stage g_stage = kWaiting;
int g_tries = 0;
int g_aimX = 0, g_aimY = 0;      // the screen point pressed on the minimap
int g_targetX = 0, g_targetY = 0;  // the map point under it
long g_startDistance = 0;
// Presses on the box's teleport button, seen frame by frame: the clock at each.
std::vector<uint32_t> g_pressTicks;
size_t g_sendingPress = 0;  // the press that sent first
uint32_t g_firstSent = 0;

std::string details() {
    std::string out = ", clock " + std::to_string(plat::tickCount()) + "; teleports: first sent at " +
                      std::to_string(g_firstSent) + ", the last at " + std::to_string(s_guideWindow.teleportTime) +
                      "; presses at";
    for (uint32_t t : g_pressTicks) out += " " + std::to_string(t);
    return out;
}
x11test::HandScene<Stage> g_scene("minimap and guide", g_stage, kFailed, kPictureCount, details);

bool picture(Picture n) { return g_scene.picture(n); }
void fail(const char* why) { g_scene.fail(why); }

// Where a map point lands in the minimap's window.
void onMinimap(int mapX, int mapY, int& x, int& y) {
    const MinimapState& m = s_field.minimapState;
    x = m.innerRect.x0 - m.imageOffsetX + mapX * s_field.minimap->m_iWidth / s_field.pixelWidth;
    y = m.innerRect.y0 - m.imageOffsetY + mapY * s_field.minimap->m_iHeight / s_field.pixelHeight;
}

const cACTOR* liveActor(uint16_t id) {
    for (int i = 0; i < s_actorManager.m_activeCount; ++i) {
        const cACTOR& a = s_actors[s_actorManager.m_activeList[i]];
        if (a.m_wId == id) return &a;
    }
    return nullptr;
}

long distanceSq(const cACTOR& a, int x, int y) {
    const long dx = a.m_iX - x, dy = a.m_iY - y;
    return dx * dx + dy * dy;
}

// The portal of the current map that leads to the map, or null.
const MapObject* portalTo(int map) {
    for (int i = 0; i < s_field.activeCount; ++i) {
        const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
        if (o.slot != kNoMapObject && isRoutePortal(o) && portalDestinationMap(o) == map) return &o;
    }
    return nullptr;
}

// The world as the minimap must show it once the server's entry has arrived; a reason when
// something is missing, null when all is there.
const char* minimapWorldMissing() {
    const MinimapState& m = s_field.minimapState;
    if (!s_field.hasMinimapImage() || !m.laidOut()) return "the map has no laid-out minimap";
    const cACTOR* ilse = liveActor(kIlse);
    if (!ilse) return "Harbormaster Ilse is not in the world";
    for (const MapSpot& spot : kQuestMarkers) {
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
            if (const TrapInstance* t = s_trapInstances.getEntry(i)) found = t->x == spot.x && t->y == spot.y;
        if (!found) return "a quest marker is not where the server placed it";
    }
    if (trackedRowText(0).rfind("The Lantern Road", 0) != 0) return "the first tracked row is not The Lantern Road";
    return nullptr;
}

// Checks what the minimap shows: Ilse's mark inside the map area, and the route of the
// tracked quest through the portal to Grassland, marked by the arrow at the area's edge
// when the portal lies outside it.
bool checkMinimapMarks() {
    const cACTOR* ilse = liveActor(kIlse);
    if (ilse->m_iX != kIlseX || ilse->m_iY != kIlseY) {
        fail("Harbormaster Ilse stands elsewhere");
        return false;
    }
    const int mark = minimapActorMark(ilse->m_wKind, ilse->m_wKind == 1 || ilse->m_wKind > 2, 0, -1);
    if (!isMinimapMarkShown(mark, ilse->m_wKind) || s_interface2Sprite.getFrameWidth(mark + 32) <= 1) {
        fail("Harbormaster Ilse has no mark to show");
        return false;
    }
    const MinimapRect& area = s_field.minimapState.innerRect;
    int x = 0, y = 0;
    onMinimap(ilse->m_iX, ilse->m_iY, x, y);
    if (!area.contains(x, y)) {
        fail("Harbormaster Ilse's mark lies outside the minimap");
        return false;
    }
    const MapObject* portal = portalTo(kGrassland);
    if (!portal) {
        for (int i = 0; i < s_field.activeCount; ++i) {
            const MapObject& o = s_field.mapObjects[s_field.activeList[i]];
            std::fprintf(stderr, "object %d: kind %d, type %d, \"%.32s\"\n", o.slot, o.kind, o.categoryDirection, o.name);
        }
        fail("Oldharbor has no portal to Grassland");
        return false;
    }
    if (!(rowsRoutedThrough(kGrassland, portalAreaOfObject(*portal)) & 1u)) {
        fail("The Lantern Road's route does not take the portal to Grassland");
        return false;
    }
    onMinimap((portal->left + portal->right) / 2, (portal->top + portal->bottom) / 2, x, y);
    const uint16_t arrow = placeEdgeArrow(x, y, area);
    if (!area.contains(x, y) && (arrow == kNoEdgeArrow || s_interface2Sprite.getFrameWidth(arrow) <= 1)) {
        fail("no arrow points to the routed portal");
        return false;
    }
    return true;
}

// The guide box's teleport button ("瞬間移動") on the screen, edges included.
struct ScreenBox {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
ScreenBox teleportButton() {
    const int sw = s_screenWidth, sh = s_screenHeight;
    const int s = std::clamp(std::min((sw - 12) * 100 / kGuideWidth, (sh - 12) * 100 / kGuideHeight), 40, 100);
    const int left = (sw - 330 * s / 100) / 2, top = std::max(sh / 2 - 150 * s / 100, 6);
    return {left + 45 * s / 100, top + 175 * s / 100, left + 113 * s / 100, top + 194 * s / 100};
}
void pressTeleport() {
    const ScreenBox b = teleportButton();
    const int x = (b.x0 + b.x1) / 2, y = (b.y0 + b.y1) / 2;
    g_scene.clickAt(x, y);
}

// A hand's press on the aim: down for a few frames, the way a player clicks.
void pressMinimap() { g_scene.hand().click(g_aimX, g_aimY, 0, 6).wait(4); }

// Every frame, with its input read and before its update: a press on the teleport button of
// the shown box, and the clock the update will see.
void watchTeleportPresses() {
    if (s_leftPressed && isGuideWindowOpen() && s_guideWindow.boxShown && teleportButton().contains(s_mousePos.x, s_mousePos.y))
        g_pressTicks.push_back(plat::tickCount());
}

// The key again while it has not acted: the first key may go to the chat line, which holds
// the focus. False once the tries are spent.
bool pressAgain(int key, const char* why) {
    if (g_tries++ >= kKeyTries) {
        fail(why);
        return false;
    }
    g_scene.hand().key(key, 0, 2).wait(2);
    return true;
}

void stepStage() {
    watchTeleportPresses();
    g_scene.count();
    if (!g_scene.hand().done()) return;
    switch (g_stage) {
    case kWaiting: {
        // A press on the minimap sooner after the entry walks nowhere; what holds the hero's
        // first walk that long is not known to this scene, so it waits the frames it always has.
        if (g_scene.frames < kEntryFrames) return;
        if (const char* missing = minimapWorldMissing()) return g_scene.waitFor(missing);
        if (!checkMinimapMarks()) return;
        if (!s_trackedQuests.questListShown) return void(pressAgain(kKeyN, "N did not show the tracked quests"));
        if (!picture(kPicMinimap)) return;
        g_tries = 0;
        g_scene.hand().key(kKeyJ, 0, 2).wait(6);
        return g_scene.next(kLargeView);
    }
    case kLargeView:
        if (!s_field.minimapState.largeViewShown) return void(pressAgain(kKeyJ, "J did not show the large view"));
        if (!picture(kPicLargeView)) return;
        g_scene.hand().key(kKeyJ, 0, 2).wait(6);
        return g_scene.next(kLargeViewClosed);
    case kLargeViewClosed: {
        if (s_field.minimapState.largeViewShown) return fail("J did not hide the large view");
        // A point a little below the hero on the minimap.
        int hx = 0, hy = 0;
        onMinimap(s_pPlayerActor->m_iX, s_pPlayerActor->m_iY, hx, hy);
        g_aimX = hx;
        g_aimY = hy + 16;
        if (!s_field.minimapState.innerRect.contains(g_aimX, g_aimY)) return fail("the aim lies outside the minimap");
        g_scene.hand().moveTo(g_aimX, g_aimY).wait(3);
        return g_scene.next(kAimed);
    }
    case kAimed:
        if (g_scene.frames < 3) return;
        if (!hitTestMinimap(&g_targetX, &g_targetY)) return fail("the pointer over the minimap finds no map point");
        g_startDistance = distanceSq(*s_pPlayerActor, g_targetX, g_targetY);
        pressMinimap();
        return g_scene.next(kWalking);
    case kWalking: {
        // Walked toward the point: at least a cell nearer (a quarter of the distance squared
        // for one that started three cells off), or there.
        const long now = distanceSq(*s_pPlayerActor, g_targetX, g_targetY);
        if (now > g_startDistance / 4 && now > 32 * 32)
            return g_scene.waitFor("the press on the minimap did not walk the hero");
        if (!picture(kPicWalked)) return;
        g_tries = 0;
        g_scene.hand().moveTo(s_screenWidth / 2, s_screenHeight / 2).wait(2).key(kKeyH, 0, 2).wait(2);
        return g_scene.next(kGuideAsked);
    }
    case kGuideAsked: {
        if (!isGuideWindowOpen()) return void(pressAgain(kKeyH, "H did not open the guide window"));
        if (s_currentPanel != kGuidePanel) return fail("the guide is not the open panel");
        if (!picture(kPicGuide)) return;
        const GuideWindow& w = s_guideWindow;
        g_scene.clickAt(w.x + 600, w.y + kGuideListTops[0] + 26 + 8);
        return g_scene.next(kLineChosen);
    }
    case kLineChosen: {
        const GuideWindow& w = s_guideWindow;
        if (!w.boxShown || w.selectedList != 0 || w.listRow[0] != 0 || w.band != kGuideBand)
            return fail("the first hunting line did not open its box");
        if (!picture(kPicGuideBox)) return;
        pressTeleport();
        return g_scene.next(kFirstTeleport);
    }
    case kFirstTeleport:
        if (!s_guideWindow.teleportSent) {
            // An item request of the entry may still hold the gate: press again once it is free.
            if (!s_agent.isItemRequestPending()) pressTeleport();
            return g_scene.waitFor("the teleport button sent nothing");
        }
        if (g_pressTicks.empty()) return fail("the press was not seen on the button");
        g_sendingPress = g_pressTicks.size() - 1;
        g_firstSent = s_guideWindow.teleportTime;
        pressTeleport();
        return g_scene.next(kSecondTeleport);
    case kSecondTeleport: {
        if (g_pressTicks.size() != g_sendingPress + 2) return fail("the second press was not seen on the button");
        if (g_pressTicks.back() - g_firstSent >= kTeleportPause) return fail("the second press came after the pause");
        if (s_guideWindow.teleportTime != g_firstSent) return fail("the second press within the second sent again");
        if (!s_guideWindow.boxShown) return fail("the box closed");
        // Past the second of the first send on the test's clock, which the scene moves on at
        // once, the next press sends.
        const uint32_t since = plat::tickCount() - g_firstSent;
        if (since <= kTeleportPause + 100) plat::advanceManualClock((kTeleportPause + 101 - since) * 1000ull);
        pressTeleport();
        return g_scene.next(kThirdTeleport);
    }
    case kThirdTeleport:
        if (g_pressTicks.size() != g_sendingPress + 3) return fail("the third press was not seen on the button");
        if (s_guideWindow.teleportTime == g_firstSent)
            return g_scene.waitFor("the press after the second sent nothing");
        if (s_guideWindow.teleportTime - g_firstSent <= kTeleportPause) return fail("the third send came too soon");
        if (!picture(kPicTeleportAgain)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The teleport as the server must read it: the header with the check word of its place in
// the sequence, the map, the band and the line.
void expectTeleportFrames(const testkit::TestServer& server) {
    int n = 0;
    for (const testkit::ReceivedFrame& f : server.received()) {
        if (f.opcode != 0x10c9) continue;
        ++n;
        ASSERT_EQ(f.plain.size(), 12u);
        EXPECT_TRUE(f.checkOk) << "the check word of teleport " << n;
        const testkit::Bytes expected = {0x0c, 0x00, 0xc9, 0x10, f.plain[4], f.plain[5],
                                         kGuideMap & 0xff, kGuideMap >> 8, kGuideBand & 0xff, kGuideBand >> 8,
                                         kGuideLine & 0xff, kGuideLine >> 8};
        EXPECT_EQ(f.plain, expected) << "teleport " << n;
    }
    EXPECT_EQ(n, 2) << "one send, none within the second, one after it";
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server, [](testkit::DemoWorld& world) {
        testkit::addDemoQuests(world);
    });
    const testkit::DemoMinimapScript script;
    auto log = std::make_shared<testkit::DemoMinimapLog>();
    testkit::serveDemoMinimap(t.server, w.world, script, log);
    g_scene.namePictures(t.size(), "minimap-guide",
                         {"minimap", "large-view", "walked", "guide", "guide-box", "teleport-again"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames),
                     x11test::useTestClock),
              0);
    g_scene.expectPictures();
    EXPECT_GE(t.server.countOf(0x1023), 1) << "the walk the minimap asked for";
    expectTeleportFrames(t.server);
    ASSERT_EQ(log->teleports.size(), 2u);
    for (const testkit::GuideTeleport& tp : log->teleports) {
        EXPECT_TRUE(tp.wellFormed);
        EXPECT_FALSE(tp.moved) << "map 100 is none of the world's";
    }
}

using X11MinimapGuide = x11test::SmallScene;
using X11MinimapGuideLarge = x11test::LargeScene;

TEST_F(X11MinimapGuide, MarksRouteWalkAndAGuideTeleportOnceASecond) { runScene(*this); }
TEST_F(X11MinimapGuideLarge, MarksRouteWalkAndAGuideTeleportOnceASecond) { runScene(*this); }

}  // namespace
