// The client's cursors on a real X display, from the demo data set: hidden after start-up,
// the current one shown once the mouse moves over the window, a changed choice shown at
// once, a hidden one kept hidden while the mouse moves. The sixteen pictures are written side by side as a PNG for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/app/client_cursors.h"
#include "client/app/scene_utils.h"
#include "client/app/startup.h"
#include "engine/sprite/cursor_file.h"
#include "platform/clock.h"
#include "platform/cursor_picture.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/xvfb_server.h"

namespace {

int g_wrong = 0;

void expect(bool ok, const char* what) {
    if (!ok) ++g_wrong, std::fprintf(stderr, "failed: %s\n", what);
}

void pump() {
    for (int i = 0; i < 5; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
        plat::sleepMs(10);
    }
}

// The sixteen pictures of the folder in a row, 36 pixels apart, on grey.
bool writeSheet(const std::string& folder, const std::string& png) {
    const int w = kClientCursorCount * 36, h = 36;
    std::vector<uint16_t> sheet(static_cast<size_t>(w) * h, 0x4210);
    for (int i = 0; i < kClientCursorCount; ++i) {
        std::vector<uint8_t> bytes;
        CursorPictureData c;
        if (!plat::readWholeFile(plat::nativePath(folder + "/data/cursor/" + kClientCursorNames[i] + ".cur"), bytes) ||
            !parseCursorFile(bytes.data(), bytes.size(), c, nullptr))
            return false;
        for (int y = 0; y < c.height && y < h - 2; ++y)
            for (int x = 0; x < c.width && x < 34; ++x) {
                const uint32_t p = c.argb[static_cast<size_t>(y) * c.width + x];
                if ((p >> 24) < 128) continue;
                sheet[static_cast<size_t>(y + 2) * w + i * 36 + 2 + x] =
                    static_cast<uint16_t>(((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31));
            }
    }
    return testkit::writePng16(png, sheet.data(), w, h, w, 1);
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, const std::string& png) {
    x11test::startClientOn(display, folder);
    const plat::WindowId window = s_mainWindow.m_hWnd;
    const plat::CursorPicture normal = clientCursor("NORMAL_CURSOR"), attack = clientCursor("ATTACK");
    expect(normal && attack, "the demo cursors loaded");
    expect(s_currentCursor == normal, "the normal cursor is current after start-up");
    expect(plat::currentCursorPicture() == 0 && !plat::cursorPictureOnScreen(normal), "hidden at start");

    plat::raiseWindow(window);
    pump();
    plat::injectMouseMove(window, 100, 100);
    pump();
    expect(plat::isForegroundWindow(window), "the window has the foreground");
    expect(plat::cursorPictureOnScreen(normal), "the mouse over the window shows the normal cursor");

    setCursorOnce(attack);
    expect(plat::cursorPictureOnScreen(attack), "a changed choice is shown at once");
    plat::injectMouseMove(window, 120, 100);
    pump();
    expect(plat::cursorPictureOnScreen(attack), "and kept while the mouse moves");

    // The play frame hides the cursor under a boss event or a chapter scene that hides it.
    setCursorOnce(kHiddenCursorPicture);
    expect(plat::cursorPictureOnScreen(0), "a hidden choice hides the cursor at once");
    plat::injectMouseMove(window, 140, 110);
    pump();
    expect(plat::cursorPictureOnScreen(0), "and it stays hidden while the mouse moves");
    setCursorOnce(normal);
    expect(plat::cursorPictureOnScreen(normal), "the next named cursor shows again");

    if (writeSheet(folder, png)) std::fprintf(stderr, "cursors: %s\n", png.c_str());
    else expect(false, "cursor sheet");
    std::fprintf(stderr, "%d checks failed\n", g_wrong);
    _exit(g_wrong == 0 ? 0 : 1);
}

TEST(X11ClientCursors, HiddenAtStartThenShownAndChanged) {
    if (!x11test::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    testkit::TempDir dir;
    if (!x11test::buildDemoFolder(dir.path())) GTEST_SKIP() << "the demo data builder is not built";
    x11test::XvfbServer server(1024, 768);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string png = testkit::failurePngPath("cursors");
    EXPECT_EXIT(runClient(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("the sixteen cursors: %s\n", png.c_str());
}

}  // namespace
