#pragma once
// The seconds the player has spent in the field since the title last showed: the hero's
// once-a-second bookkeeping adds one, and the in-game scene starts the count again on its
// first frame after the title mode. Main thread only.
#include <cstdint>

extern uint32_t s_inGameSeconds;
// Set by the scene's first frame after the title began; the title mode clears it.
extern int s_inGameSecondsStarted;

// The scene's every frame: the first one after the title starts the count at 0.
void startInGameSecondsOnce();
// Tests and the title mode: no count started, the counter at 0.
void resetInGameSeconds();
