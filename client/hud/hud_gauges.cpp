/*
 * Integer arithmetic that turns experience, cooldown, a frame counter and HP into the numbers the
 * bar shows, with no shared state and with zero maxima answered before dividing.
 */
#include "client/hud/hud_gauges.h"

int hudGaugeWidth(int width, int64_t value, int64_t maximum) {
    if (maximum <= 0 || value <= 0 || width <= 0) return 0;
    if (value >= maximum) return width;
    return static_cast<int>(width * value / maximum);
}

int hudExpWidth(uint32_t exp, uint32_t levelExp) { return hudGaugeWidth(kHudExpWidth, exp, levelExp); }

int hudExpFineWidth(uint32_t exp, uint32_t levelExp, uint32_t level) {
    if (exp == 0 || levelExp == 0) return 0;
    const int64_t n = levelExp, e = exp;
    const int64_t g = level + 1 < 100 ? int64_t{level} + 1 : 100;
    // With exp 300 of 1000 at level 3, g is 4 and step is 1, running from 250 to 500; the bar is
    // 73 * 50 / 250 = 14 pixels.
    const int64_t step = g * e / n;
    const int64_t low = step * n / g, high = (step + 1) * n / g;
    // A level with fewer experience points than steps has steps of no width.
    if (high <= low) return 0;
    const int64_t h = kHudExpWidth * (e - low) / (high - low);
    return h > kHudExpWidth ? kHudExpWidth : static_cast<int>(h < 0 ? 0 : h);
}

int hudCooldownTop(int y, int left, int full) {
    if (full <= 0) return y;
    if (left > full) left = full;
    if (left < 0) left = 0;
    return y + 34 * (full - left) / full;
}

int hudPulseLevel(uint32_t frameCounter) {
    const int t = static_cast<int>(frameCounter / 3 % 32);
    return t <= 16 ? t : 32 - t;
}

// Division alone would show 50 hundredths as 0, as if no HP were left.
int hudShownHp(int hp) { return hp > 0 && hp < 200 ? 1 : hp / 100; }
