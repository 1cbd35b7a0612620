// Character select on a real X display, from the demo data set, against the test server:
// the client loads, logs in as demo/demo through the title, shows the list, lets the
// previews play for a while, and writes the picture to a PNG for a person to look at.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "client/app/character_select.h"
#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/net/messages/login_messages.h"
#include "engine/render/render_target.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kPreviewFrames = 60;
int g_selectFrames = 0;
int g_checked = 0;  // 1 picture written and checked, 2 picture wrong
std::string g_pngPath;
void (*g_realPresent)() = nullptr;

// Pixels in the box that are not the cleared background.
int drawnPixels(int left, int top, int right, int bottom) {
    const RenderTarget& t = s_renderTarget;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (x >= 0 && y >= 0 && x < t.width && y < t.height && t.pixels[y * t.width + x] != 0) ++n;
    return n;
}

// Once the selected character's preview has played for a while, the frame is written and
// the preview looked for where the list puts it: above the feet point (x + 565, row + 70).
void checkingPresent() {
    if (!g_checked && s_gameModeState.currentMode == kModeCharacterSelect && s_gameModeState.phase == kPhaseRun &&
        s_lastCharacterSlot >= 0 && s_lastCharacterSlot < kCharacterSlots && ++g_selectFrames == kPreviewFrames) {
        testkit::writeRenderTargetPng(g_pngPath);
        const int x = characterListX() + 565, feet = characterRowY(s_lastCharacterSlot) + 70;
        const int preview = drawnPixels(x - 30, feet - 100, x + 30, feet + 12);
        const int beside = drawnPixels(x - 230, feet - 100, x - 170, feet + 12);
        g_checked = preview >= 20 && preview > 3 * beside ? 1 : 2;
        std::fprintf(stderr, "preview pixels %d, beside %d, slot %d\n", preview, beside, s_lastCharacterSlot);
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    // A portal start names the account and its secret: the title logs in without typing.
    x11test::startClientOn(display, folder, "portal_duskvaleID004demo004demo");
    s_loginServerPort = port;
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = checkingPresent;
    x11test::playWithDemoLogin([] { return !g_checked && s_frameCounter < kMaxFrames; });
    shutdownClient(0);
    const int code = clientShutdown();
    _exit(g_checked == 1 ? code : 102);
}

using X11CharacterSelect = x11test::DemoWorldOnDisplay;

TEST_F(X11CharacterSelect, TheListShowsTheChosenCharactersPreviewBesideItsRow) {
    testkit::serveDemoWorld(server, testkit::DemoWorld{});
    g_pngPath = testkit::failurePngPath("character-select");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    EXPECT_EQ(server.countOf(0x1001), 1);
    std::printf("character select picture: %s\n", g_pngPath.c_str());
    EXPECT_TRUE(plat::fileExists(g_pngPath));
}

}  // namespace
