/*
 * Holds the one game clock and its return to start.
 */
#include "client/state/game_clock.h"

GameClock s_gameClock;

void resetGameClock() { s_gameClock = GameClock{}; }
