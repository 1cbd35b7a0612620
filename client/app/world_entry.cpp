/*
 * Takes the chosen character from the menus into the game: it connects to the game server, sends
 * the enter request once the connection stands, and waits for the join answer. The enter phase
 * starts the connect, the run phase polls it and reads the replies, and the fade-out leads either
 * into the game or back to the title. Failures show a box whose answer returns to the title, and
 * the agent is reset with them so that no half-open connection is kept.
 */
#include "client/app/world_entry.h"

#include <cstdio>

#include "client/app/mode_helpers.h"
#include "client/app/client_config.h"
#include "client/app/character_select.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/scene_utils.h"
#include "client/data/text_table.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/core/timer.h"
#include "engine/render/primitives.h"

char s_gameServerHost[kGameServerHostSize];
int s_serverMoveFlag;
int s_gameServerConnecting;
uint16_t s_gameServerPort = kGameServerPort;

namespace {

using modes::text;
using modes::arrived;
using modes::showBox;
using modes::showWaitBox;

constexpr uint16_t kJoinAnswer = 0x1120;
enum : int {
    kTextConnecting = 41,
    kTextCannotEnter = 40,
    kTextEntryRefused = 299,
    kTextCannotConnect = 996,
};

// The connect was refused before it started; the box that says so leads back to the
// title instead of ending the client.
int s_connectRefused;

// 1 while the box waits for its answer; a failure box's answer leads back to the title.
int answerFailureBox() {
    // The connecting box carries the same answer id as the failure boxes, so its answer also leads
    // to the title while the connect still runs.
    if (!s_boxWasActive) return 0;
    switch (s_messageBox.m_iResult) {
        case 0: return 1;
        case kAnswerBack:
        case kAnswerBackToTitle: requestGameMode(kModeTitle, kPhaseFadeOut, kFadeOut); break;
        default: break;
    }
    return 0;
}

int enterWorldEntry() {
    // After a refused connect the phase stays at enter, so this runs again each frame: the flag
    // keeps it from connecting anew and leaves just the box to be answered.
    if (s_connectRefused) {
        answerFailureBox();
        return 1;
    }
    if (!s_agent.connect(s_gameServerHost, s_gameServerPort, kGameServerConnectSeconds, 0)) {
        writeLog("world entry: the connect to '%s' did not start", s_gameServerHost);
        s_agent.reset();
        s_connectRefused = 1;
        showWaitBox(text(kTextCannotConnect), kAnswerBackToTitle);
        return checkErrorCount();
    }
    s_gameServerConnecting = 1;
    showWaitBox(text(kTextConnecting), kAnswerBackToTitle);
    // The phases go on under the wait box.
    s_messageBox.m_bModeHold = 0;
    setSubState(kPhaseFadeIn, kFadeIn);
    return checkErrorCount();
}

void pollGameServerConnect() {
    switch (s_agent.pollConnect()) {
        case kConnectWaiting:
            // The countdown is written straight into the open box; with the move flag set, the box
            // keeps its first text.
            if (!s_serverMoveFlag)
                std::snprintf(s_messageBox.m_text, sizeof s_messageBox.m_text, "%s\n\n%d", text(kTextConnecting),
                              static_cast<int>(s_agent.connectSecondsLeft()));
            break;
        // Clearing the flag stops the polling, so the enter request goes out once per connection.
        case kConnectDone:
            s_gameServerConnecting = 0;
            s_agent.sendEnterGame(static_cast<uint16_t>(s_serverMoveFlag), s_accountName, s_characterName);
            break;
        default:
            s_gameServerConnecting = 0;
            s_agent.reset();
            showBox(text(kTextCannotEnter), kAnswerBackToTitle);
            break;
    }
}

void handleJoinAnswer() {
    switch (s_replyCodes[0]) {
        // Only 0 lets the character in; 1 and 2 end the connection with a box, and another code
        // changes nothing, leaving the wait box up.
        case 0:
            s_messageBox.close();
            requestGameMode(kModeInGame, kPhaseFadeOut, kFadeOut);
            s_frameTimer.restart();
            break;
        case 1:
            s_agent.reset();
            showBox(text(kTextCannotEnter), kAnswerBackToTitle);
            break;
        case 2:
            s_agent.reset();
            showBox(text(kTextEntryRefused), kAnswerBackToTitle);
            break;
        default: break;
    }
}

int runWorldEntry() {
    if (s_gameServerConnecting) pollGameServerConnect();
    // Checked before the packets are dispatched, and the reason is read for the box before the
    // agent is reset.
    if (s_agent.isDisconnected()) {
        s_gameServerConnecting = 0;
        showBox(s_agent.m_disconnectReason, kAnswerBackToTitle);
        s_agent.reset();
    } else if (s_agent.dispatchPackets() && arrived(kJoinAnswer)) {
        handleJoinAnswer();
    }
    if (answerFailureBox()) return 1;
    return checkErrorCount();
}

}  // namespace

int updateWorldEntry() {
    switch (s_gameModeState.phase) {
        case kPhaseEnter: return enterWorldEntry();
        case kPhaseFadeIn: setSubState(kPhaseRun, kFadeNone); return checkErrorCount();
        case kPhaseRun: return runWorldEntry();
        case kPhaseFadeOut: leaveAfterFadeOut(); return checkErrorCount();
        case kPhaseLeave:
            // Without this the next entry would take the refused path and never try to connect.
            s_connectRefused = 0;
            return checkErrorCount();
        default: return 0;
    }
}

void drawWorldEntry() { clearScreen(); }

void resetWorldEntry() {
    s_gameServerHost[0] = '\0';
    s_serverMoveFlag = 0;
    s_gameServerConnecting = 0;
    s_gameServerPort = kGameServerPort;
    s_connectRefused = 0;
}
