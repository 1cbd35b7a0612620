// The title's server rows on a real X display, from the demo data set: the mouse resting on
// a row shows its text in the shared tooltip, framed by the border frames the loader's
// "tooltips" step gave it. The picture is written to a PNG for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/shared_tooltips.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/data/sprite_registry.h"
#include "client/net/messages/login_messages.h"
#include "engine/render/render_target.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "testkit/png_writer.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

constexpr int kMaxFrames = 1500;
int g_listFrames = 0;
int g_checked = 0;  // 1 the framed tooltip was seen, 2 it was not
std::string g_pngPath;
void (*g_realPresent)() = nullptr;

int countPixels(int r, int g, int b) {
    const RenderTarget& t = s_renderTarget;
    const uint16_t p = static_cast<uint16_t>(s_packPixel(r, g, b));
    int n = 0;
    for (int i = 0; i < t.width * t.height; ++i) n += t.pixels[i] == p;
    return n;
}

void checkingPresent() {
    if (!g_checked && s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun &&
        s_serverCount > 0) {
        ++g_listFrames;
        // Rest the mouse on the first row once the panel has slid in.
        if (g_listFrames == 30) plat::injectMouseMove(s_mainWindow.m_hWnd, s_layoutOffsetX + 545 + 60, 86 + 10);
        if (g_listFrames >= 60 && s_frameBox.m_bActive) {
            testkit::writeRenderTargetPng(g_pngPath);
            const int gold = countPixels(230, 190, 80);
            std::fprintf(stderr, "%d pixels of the gold border\n", gold);
            g_checked = gold > 40 ? 1 : 2;
        } else if (g_listFrames >= 400) {
            testkit::writeRenderTargetPng(g_pngPath);
            std::fprintf(stderr, "no tooltip shown\n");
            g_checked = 2;
        }
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startClientOn(display, folder);
    s_loginServerPort = port;
    // Straight to the title: the loading mode has its own tests; these are the sets and the
    // step it would have run.
    if (!s_interfaceSprite.Load("data/interface/game/interface.sd", 1) ||
        !s_interface2Sprite.Load("data/interface/game/interface2.sd", 1) || !setUpSharedTooltips())
        _exit(103);
    s_gameModeState.currentMode = kModeTitle;
    s_gameModeState.phase = kPhaseEnter;
    s_gameModeState.nextPhase = kPhaseEnter;
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = checkingPresent;
    while (!g_checked && s_frameCounter < kMaxFrames) {
        plat::Message msg;
        while (plat::peekMessage(msg)) plat::dispatchMessage(msg);
        if (!idleFrame()) break;
    }
    shutdownClient(0);
    const int code = clientShutdown();
    _exit(g_checked == 1 ? code : 102);
}

using X11TitleTooltip = x11test::DemoWorldOnDisplay;

TEST_F(X11TitleTooltip, ARestingMouseShowsTheRowsTextInTheFramedTooltip) {
    testkit::serveDemoWorld(server, testkit::DemoWorld{});
    g_pngPath = testkit::failurePngPath("title-tooltip");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    std::printf("title tooltip picture: %s\n", g_pngPath.c_str());
}

}  // namespace
