#pragma once
// The client side of the display tests that play the demo world: the frame loop that logs in
// through the title (a portal start names the account and its secret, so nothing is typed),
// the player's Enter on the character list, and the fixture that gives a test a display, the
// demo folder and a listening test server (skipping when Xvfb or the builder is missing).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/net/messages/login_messages.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_folder.h"
#include "tests/display_x11/xvfb_server.h"

namespace x11test {

// In the client's child process: starts the client on the display as the portal start of
// the demo account against the test server (login and game on one port), and puts the
// test's present and input steps in front of the real ones, which it hands back.
inline void startDemoClient(const std::string& display, const std::string& folder, uint16_t port, void (*present)(),
                            void (**realPresent)(), void (*poll)(), void (**realPoll)()) {
    startClientOn(display, folder, "portal_duskvaleID004demo004demo");
    s_loginServerPort = port;
    s_gameServerPort = port;
    std::snprintf(s_lastServerName, sizeof s_lastServerName, "Dusk Vale");
    *realPresent = s_frameSteps.present;
    s_frameSteps.present = present;
    *realPoll = s_frameSteps.pollInput;
    s_frameSteps.pollInput = poll;
}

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
// The large layout chosen in the folder's "config.cfg" as the settings program stores it
// (the bytes after the record kept).
inline void chooseLargeLayout(const std::string& folder) {
    const std::string path = folder + "/config.cfg";
    std::vector<uint8_t> file;
    ASSERT_TRUE(plat::readWholeFile(path, file));
    ASSERT_GE(file.size(), static_cast<size_t>(kConfigRecordSize));
    ClientConfig c;
    decodeClientConfig(file.data(), c);
    c.flags |= kConfigLargeLayout;
    const testkit::Bytes bytes = testkit::writeConfigFile(c, {file.begin() + kConfigRecordSize, file.end()});
    ASSERT_TRUE(plat::writeFileAtomically(path, bytes.data(), bytes.size()));
}

class DemoWorldOnDisplay : public ::testing::Test {
protected:
    DemoWorldOnDisplay(int width = 1024, int height = 768) : displayWidth(width), displayHeight(height) {}
    void SetUp() override {
        if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        xvfb = std::make_unique<XvfbServer>(displayWidth, displayHeight);
        if (xvfb->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        if (!buildDemoFolder(dir.path())) GTEST_SKIP() << "dv_build_data is not built";
        ASSERT_TRUE(server.listening());
    }

    int displayWidth, displayHeight;
    std::unique_ptr<XvfbServer> xvfb;
    testkit::TempDir dir;
    testkit::TestServer server;
};

}  // namespace x11test
