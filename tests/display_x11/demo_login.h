#pragma once
// The client side of the display tests that play the demo world: the frame loop that logs in
// through the title (a portal start names the account and its secret, so nothing is typed),
// the player's Enter on the character list, and the fixture that gives a test a display, the
// demo folder and a listening test server (skipping when Xvfb or the builder is missing).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "client/app/character_select.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/net/messages/login_messages.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/xvfb_server.h"

namespace x11test {

// Plays the client's frames while going() holds and the client runs: window messages, one
// idle frame, and what the login button sends once the remembered server is in the list.
template <typename Going>
void playWithDemoLogin(Going going) {
    bool loginSent = false;
    while (going()) {
        plat::Message msg;
        while (plat::peekMessage(msg)) plat::dispatchMessage(msg);
        if (!idleFrame()) break;
        if (!loginSent && s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun &&
            s_chosenServerId >= 0) {
            std::snprintf(s_loginAccount, sizeof s_loginAccount, "%s", s_accountName);
            sendTitleLogin(0);
            loginSent = true;
        }
    }
}

// The player presses Enter on the character list once it has been shown for `after`
// frames: the first character joins. Call after the real input poll of each frame.
struct EnterOnCharacterList {
    int after;
    int shown = 0;
    bool pressed = false;

    void poll() {
        const GameModeState& s = s_gameModeState;
        if (!pressed && s.currentMode == kModeCharacterSelect && s.phase == kPhaseRun && s_lastCharacterSlot >= 0 &&
            ++shown == after) {
            s_keyReleased[plat::kKeyReturn] = 1;
            pressed = true;
        }
    }
};

// A 1024 x 768 display, the demo data set in a folder of its own and a listening test
// server; the test serves the world it wants and forks the client.
class DemoWorldOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        xvfb = std::make_unique<XvfbServer>(1024, 768);
        if (xvfb->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        if (!buildDemoFolder(dir.path())) GTEST_SKIP() << "dv_build_data is not built";
        ASSERT_TRUE(server.listening());
    }

    std::unique_ptr<XvfbServer> xvfb;
    testkit::TempDir dir;
    testkit::TestServer server;
};

}  // namespace x11test
