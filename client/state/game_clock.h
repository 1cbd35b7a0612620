#pragma once
// The game clock: the server's clock at the join answer, the tick it arrived at, and the
// current clock derived from them every frame (by the in-game scene).
#include <cstdint>

#include "engine/core/datetime.h"

struct GameClock {
    cDATETIME base{2000, 1, 1, 0, 0, 0};
    uint32_t baseTick = 0;
    cDATETIME now{2000, 1, 1, 0, 0, 0};
    // The date the map-loading thread reads, taken before it starts: the main thread keeps
    // rewriting `now` while the thread runs.
    cDATETIME loadDate{2000, 1, 1, 0, 0, 0};
};
extern GameClock s_gameClock;

// Tests: the clock to its start (resetInGameScene does this and more).
void resetGameClock();
