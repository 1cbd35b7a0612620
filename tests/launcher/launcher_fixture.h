/*
 * Gives each launcher test a known starting state and the means to drive the launcher by hand.
 * SetUp resets the process-wide state and builds two folders under a temporary one; TearDown
 * undoes it, the launcher's own objects before the sockets, windows and fonts beneath them. A
 * derived SetUp has to call this one first, because the folder paths are empty until it has run.
 * In a test, pumpUntil polls the server and dispatches messages, and the window from makeWindow
 * passes socket messages on to the global page.
 */
#pragma once
// A launcher test's start: the older engine flavour, headless boxes, the manual clock, a
// key store and folders of its own, and every launcher global back to its start after.
#include <gtest/gtest.h>

#include <string>

#include "client/net/socket.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/input_snapshot.h"
#include "engine/ui/button_group.h"
#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "launcher/framework/wnd.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_globals.h"
#include "launcher/page.h"
#include "launcher/patch_link.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/keystore.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/opener.h"
#include "platform/window.h"
#include "testkit/launcher_app_fixture.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "testkit/wait.h"

inline constexpr const char* kTestProductKey = "software\\Fenwick Softworks\\Dusk Vale for Umber";

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        setEngineFlavour(EngineFlavour::Legacy);
        plat::setHeadless(true);
        plat::useManualClock(1'000'000);
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        plat::setKeyStorePath(dir.file("registry.txt"));
        resetLauncherGlobals();
        resetLauncherPage();
        resetPatchLink();
        install = dir.path() + "/game";
        program = dir.path() + "/bin";
        // The tests' patch replies name the same 100 when there is nothing to patch; a higher
        // number, such as 103, begins a patch run.
        testkit::writeInstallFolder(install, 100);
        testkit::writeInstallFolder(program, 0);
        // Has to come after resetLauncherGlobals, which would undo it.
        s_productKey = kTestProductKey;
    }
    void TearDown() override {
        resetLauncherPage();
        resetLauncherApp();
        resetPatchLink();
        resetLauncherGlobals();
        cSOCKET::cleanup();
        plat::resetSocketWatches();
        plat::resetWindows();
        fw::resetPageHost();
        fw::resetWindowClasses();
        fw::resetTextOutput();
        plat::resetFonts();
        fw::resetDraw();
        resetInputSnapshot();
        resetButtonCapture();
        // These settings belong to the process, not the fixture, so they would carry over into the
        // next test.
        plat::useSystemClock();
        plat::presetMessageBoxAnswer(0);
        plat::useDesktopOpener("");
        resetEngineFlavour();
    }

    plat::WindowId makeWindow() {
        plat::WindowDesc desc;
        desc.clientWidth = 64;
        desc.clientHeight = 32;
        desc.proc = [](plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
            // Socket events reach the page only through this branch; without it a reply from the
            // server would go unnoticed.
            if (m == plat::kMsgSocket) {
                s_launcherPage.SocketEvent(wp, lp);
                return 0;
            }
            return plat::defaultWindowProc(w, m, wp, lp);
        };
        return plat::createWindow(desc);
    }

    // Pumps the window's messages and serves until done(), a millisecond of the manual
    // clock each turn; false when it never held.
    template <class Done>
    bool pumpUntil(testkit::TestServer* server, Done done) {
        return testkit::waitUntil(
            [&] {
                if (done()) return true;
                // The sleep moves the manual clock, so waits that the page measures by it can run
                // out.
                plat::sleepMs(1);
                return false;
            },
            [&] {
                // A test without a server passes null and only has its messages pumped.
                if (server) server->poll(1);
                plat::Message m;
                while (plat::peekMessage(m)) plat::dispatchMessage(m);
            });
    }

    // The boxes with this text shown so far.
    int boxesWith(const char* text) const {
        int n = 0;
        // The whole text must match; the caption is not looked at.
        for (const plat::RecordedBox& b : plat::recordedMessageBoxes()) n += b.text == text;
        return n;
    }

    testkit::TempDir dir;
    std::string install, program;
};
