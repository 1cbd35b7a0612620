// Startgate's page on a real X display: the launcher starts against a local patch server
// with a long notice in its install folder, centred on the screen; the notice is scrolled
// down with its bar's arrow; the screenshot must show the newest version header, the
// server's message, the notice and its scroll bar where the page draws them. The window's
// part is written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/input_snapshot.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/text_output.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_globals.h"
#include "launcher/page.h"
#include "platform/clock.h"
#include "platform/keystore.h"
#include "platform/presenter.h"
#include "testkit/launcher_app_fixture.h"
#include "testkit/patch_server.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/wait.h"
#include "xvfb_server.h"

namespace {

// お知らせ: 本日メンテナンスを行います。 (Notice: maintenance today.)
constexpr const char* kNotice =
    "\x82\xa8\x92\x6d\x82\xe7\x82\xb9\x3a\x20\x96\x7b\x93\xfa\x83\x81\x83\x93\x83\x65\x83\x69\x83\x93\x83\x58\x82\xf0"
    "\x8d\x73\x82\xa2\x82\xdc\x82\xb7\x81\x42\r\nVersion 100 notes: the bridge at Ember Gate is open again.\r\n";

// More lines than the box holds, so that the scroll bar has a thumb to show.
std::string longNotice() {
    std::string text = kNotice;
    for (int i = 1; i <= 30; ++i) text += "Patch note " + std::to_string(i) + ": the road to the next town is safer.\r\n";
    return text;
}

// A press and a release of the left button at (x, y) in the window, as the page's tick
// takes them.
void clickAt(int x, int y) {
    s_input.mouseX = x;
    s_input.mouseY = y;
    for (int down : {1, 0}) {
        s_input.leftPressed = static_cast<uint8_t>(down);
        s_input.leftDown = static_cast<uint8_t>(down);
        s_launcherPage.Update();
    }
}

[[noreturn]] void runLauncher(const std::string& display, const std::string& folder, const std::string& pngPath) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setEngineFlavour(EngineFlavour::Legacy);
    plat::useManualClock(1'000'000);
    plat::setKeyStorePath(folder + "/registry.txt");
    const std::string install = folder + "/game", program = folder + "/bin";
    testkit::writeInstallFolder(install, 100);
    testkit::writeInstallFolder(program, 0);
    std::ofstream(install + "/update.txt", std::ios::binary) << longNotice();
    testkit::writeLauncherSprites(program);
    testkit::registerInstallFolder("software\\Fenwick Softworks\\Dusk Vale for Umber", install);
    testkit::TestServer server;
    testkit::writeLauncherIni(program, "127.0.0.1", server.port());
    testkit::servePatchQuery(server, testkit::buildPatchReply(100, 0, "", "Server message: all worlds are open."));

    if (!launcherAppInit("\"/opt/Startgate\"", program + "/")) {
        std::fprintf(stderr, "start-up failed\n");
        _exit(2);
    }
    testkit::waitUntil([] { return s_launcherPage.m_launcherState == kLauncherIdle && s_launcherPage.m_hasNotice; },
                       [&] {
                           server.poll(1);
                           plat::Message m;
                           while (plat::peekMessage(m)) plat::dispatchMessage(m);
                           s_launcherCanvas.Idle();
                           plat::sleepMs(20);
                       });
    s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is drawn
    for (int i = 0; i < 3; ++i) {
        plat::sleepMs(120);
        s_launcherCanvas.Idle();
    }
    if (!s_launcherPage.m_hasNotice || s_launcherPage.m_launcherState != kLauncherIdle) {
        std::fprintf(stderr, "page not ready: state %d, notice %d\n", s_launcherPage.m_launcherState.load(),
                     s_launcherPage.m_hasNotice);
        _exit(2);
    }

    // Three lines down with the bar's lower arrow, then drawn.
    cSCROLLBAR& bar = s_launcherPage.m_scrollBar;
    const int arrowX = kNoticeScrollX + 3, downArrowY = kNoticeScrollY + bar.m_iLength - 5;
    for (int i = 0; i < 3; ++i) clickAt(arrowX, downArrowY);
    for (int i = 0; i < 3; ++i) {
        plat::sleepMs(120);
        s_launcherCanvas.Redraw();
    }

    x11test::Screenshot shot;
    if (!x11test::takeScreenshot(display, folder + "/shot.ppm", shot)) {
        std::fprintf(stderr, "no screenshot\n");
        _exit(3);
    }
    const plat::Rect origin = plat::clientRectOnScreen(s_launcherCanvas.m_hWnd);
    const int w = testkit::kLauncherWidth, h = testkit::kLauncherHeight;
    std::vector<uint16_t> view(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = shot.at(origin.left + x, origin.top + y);
            view[static_cast<size_t>(y) * w + x] =
                static_cast<uint16_t>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31));
        }
    testkit::writePng16(pngPath, view.data(), w, h, w, 1);
    std::fprintf(stderr, "screenshot of the launcher: %s\n", pngPath.c_str());

    // Text of one colour inside a box of the page.
    auto count = [&](int x1, int y1, int x2, int y2, uint32_t colourRef) {
        const uint32_t want = plat::xrgbFromRgb555(fw::textPixel(colourRef));
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += shot.at(origin.left + x, origin.top + y) == want;
        return n;
    };
    int wrong = 0;
    const plat::Rect screen = plat::primaryScreenRect();
    if (origin.left != (screen.width() - w) / 2 || origin.top != (screen.height() - h) / 2) {
        std::fprintf(stderr, "window at (%d, %d), not centred on %dx%d\n", origin.left, origin.top, screen.width(),
                     screen.height());
        ++wrong;
    }
    if (bar.m_iPosition != 3) std::fprintf(stderr, "scrolled to %d\n", bar.m_iPosition), ++wrong;
    // The scroll bar: both arrows (their white marks), and the thumb's body colour over the
    // stretch from its head to its tail.
    auto at = [&](int x, int y) { return shot.at(origin.left + x, origin.top + y); };
    const uint32_t white = plat::xrgbFromRgb555(0x7FFF);
    int arrowMarks = 0;
    for (int y = kNoticeScrollY; y < kNoticeScrollY + bar.m_iLength; ++y)
        for (int x = kNoticeScrollX; x < kNoticeScrollX + testkit::kScrollBarWidth; ++x) arrowMarks += at(x, y) == white;
    const int thumbTop = kNoticeScrollY + testkit::kScrollBarWidth + bar.ThumbOffset() + testkit::kScrollThumbCap;
    int body = 0;
    for (int y = thumbTop; y < thumbTop + bar.ThumbLength(); ++y) body += at(kNoticeScrollX + 7, y) == plat::xrgbFromRgb555(0x5294);
    std::fprintf(stderr, "arrow marks %d, thumb body %d of %d rows\n", arrowMarks, body, bar.ThumbLength());
    wrong += arrowMarks < 2 * 20;
    // The stretch is by a whole percentage, so the last row may stay uncovered.
    wrong += body < bar.ThumbLength() - 1 || body <= testkit::kScrollThumbBody;
    const int header = count(202, 5, 600, 21, 0x8AD0EE), message = count(202, 46, 688, 63, 0xF8F8F8),
              notice = count(202, 68, 688, 120, 0xECECEC), state = count(203, 276, 600, 292, 0xFFFFFF);
    std::fprintf(stderr, "header %d, message %d, notice %d, state line %d pixels\n", header, message, notice, state);
    for (int n : {header, message, notice, state}) wrong += n < 20;
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11LauncherPage, ShowsTheVersionTheServerMessageAndTheNotice) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(1024, 768);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string png = testkit::failurePngPath("launcher_page");
    EXPECT_EXIT(runLauncher(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the launcher page: %s\n", png.c_str());
}

}  // namespace
