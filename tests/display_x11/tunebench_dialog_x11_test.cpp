// Tunebench's dialog on a real X display: the mouse clicks through its radio buttons, check
// boxes and OK, and "config.cfg" holds exactly the chosen fields, a short file completed
// with the start values; Cancel leaves the file byte for byte. The dialog's part of a
// screenshot is written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/engine_flavour.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "tools/settings/config_window.h"
#include "xvfb_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Five steps with a 20 ms pause after each, about 100 ms in all, so that injected input is taken
// in before the next action.
void settle(ConfigDialogWindow& dialog) {
    for (int i = 0; i < 5; ++i) {
        dialog.step();
        plat::sleepMs(20);
    }
}

// Aims 4 pixels inside the control's left edge at half its height. Move, press and release are
// each settled on their own, so a click takes about 300 ms.
void clickControl(ConfigDialogWindow& dialog, int id) {
    int x, y, w, h;
    ConfigDialogWindow::controlRect(id, x, y, w, h);
    plat::injectMouseMove(dialog.window(), x + 4, y + h / 2);
    settle(dialog);
    plat::injectMouseButton(dialog.window(), 0, true);
    settle(dialog);
    plat::injectMouseButton(dialog.window(), 0, false);
    settle(dialog);
}


// Body of the child process. DISPLAY has to be set before the first window opens. It leaves
// through _exit, which runs no destructors, with 0 when each check held, 1 when one failed and 2
// when a dialog did not open; the count printed last is what the parent matches.
[[noreturn]] void runDialog(const std::string& display, const std::string& folder, const std::string& png) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setEngineFlavour(EngineFlavour::Settings);
    int wrong = 0;
    // Counts a failure and goes on, so one run names each wrong field.
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++wrong;
        }
    };

    // A short file: an old client's first 100 bytes with a window-mode choice and a server.
    ClientConfig old;
    old.version = 4;
    old.flags = kConfigWindowed;
    std::snprintf(old.lastServerName, sizeof old.lastServerName, "Amber");
    Bytes shortFile = testkit::writeConfigFile(old);
    // The cut at 100 keeps the flags at byte 62 but drops the fields from 102 on, so those can
    // only come from the start values or from a click.
    shortFile.resize(100);
    const std::string path = folder + "/config.cfg";
    plat::writeFileAtomically(path, shortFile.data(), shortFile.size());

    ConfigDialogWindow dialog;
    if (!dialog.open(folder)) {
        std::fprintf(stderr, "no dialog window\n");
        _exit(2);
    }
    settle(dialog);
    clickControl(dialog, kIdGraphicsMode2);
    clickControl(dialog, kIdLargeLayout);
    clickControl(dialog, kIdSoundEffects);
    clickControl(dialog, kIdExclusive);
    // Taken before OK, while the window still shows the choices; a missing picture is not counted
    // as a failed check.
    if (x11test::saveWindowShot(display, dialog.window(), folder, png)) std::fprintf(stderr, "screenshot: %s\n", png.c_str());
    clickControl(dialog, kIdOk);
    check(dialog.result() == kConfigSaved, "OK ends the dialog");
    dialog.close();

    Bytes b;
    plat::readWholeFile(path, b);
    check(b.size() == 134, "the short file is completed to the record's size");
    // The reads below reach byte 125, so a file of another size, already counted as wrong, is not
    // indexed.
    if (b.size() == 134) {
        check(std::equal(b.begin() + 8, b.begin() + 62, shortFile.begin() + 8), "the bytes before the flags kept");
        check(readU32LE(&b[4]) == 4, "version 4");
        // One bit comes from the old file and the other from the click; comparing the whole word
        // also catches a stray flag.
        check(readU32LE(&b[62]) == (kConfigWindowed | kConfigLargeLayout), "window mode kept, large layout set");
        check(readU32LE(&b[102]) == 1, "sound on from the start values");
        check(readU32LE(&b[106]) == 0, "effects off");
        check(readU16LE(&b[118]) == 1, "exclusive mode");
        check(readU32LE(&b[122]) == 2, "graphics mode 2");
        // No click touched these four fields.
        check(readU32LE(&b[110]) == 1 && readU16LE(&b[114]) == 1 && readU16LE(&b[116]) == 1 && readU16LE(&b[120]) == 1,
              "the start values past the old file's end");
    }

    // Cancel after changes leaves the file as it is.
    Bytes saved = b;
    ConfigDialogWindow again;
    if (!again.open(folder)) _exit(2);
    settle(again);
    // Graphics mode was saved as 2 and sound as 1, so these clicks would show in the file if
    // Cancel wrote it.
    clickControl(again, kIdGraphicsMode0);
    clickControl(again, kIdSound);
    clickControl(again, kIdCancel);
    check(again.result() == kConfigCancelled, "Cancel ends the dialog");
    again.close();
    Bytes after;
    plat::readWholeFile(path, after);
    check(after == saved, "Cancel writes nothing");

    std::fprintf(stderr, "%d checks failed\n", wrong);
    _exit(wrong == 0 ? 0 : 1);
}

// The environment and engine flavour change only in the child that EXPECT_EXIT starts, while the
// display server and the folder belong to the parent and outlast it.
TEST(X11TunebenchDialog, ClicksThroughTheDialogAndWritesConfig) {
    if (!x11test::onPath("Xvfb") || !x11test::onPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
    x11test::XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    testkit::TempDir dir;
    const std::string png = testkit::failurePngPath("tunebench");
    EXPECT_EXIT(runDialog(server.display(), dir.path(), png), ::testing::ExitedWithCode(0), "0 checks failed");
    std::printf("screenshot of the Tunebench dialog: %s\n", png.c_str());
}

}  // namespace
