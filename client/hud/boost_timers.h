#pragma once
// The boost timers at the top left of the play view: the 200 % and 400 % boosts with the
// time they have left, then the line of the hero's two timed bonuses.
#include <cstddef>

#include "engine/ui/text.h"

constexpr int kBoost200Icon = 88, kBoost400Icon = 89;  // frames of the second interface set
constexpr int kBonusLineSize = 128;

// Seconds left of a boost (kBoost200 or kBoost400): the hero's own counter and the
// server's together.
int boostSecondsLeft(int boost);
// Whether any boost or bonus timer shows (the system log moves down for them).
bool boostTimersShowing();
// "200% 62:05": minutes are not limited to two digits.
void formatBoostTimer(char* out, size_t size, int percent, int seconds);
// The two timed bonuses that still run, in the order they are shown; empty when none does.
void buildBoostBonusLine(char* out, size_t size);

// The text objects of the timer texts and of the bold bonus line, set at start-up.
void setUpBoostTimers(cTEXT* text, cTEXT* boldText);
void drawBoostTimers();
// Tests: no text objects.
void resetBoostTimers();
