// Frames reach a real X display: each case starts its own Xvfb, opens the main window in
// a child process (so each gets a fresh window system), presents a known back buffer and
// compares a screenshot of the X root window with it. Skips itself when Xvfb or
// ImageMagick's import is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/canvas.h"
#include "engine/display/display_messages.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

intptr_t mainProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (handleDisplayMessage(msg, wp, lp)) return 0;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

// 40 x 40 blocks of distinct colours, so a scaled picture can be checked at block centres.
uint16_t blockColour(int x, int y) {
    const int bx = x / 40, by = y / 40;
    return static_cast<uint16_t>(((bx * 5 + 3) & 31) << 10 | ((by * 3 + 7) & 31) << 5 | ((bx + by * 11) & 31));
}

struct Case {
    int width, height;
    bool fullScreen;
};

// Runs in a child process: opens the window on the display, presents, takes the picture
// and compares. Exits 0 when every checked pixel matches.
[[noreturn]] void presentAndCompare(const std::string& display, const Case c, const std::string& shotPath) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    // Mesa's GL keeps allocations past exit; this child leaves through _exit.
    plat::WindowDesc d;
    d.title = "Dusk Vale";
    d.style = plat::kWindowVisible | plat::kWindowBorderless;
    d.x = 30;
    d.y = 20;
    d.clientWidth = c.width;
    d.clientHeight = c.height;
    d.proc = mainProc;
    const plat::WindowId main = plat::createWindow(d);
    if (!main || !s_canvas.Init(main, c.width, c.height, 16, c.fullScreen ? 1 : 0, kPresenterLayer)) {
        std::fprintf(stderr, "window or canvas failed\n");
        _exit(2);
    }
    // Let the server map the window, then present the picture a few times.
    for (int i = 0; i < 10; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        s_canvas.m_layer.beginFrame();
        s_canvas.Lock();
        const RenderTarget& t = s_renderTarget;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) t.pixels[static_cast<size_t>(y) * t.width + x] = blockColour(x, y);
        s_canvas.Present();
        plat::sleepMs(50);
    }
    x11test::Screenshot shot;
    if (!x11test::takeScreenshot(display, shotPath, shot)) {
        std::fprintf(stderr, "no screenshot\n");
        _exit(3);
    }
    int wrong = 0;
    auto check = [&](int sx, int sy, int x, int y) {
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) {
            ++wrong;
            return;
        }
        const uint32_t want = plat::xrgbFromRgb555(blockColour(x, y));
        if (shot.at(sx, sy) != want && wrong++ < 5) {
            std::fprintf(stderr, "screen (%d,%d) = %06X, picture (%d,%d) = %06X\n", sx, sy, shot.at(sx, sy), x, y,
                         want);
        }
    };
    if (!c.fullScreen || (shot.width == c.width && shot.height == c.height)) {
        // One to one at the client origin (the whole screen in full screen).
        const plat::Rect origin = plat::clientRectOnScreen(main);
        const int ox = c.fullScreen ? 0 : origin.left, oy = c.fullScreen ? 0 : origin.top;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) check(ox + x, oy + y, x, y);
    } else {
        // The desktop's own mode: scaled to fit, proportions kept, centred.
        const double scale = std::min(double(shot.width) / c.width, double(shot.height) / c.height);
        const int ox = static_cast<int>((shot.width - c.width * scale) / 2);
        const int oy = static_cast<int>((shot.height - c.height * scale) / 2);
        for (int y = 20; y < c.height; y += 40)
            for (int x = 20; x < c.width; x += 40)
                check(ox + static_cast<int>(x * scale), oy + static_cast<int>(y * scale), x, y);
    }
    std::fprintf(stderr, "%d pixels differ\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

class X11Present : public ::testing::TestWithParam<std::tuple<Case, int, int>> {};

TEST_P(X11Present, ScreenShowsThePresentedBackBuffer) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    const auto& [c, screenWidth, screenHeight] = GetParam();
    x11test::XvfbServer server(screenWidth, screenHeight);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string shot = dir.file("screen.ppm");
    EXPECT_EXIT(presentAndCompare(server.display(), c, shot), ::testing::ExitedWithCode(0), "0 pixels differ");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, X11Present,
    ::testing::Values(std::make_tuple(Case{800, 600, false}, 1280, 1024),
                      std::make_tuple(Case{1219, 897, false}, 1280, 1024),
                      // The display has the layout's mode: it changes to it.
                      std::make_tuple(Case{800, 600, true}, 800, 600),
                      // It has not: the picture fills the desktop, scaled.
                      std::make_tuple(Case{800, 600, true}, 1280, 1024)),
    [](const auto& info) {
        const Case& c = std::get<0>(info.param);
        return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fullScreen ? "FullScreenOn" : "Windowed") +
               std::to_string(std::get<1>(info.param));
    });

}  // namespace
