// Sweepaway's window on a real X display: the welcome page, drawn from the compiled-in
// pictures, is shown centred on the screen (its screenshot must match the window's back
// buffer and is written as a PNG for a person to look at), "next" is clicked, and the
// generated installation, its keys and its desktop entries are gone when the result box
// has been answered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "launcher/framework/dib_canvas.h"
#include "platform/presenter.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/png_writer.h"
#include "testkit/uninstall_install.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/uninstall_pages.h"
#include "tools/uninstaller/uninstall_window.h"
#include "tools/uninstaller/uninstaller_app.h"
#include "xvfb_server.h"

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        uninstallerWindowStep();
        plat::sleepMs(20);
    }
}


[[noreturn]] void runPages(const std::string& display, const testkit::UninstallSandbox& box, const std::string& game,
                           const std::string& png) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setEngineFlavour(EngineFlavour::Legacy);
    s_uninstallerPlace.firstFolder = s_uninstallerPlace.programFolder = "/nowhere";
    s_uninstallerPlace.startFolder = box.root();
    if (!openUninstallerWindow()) _exit(2);
    settle();
    if (x11test::saveWindowShot(display, uninstallerWindow(), box.root(), png)) std::fprintf(stderr, "screenshot: %s\n", png.c_str());
    int wrong = 0;
    x11test::Screenshot shot;
    const fw::cUNINSTALLCANVAS* canvas = uninstallerCanvas();
    const plat::Rect r = plat::clientRectOnScreen(uninstallerWindow());
    if (!x11test::takeScreenshot(display, box.root() + "/shot.ppm", shot)) _exit(3);
    if (r.left != (shot.width - r.width()) / 2 || r.top != (shot.height - r.height()) / 2)
        ++wrong, std::fprintf(stderr, "window at (%d, %d), not centred\n", r.left, r.top);
    int differ = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            differ += shot.at(r.left + x, r.top + y) !=
                      plat::xrgbFromRgb555(canvas->m_hDIB[static_cast<size_t>(y) * canvas->m_iWidth + x]);
    std::fprintf(stderr, "%d of %d pixels differ from the back buffer\n", differ, r.width() * r.height());
    wrong += differ != 0 || r.width() != 700 || r.height() != 530;
    // The banner of the background picture, and "next" at its place.
    uint16_t next = 0;
    s_uninstallSprite.GetFrameSize(1, &next, nullptr);
    wrong += next != 78 || canvas->m_hDIB[5 * canvas->m_iWidth + 5] == canvas->m_hDIB[5 * canvas->m_iWidth + 400];
    plat::injectMouseMove(uninstallerWindow(), 530 + 30, 495 + 10);
    settle();
    plat::injectMouseButton(uninstallerWindow(), 0, true);
    settle();
    plat::injectMouseButton(uninstallerWindow(), 0, false);
    settle();
    s_uninstallDataPage.WaitForRemoval();
    // The result box on a real display waits for its answer; headless boxes are recorded.
    plat::setHeadless(true);
    int steps = 0;
    while (uninstallerWindowStep() && steps < 100) ++steps;
    closeUninstallerWindow();
    if (access(game.c_str(), F_OK) == 0) ++wrong, std::fprintf(stderr, "the installation is still there\n");
    if (plat::keyExists(plat::kRootCurrentUser, testkit::kSandboxProductKey)) ++wrong, std::fprintf(stderr, "key kept\n");
    if (testkit::listTree(box.desktop()).size() != 1) ++wrong, std::fprintf(stderr, "desktop entry kept\n");
    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

TEST(X11SweepawayPages, WelcomeThenNextRemovesTheInstallation) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    // Named before the sandbox moves the temporary folder into itself.
    const std::string png = testkit::failurePngPath("sweepaway");
    testkit::UninstallSandbox box;
    const std::string game = box.path("games/Dusk Vale");
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    EXPECT_EXIT(runPages(server.display(), box, game, png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the Sweepaway welcome page: %s\n", png.c_str());
}

}  // namespace
