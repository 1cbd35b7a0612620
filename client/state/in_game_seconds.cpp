/*
 * Holds the seconds counter and a flag that lets it be zeroed once per reset.
 */
#include "client/state/in_game_seconds.h"

uint32_t s_inGameSeconds;
int s_inGameSecondsStarted;

void startInGameSecondsOnce() {
    if (s_inGameSecondsStarted) return;
    s_inGameSecondsStarted = 1;
    s_inGameSeconds = 0;
}

void resetInGameSeconds() {
    s_inGameSeconds = 0;
    s_inGameSecondsStarted = 0;
}
