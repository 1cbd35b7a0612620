/*
 * Checks how the main window's procedure, the input method hook and the composition tracker answer
 * messages, mostly by calling them directly with window id 0. One test creates a headless window
 * instead, so injected input passes through the message queue to recordingProc, which forwards it
 * to mainWindowProc and keeps the answers. Much of the state is process-wide, so tests set what
 * they depend on first and reset shared state when they finish.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/hud/ime_window_hook.h"
#include "client/state/ime_state.h"
#include "client/state/message_box.h"
#include "engine/ui/edit_box.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text_input.h"
#include "platform/window.h"

namespace {

TEST(MainWindowProc, AnswersTheEditBoxColours) {
    setEditColors(0x00FF00, 0x102030);
    // Starts zeroed and travels as an address in wParam, so the nonzero colours found afterwards
    // were written by the procedure. The first argument of setEditColors comes back as the text
    // colour, the second as the background.
    plat::EditColours colours{};
    EXPECT_EQ(mainWindowProc(0, plat::kMsgCtlColorEdit, reinterpret_cast<uintptr_t>(&colours), 0), 1);
    EXPECT_EQ(colours.text, 0x00FF00u);
    EXPECT_EQ(colours.background, 0x102030u);
    resetEditBoxes();
}

TEST(MainWindowProc, TheInputMethodHookEndsCompositionsAndNoticesAndPassesEverythingElse) {
    struct Case {
        uint32_t message;
        int goesOn;
    };
    const Case cases[] = {
        {plat::kMsgImeComposition, 0}, {plat::kMsgImeNotify, 0},         {plat::kMsgImeStartComposition, 1},
        {plat::kMsgImeEndComposition, 1}, {plat::kMsgKeyDown, 1},      {plat::kMsgKeyUp, 1},
        {plat::kMsgChar, 1},             {plat::kMsgSocket, 1},
    };
    for (const Case& c : cases) {
        // Restarted for each row because a message the hook ends also switches text input off.
        // Without this, the kMsgImeStartComposition row would find it still inactive after the
        // kMsgImeNotify row.
        plat::startTextInput({0, 0, 10, 10});
        EXPECT_EQ(imeWindowHook(0, c.message, 'a', 0), c.goesOn) << std::hex << c.message;
        EXPECT_EQ(plat::textInputActive(), c.goesOn == 1) << std::hex << c.message;
        if (!c.goesOn) { EXPECT_EQ(mainWindowProc(0, c.message, 0, 0), 0) << std::hex << c.message; }
    }
    plat::resetTextInput();
}

TEST(ImeTracker, CompositionsAndCandidateListsHoldTheHeroUntilTheClickIsLetGo) {
    struct Step {
        uint32_t message;
        uintptr_t wParam;
        int idle;
    };
    // Each row runs after the ones before it.
    const Step steps[] = {
        {plat::kMsgKeyDown, 0, 1},
        {plat::kMsgImeStartComposition, 0, 0},
        {plat::kMsgImeEndComposition, 0, 0},  // composed, but the click that chose is still down
        {plat::kMsgImeNotify, plat::kImeOpenCandidate, 0},
        {plat::kMsgImeNotify, plat::kImeCloseCandidate, 0},
        {plat::kMsgImeNotify, 3, 0},  // other notices change nothing
    };
    // One state lives through all the rows, so their order matters: the start row ends the idle
    // state, and neither the end of the composition nor the closed candidate list brings it back.
    ImeState state;
    for (const Step& s : steps) {
        trackImeMessage(state, s.message, s.wParam);
        EXPECT_EQ(state.isIdle(), s.idle) << std::hex << s.message << " " << s.wParam;
    }
    // The second argument tells whether the button is down: 1 keeps the hold, 0 ends it, but only
    // when no composition is running, as the last step shows.
    releaseImeClick(state, 1);
    EXPECT_EQ(state.isIdle(), 0) << "the button is still down";
    releaseImeClick(state, 0);
    EXPECT_EQ(state.isIdle(), 1);
    trackImeMessage(state, plat::kMsgImeStartComposition, 0);
    releaseImeClick(state, 0);
    EXPECT_EQ(state.isIdle(), 0) << "a composition runs";
}

// What reached the main window's procedure, and what the procedure answered.
std::vector<std::pair<uint32_t, intptr_t>> s_seen;

intptr_t recordingProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const intptr_t result = mainWindowProc(window, message, wParam, lParam);
    s_seen.emplace_back(message, result);
    return result;
}

TEST(MainWindowProc, ACompositionTypedIntoTheMainWindowIsCancelledWhileKeysAndTextPass) {
    plat::setHeadless(true);
    plat::WindowDesc d;
    d.title = "Dusk Vale";
    d.style = plat::kWindowVisible | plat::kWindowBorderless;
    d.clientWidth = 64;
    d.clientHeight = 48;
    d.proc = recordingProc;
    const plat::WindowId window = plat::createWindow(d);
    ASSERT_NE(window, 0u);
    auto pump = [] {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    };
    pump();
    // Drops what creating the window sent, so the lookup below sees only messages that follow the
    // injected composition.
    s_seen.clear();
    plat::startTextInput({0, 0, 64, 48});
    plat::injectComposition("\xe3\x81\x8b" /* ka */, 1);
    pump();
    EXPECT_EQ(plat::compositionText(), "") << "the composition was dropped";
    EXPECT_FALSE(plat::textInputActive());
    auto answered = [](uint32_t message) {
        for (const auto& [m, result] : s_seen)
            if (m == message) return result;
        // Marks a message that never arrived, so expecting 0 below proves both that the
        // composition reached the procedure and that it was answered with 0.
        return intptr_t{-1};
    };
    EXPECT_EQ(answered(plat::kMsgImeComposition), 0);

    // Text input is inactive by now, yet the key and its character must still arrive.
    s_seen.clear();
    plat::injectKey(plat::kKeyA, true);
    plat::injectTextInput("a");
    pump();
    bool key = false, text = false;
    for (const auto& [m, result] : s_seen) {
        key = key || m == plat::kMsgKeyDown;
        text = text || m == plat::kMsgChar;
    }
    EXPECT_TRUE(key);
    EXPECT_TRUE(text);
    plat::injectKey(plat::kKeyA, false);
    pump();
    plat::destroyWindow(window);
    plat::resetWindows();
    plat::resetInput();
    plat::resetTextInput();
}

// A close during play asks the quit question and the client runs on; in any other mode it ends.
TEST(MainWindowProc, ClosingAsksDuringPlayAndEndsTheClientElsewhere) {
    // The in-game pass opens the message box, so the resets in each pass keep it from counting as
    // active in the title pass.
    for (int mode : {kModeInGame, kModeTitle, kModeExit}) {
        resetGameModes();
        resetMessageBox();
        s_running = 1;
        s_gameModeState.currentMode = mode;
        const bool asks = mode == kModeInGame;
        EXPECT_EQ(mainWindowProc(0, plat::kMsgClose, 0, 0), 0);
        EXPECT_EQ(s_running, asks ? 1 : 0) << "mode " << mode;
        EXPECT_EQ(s_messageBox.m_bActive, asks ? 1 : 0) << "mode " << mode;
        if (asks) { EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerQuitGame); }
    }
    s_running = 0;

    // A deferred quit is only noted; the next idle frame completes it.
    resetGameModes();
    resetMessageBox();
    s_running = 1;
    // Cleared first, so that the 1 seen below comes from shutdownClient.
    s_quitPending = 0;
    shutdownClient(1);
    EXPECT_EQ(s_quitPending, 1);
    EXPECT_EQ(s_running, 1);
    EXPECT_EQ(idleFrame(), 0);
    EXPECT_EQ(s_running, 0);
    resetGameModes();
    resetMessageBox();
}

}  // namespace
