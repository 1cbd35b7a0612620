#include <gtest/gtest.h>

#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/state/message_box.h"
#include "engine/ui/edit_box.h"
#include "platform/text_input.h"
#include "platform/window.h"

namespace {

TEST(MainWindowProc, AnswersTheEditBoxColours) {
    setEditColors(0x00FF00, 0x102030);
    plat::EditColours colours{};
    EXPECT_EQ(mainWindowProc(0, plat::kMsgCtlColorEdit, reinterpret_cast<uintptr_t>(&colours), 0), 1);
    EXPECT_EQ(colours.text, 0x00FF00u);
    EXPECT_EQ(colours.background, 0x102030u);
    resetEditBoxes();
}

TEST(MainWindowProc, ACompositionInTheMainWindowIsCancelled) {
    for (uint32_t message : {plat::kMsgImeStartComposition, plat::kMsgImeComposition}) {
        plat::startTextInput({0, 0, 10, 10});
        ASSERT_TRUE(plat::textInputActive());
        EXPECT_EQ(mainWindowProc(0, message, 0, 0), 0);
        EXPECT_FALSE(plat::textInputActive()) << message;
    }
    plat::resetTextInput();
}

TEST(MainWindowProc, ClosingDuringPlayAsksAndClosingElsewhereEndsTheClient) {
    resetGameModes();
    resetMessageBox();
    s_gameModeState.currentMode = kModeInGame;
    EXPECT_EQ(mainWindowProc(0, plat::kMsgClose, 0, 0), 0);
    EXPECT_EQ(s_running, 1);
    EXPECT_EQ(s_messageBox.m_bActive, 1);

    // A deferred quit is only noted; the next idle frame completes it without a question.
    resetMessageBox();
    shutdownClient(1);
    EXPECT_EQ(s_quitPending, 1);
    EXPECT_EQ(s_running, 1);
    EXPECT_EQ(idleFrame(), 0);
    EXPECT_EQ(s_running, 0);
    EXPECT_EQ(s_messageBox.m_bActive, 0);

    resetGameModes();
    s_gameModeState.currentMode = kModeTitle;
    EXPECT_EQ(mainWindowProc(0, plat::kMsgClose, 0, 0), 0);
    EXPECT_EQ(s_running, 0);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    resetGameModes();
    resetMessageBox();
}

}  // namespace
