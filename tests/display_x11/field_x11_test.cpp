// Into the field on a real X display, from the demo data set, against the test server's
// demo world: the client loads, logs in through the title, chooses the first character
// with Enter, joins the world (map thread, enter request, join completion) and plays. Once
// mode 8 has played for a while the frame is written to a PNG for a person to look at, and
// the hero is looked for near the middle of the screen, where the camera keeps it.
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
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/net/messages/login_messages.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;  // the list shows a while before Enter
constexpr int kPlayFrames = 40;
int g_playFrames = 0;
// 1 picture written and the hero found, 2 not found.
int g_checked = 0;
std::string g_pngPath;
void (*g_realPresent)() = nullptr;
void (*g_realPoll)() = nullptr;

int drawnPixels(int left, int top, int right, int bottom) {
    const RenderTarget& t = s_renderTarget;
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (x >= 0 && y >= 0 && x < t.width && y < t.height && t.pixels[y * t.width + x] != 0) ++n;
    return n;
}

// The player presses Enter on the list once it has been shown for a while.
x11test::EnterOnCharacterList g_enter{kSelectFrames};
void pollWithEnter() {
    g_realPoll();
    g_enter.poll();
}

// After the scene has played a while: the picture, and the hero's body at its place on the
// screen, which the camera keeps about the middle.
void checkingPresent() {
    const GameModeState& s = s_gameModeState;
    if (!g_checked && s.currentMode == kModeInGame && s.phase == kPhaseRun && ++g_playFrames == kPlayFrames) {
        testkit::writeRenderTargetPng(g_pngPath);
        const RenderTarget& t = s_renderTarget;
        if (!s_pPlayerActor) {
            std::fprintf(stderr, "no player actor\n");
            g_checked = 2;
        } else {
            const int x = s_pPlayerActor->m_iX - s_field.viewX, feet = s_pPlayerActor->m_iY - s_field.viewY;
            const int body = drawnPixels(x - 30, feet - 90, x + 30, feet + 10);
            const bool central = std::abs(x - t.width / 2) <= t.width / 8 && std::abs(feet - t.height / 2) <= t.height / 5;
            g_checked = central && body >= 40 ? 1 : 2;
            std::fprintf(stderr, "hero at (%d, %d) on %dx%d, %d body pixels\n", x, feet, t.width, t.height, body);
        }
    }
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startDemoClient(display, folder, port, checkingPresent, &g_realPresent, pollWithEnter, &g_realPoll);
    x11test::playWithDemoLogin([] { return !g_checked && s_frameCounter < kMaxFrames; });
    std::fprintf(stderr, "ended in mode %d phase %d, join step %d, frame %d\n", s_gameModeState.currentMode,
                 s_gameModeState.phase, s_joinStep, s_frameCounter);
    joinMapLoadThread();
    // The scene ends the client itself: a close during play would only ask the quit question.
    endClient();
    const int code = clientShutdown();
    _exit(g_checked == 1 ? code : 102);
}

using X11Field = x11test::DemoWorldOnDisplay;

TEST_F(X11Field, TheChosenCharacterJoinsTheWorldAndStandsInTheMiddleOfTheScreen) {
    testkit::serveDemoWorld(server, testkit::DemoWorld{});
    g_pngPath = testkit::failurePngPath("field");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);
    EXPECT_EQ(server.countOf(0x1022), 1);
    EXPECT_EQ(server.countOf(0x1024), 1);
    std::printf("field picture: %s\n", g_pngPath.c_str());
    EXPECT_TRUE(plat::fileExists(g_pngPath));
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
