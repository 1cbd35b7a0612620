// The loading screen on a real X display: the client starts on a generated data folder,
// its loader thread fills the sprite registry while the screen draws the bar, and the
// client goes on to the title. The first start measures the load; the second start's bar
// moves against that measure, and two frames of it are written as PNG files for a person
// to look at. Skips itself when Xvfb is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/loading_mode.h"
#include "client/app/startup.h"
#include "client/data/registry_files.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/wait.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/xvfb_server.h"
#include "platform/window.h"

namespace {

void (*g_realPresent)() = nullptr;
// The loader's first step waits until the first loading frame has been drawn, so that the
// pictures show the bar at its start and at its end whatever the machine's speed.
std::atomic<int> g_firstFrameDrawn{0};
int waitForFirstFrame() { return testkit::waitUntil([] { return g_firstFrameDrawn.load() != 0; }) ? 1 : 0; }
bool g_shots = false;
int g_firstBar = -1, g_lastBar = -1;
bool g_closeSent = false;

// Before each present: pictures of the first loading frame and of the first frame after
// the thread reported, and a close once the title mode has been reached.
void watchingPresent() {
    const GameModeState& s = s_gameModeState;
    if (s.currentMode == kModeLoading && (s.phase == kPhaseRun || s.phase == kPhaseFadeOut)) {
        const int bar = loadingBarLength(loadProgressBytes(), s_clientConfig.loadingTotal);
        if (g_firstBar < 0) {
            g_firstBar = bar;
            if (g_shots) testkit::writeRenderTargetPng(testkit::failurePngPath("loading-first"));
            g_firstFrameDrawn.store(1);
        }
        if (s.phase == kPhaseFadeOut && g_lastBar < 0) {
            g_lastBar = bar;
            if (g_shots) testkit::writeRenderTargetPng(testkit::failurePngPath("loading-done"));
        }
    }
    g_realPresent();
    if (s.currentMode >= kModeTitle && !g_closeSent) {
        plat::postMessage(s_mainWindow.m_hWnd, plat::kMsgClose, 0, 0);
        g_closeSent = true;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, bool shots) {
    x11test::startClientOn(display, folder);
    g_shots = shots;
    s_loaderSteps[0].run = waitForFirstFrame;
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = watchingPresent;
    runMessageLoop(0);
    const int code = clientShutdown();
    std::fprintf(stderr, "bar %d -> %d, status %d\n", g_firstBar, g_lastBar, s_loadingStatus.load());
    if (s_loadingStatus.load() != kLoadingDone) _exit(102);
    if (shots && !(g_firstBar < 100 && g_lastBar > 700)) _exit(103);
    _exit(code);
}

int runOnce(const std::string& display, const std::string& folder, bool shots) {
    const pid_t pid = fork();
    if (pid == 0) runClient(display, folder, shots);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(X11LoadingScreen, TheLoaderFillsTheRegistryBehindAMovingBarAndTheClientGoesOnToTheTitle) {
    if (!x11test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    x11test::XvfbServer server(1024, 768);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    if (!x11test::buildDemoFolder(dir.path())) GTEST_SKIP() << "dv_build_data is not built";

    ASSERT_EQ(runOnce(server.display(), dir.path(), false), 0) << dir.read("result.txt");
    EXPECT_EQ(dir.read("data/convertImageData.dat"), std::string("\x01\x00\x00\x00", 4));
    ASSERT_EQ(runOnce(server.display(), dir.path(), true), 0);
    EXPECT_EQ(dir.read("result.txt"), "");
    std::printf("loading screen pictures: %s, %s\n", testkit::failurePngPath("loading-first").c_str(),
                testkit::failurePngPath("loading-done").c_str());
}

}  // namespace
