#pragma once
// The game-mode machine: twelve modes of five phases each (0 enter, 1 fade in, 2 run,
// 3 fade out, 4 leave), changed only at the start of a frame, and the frame that drives
// it from the message loop.
#include <cstdint>

#include "client/state/game_mode_state.h"

void requestGameMode(int mode, int nextPhase, int fade);
// The running presenter's fade (kFadeNone, kFadeIn, kFadeOut), and whether its fade-out has
// reached black (taking the presenter's done mark).
int canvasFadeKind();
int canvasFadeOutDone();
void setSubState(int phase, int fade);

// One mode's update (0 ends the program) and draw.
struct GameModeEntry {
    int (*update)();
    void (*draw)();
};
// The modes' entries, filled by the modes as they are built.
extern GameModeEntry s_gameModes[kGameModeCount];
// Puts every mode's own entries back in the table.
void resetModeTable();

// The neighbours one frame calls, in the frame's order. They are the real services;
// tests may put recorders in their place.
struct FrameSteps {
    void (*resetInstantLog)();
    void (*pollInput)();
    void (*tickKeepAlive)();
    void (*countFrameRate)();
    void (*stepFade)();
    int (*receiveQueueHolds)(int opcode);
    void (*checkTooltip)(int mouseX, int mouseY);
    // Nonzero skips this frame's draw.
    int (*pace)();
    int (*lock)();
    void (*drawOverlays)();
    void (*present)();
};
extern FrameSteps s_frameSteps;

// The main window, for the minimised test (0 = none: counted as shown).
extern uint32_t s_frameWindow;

// Called by the message loop whenever no message waits; 0 ends the loop.
int idleFrame();
int updateFrame();
int renderFrame();

// The desktop comes forward: the main window steps back (minimised) and the frames stop
// drawing until the player brings it back.
void bringDesktopForward();

// The folder screenshots go into (message-table text 575) and the last name tried.
int writeScreenshot(const char* folder, char* lastName, int lastNameSize);

// Tests: the machine, the frame globals, the mode table and the frame steps to their start.
void resetGameModes();
