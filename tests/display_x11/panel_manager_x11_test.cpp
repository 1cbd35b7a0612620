// The panel manager on a real X display, in the demo world, with the hand of the frame driver:
// after the entry report the server opens the status window by type with an input lock (unit
// event 0xf4); Escape closes it and frees the input; the HUD's status button opens it again;
// the drop-clean window takes its place as the open panel and its close button closes it; the
// costume shop opens and Escape closes it. Each open panel is left as a picture for a person.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/hud/costume_shop.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_window.h"
#include "client/panels/panel_manager.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_panels.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 3;

enum Stage { kWaiting, kEscaped, kHudOpened, kDropClean, kDropCleanClosed, kCostumeShop, kCostumeShopClosed, kDone, kFailed };
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("panel manager", g_stage, kFailed, kPictureCount);
int g_escapes = 0;
int g_closeX = 0, g_closeY = 0;

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        if (!g_scene.awaited(isIntegratedStatusOpen(), "the server's open-by-type never opened the status window") ||
            !g_scene.steady(3))
            return;
        if (s_currentPanel != kPanelIntegratedStatus) return g_scene.fail("the status window is not the open panel");
        if (s_panelInputLock != 1) return g_scene.fail("the event's lock was not kept");
        if (!g_scene.picture(0)) return;
        g_scene.hand().key(plat::kKeyEscape, 0, 2).wait(4);
        return g_scene.next(kEscaped);
    case kEscaped: {
        if (!g_scene.settled(4)) return;
        // The first Escape may go to the chat box, which takes it before the panels.
        if (isIntegratedStatusOpen() && g_escapes++ < 2) {
            g_scene.hand().key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        if (isIntegratedStatusOpen() || s_currentPanel != kPanelNone) return g_scene.fail("Escape did not close the panel");
        if (s_panelInputLock != 0) return g_scene.fail("the close did not free the input");
        if (!g_scene.clickButton(s_hudButtons, kStatusHudButton)) return g_scene.fail("the HUD has no status button");
        return g_scene.next(kHudOpened);
    }
    case kHudOpened:
        if (!g_scene.settled(4)) return;
        if (!isIntegratedStatusOpen() || s_currentPanel != kPanelIntegratedStatus)
            return g_scene.fail("the HUD button did not open the status window");
        openDropCleanWindow();
        return g_scene.next(kDropClean);
    case kDropClean: {
        if (!g_scene.steady(3)) return;
        if (s_currentPanel != kPanelDropCleanWindow || !isDropCleanWindowOpen())
            return g_scene.fail("the drop-clean window is not the open panel");
        if (isIntegratedStatusOpen()) return g_scene.fail("the status window stayed open under the drop-clean window");
        if (!g_scene.picture(1)) return;
        // Its close button: the size of interface frame 27, 2 pixels inside the top right corner.
        const DropCleanWindow& w = s_dropCleanWindow;
        const int fw = s_interfaceSprite.getFrameWidth(27), fh = s_interfaceSprite.getFrameHeight(27);
        const int bw = fw > 1 ? fw : 14, bh = fh > 1 ? fh : 14;
        g_closeX = w.x + w.width - 3 - bw / 2;
        g_closeY = w.y + 2 + bh / 2;
        g_scene.hand().click(g_closeX, g_closeY, 0, 2).wait(4);
        return g_scene.next(kDropCleanClosed);
    }
    case kDropCleanClosed:
        if (!g_scene.settled(4)) return;
        if (isDropCleanWindowOpen() || s_currentPanel != kPanelNone || s_panelRect[2] != 0) {
            std::fprintf(stderr, "clicked at (%d, %d), the pointer at (%d, %d)\n", g_closeX, g_closeY, s_mousePos.x,
                         s_mousePos.y);
            return g_scene.fail("the drop-clean window's close button left the panel behind");
        }
        openCostumeShop();
        return g_scene.next(kCostumeShop);
    case kCostumeShop:
        if (!g_scene.steady(3)) return;
        if (!isCostumeShopOpen() || s_currentPanel != kPanelCostumeShop)
            return g_scene.fail("the costume shop is not the open panel");
        if (!g_scene.picture(2)) return;
        g_scene.hand().moveTo(100, 300).key(plat::kKeyEscape, 0, 2).wait(4);
        return g_scene.next(kCostumeShopClosed);
    case kCostumeShopClosed:
        if (!g_scene.settled(4)) return;
        if (isCostumeShopOpen() && g_escapes++ < 4) {
            g_scene.hand().key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        if (isCostumeShopOpen() || s_currentPanel != kPanelNone)
            return g_scene.fail("Escape did not close the costume shop");
        return g_scene.next(kDone);
    default:
        return;
    }
}

using X11PanelManager = x11test::SmallScene;

TEST_F(X11PanelManager, TheServerOpensByTypeEscapeAndCloseButtonsCloseAndEachPanelTakesThePlaceOfTheLast) {
    x11test::ServedWorld w(server);
    auto script = std::make_shared<testkit::DemoPanelScript>();
    script->events.push_back({kPanelIntegratedStatus, 0, 1});
    testkit::serveDemoPanels(server, script);
    g_scene.answerFrames = 900;
    size_t i = 0;
    for (const char* name : {"status-by-type", "drop-clean", "costume-shop"})
        g_scene.pictures[i++] = testkit::failurePngPath(std::string("panels-") + name);
    EXPECT_EQ(play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    EXPECT_EQ(script->sent, 1u);
    g_scene.expectPictures();
}

}  // namespace
