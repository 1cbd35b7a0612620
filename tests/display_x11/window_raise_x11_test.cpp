// The platform's screen size and raise on a real X display: a window centred with the
// primary screen's size lies where the screen shows it, and raising the window below another
// one brings it on top where the two overlap.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "xvfb_server.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr uint32_t kRed = 0xE02020, kGreen = 0x20C040;

intptr_t plainProc(plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) { return plat::defaultWindowProc(w, m, wp, lp); }

plat::WindowId openFilled(int x, int y, uint32_t colour) {
    plat::WindowDesc d;
    d.title = "raise";
    d.style = plat::kWindowVisible | plat::kWindowBorderless;
    d.x = x;
    d.y = y;
    d.clientWidth = kW;
    d.clientHeight = kH;
    d.proc = plainProc;
    const plat::WindowId w = plat::createWindow(d);
    if (w) plat::fillWindowRect(w, {0, 0, kW, kH}, colour);
    return w;
}

// Lets the server map and draw, then reads the screen at one point.
uint32_t screenAt(const std::string& display, const std::string& folder, plat::WindowId a, plat::WindowId b, int x,
                  int y) {
    for (int i = 0; i < 10; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        plat::flushWindow(a);
        plat::flushWindow(b);
        usleep(30000);
    }
    x11test::Screenshot shot;
    if (!x11test::takeScreenshot(display, folder + "/shot.ppm", shot)) return 0xFFFFFFFF;
    return shot.at(x, y);
}

[[noreturn]] void raiseAndLook(const std::string& display, const std::string& folder) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    int wrong = 0;
    const plat::Rect screen = plat::primaryScreenRect();
    if (screen.width() != 1024 || screen.height() != 768) {
        std::fprintf(stderr, "screen %dx%d\n", screen.width(), screen.height());
        ++wrong;
    }
    // The first window centred, the second one over its lower right quarter.
    const int x = (screen.width() - kW) / 2, y = (screen.height() - kH) / 2;
    const plat::WindowId first = openFilled(x, y, kRed);
    const plat::WindowId second = openFilled(x + kW / 2, y + kH / 2, kGreen);
    if (!first || !second) _exit(2);
    const int overlapX = x + kW * 3 / 4, overlapY = y + kH * 3 / 4;
    uint32_t seen = screenAt(display, folder, first, second, x + 5, y + 5);
    if (seen != kRed) std::fprintf(stderr, "centre: %06X\n", seen), ++wrong;
    seen = screenAt(display, folder, first, second, overlapX, overlapY);
    if (seen != kGreen) std::fprintf(stderr, "before the raise: %06X\n", seen), ++wrong;
    if (!plat::raiseWindow(first)) ++wrong;
    seen = screenAt(display, folder, first, second, overlapX, overlapY);
    if (seen != kRed) std::fprintf(stderr, "after the raise: %06X\n", seen), ++wrong;
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11Window, CentredOnThePrimaryScreenAndRaisedAboveAnother) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(1024, 768);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    EXPECT_EXIT(raiseAndLook(server.display(), dir.path()), ::testing::ExitedWithCode(0), "0 checks failed");
    EXPECT_FALSE(plat::raiseWindow(0));
}

}  // namespace
