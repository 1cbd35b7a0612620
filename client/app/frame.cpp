// The frame: one update of the current game mode and, unless pacing skips it, one draw.
#include <cstdio>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/scene_utils.h"
#include "client/app/startup.h"
#include "client/data/text_table.h"
#include "client/hud/chat_input.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/state/ime_state.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/frame_rate.h"
#include "engine/core/text_log.h"
#include "engine/core/timer.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/sprite/bmp.h"
#include "engine/sprite/object_image.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/window.h"

uint32_t s_frameWindow;

namespace {

// DirectInput key codes the frame reacts to.
constexpr int kKeyLeftAlt = 0x38, kKeyTab = 0x0F, kKeyF12 = 0x58, kKeySysRq = 0xB7;
constexpr int kScreenshotFolderText = 575;
constexpr int kBoxFadeInStep = 4;
constexpr uint32_t kScreenshotLineColour = 0xFF00;

// This start value stands for no second seen yet, so the first update takes the new-second branch.
uint32_t s_lastSecond = 0xffffffffu;

// The cast would turn -1 into 0xFFFF, so updateFrame rules out -1 before it asks.
int queueHolds(int opcode) { return s_agent.m_queue.contains(static_cast<uint16_t>(opcode)); }
void keepAlive() { s_agent.tickKeepAlive(); }
void checkTooltip(int x, int y) { s_frameBox.Update(x, y); }
// Each presenter has its own pacing. A nonzero result drops only the draw, since the mode's update
// has already run by then.
int pace() { return s_canvas.m_iType == kPresenterLayer ? s_canvas.m_layer.beginFrame() : s_frameTimer.tick(); }
int lockCanvas() { return s_canvas.Lock(); }
void presentCanvas() { s_canvas.Present(); }
void stepFade() { s_canvas.fadeStep(); }
// The tooltip, the message box and the second banner are drawn over every mode; the chat
// input frame joins them, under the box, in the in-game scene's play.
void drawOverlays() {
    s_frameBox.Draw();
    if (s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun) drawChatInputFrame();
    s_messageBox.draw();
    drawBanner(s_secondBanner);
}

// The entries are matched to FrameSteps by position. Many share one signature, so two swapped
// entries would still compile and run at the wrong point of the frame.
constexpr FrameSteps kRealSteps = {
    resetInstantLog, cINPDEV::Update, keepAlive, countFrameRate, stepFade, queueHolds,
    checkTooltip,    pace,            lockCanvas, drawOverlays, presentCanvas,
};

// Applies what modes requested earlier through the next fields. On a mode switch both phase fields
// go to enter: with phase and nextPhase both at 4 (leave), resetting phase alone would let the
// following commit copy the stale 4 back, and the new mode would leave after one frame.
void commit() {
    GameModeState& s = s_gameModeState;
    if (s.phase == kPhaseLeave) {
        s.currentMode = s.nextMode;
        s.nextPhase = kPhaseEnter;
        s.phase = kPhaseEnter;
    } else {
        s.phase = s.nextPhase;
    }
}

void takeScreenshot() {
    // A missing text gives null, which the uses below turn into an empty string; writeScreenshot
    // refuses that.
    const char* folder = messageText(kScreenshotFolderText);
    char lastName[64] = {};
    // The line names a file only when one was written: a name tried and refused (all 1000
    // of the day taken, a full disk) would tell the player of a picture that is not there.
    if (!writeScreenshot(folder ? folder : "", lastName, sizeof lastName)) {
        writeLog("screenshot not written (folder '%s', last name tried '%s')", folder ? folder : "", lastName);
        lastName[0] = 0;
    }
    if (s_gameModeState.currentMode == kModeInGame)
        printSystemMessage(kScreenshotLineColour, "<c:WHITE>%s/<n>%s", folder ? folder : "", lastName);
}

}  // namespace

FrameSteps s_frameSteps = kRealSteps;

int writeScreenshot(const char* folder, char* lastName, int lastNameSize) {
    // The folder name comes from a data file: it may only name a folder inside the
    // install folder.
    std::string path;
    int written = 0;
    // The order matters: joinInside fills path, the folder is found or made, and only then does it
    // become the current folder, because the picture is saved to ".". Any failed test leaves
    // written at 0.
    if (folder && *folder && plat::joinInside(s_startDir, folder, path) &&
        (plat::folderExists(path) || plat::makeFolder(path)) && plat::setCurrentFolder(path) &&
        s_renderTarget.pixels) {
        written = saveScreenshot(".", s_renderTarget.pixels, s_renderTarget.width, s_renderTarget.height, lastName,
                                 lastNameSize);
    }
    // Runs whether or not a picture was saved, so the process does not stay in the screenshot
    // folder.
    plat::setCurrentFolder(s_startDir);
    return written ? 1 : 0;
}

void bringDesktopForward() {
    if (s_frameWindow) plat::minimiseWindow(s_frameWindow);
}

int idleFrame() {
    if (!s_running) return 0;
    // A minimised window stops only the drawing, in renderFrame; the updates go on.
    s_windowActive = !(s_frameWindow && plat::isMinimised(s_frameWindow));
    if (s_quitPending) {
        shutdownClient(1);
        return 0;
    }
    return updateFrame();
}

// Returns 0 only when the current mode's update does, which ends the message loop.
int updateFrame() {
    const FrameSteps& step = s_frameSteps;
    GameModeState& s = s_gameModeState;
    step.resetInstantLog();
    step.pollInput();
    releaseImeClick(s_imeState, s_leftDown);
    // Returns before the counters, the commit and the mode's update, so a pending phase change
    // waits for the next frame.
    if (s_keyDown[kKeyLeftAlt] && s_keyPressed[kKeyTab]) {
        bringDesktopForward();
        return 1;
    }
    if (s_keyPressed[kKeyF12] || s_keyPressed[kKeySysRq])
        s_screenshotRequested = s.currentMode >= kModeInGame && s.phase == kPhaseRun ? 1 : 0;

    ++s_frameCounter;
    s_animationTick = s_frameCounter;
    // Set on frames 4, 8, 12 and so on of the counter, which a scene may set back to 0.
    s_fourthFrame = s_frameCounter % 4 == 0 ? 1 : 0;
    const uint32_t now = plat::tickCount() / 1000;
    // Tests for a change, not an increase. A stall of several seconds therefore takes just one off
    // each running countdown, and a countdown at 0 stays there. The second's first frame has
    // s_framesInSecond 0, so a second of 60 frames ends at 59.
    if (now != s_lastSecond) {
        s_secondTick = 1;
        s_framesInSecond = 0;
        for (int& c : s_serverCountdowns)
            if (c != 0) --c;
    } else {
        ++s_framesInSecond;
        s_secondTick = 0;
    }
    s_lastSecond = now;

    step.tickKeepAlive();
    step.countFrameRate();
    step.stepFade();

    // Sampled before the box updates: in the frame that closes it, s_boxWasActive is still 1, and
    // the in-game scene takes the answer only then.
    const int boxActive = s_messageBox.m_bActive;
    if (boxActive) s_messageBox.update(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown,
                                       kMessageBoxNoForcedResult);
    // Only an open box waits: a closed one's awaited number must not answer later.
    if (boxActive && s_messageBox.awaitedMessage != -1 && step.receiveQueueHolds(s_messageBox.awaitedMessage)) {
        s_messageBox.close();
        s_messageBox.m_iResult = kMessageBoxAwaitedArrived;
    }
    s_boxWasActive = boxActive ? 1 : 0;

    // While the box holds the mode, requests stay in the next fields. As this runs before the
    // mode's update, a request made there takes effect in the next frame at the earliest.
    if (!s_messageBox.m_bModeHold) commit();
    // A fade-out under an open box is turned back into a fade-in, so the screen does not go black
    // behind the question.
    if (boxActive && canvasFadeKind() == kFadeOut) s_canvas.fadeIn(0, kBoxFadeInStep);

    step.checkTooltip(s_mousePos.x, s_mousePos.y);

    // The range test guards the table index; a mode without an update function simply goes on to
    // the draw.
    if (s.currentMode >= 0 && s.currentMode < kGameModeCount) {
        const GameModeEntry& mode = s_gameModes[s.currentMode];
        if (mode.update && !mode.update()) return 0;
    }
    if (!step.pace()) renderFrame();
    return 1;
}

int renderFrame() {
    if (!s_windowActive) return 1;
    const FrameSteps& step = s_frameSteps;
    // Without the lock nothing is presented, and a requested screenshot waits for the next frame
    // that is drawn.
    if (!step.lock()) return 1;
    const GameModeState& s = s_gameModeState;
    if (s.currentMode >= 0 && s.currentMode < kGameModeCount && s_gameModes[s.currentMode].draw)
        s_gameModes[s.currentMode].draw();
    step.drawOverlays();
    if (s_screenshotRequested) {
        // Cleared before the attempt, so a failed save is not retried every frame. Taken here, the
        // picture follows the overlays and comes before the present.
        s_screenshotRequested = 0;
        takeScreenshot();
    }
    step.present();
    return 1;
}

void resetGameModes() {
    resetGameModeState();
    s_lastSecond = 0xffffffffu;
    s_frameWindow = 0;
    s_frameSteps = kRealSteps;
    resetModeTable();
}
