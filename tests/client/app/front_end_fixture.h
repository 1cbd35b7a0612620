#pragma once
// The front-end modes run through the real frame against the test server on loopback: a
// game folder with the message texts, the manual clock, the agent on a headless window.
// The frame's input poll leaves the input state to the test and no frame is drawn.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/scene_utils.h"
#include "client/app/title_mode.h"
#include "client/app/world_entry.h"
#include "client/data/text_table.h"
#include "client/field/map_list.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace frontend {

inline FrameSteps testSteps() {
    FrameSteps steps = s_frameSteps;
    steps.pollInput = [] {};
    steps.pace = [] { return 1; };
    // No frame is presented here, so a fade's end is marked as presenting it would mark it.
    steps.stepFade = [] {
        s_canvas.fadeStep();
        FadeControl& f = s_canvas.m_layer.m_fade;
        if (f.mode == kFadeOut && f.level == 0) f.fadeOutDone = 1;
        if (f.mode == kFadeIn && f.level >= 32) f.fadeInDone = 1;
    };
    return steps;
}

class FrontEndTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetErrorBox();
        resetGameModes();
        resetMessageBox();
        resetClientConfig();
        resetTextTables();
        resetTitleMode();
        resetWorldEntry();
        resetCharacterSelect();
        resetSceneUtils();
        resetMapList();
        resetCanvas();
        resetInputDevice();
        ASSERT_EQ(initClientArenas(1 << 20, 4 << 20), 1);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(2200, messages());
        content.tables[5] = {"Knight", "Warrior", "Wizard", "Werewolf", "Priest", "Fallen Angel", "Rogue"};
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
        s_frameSteps = testSteps();
        std::snprintf(s_accountName, sizeof s_accountName, "%s", world.account.c_str());
    }
    void TearDown() override {
        resetCharacterSelect();
        resetTitleMode();
        resetWorldEntry();
        resetGameModes();
        resetTextTables();
        resetErrorBox();
        releaseClientArenas();
        NetTest::TearDown();
    }
    virtual std::vector<std::pair<int, std::string>> messages() const {
        return {{19, "OK"},          {40, "cannot enter"},   {41, "connecting"},   {42, "cancel"},
                {45, "delete %s?"},  {52, "deleting"},       {53, "cannot delete"}, {63, "wrong password"},
                {64, "cannot start"}, {299, "refused"},     {304, "starting"},    {312, "code %d-%d-%d-%d %s"},
                {577, "in use"},     {996, "cannot connect"}, {1165, "somewhere"}, {1345, "no host"}};
    }

    void at(int mode, int phase) {
        s_gameModeState.currentMode = s_gameModeState.nextMode = mode;
        s_gameModeState.phase = s_gameModeState.nextPhase = phase;
    }
    // One frame of the client, then whatever the client's sockets have to say.
    void frame() {
        ASSERT_EQ(updateFrame(), 1);
        nettest::pumpClient();
    }
    // A fixed number of client frames and server rounds.
    void settle(testkit::TestServer& server, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            pumpRound(server, i);
            if (updateFrame() != 1) return;
        }
    }
    bool framesUntil(testkit::TestServer& server, const std::function<bool()>& done) {
        return pumpUntil(server, [&] {
            if (updateFrame() != 1) return true;
            return done();
        });
    }
    // The player presses a button of the box: the box closes with that answer during the
    // frame's box step, so the mode sees it in this frame.
    // Clicks the box's button that answers `id`, as a player would: pressed in one frame and
    // released in the next, again while the box still takes no clicks (its first frame, or
    // a button of the mode that still holds the mouse). The box is answered once it has
    // closed, or once the answer has opened a new one (whose first frame is still to come).
    void answerBox(int id) {
        const cBUTTONGROUP& b = s_messageBox.buttons;
        int index = -1;
        for (int i = 0; i < b.m_uCount; ++i)
            if (b.m_pEntries[i].m_iId == id) index = i;
        ASSERT_GE(index, 0) << "no button of the box answers " << id;
        s_mousePos = {b.m_pEntries[index].m_iLeft, b.m_pEntries[index].m_iTop};
        for (int tries = 0; tries < 8 && s_messageBox.m_bActive; ++tries) {
            s_leftPressed = s_leftDown = 1;
            frame();
            s_leftPressed = s_leftDown = 0;
            frame();
            if (s_messageBox.firstFrame) break;
        }
        s_mousePos = {0, 0};
    }
    std::string boxText() const { return s_messageBox.m_bActive ? s_messageBox.m_text : "<no box>"; }
    // A file of the game folder.
    void put(const std::string& relative, const testkit::Bytes& bytes) {
        dir.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // A press and a release of the left button at a point, a frame each.
    void click(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        frame();
        s_leftPressed = s_leftDown = 0;
        frame();
    }
    // Logged in from the title: the list is stale until the server's list arrives in
    // character select.
    void enterSelect(testkit::TestServer& server) {
        ASSERT_TRUE(connectTo(server));
        s_agent.requestServerList();
        ASSERT_EQ(s_agent.sendLogin("demo", "demo", "Dusk Vale", 540, 0), 1);
        s_awaitCharacterList = 1;
        s_gameModeState.previousMode = kModeTitle;
        at(kModeCharacterSelect, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [] { return s_gameModeState.phase == kPhaseRun && !s_awaitCharacterList; }));
        settle(server, 5);
    }

    testkit::TempDir dir;
    testkit::DemoWorld world;
};

}  // namespace frontend
