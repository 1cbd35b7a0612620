/*
 * Drives the frame loop through updateFrame with its outside steps swapped for recorders, and
 * checks the mode machine, the message box and the timers by what each frame leaves behind. The
 * fixture fills the mode table with one recording update and draw, so a test sets a mode and
 * phase, asks for a change, runs frames and compares the recorded pairs or step names. Game state
 * lives in globals shared by all tests, so the fixture resets it first and tests that touch more
 * put that back themselves. The last tests use the real mode table and write real screenshot files
 * to a temporary folder.
 */
#include "client/app/game_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/hud/system_log.h"
#include "client/state/ime_state.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"

namespace {

std::vector<std::string> g_calls;
// The opcode the fake message queue reports as waiting; -1 stands for an empty queue, since the
// tests await only positive opcodes.
int g_queuedOpcode = -1;

void rec(const char* name) { g_calls.push_back(name); }

// The entries are positional, so their order must match the members of FrameSteps. Lock answers 1
// so that the drawing steps run, and the queue step answers 1 only for g_queuedOpcode without
// recording a call.
const FrameSteps kRecorders = {
    [] { rec("resetInstantLog"); },
    [] { rec("pollInput"); },
    [] { rec("tickKeepAlive"); },
    [] { rec("countFrameRate"); },
    [] { rec("stepFade"); },
    [](int opcode) { return opcode == g_queuedOpcode ? 1 : 0; },
    [](int, int) { rec("checkTooltip"); },
    [] { rec("pace"); return 0; },
    [] { rec("lock"); return 1; },
    [] { rec("drawOverlays"); },
    [] { rec("present"); },
};

// A mode that runs the usual handlers of a front-end mode and records what it sees.
std::vector<std::pair<int, int>> g_seen;
// Notes the mode and phase before asking for a change, so a fade-out frame is recorded as phase 3
// and the leave phase 4 shows up in the next frame. The answer 1 keeps the loop running.
int recordingUpdate() {
    rec("update");
    g_seen.emplace_back(s_gameModeState.currentMode, s_gameModeState.phase);
    if (s_gameModeState.phase == kPhaseFadeOut) setSubState(kPhaseLeave, kFadeNone);
    return 1;
}
void recordingDraw() { rec("draw"); }

// Each test starts on a manual clock with empty records, so time moves only when a test advances
// it.
class GameModes : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock();
        resetGameModes();
        resetMessageBox();
        resetInputDevice();
        resetCanvas();
        // The recorders go in after the resets, so no reset can replace them.
        s_frameSteps = kRecorders;
        for (auto& e : s_gameModes) e = {recordingUpdate, recordingDraw};
        g_calls.clear();
        g_seen.clear();
        g_queuedOpcode = -1;
    }
    void TearDown() override { resetGameModes(); }
    // A failed ASSERT here leaves only this helper; the test that called it goes on.
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(updateFrame(), 1);
    }
    // Sets the current and the next phase alike, so no phase change is pending when the test
    // begins.
    void at(int mode, int phase) {
        s_gameModeState.currentMode = mode;
        s_gameModeState.phase = s_gameModeState.nextPhase = phase;
    }
};

TEST_F(GameModes, AModeChangeFadesOutLeavesAndStartsTheNextModeInPhaseZero) {
    at(3, kPhaseRun);
    requestGameMode(6, 3, kFadeOut);
    EXPECT_EQ(s_gameModeState.previousMode, 3);
    EXPECT_EQ(s_canvas.m_layer.m_fade.mode, kFadeOut);
    // Frame one runs mode 3 in phase 3, where the handler asks to leave; frame two runs phase 4;
    // frame three already runs mode 6 in phase 0.
    frames(3);
    const std::vector<std::pair<int, int>> expected = {{3, 3}, {3, 4}, {6, 0}};
    EXPECT_EQ(g_seen, expected);
}

TEST_F(GameModes, AKeptPhaseDuringLeaveChangesOnlyTheMode) {
    at(0, kPhaseLeave);
    // The kept phase is the pending 4 of the old mode, yet the new mode must still start in phase
    // 0.
    s_gameModeState.nextPhase = 4;
    requestGameMode(2, kKeepPhase, kFadeNone);
    EXPECT_EQ(s_gameModeState.nextPhase, 4);
    frames(1);
    EXPECT_EQ(g_seen.back(), std::make_pair(2, 0));
}

TEST_F(GameModes, AHeldMessageBoxFreezesCommitsUntilItCloses) {
    at(3, kPhaseRun);
    s_messageBox.open("title", "text");
    setSubState(kPhaseLeave, kFadeNone);
    requestGameMode(6, kKeepPhase, kFadeNone);
    // Both the phase and the mode change are pending, but all three frames still run mode 3 in
    // phase 2. Once the box closes they take effect one per frame: phase 4 first, then mode 6.
    frames(3);
    EXPECT_EQ(g_seen.back(), std::make_pair(3, 2));
    EXPECT_EQ(s_boxWasActive, 1);
    s_messageBox.close();
    frames(2);
    const std::vector<std::pair<int, int>> tail = {{3, 4}, {6, 0}};
    EXPECT_EQ(std::vector(g_seen.end() - 2, g_seen.end()), tail);
    EXPECT_EQ(s_boxWasActive, 0);
}

TEST_F(GameModes, ABoxWaitingForAMessageClosesWithResultFourWhenItIsQueued) {
    at(4, kPhaseRun);
    s_messageBox.open("wait", "connecting");
    s_messageBox.awaitedMessage = 0x1120;
    frames(1);
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    g_queuedOpcode = 0x1120;
    frames(1);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_iResult, 4);
}

TEST_F(GameModes, AnAwaitedMessageInTheFrameOfAClickTurnsTheAnswerIntoFour) {
    at(4, kPhaseRun);
    s_messageBox.open("wait", "connecting", "cancel");
    s_messageBox.setButtonIds(1093, -1, -1);
    s_messageBox.awaitedMessage = 0x1120;
    const ButtonEntry& b = s_messageBox.buttons.m_pEntries[0];
    s_mousePos = {b.m_iLeft, b.m_iTop};
    // Three frames make the click: the mouse rests on the button's top left corner, then the
    // button goes down, then it is released. The message arrives in the release frame, so the
    // answers 1093 and 4 compete and 4 must win.
    frames(1);
    s_leftPressed = s_leftDown = 1;
    frames(1);
    ASSERT_EQ(b.m_bPressed, 1) << "the release below chooses the button";
    s_leftPressed = s_leftDown = 0;
    g_queuedOpcode = 0x1120;
    frames(1);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    EXPECT_EQ(s_messageBox.m_iResult, 4);
    EXPECT_EQ(s_boxWasActive, 1);
}

TEST_F(GameModes, OnlyAnOpenBoxWaitsForItsMessage) {
    at(4, kPhaseRun);
    s_messageBox.open("wait", "connecting", "cancel");
    s_messageBox.awaitedMessage = 0x1120;
    s_messageBox.close();
    // Set after close, so the value checked below cannot have been written by close itself.
    s_messageBox.m_iResult = 1093;
    g_queuedOpcode = 0x1120;
    frames(1);
    EXPECT_EQ(s_messageBox.m_iResult, 1093) << "a closed box's answer is not turned into 4";
    EXPECT_EQ(s_boxWasActive, 0);
}

TEST_F(GameModes, AFadeOutUnderAnActiveBoxTurnsIntoAFadeIn) {
    at(3, kPhaseRun);
    s_canvas.fadeOut(0, 2);
    s_messageBox.open("t", "x");
    // The stepFade recorder moves no fade, so the mode and step read below come from the frame's
    // own handling of the box.
    frames(1);
    EXPECT_EQ(s_canvas.m_layer.m_fade.mode, kFadeIn);
    EXPECT_EQ(s_canvas.m_layer.m_fade.step, 4);
}

TEST_F(GameModes, TheFrameRunsItsStepsInOrder) {
    at(3, kPhaseRun);
    frames(1);
    const std::vector<std::string> expected = {"resetInstantLog", "pollInput", "tickKeepAlive", "countFrameRate",
                                               "stepFade",        "checkTooltip", "update",     "pace",
                                               "lock",            "draw",         "drawOverlays", "present"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(s_frameCounter, 1);
}

TEST_F(GameModes, AltTabSkipsTheWholeFrameAndBringsTheDesktopForward) {
    at(3, kPhaseRun);
    plat::WindowDesc desc;
    desc.title = "alt tab";
    desc.clientWidth = 64;
    desc.clientHeight = 48;
    desc.proc = plat::defaultWindowProc;
    const plat::WindowId window = plat::createWindow(desc);
    ASSERT_NE(window, 0u);
    s_frameWindow = window;
    // Alt is held while Tab is newly pressed. This replacement records nothing, so resetInstantLog
    // is the last name that may appear if the frame stops here.
    s_frameSteps.pollInput = [] {
        s_keyDown[0x38] = 1;
        s_keyPressed[0x0F] = 1;
    };
    frames(1);
    EXPECT_TRUE(g_calls.empty() || g_calls.back() == "resetInstantLog");
    EXPECT_EQ(s_frameCounter, 0);
    EXPECT_TRUE(plat::isMinimised(window));
    s_frameWindow = 0;
    plat::destroyWindow(window);

    s_frameSteps = kRecorders;
    // Clears the two keys set above, which would otherwise still count as Alt+Tab in the next
    // frame. With the window inactive the frame then runs up to pace and neither locks nor draws.
    resetInputDevice();
    g_calls.clear();
    s_windowActive = 0;
    frames(1);
    EXPECT_EQ(g_calls.back(), "pace");
}

TEST_F(GameModes, AnUpdateThatAnswersZeroEndsTheLoopWithoutDrawing) {
    at(3, kPhaseRun);
    // This update records nothing, so the last name is the step before it, and pace is not reached
    // either.
    s_gameModes[3].update = [] { return 0; };
    EXPECT_EQ(updateFrame(), 0);
    EXPECT_EQ(g_calls.back(), "checkTooltip");
}

TEST_F(GameModes, SecondsCountDownTheServerCountersAndMarkTheFirstFrame) {
    at(3, kPhaseRun);
    s_serverCountdowns[0] = 2;
    frames(1);
    EXPECT_EQ(s_secondTick, 1);
    frames(1);
    EXPECT_EQ(s_secondTick, 0);
    EXPECT_EQ(s_framesInSecond, 1);
    // One second in microseconds. The first frame already counts as a tick, so with this one the
    // countdown gets two and goes from 2 to 0; the frame between them leaves s_secondTick at 0.
    plat::advanceManualClock(1000000);
    frames(1);
    EXPECT_EQ(s_secondTick, 1);
    EXPECT_EQ(s_serverCountdowns[0], 0);
    EXPECT_EQ(s_fourthFrame, 0);
    frames(1);
    EXPECT_EQ(s_fourthFrame, 1);
}

TEST_F(GameModes, TheFrameGivesTheInputMethodsClickBackOnceTheButtonIsUp) {
    at(3, kPhaseRun);
    const struct {
        int leftDown, noComposition, released;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        static int held;
        // A static can be read by a lambda without a capture, and only a lambda without captures
        // converts to a plain function pointer.
        held = c.leftDown;
        s_frameSteps.pollInput = [] { s_leftDown = held; };
        s_imeState.clickReleased = 0;
        s_imeState.noComposition = static_cast<uint8_t>(c.noComposition);
        frames(1);
        EXPECT_EQ(s_imeState.clickReleased, c.released) << c.leftDown << " " << c.noComposition;
    }
    // SetUp makes no such call, so the last case's composition flag would otherwise reach later
    // tests.
    resetImeState();
}

TEST_F(GameModes, F12AsksForAScreenshotOnlyInPlay) {
    for (auto [mode, phase, expected] : {std::tuple{3, 2, 0}, {8, 2, 1}, {8, 1, 0}}) {
        at(mode, phase);
        // Starts from the opposite of the expected value, so the frame must write it in each case:
        // mode 8 in phase 2 has to turn 0 into 1, the others 1 into 0.
        s_screenshotRequested = 1 - expected;
        s_frameSteps.pollInput = [] { s_keyPressed[0x58] = 1; };
        s_frameSteps.lock = [] { return 0; };  // keeps the request for the check
        frames(1);
        EXPECT_EQ(s_screenshotRequested, expected) << mode << " " << phase;
    }
}

TEST_F(GameModes, PassThroughModesLeadOnAndTheExitModeEndsTheClient) {
    resetModeTable();
    // The title screen has tests of its own; here it only has to be reached.
    s_gameModes[kModeTitle] = {recordingUpdate, recordingDraw};
    at(1, kPhaseEnter);
    int frameCount = 0;
    // The limit of 20 ends the loop if mode 3 is never reached, so the test fails instead of
    // hanging.
    while (s_gameModeState.currentMode != 3 && frameCount < 20) {
        frames(1);
        ++frameCount;
    }
    EXPECT_EQ(s_gameModeState.currentMode, 3);
    EXPECT_EQ(frameCount, 9);  // two modes of phases 0, 1, 2, 4, then the commit

    at(kModeExit, kPhaseEnter);
    frames(4);
    EXPECT_EQ(s_running, 0);
    EXPECT_EQ(idleFrame(), 0);
}

TEST_F(GameModes, ScreenshotsTakeTheNextFreeIndexOfTheDayInsideTheInstallFolder) {
    testkit::TempDir dir;
    const std::string previous = plat::currentFolder();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    std::vector<uint16_t> pixels(8 * 4, 0x1234);
    setRenderTarget(pixels.data(), 8, 4);
    plat::setManualCalendar({2026, 3, 9, 10, 0, 0, 1, 0});
    char name[64];
    ASSERT_EQ(writeScreenshot("Shots", name, sizeof name), 1);
    EXPECT_STREQ(name, "DuskVale 26.03.09[00].bmp");
    // The same day again: [00] now exists on disk, so the search moves on to [01].
    ASSERT_EQ(writeScreenshot("Shots", name, sizeof name), 1);
    EXPECT_STREQ(name, "DuskVale 26.03.09[01].bmp");
    EXPECT_TRUE(plat::fileExists(dir.file("Shots/DuskVale 26.03.09[01].bmp")));
    // A folder that leads out of the start folder is refused with 0, and the current folder must
    // still be the start folder afterwards.
    EXPECT_EQ(writeScreenshot("../outside", name, sizeof name), 0);
    EXPECT_EQ(plat::nativePath(plat::currentFolder()), dir.path());
    // The target points into the local pixels, so it is dropped before they go out of scope.
    setRenderTarget(nullptr, 0, 0);
    plat::setCurrentFolder(previous);
}

// F12 in play announces the picture in the chat's system lines; a picture that could not be
// written (every name of the day taken) is never named as if it were there.
TEST_F(GameModes, TheScreenshotLineNamesOnlyAPictureThatWasWritten) {
    testkit::TempDir dir;
    const std::string previous = plat::currentFolder();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetTextTables();
    testkit::TextDataContent content;
    content.tables[0] = testkit::messageTable(600, {{575, "Shots"}});
    testkit::writeTextDataFolder(dir.path(), content);
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(s_loadTextData.load(), 1);
    cTEXT text;
    setUpSystemLog(0, &text);
    std::vector<uint16_t> pixels(8 * 4, 0x1234);
    setRenderTarget(pixels.data(), 8, 4);
    plat::setManualCalendar({2026, 3, 9, 10, 0, 0, 1, 0});
    // Takes one screenshot through a whole frame and returns the newest system line, or an empty
    // string if there is none.
    const auto shoot = [&] {
        at(kModeInGame, kPhaseRun);
        s_frameSteps.pollInput = [] { s_keyPressed[0x58] = 1; };
        frames(1);
        return std::string(s_systemLog.m_iCount ? s_systemLog.GetColumn(s_systemLog.m_iCount - 1, 0) : "");
    };
    EXPECT_EQ(shoot(), "<c:WHITE>Shots/<n>DuskVale 26.03.09[00].bmp");
    // Takes every index from 0 to 999. The format pads to at least two digits, so 7 gives [07] and
    // 250 gives [250]. With no name left, the line below ends after the folder.
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Shots/DuskVale 26.03.09[%02d].bmp", i);
        dir.write(name, "");
    }
    EXPECT_EQ(shoot(), "<c:WHITE>Shots/<n>");
    setRenderTarget(nullptr, 0, 0);
    // The log was set up with the address of the local text object, so it is reset while that
    // object still exists.
    resetSystemLog();
    resetTextTables();
    plat::setCurrentFolder(previous);
}

}  // namespace
