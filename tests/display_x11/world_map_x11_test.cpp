// The world map on a real X display, in the demo world, at 800 x 600 and 1219 x 897: the M
// key opens it in view mode over the whole screen (its picture scaled to the width, the
// hero's area pulsing on the manual clock); a click pins the info box and routes the road to
// the area; the quest tab opens and closes again; M closes it. Opened in destination mode, a
// press on Grassland asks, and the question's first button sends 0x10bb byte for byte; opened
// by a travel item with the hero's travel flag, a press on Frostfield asks and sends 0x10c6
// with the item's slot. Each view is left as a picture for a person.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/world_map_panel.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kPictureCount = 5;
constexpr int kGrassland = 2, kFrostfield = 3;
constexpr int kTravelItemSlot = 5;
constexpr int kKeyM = 0x32;  // the M key by its keyboard code

enum Stage {
    kWaiting,
    kOpened,
    kPinned,
    kQuestTab,
    kTabCleared,
    kClosed,
    kDestination,
    kAsked,
    kItemDestination,
    kItemAsked,
    kDone,
    kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "world map scene: %s (stage %d, frame %d, panel %d, mouse owner %d)\n", why, g_stage,
                 s_frameCounter, s_currentPanel, s_hoverOwner);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }

// The centre of the demo area of a map.
bool areaCentre(int map, int& x, int& y) {
    const int area = s_worldMapData.findArea(map);
    if (area < 0) return false;
    const WorldMapArea& a = s_worldMapData.areas[area];
    x = (a.x0 + a.x1) / 2;
    y = (a.y0 + a.y1) / 2;
    return true;
}

void clickTabButton(int id) {
    ButtonRect r{};
    if (!s_worldMap.tabs.GetButtonRect(id, &r)) return fail("the map has no such tab button");
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    hand().moveTo(x, y).wait(3).click(x, y, 0, 2).wait(6);
}

// Presses an area in destination mode and answers the travel question with its first button.
bool pressAndAnswer(int map, const std::string& questionPicture) {
    int x = 0, y = 0;
    if (g_stageFrames == 4) {
        if (!areaCentre(map, x, y)) {
            fail("the destination has no area");
            return false;
        }
        hand().moveTo(x, y).wait(2).click(x, y, 0, 2).wait(6);
        return false;
    }
    if (g_stageFrames < 4 || !settled(10)) return false;
    if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kWorldMapTravelAnswer) {
        fail("the press did not ask about the travel");
        return false;
    }
    if (!testkit::writeRenderTargetPng(questionPicture)) {
        fail("the picture could not be written");
        return false;
    }
    const ButtonEntry& yes = s_messageBox.buttons.m_pEntries[0];
    x = yes.m_iLeft + (yes.m_iRight - yes.m_iLeft) / 2;
    y = yes.m_iTop + (yes.m_iBottom - yes.m_iTop) / 2;
    hand().moveTo(x, y).wait(2).click(x, y, 0, 2).wait(6);
    return true;
}

void stepStage() {
    ++g_stageFrames;
    int x = 0, y = 0;
    switch (g_stage) {
    case kWaiting:
        if (g_stageFrames < kSettleFrames) return;
        hand().moveTo(5, 5).key(kKeyM, 0, 2).wait(6);
        return next(kOpened);
    case kOpened:
        if (!settled(6)) return;
        if (!isWorldMapOpen() || !s_fullScreenPanel) {
            if (g_stageFrames > 300) fail("M did not open the world map over the screen");
            return;
        }
        if (s_worldMap.mode != 0) return fail("the key opened destination mode");
        if (!areaCentre(kGrassland, x, y)) return fail("Grassland has no area");
        hand().moveTo(x, y).wait(4).click(x, y, 0, 2).wait(6);
        return next(kPinned);
    case kPinned:
        if (!settled(6)) return;
        if (!s_worldMap.pinned) return fail("the click did not pin the info box");
        // The press routed the road from the hero's area to the one pressed.
        if (s_worldMapData.route.count < 2 || s_worldMapData.route.areas[0] != s_worldMapData.heroArea ||
            s_worldMapData.route.areas[s_worldMapData.route.count - 1] != s_worldMapData.findArea(kGrassland))
            return fail("the press did not route the road to Grassland");
        if (!testkit::writeRenderTargetPng(g_pictures[0])) return fail("the picture could not be written");
        clickTabButton(kWorldMapTabQuests);
        return next(kQuestTab);
    case kQuestTab:
        if (!settled(6)) return;
        if (s_worldMap.selectedTab != kWorldMapTabQuests) {
            if (g_stageFrames > 300) fail("the quest tab did not open");
            return;
        }
        if (!testkit::writeRenderTargetPng(g_pictures[1])) return fail("the picture could not be written");
        clickTabButton(kWorldMapTabQuests);
        return next(kTabCleared);
    case kTabCleared:
        if (!settled(6)) return;
        if (s_worldMap.selectedTab != kWorldMapNoTab) {
            if (g_stageFrames > 300) fail("a second press on the quest tab did not close it");
            return;
        }
        hand().key(kKeyM, 0, 2).wait(6);
        return next(kClosed);
    case kClosed:
        if (!settled(6)) return;
        if (isWorldMapOpen() || s_fullScreenPanel) return fail("M did not close the world map");
        if (!openWorldMap(1, -1)) return fail("destination mode did not open");
        return next(kDestination);
    case kDestination:
        if (g_stageFrames == 4 && !testkit::writeRenderTargetPng(g_pictures[2]))
            return fail("the picture could not be written");
        if (pressAndAnswer(kGrassland, g_pictures[3])) next(kAsked);
        return;
    case kAsked:
        if (!settled(30)) return;
        if (s_messageBox.m_bActive) return fail("the question stayed open");
        // A travel item opens it again; the hero's travel flag sends the item's request.
        closeCurrentPanel();
        s_hero.m_travelFlags |= 1;
        if (!openWorldMap(1, kTravelItemSlot)) return fail("the travel item's destination mode did not open");
        return next(kItemDestination);
    case kItemDestination:
        if (pressAndAnswer(kFrostfield, g_pictures[4])) next(kItemAsked);
        return;
    case kItemAsked:
        if (!settled(30)) return;
        if (s_messageBox.m_bActive) return fail("the travel item's question stayed open");
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

template <class T>
void runScene(T& t, const char* size) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(t.server, world);
    static const char* const kNames[kPictureCount] = {"view-pinned", "quest-tab", "destination", "travel-question",
                                                      "item-travel-question"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("world-map-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    const int exitCode = x11test::serveUntilExit(t.server, pid);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(t.server.countOf(0x10bb), 1) << "the travel request";
    testkit::Frame f = t.server.lastOf(0x10bb)->plain;
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(readU16LE(f.data() + 6), kGrassland);
    EXPECT_EQ(readU32LE(f.data() + 8), 0xFFFFFFFFu) << "no travel item";
    ASSERT_EQ(t.server.countOf(0x10c6), 1) << "the travel item's request";
    f = t.server.lastOf(0x10c6)->plain;
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(readU16LE(f.data() + 6), kFrostfield);
    EXPECT_EQ(readU32LE(f.data() + 8), static_cast<uint32_t>(kTravelItemSlot));
    x11test::expectPictures("world map", g_pictures, kPictureCount);
}

class X11WorldMap : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11WorldMap() : DemoWorldOnDisplay(800, 600) {}
};

class X11WorldMapLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11WorldMapLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11WorldMap, ViewPinCloseAndADestinationThatTravels) { runScene(*this, "800"); }

TEST_F(X11WorldMapLarge, ViewPinCloseAndADestinationThatTravels) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
