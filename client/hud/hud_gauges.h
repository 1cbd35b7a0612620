#pragma once
// The arithmetic of the bar's gauges and covers, apart from their drawing so that each
// width can be checked on its own. Widths are in pixels; HP and MP in hundredths.
#include <cstdint>

constexpr int kHudExpWidth = 73;

// A gauge of `width` filled by value / maximum, never below 0 nor above the width; an
// empty gauge for a maximum of 0 or less.
int hudGaugeWidth(int width, int64_t value, int64_t maximum);
// The experience gauge: 73 x exp / the level's experience (0 without experience or a level
// experience of 0).
int hudExpWidth(uint32_t exp, uint32_t levelExp);
// The fine bar beside it: the level is cut into g = min(level + 1, 100) steps and the bar
// fills within the current step; 0 without experience or a level experience of 0.
int hudExpFineWidth(uint32_t exp, uint32_t levelExp, uint32_t level);
// The top of the cooldown cover of a 34-pixel slot at y: y + 34 x (full - left) / full.
int hudCooldownTop(int y, int left, int full);
// A pulse that climbs 0..16 and falls back to 1 over 32 steps of the counter / 3.
int hudPulseLevel(uint32_t frameCounter);
// HP as the tooltip shows it: HP / 100, but 1 for 0.01 .. 1.99.
int hudShownHp(int hp);
