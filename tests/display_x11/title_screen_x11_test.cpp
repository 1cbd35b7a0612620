// The title and login screens on a real X display, from the demo data set, against the
// test server: the server list fills, and the picture is written to a PNG for a person to
// look at. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/data/sprite_registry.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/render/render_target.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/system_info.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

constexpr int kMaxFrames = 1200;
int g_shownFrames = 0;
int g_checked = 0;  // 1 picture written and checked, 2 picture wrong
std::string g_pngPath;
void (*g_realPresent)() = nullptr;

bool pixelIs(int x, int y, int r, int g, int b) {
    const RenderTarget& t = s_renderTarget;
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
    return t.pixels[y * t.width + x] == static_cast<uint16_t>(s_packPixel(r, g, b));
}

// Once the list has been shown for a while, the frame is written before it is presented.
void checkingPresent() {
    if (!g_checked && s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun &&
        s_serverCount > 0 && ++g_shownFrames == 30) {
        testkit::writeRenderTargetPng(g_pngPath);
        // The first row (the remembered server, chosen: the lit bar of the second interface
        // set) and the second one (the plain bar) with its running number 01 in the digit
        // frames, at the list's place once the panel has
        // slid in.
        const int x = s_layoutOffsetX + 545;
        const bool rows = pixelIs(x + 30, 86 + 2, 0xE0, 0xD0, 0xA0) && pixelIs(x + 30, 86 + 22 + 2, 0xC0, 0xB0, 0x90) &&
                          pixelIs(x + 1 + 1, 86 + 22 + 10, 40, 30, 20) && pixelIs(x + 7 + 2, 86 + 22 + 10, 40, 30, 20);
        // The login panel's darkened band lies between the two field labels, outside rows.
        const RenderTarget& t = s_renderTarget;
        const uint16_t panel = t.pixels[(s_layoutOffsetY + 340) * t.width + s_layoutOffsetX + 560];
        const uint16_t outside = t.pixels[(s_layoutOffsetY + 340) * t.width + s_layoutOffsetX + 520];
        // The title already sounds as the settings say (the demo settings have effects on).
        const bool effects = s_clientConfig.soundEffectsOn == 1 && s_soundFx.m_on == 1;
        g_checked = rows && panel != outside && effects ? 1 : 2;
        if (!rows) std::fprintf(stderr, "server rows not where the layout puts them\n");
        if (panel == outside) std::fprintf(stderr, "login panel not drawn\n");
        if (!effects) std::fprintf(stderr, "the title's sound effects do not follow the settings\n");
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startClientOn(display, folder);
    s_loginServerPort = port;
    // Straight to the title: the loading mode has its own tests; the rows' set is the one
    // it would have loaded.
    if (!s_interface2Sprite.Load("data/interface/game/interface2.sd", 1)) _exit(103);
    s_gameModeState.currentMode = kModeTitle;
    s_gameModeState.phase = kPhaseEnter;
    s_gameModeState.nextPhase = kPhaseEnter;
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = checkingPresent;
    // The window closes once the picture has been checked, or after kMaxFrames.
    while (!g_checked && s_frameCounter < kMaxFrames) {
        plat::Message msg;
        while (plat::peekMessage(msg)) plat::dispatchMessage(msg);
        if (!idleFrame()) break;
    }
    shutdownClient(0);
    const int code = clientShutdown();
    _exit(g_checked == 1 ? code : 102);
}

using X11TitleScreen = x11test::DemoWorldOnDisplay;

TEST_F(X11TitleScreen, TheTitleShowsTheServerListAndTheLoginPanel) {
    testkit::serveDemoWorld(server, testkit::DemoWorld{});
    g_pngPath = testkit::failurePngPath("title-login");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    EXPECT_GE(server.countOf(0x1007), 1);
    std::printf("title screen picture: %s\n", g_pngPath.c_str());
    EXPECT_TRUE(plat::fileExists(g_pngPath));
}

}  // namespace
