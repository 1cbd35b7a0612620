#pragma once
// A message box over a window, as the client runs them: each frame the client's own frame
// updates the box first (`updateFrame`, with the device already read by the hand and no mode
// of its own to run or draw), then the play frame's answer step lets the box hold the mouse
// and carries out the answer, and then the window under it takes its turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/play_frame.h"
#include "client/hud/message_box_style.h"
#include "client/panels/panel_manager.h"
#include "client/state/game_mode_state.h"
#include "client/state/message_box.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace hudtest {

class BoxOverWindow {
public:
    // The box set up on the client's style with buttons of 100 x 20 pixels on an 800 x 600 screen.
    explicit BoxOverWindow(const testkit::TempDir& dir) : saved_(s_frameSteps), savedMode_(s_gameModeState) {
        const MessageBoxStyle& s = kClientMessageBoxStyle;
        std::vector<testkit::SolidFrame> frames(s.iconFrames[1] + 1, testkit::SolidFrame{1, 1, 0x4210});
        for (uint16_t f : s.buttonFrames) frames[f] = {100, 20, 0x03E0};
        ok_ = testkit::loadSolidSprite(sprite_, dir.file("box_over_window.sd"), frames);
        if (ok_) {
            text_.SetFont(0, 1);
            ok_ = s_messageBox.setUp(&text_, &sprite_, s, messageBoxRect(800, 600)) == 1;
        }
        s_frameSteps.pollInput = [] {};
        s_frameSteps.tickKeepAlive = [] {};
        s_frameSteps.checkTooltip = [](int, int) {};
        s_frameSteps.pace = [] { return 1; };
        s_gameModeState.currentMode = s_gameModeState.nextMode = -1;
    }
    ~BoxOverWindow() {
        resetMessageBox();
        s_frameSteps = saved_;
        s_gameModeState = savedMode_;
        sprite_.Release();
    }
    bool ok() const { return ok_; }

    // The frame's steps before a window's own update.
    static void steps() {
        updateFrame();
        handleMessageBoxAnswer();
    }
    // The frame's steps, then the panels' turn.
    static void stepsThenPanels() {
        steps();
        updatePanels();
    }
    // The middle of the open box's button `i` (0 the first).
    static std::pair<int, int> button(int i) {
        ButtonRect r{};
        EXPECT_EQ(s_messageBox.buttons.GetButtonRect(s_messageBox.buttons.m_pEntries[i].m_iId, &r), 1) << i;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

private:
    FrameSteps saved_;
    GameModeState savedMode_;
    cSPRITE sprite_;
    cTEXT text_;
    bool ok_ = false;
};

}  // namespace hudtest
