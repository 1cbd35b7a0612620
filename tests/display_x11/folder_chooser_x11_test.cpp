// The folder chooser on a real X display: centred, drawn as shown on the screen (written
// as a PNG for a person to look at); a click on a folder row and Return make the shown
// path with the file name; a typed missing path is made; Escape cancels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/folder_chooser.h"
#include "engine/core/folders.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "xvfb_server.h"

namespace {

// Drives the folder chooser through three runs in a child process and checks the path it returns,
// the folders it makes and the folder it leaves current. Each run first sets a step function,
// which gets the window and a frame number and injects that frame's input. A step takes nothing
// else, so the display name and the paths travel in globals filled before the child starts. Failed
// checks add to one count, which decides the exit code.
int g_wrong = 0;
std::string g_display, g_folder, g_png;

void expect(bool ok, const char* what) {
    if (!ok) ++g_wrong, std::fprintf(stderr, "failed: %s\n", what);
}

void pressKey(int code) {
    plat::injectKey(code, true);
    plat::injectKey(code, false);
}

// Looks at the chooser once it has been drawn, then clicks the third row ("beta") and
// presses Return.
void clickBeta(plat::WindowId w, int frame) {
    if (frame == 4) {
        if (x11test::saveWindowShot(g_display, w, g_folder, g_png)) std::fprintf(stderr, "screenshot: %s\n", g_png.c_str());
        x11test::Screenshot shot;
        std::vector<uint32_t> presented;
        int pw = 0, ph = 0;
        const plat::Rect r = plat::clientRectOnScreen(w);
        if (x11test::takeScreenshot(g_display, g_folder + "/shot.ppm", shot) && plat::readPresentedFrame(w, presented, pw, ph)) {
            // Integer halves: a chooser 301 pixels wide on the 800 wide screen would have to start
            // at (800 - 301) / 2 = 249.
            expect(r.left == (shot.width - pw) / 2 && r.top == (shot.height - ph) / 2, "centred on the screen");
            int differ = 0, ink = 0;
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) {
                    differ += shot.at(r.left + x, r.top + y) != presented[static_cast<size_t>(y) * pw + x];
                    // Rows are 16 high from y 28, so y 29 to 75 lies in the first three; any pixel
                    // there that is not white counts as text.
                    ink += x > 10 && x < 120 && y > 28 && y < 76 && presented[static_cast<size_t>(y) * pw + x] != 0xFFFFFF;
                }
            std::fprintf(stderr, "%d pixels differ from the presented picture\n", differ);
            expect(differ == 0, "the screen shows the chooser's picture");
            expect(ink > 20, "the first rows hold text");
        } else {
            expect(false, "screenshot");
        }
        // The third row covers y 60 to 75, and 28 + 2 * 16 + 6 = 66 falls inside it.
        plat::injectMouseMove(w, 60, 28 + 2 * 16 + 6);
    }
    // The press is taken where the cursor was last seen, so it comes a frame after the move.
    if (frame == 5) plat::injectMouseButton(w, 0, true);
    if (frame == 7) plat::injectMouseButton(w, 0, false);
    // Return comes after the release, so it confirms the clicked row and not the start folder.
    if (frame == 9) pressKey(plat::kKeyReturn);
}

void typeMissingPath(plat::WindowId w, int frame) {
    // The text goes onto the end of the path already shown, which leaves two missing levels to
    // make.
    if (frame == 2) plat::injectTextInput("\\made\\here");
    if (frame == 4) pressKey(plat::kKeyReturn);
}

void escape(plat::WindowId w, int frame) {
    if (frame == 2) pressKey(plat::kKeyEscape);
}

[[noreturn]] void runChooser(const std::string& display, const std::string& root) {
    setenv("DISPLAY", display.c_str(), 1);
    // A driver named in the environment, such as SDL's dummy one, would keep the window off the X
    // display.
    unsetenv("SDL_VIDEODRIVER");
    const std::string start = plat::toGamePath(root);
    plat::makeFolder(start + "\\alpha");
    plat::makeFolder(start + "\\beta");
    const std::string before = plat::currentFolder();

    setFolderChooserStep(clickBeta);
    const char* chosen = chooseFolder(0, 1, "Choose a folder", start.c_str(), "Dusk Vale");
    expect(chosen && std::string(chosen) == start + "\\beta\\Dusk Vale", "the clicked folder with the file name");
    expect(plat::folderExists(start + "\\beta\\Dusk Vale"), "the folder was made");
    expect(plat::currentFolder() == start + "\\beta\\Dusk Vale", "kept current");

    // The first run left its chosen folder current; without this reset the later runs would start
    // from that one and the checks against before would fail.
    plat::setCurrentFolder(before);
    setFolderChooserStep(typeMissingPath);
    chosen = chooseFolder(0, 0, "Choose a folder", start.c_str(), nullptr);
    expect(chosen && std::string(chosen) == start + "\\made\\here", "the typed path");
    expect(plat::folderExists(start + "\\made\\here"), "typed path made");
    expect(plat::currentFolder() == before, "without the keep flag the folder is restored");

    setFolderChooserStep(escape);
    // The keep flag is 1 here, so the next check shows that a cancel restores the folder even
    // then.
    expect(chooseFolder(0, 1, "Choose a folder", start.c_str(), nullptr) == nullptr, "Escape cancels");
    expect(plat::currentFolder() == before, "cancel restores the folder");
    std::fprintf(stderr, "%d checks failed\n", g_wrong);
    _exit(g_wrong == 0 ? 0 : 1);
}

TEST(X11FolderChooser, ClickedTypedAndCancelled) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    g_display = server.display();
    g_folder = dir.path();
    g_png = testkit::failurePngPath("chooser");
    EXPECT_EXIT(runChooser(server.display(), dir.path()), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the folder chooser: %s\n", g_png.c_str());
}

}  // namespace
