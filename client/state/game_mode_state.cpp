/*
 * Defines the mode machine's state and the frame counters as plain globals. The reset repeats
 * their initial values by hand, so a changed initializer must be changed there too.
 */
#include "client/state/game_mode_state.h"

GameModeState s_gameModeState;

int s_running = 1;
int s_windowActive = 1;
int s_quitPending;
int s_frameCounter;
int s_fourthFrame;
int s_secondTick;
int s_framesInSecond;
int s_serverCountdowns[2];
int s_boxWasActive;
int s_screenshotRequested;

void resetGameModeState() {
    s_gameModeState = GameModeState{};
    s_running = 1;
    s_windowActive = 1;
    s_quitPending = 0;
    s_frameCounter = s_fourthFrame = s_secondTick = s_framesInSecond = 0;
    s_serverCountdowns[0] = s_serverCountdowns[1] = 0;
    s_boxWasActive = s_screenshotRequested = 0;
}
