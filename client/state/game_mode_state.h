#pragma once
// The game-mode machine's state and the frame counters, read by the whole client. The
// machine's behaviour (changing modes, the frame that drives it) lives with the modes in
// client/app/game_mode.h.
#include <cstdint>

struct GameModeState {
    int32_t currentMode = 0;
    int32_t previousMode = 0;
    int32_t nextMode = 0;
    int32_t phase = 0;
    int32_t nextPhase = 0;
};

enum : int {
    kModeLoading = 0,
    kModeTitle = 3,
    kModeWorldEntry = 4,
    kModeCharacterSelect = 6,
    kModeCharacterCreate = 7,
    kModeInGame = 8,
    kModeExit = 11,
    kGameModeCount = 12,
};
enum : int { kPhaseEnter = 0, kPhaseFadeIn = 1, kPhaseRun = 2, kPhaseFadeOut = 3, kPhaseLeave = 4 };
enum : int { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };
constexpr int kKeepPhase = 0xffff;

extern GameModeState s_gameModeState;

extern int s_running;
extern int s_windowActive;
extern int s_quitPending;
extern int s_frameCounter;
extern int s_fourthFrame;
extern int s_secondTick;
extern int s_framesInSecond;
extern int s_serverCountdowns[2];
extern int s_boxWasActive;
extern int s_screenshotRequested;

// Tests: the machine's state and the frame counters to their start (resetGameModes does
// this and more).
void resetGameModeState();
