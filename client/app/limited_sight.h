#pragma once
// The limited sight of the in-game view: while the player's actor is under a state that
// narrows its sight, the world is drawn into a picture of the screen's size and only a
// window around the player is put back on a cleared screen. Main thread only.

// Starts drawing the world into the picture, clipped to 150 pixels left and right and 75
// above and below the player's screen position (cut to the screen). 1 when the sight is
// limited this frame, 0 when the world is drawn straight onto the screen.
int beginLimitedSight();
// After the world: the screen becomes the target again, is cleared and gets the window back.
// Nothing when beginLimitedSight answered 0.
void endLimitedSight();

// Whether the player's actor narrows the sight now: state bit 0x400 of its first status
// word or any of 0x02-0x20 of its second, while its display grade is below 4.
int isSightLimited();

// Tests: the picture freed and the screen given back.
void resetLimitedSight();
