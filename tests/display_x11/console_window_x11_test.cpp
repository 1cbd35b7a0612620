// The developer console of a process without a terminal on a real X display: its own
// window shows the coloured lines as the screen has them (written as a PNG for a person to
// look at), and refuses to be closed once the close item is removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "xvfb_server.h"

namespace {

// Runs in the child process of the death test: it opens the console, prints lines in known
// colours, asks the window to close, then compares a screenshot with the frame the window
// presented. Failed checks add up in one count, which decides between exit codes 0 and 1; codes 2
// and 3 mean the console or the captures could not be had.
[[noreturn]] void showConsole(const std::string& display, const std::string& folder, const std::string& png) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    int wrong = 0;
    cCONSOLE c;
    if (c.Open("Dusk Vale console", 1) != 1 || !c.GetWindow()) _exit(2);
    const plat::WindowId w = c.GetWindow()->Window();
    c.Print(10, "login server %s:%d", "127.0.0.1", 55661);
    c.Print(12, "socket closed (%d)", 104);
    c.SetColour(0x1F, 1);
    c.WriteLine(0x1F, "bright white on blue");
    c.Print("%s", "\x93\xfa\x96\x7b\x8c\xea" /* 日本語 */);
    // Ten rounds of 20 ms give the window about 200 ms to handle its messages and paint before the
    // shot.
    for (int i = 0; i < 10; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        plat::sleepMs(20);
    }
    plat::sendMessage(w, plat::kMsgClose, 0, 0);
    if (!plat::isWindow(w)) ++wrong, std::fprintf(stderr, "closed although the close item is removed\n");
    if (x11test::saveWindowShot(display, w, folder, png)) std::fprintf(stderr, "screenshot: %s\n", png.c_str());
    x11test::Screenshot shot;
    std::vector<uint32_t> presented;
    int pw = 0, ph = 0;
    if (!x11test::takeScreenshot(display, folder + "/shot.ppm", shot) || !plat::readPresentedFrame(w, presented, pw, ph)) _exit(3);
    // The screenshot covers the whole display, so the client area's origin is added to each window
    // pixel.
    const plat::Rect r = plat::clientRectOnScreen(w);
    int differ = 0, green = 0, red = 0, blue = 0;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const uint32_t p = presented[static_cast<size_t>(y) * pw + x];
            differ += shot.at(r.left + x, r.top + y) != p;
            // Rows 0 to 2 hold the first three lines printed, so their order above matters:
            // attribute 10 is green, 12 red, and 0x1F has blue as its background.
            const int row = y / cCONSOLEWINDOW::kCellHeight;
            green += row == 0 && p == 0x00FF00;
            red += row == 1 && p == 0xFF0000;
            blue += row == 2 && p == 0x000084;
        }
    std::fprintf(stderr, "%d pixels differ; green %d red %d blue %d\n", differ, green, red, blue);
    // A comparison adds at most one, however many pixels differ.
    wrong += differ != 0 || pw != 480 || ph != 300;
    wrong += green < 20 || red < 10 || blue < 100;
    c.Close();
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11ConsoleWindow, ColouredLinesInItsOwnWindow) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    // With a terminal on standard error the console would not open its own window.
    if (isatty(STDERR_FILENO)) GTEST_SKIP() << "standard error is a terminal here";
    x11test::XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string png = testkit::failurePngPath("console");
    EXPECT_EXIT(showConsole(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the console window: %s\n", png.c_str());
}

}  // namespace
