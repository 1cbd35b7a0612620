#pragma once
// The fade of a whole picture toward one colour, shared by both presenters: per 5-bit (or
// 6-bit) channel p * level / 32 + c * (32 - level) / 32, each product truncated, two
// pixels per 32-bit operation.
#include <cstdint>

constexpr int kFadeLevels = 32;  // level 32 = picture unchanged, 0 = all fade colour

// dst may equal src. count is in pixels; an odd last pixel is blended alone.
void fadeBlend555(uint16_t* dst, const uint16_t* src, int count, int level, uint16_t colour);
void fadeBlend565(uint16_t* dst, const uint16_t* src, int count, int level, uint16_t colour);

// The fade and its done flags, as each presenter keeps them.
struct FadeControl {
    int mode = 0;   // 0 none, 1 fade in, 2 fade out
    int level = 0;  // 0..32
    int step = 4;
    uint16_t colour = 0;
    int fadeInDone = 0, fadeOutDone = 0;

    void fadeIn(uint16_t c, int s);
    void fadeOut(uint16_t c, int s);
    void stop();
    // A level without a mode is kept but not drawn.
    void setLevel(uint16_t c, int percent);
    // Once per updated frame.
    void advance();
    // At present: leaves the picture, fills it with the colour or blends it, and sets the
    // done flag of a fade that has reached its end. False when nothing was to be done.
    bool apply(uint16_t* pixels, int count, bool rgb555);
    // 1 and clears the flag when it was set.
    int takeFadeInDone();
    int takeFadeOutDone();
};
