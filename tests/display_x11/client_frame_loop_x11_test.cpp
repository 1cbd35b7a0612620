// The client's frame loop on a real X display: start-up on the demo data set, a few
// seconds of frames presented, then the window's close ends the client with "config.cfg"
// written. Skips itself when Xvfb is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "engine/core/byte_order.h"
#include "platform/keystore.h"
#include "testkit/temp_dir.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

int g_presented = 0;
void (*g_realPresent)() = nullptr;
void countingPresent() {
    ++g_presented;
    g_realPresent();
}

constexpr int kFrames = 180;  // about three seconds at the display's refresh

[[noreturn]] void runClient(const std::string& display, const std::string& folder) {
    x11test::startClientOn(display, folder);
    g_realPresent = s_frameSteps.present;
    s_frameSteps.present = countingPresent;
    runMessageLoop(kFrames);
    const int frames = s_frameCounter;
    const int code = clientShutdown();
    std::fprintf(stderr, "frames %d, presented %d\n", frames, g_presented);
    if (frames < kFrames || g_presented == 0) _exit(102);
    _exit(code);
}

TEST(X11ClientFrameLoop, TheClientRunsFramesAndExitsOnCloseWithItsSettingsSaved) {
    if (!x11test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    x11test::XvfbServer server(1024, 768);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    if (!x11test::buildDemoFolder(dir.path())) GTEST_SKIP() << "dv_build_data is not built";
    const pid_t pid = fork();
    if (pid == 0) runClient(server.display(), dir.path());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string saved = dir.read("config.cfg");
    ASSERT_EQ(saved.size(), static_cast<size_t>(kConfigRecordSize));
    EXPECT_EQ(readU32LE(saved.data()), kConfigMagic);
    EXPECT_EQ(readU32LE(saved.data() + 4), 5u);
    EXPECT_EQ(dir.read("result.txt"), "");
}

}  // namespace
