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
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kPictureCount = 3;

enum Stage { kWaiting, kEscaped, kHudOpened, kDropClean, kDropCleanClosed, kCostumeShop, kDone, kFailed };
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_escapes = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "panel manager scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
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

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting:
        if (g_stageFrames < kSettleFrames) return;
        if (!isIntegratedStatusOpen()) {
            if (g_stageFrames > 900) fail("the server's open-by-type never opened the status window");
            return;
        }
        if (s_currentPanel != kPanelIntegratedStatus) return fail("the status window is not the open panel");
        if (s_panelInputLock != 1) return fail("the event's lock was not kept");
        if (!testkit::writeRenderTargetPng(g_pictures[0])) return fail("the picture could not be written");
        hand().key(plat::kKeyEscape, 0, 2).wait(4);
        return next(kEscaped);
    case kEscaped: {
        if (!settled(4)) return;
        // The first Escape may go to the chat box, which takes it before the panels.
        if (isIntegratedStatusOpen() && g_escapes++ < 2) {
            hand().key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        if (isIntegratedStatusOpen() || s_currentPanel != kPanelNone) return fail("Escape did not close the panel");
        if (s_panelInputLock != 0) return fail("the close did not free the input");
        ButtonRect r{};
        if (!s_hudButtons.GetButtonRect(kStatusHudButton, &r)) return fail("the HUD has no status button");
        hand().click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 2).wait(4);
        return next(kHudOpened);
    }
    case kHudOpened:
        if (!settled(4)) return;
        if (!isIntegratedStatusOpen() || s_currentPanel != kPanelIntegratedStatus)
            return fail("the HUD button did not open the status window");
        openDropCleanWindow();
        return next(kDropClean);
    case kDropClean: {
        if (g_stageFrames < 10) return;
        if (s_currentPanel != kPanelDropCleanWindow || !isDropCleanWindowOpen())
            return fail("the drop-clean window is not the open panel");
        if (isIntegratedStatusOpen()) return fail("the status window stayed open under the drop-clean window");
        if (!testkit::writeRenderTargetPng(g_pictures[1])) return fail("the picture could not be written");
        // Its close button: the size of interface frame 27, 2 pixels inside the top right corner.
        const DropCleanWindow& w = s_dropCleanWindow;
        const int bw = s_interfaceSprite.getFrameWidth(27), bh = s_interfaceSprite.getFrameHeight(27);
        hand().click(w.x + w.width - 2 - bw / 2, w.y + 2 + bh / 2, 0, 2).wait(4);
        return next(kDropCleanClosed);
    }
    case kDropCleanClosed:
        if (!settled(4)) return;
        if (isDropCleanWindowOpen() || s_currentPanel != kPanelNone || s_panelRect[2] != 0)
            return fail("the drop-clean window's close button left the panel behind");
        openCostumeShop();
        return next(kCostumeShop);
    case kCostumeShop:
        if (g_stageFrames == 10) {
            if (!isCostumeShopOpen() || s_currentPanel != kPanelCostumeShop)
                return fail("the costume shop is not the open panel");
            if (!testkit::writeRenderTargetPng(g_pictures[2])) return fail("the picture could not be written");
            hand().moveTo(100, 300).key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        if (g_stageFrames < 10 || !settled(14)) return;
        if (isCostumeShopOpen() && g_escapes++ < 4) {
            hand().key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        if (isCostumeShopOpen() || s_currentPanel != kPanelNone) return fail("Escape did not close the costume shop");
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    // The hand's events for a frame go in after its poll; the next poll delivers them.
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

class X11PanelManager : public x11test::DemoWorldOnDisplay {
protected:
    X11PanelManager() : DemoWorldOnDisplay(800, 600) {}
};

TEST_F(X11PanelManager, TheServerOpensByTypeEscapeAndCloseButtonsCloseAndEachPanelTakesThePlaceOfTheLast) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    auto script = std::make_shared<testkit::DemoPanelScript>();
    script->events.push_back({kPanelIntegratedStatus, 0, 1});
    testkit::serveDemoPanels(server, script);
    static const char* const kNames[kPictureCount] = {"status-by-type", "drop-clean", "costume-shop"};
    for (int i = 0; i < kPictureCount; ++i) g_pictures[i] = testkit::failurePngPath(std::string("panels-") + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(script->sent, 1u);
    x11test::expectPictures("panel manager", g_pictures, kPictureCount);
}

}  // namespace
