#pragma once
// Seconds left of the 200 % and of the 400 % boost as the server set them (its timer
// message, and the unit events that announce a boost). The HUD draws them beside the
// hero's own two boost counters; the play frame counts them down once a second.

constexpr int kBoost200 = 0, kBoost400 = 1;
extern int s_boostSeconds[2];

// One second passed: each nonzero counter goes down by one.
void tickBoostSeconds();
// The way back to the title (and tests): both at 0.
void resetBoostSeconds();
