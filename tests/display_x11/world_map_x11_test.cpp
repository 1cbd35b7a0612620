// The world map on a real X display, in the demo world, at 800 x 600 and 1219 x 897: the M
// key opens it in view mode over the whole screen (its picture scaled to the width, the
// hero's area pulsing on the manual clock); a click pins the info box and routes the road to
// the area; the quest tab opens and closes again; M closes it. Opened in destination mode, a
// press on Grassland asks, and the question's first button sends 0x10bb byte for byte; opened
// by a travel item, a press on Frostfield asks and sends 0x10bb with the item's slot. Each view is left as a picture for a person.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/field/hover_state.h"
#include "client/panels/panel_manager.h"
#include "client/panels/world_map_panel.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/test_server.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 5;
constexpr int kGrassland = 2, kFrostfield = 3;
constexpr int kTravelItemSlot = 5;
constexpr int kKeyM = 0x32;  // the M key by its keyboard code
constexpr int kKeyTries = 3;

enum Stage {
    kWaiting, kOpened, kPinned, kQuestTab, kTabCleared, kClosed, kDestination, kAsked, kItemDestination, kItemAsked,
    kItemAnswered, kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("world map", g_stage, kFailed, kPictureCount,
                                  [] { return ", mouse owner " + std::to_string(s_hoverOwner); });
int g_keyPresses = 0;

// The centre of the demo area of a map.
bool areaCentre(int map, int& x, int& y) {
    const int area = s_worldMapData.findArea(map);
    if (area < 0) return false;
    const WorldMapArea& a = s_worldMapData.areas[area];
    x = (a.x0 + a.x1) / 2;
    y = (a.y0 + a.y1) / 2;
    return true;
}

void pressM() {
    ++g_keyPresses;
    g_scene.hand().moveTo(5, 5).key(kKeyM, 0, 2).wait(2);
}

// Presses an area in destination mode: the travel question is awaited in the stage `then`.
void pressArea(int map, Stage then) {
    int x = 0, y = 0;
    if (!areaCentre(map, x, y)) return g_scene.fail("the destination has no area");
    g_scene.clickAt(x, y);
    g_scene.next(then);
}
// The travel question the press asked, its picture and the yes.
bool answerTravel(int picture) {
    if (!g_scene.hand().done()) return false;
    if (!x11test::boxAsks(kWorldMapTravelAnswer)) {
        g_scene.waitFor("the press did not ask about the travel");
        return false;
    }
    if (!g_scene.picture(picture)) return false;
    if (!g_scene.answerYes(kWorldMapTravelAnswer)) {
        g_scene.fail("the question's yes is not on the screen");
        return false;
    }
    return true;
}

void stepStage() {
    g_scene.count();
    int x = 0, y = 0;
    switch (g_stage) {
    case kWaiting:
        pressM();
        return g_scene.next(kOpened);
    case kOpened:
        if (!g_scene.hand().done()) return;
        if (!isWorldMapOpen() || !s_fullScreenPanel) {
            // The first key may go to the chat line, which holds the focus.
            if (g_scene.frames >= 20 && g_keyPresses < kKeyTries) return g_stage = kWaiting, void();
            return g_scene.waitFor("M did not open the world map over the screen");
        }
        if (s_worldMap.mode != 0) return g_scene.fail("the key opened destination mode");
        if (!areaCentre(kGrassland, x, y)) return g_scene.fail("Grassland has no area");
        g_scene.clickAt(x, y);
        return g_scene.next(kPinned);
    case kPinned:
        if (!g_scene.hand().done()) return;
        if (!s_worldMap.pinned) return g_scene.fail("the click did not pin the info box");
        // The press routed the road from the hero's area to the one pressed.
        if (s_worldMapData.route.count < 2 || s_worldMapData.route.areas[0] != s_worldMapData.heroArea ||
            s_worldMapData.route.areas[s_worldMapData.route.count - 1] != s_worldMapData.findArea(kGrassland))
            return g_scene.fail("the press did not route the road to Grassland");
        if (!g_scene.picture(0)) return;
        if (!g_scene.clickButton(s_worldMap.tabs, kWorldMapTabQuests))
            return g_scene.fail("the map has no quest tab button");
        return g_scene.next(kQuestTab);
    case kQuestTab:
        if (!g_scene.hand().done()) return;
        if (s_worldMap.selectedTab != kWorldMapTabQuests) return g_scene.waitFor("the quest tab did not open");
        if (!g_scene.picture(1)) return;
        if (!g_scene.clickButton(s_worldMap.tabs, kWorldMapTabQuests))
            return g_scene.fail("the map has no quest tab button");
        return g_scene.next(kTabCleared);
    case kTabCleared:
        if (!g_scene.hand().done()) return;
        if (s_worldMap.selectedTab != kWorldMapNoTab)
            return g_scene.waitFor("a second press on the quest tab did not close it");
        g_scene.hand().key(kKeyM, 0, 2).wait(2);
        return g_scene.next(kClosed);
    case kClosed:
        if (!g_scene.hand().done()) return;
        if (isWorldMapOpen() || s_fullScreenPanel) return g_scene.fail("M did not close the world map");
        if (!openWorldMap(1, -1)) return g_scene.fail("destination mode did not open");
        return g_scene.next(kDestination);
    case kDestination:
        // The map drawn once in destination mode.
        if (g_scene.frames < 2) return;
        if (!g_scene.picture(2)) return;
        return pressArea(kGrassland, kAsked);
    case kAsked:
        if (answerTravel(3)) g_scene.next(kItemDestination);
        return;
    case kItemDestination:
        if (!g_scene.hand().done()) return;
        if (s_messageBox.m_bActive) return g_scene.waitFor("the question stayed open");
        // A travel item opens it again; its request carries the item's slot.
        closeCurrentPanel();
        if (!openWorldMap(1, kTravelItemSlot)) return g_scene.fail("the travel item's destination mode did not open");
        return pressArea(kFrostfield, kItemAsked);
    case kItemAsked:
        if (answerTravel(4)) g_scene.next(kItemAnswered);
        return;
    case kItemAnswered:
        if (!g_scene.hand().done()) return;
        if (s_messageBox.m_bActive) return g_scene.waitFor("the travel item's question stayed open");
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server);
    g_scene.namePictures(t.size(), "world-map",
                         {"view-pinned", "quest-tab", "destination", "travel-question", "item-travel-question"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();
    std::vector<testkit::Frame> travels;
    for (const testkit::ReceivedFrame& r : t.server.received())
        if (r.opcode == 0x10bb) travels.push_back(r.plain);
    ASSERT_EQ(travels.size(), 2u) << "the travel request, then the travel item's";
    ASSERT_EQ(travels[0].size(), 12u);
    EXPECT_EQ(readU16LE(travels[0].data() + 6), kGrassland);
    EXPECT_EQ(readU32LE(travels[0].data() + 8), 0xFFFFFFFFu) << "no travel item";
    ASSERT_EQ(travels[1].size(), 12u);
    EXPECT_EQ(readU16LE(travels[1].data() + 6), kFrostfield);
    EXPECT_EQ(readU32LE(travels[1].data() + 8), static_cast<uint32_t>(kTravelItemSlot));
    EXPECT_EQ(t.server.countOf(0x10c6), 0);
}

using X11WorldMap = x11test::SmallScene;
using X11WorldMapLarge = x11test::LargeScene;

TEST_F(X11WorldMap, ViewPinCloseAndADestinationThatTravels) { runScene(*this); }
TEST_F(X11WorldMapLarge, ViewPinCloseAndADestinationThatTravels) { runScene(*this); }

}  // namespace
