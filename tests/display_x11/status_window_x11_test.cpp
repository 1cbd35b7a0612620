// The status window on a real X display, from the demo data set, in the demo world: the
// HUD's status button opens it at the right edge of the 800 x 600 screen over (433, 17) to
// (800, 617); the character page shows the demo hero and the server's detail values have
// arrived (0x146e); holding a stat button with Left Ctrl sends 0x1036 for amount 100 and the
// server's answer raises the stat; every tab is clicked and left as a picture for a person;
// the close button closes it. Frames are the clock; the pacing of repeats is the unit
// tests' (manual clock). Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_window.h"
#include "client/net/messages/world_messages.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_status.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kHoldFrames = 40;
constexpr int kLeftCtrl = 0x1D;

enum Stage { kWaiting, kOpening, kPictureCharacter, kHolding, kReleased, kTabs, kClosing, kDone, kFailed };
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("status window", g_stage, kFailed, 0);
int g_tab = 0;
int g_strengthBefore = 0;
bool g_ctrl = false;
x11test::MouseHand g_hand;
std::string g_pictures[kStatusTabCount];

void clickTab(int tab) {
    const IntegratedStatusWindow& w = s_integratedStatus;
    g_hand.click(w.x + 4 + 60 * tab + 30, w.y + 24 + 10, 2);
}

void stepStage() {
    g_scene.count();
    IntegratedStatusWindow& w = s_integratedStatus;
    switch (g_stage) {
    case kWaiting: {
        if (g_scene.frames < kSettleFrames) return;
        // The server grants points and sends its values after the entry report.
        if (s_hero.m_freeStatPoints == 0 || s_serverValueTable[1] == 0.0f) {
            if (g_scene.frames > 600) g_scene.fail("the server's points or values never arrived");
            return;
        }
        ButtonRect r{};
        if (!s_hudButtons.GetButtonRect(kStatusHudButton, &r)) return g_scene.fail("the HUD has no status button");
        g_hand.click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 2);
        return g_scene.next(kOpening);
    }
    case kOpening:
        if (g_scene.frames < 5) return;
        if (!isIntegratedStatusOpen()) return g_scene.fail("the HUD button did not open the window");
        if (s_screenWidth != 800 || s_screenHeight != 600) return g_scene.fail("the demo screen is not 800 x 600");
        if (w.x != 433 || w.y != 17) return g_scene.fail("the window is not at (433, 17)");
        if (s_currentPanel != kStatusPanel || s_panelRect[0] != 433 || s_panelRect[3] != 617)
            return g_scene.fail("the open panel's rectangle is not the window's");
        if (w.tab != 0) return g_scene.fail("the window did not open on the character page");
        // Rest the pointer over the Strength cell so the picture shows its tooltip.
        g_hand.x = w.x + 18 + 20;
        g_hand.y = w.y + 258 + 4;
        return g_scene.next(kPictureCharacter);
    case kPictureCharacter:
        if (g_scene.frames < 20) return;
        if (!testkit::writeRenderTargetPng(g_pictures[0])) return g_scene.fail("the picture could not be written");
        g_strengthBefore = s_hero.m_baseStats[kStatStrength];
        // Hold Left Ctrl and the Strength button.
        g_ctrl = true;
        g_hand.x = w.x + 18 + 56 + 6;
        g_hand.y = w.y + 258 + 10 + 6;
        g_hand.press = true;
        g_hand.hold = true;
        return g_scene.next(kHolding);
    case kHolding:
        if (g_scene.frames == 2 && w.hoveredStatButton != 0) return g_scene.fail("the Strength button is not under the pointer");
        if (g_scene.frames < kHoldFrames) return;
        g_hand.hold = false;
        g_ctrl = false;
        return g_scene.next(kReleased);
    case kReleased:
        if (s_hero.m_baseStats[kStatStrength] < g_strengthBefore + 100) {
            if (g_scene.frames > 300) g_scene.fail("the server's answer did not raise Strength by 100");
            return;
        }
        g_tab = 1;
        clickTab(g_tab);
        return g_scene.next(kTabs);
    case kTabs:
        if (g_scene.frames < 10) return;
        if (w.tab != g_tab) return g_scene.fail("a tab click did not switch the page");
        g_hand.x = w.x + 200;
        g_hand.y = w.y + 560;
        if (g_scene.frames < 14) return;
        if (!testkit::writeRenderTargetPng(g_pictures[g_tab])) return g_scene.fail("the picture could not be written");
        if (++g_tab < kStatusTabCount) {
            clickTab(g_tab);
            g_scene.frames = 0;
            return;
        }
        g_hand.click(w.x + 346 + 8, w.y + 1 + 8, 2);
        return g_scene.next(kClosing);
    case kClosing:
        if (g_scene.frames < 5) return;
        if (isIntegratedStatusOpen()) return g_scene.fail("the close button did not close the window");
        if (s_currentPanel != 0 || s_panelRect[2] != 0) return g_scene.fail("closing left the panel behind");
        return g_scene.next(kDone);
    default:
        return;
    }
}

// The scene as the client's child plays it.
x11test::SceneScript sceneScript() {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_stage != kWaiting || g_hand.press) g_hand.apply();
        if (g_ctrl) s_keyDown[kLeftCtrl] = 1;
    };
    return script;
}

class X11StatusWindow : public x11test::DemoWorldOnDisplay {
protected:
    X11StatusWindow() : DemoWorldOnDisplay(800, 600) {}
};

TEST_F(X11StatusWindow, OpensFromTheHudShowsEachTabAndSpendsPointsWithLeftCtrl) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    auto log = std::make_shared<testkit::DemoStatusLog>();
    testkit::serveDemoStatus(server, log);
    static const char* const kNames[kStatusTabCount] = {"character", "title", "attack", "defence", "support", "other"};
    for (int t = 0; t < kStatusTabCount; ++t) g_pictures[t] = testkit::failurePngPath(std::string("status-window-") + kNames[t]);
    const int exitCode = x11test::playScriptedScene(xvfb->display(), dir.path(), server, sceneScript());
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(log->requests.empty());
    for (const testkit::StatPointRequest& r : log->requests) {
        EXPECT_TRUE(r.wellFormed);
        EXPECT_EQ(r.code, 0) << "Strength";
        EXPECT_EQ(r.amount, 100) << "Left Ctrl";
    }
    const testkit::ReceivedFrame* last = server.lastOf(0x1036);
    ASSERT_NE(last, nullptr);
    const uint8_t body[4] = {0x00, 0x00, 0x64, 0x00};
    ASSERT_EQ(last->plain.size(), 10u);
    EXPECT_EQ(readU16LE(last->plain.data() + 2), 0x1036);
    EXPECT_TRUE(std::equal(body, body + 4, last->plain.begin() + 6));
    x11test::expectPictures("status window", g_pictures, kStatusTabCount);
}

}  // namespace
