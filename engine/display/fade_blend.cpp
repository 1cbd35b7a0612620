#include "engine/display/fade_blend.h"

namespace {

// A pixel pair splits into two groups of three channels with five free bits above each,
// so one multiplication by the level scales a whole group.
template <uint32_t kGroupA, uint32_t kGroupB>
uint32_t scalePair(uint32_t pair, uint32_t level) {
    const uint32_t a = (((pair & kGroupA) * level) >> 5) & kGroupA;
    const uint32_t b = ((((pair >> 5) & kGroupB) * level) >> 5) & kGroupB;
    return a | (b << 5);
}

template <uint32_t kGroupA, uint32_t kGroupB>
void fadeBlend(uint16_t* dst, const uint16_t* src, int count, int level, uint16_t colour) {
    if (!dst || !src || count <= 0) return;
    if (level < 0) level = 0;
    if (level > kFadeLevels) level = kFadeLevels;
    const uint32_t keep = static_cast<uint32_t>(level);
    const uint32_t colourPair = static_cast<uint32_t>(colour) | (static_cast<uint32_t>(colour) << 16);
    const uint32_t colourPart = scalePair<kGroupA, kGroupB>(colourPair, kFadeLevels - keep);
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const uint32_t pair = static_cast<uint32_t>(src[i]) | (static_cast<uint32_t>(src[i + 1]) << 16);
        const uint32_t out = scalePair<kGroupA, kGroupB>(pair, keep) + colourPart;
        dst[i] = static_cast<uint16_t>(out);
        dst[i + 1] = static_cast<uint16_t>(out >> 16);
    }
    if (i < count) {
        const uint32_t out = scalePair<kGroupA, kGroupB>(src[i], keep) + colourPart;
        dst[i] = static_cast<uint16_t>(out);
    }
}

}  // namespace

void fadeBlend555(uint16_t* dst, const uint16_t* src, int count, int level, uint16_t colour) {
    fadeBlend<0x03E07C1Fu, 0x03E0F81Fu>(dst, src, count, level, colour);
}

void fadeBlend565(uint16_t* dst, const uint16_t* src, int count, int level, uint16_t colour) {
    fadeBlend<0x07E0F81Fu, 0xFFC0F83Fu>(dst, src, count, level, colour);
}

void FadeControl::fadeIn(uint16_t c, int s) {
    colour = c;
    step = s;
    mode = 1;
    level = 0;
    fadeOutDone = 0;
}

void FadeControl::fadeOut(uint16_t c, int s) {
    colour = c;
    step = s;
    mode = 2;
    level = kFadeLevels;
    fadeInDone = 0;
}

void FadeControl::stop() {
    mode = 0;
    fadeInDone = 0;
}

void FadeControl::setLevel(uint16_t c, int percent) {
    colour = c;
    level = percent * kFadeLevels / 100;
    if (level < 0) level = 0;
    if (level > kFadeLevels) level = kFadeLevels;
    mode = 0;
    fadeInDone = 0;
}

void FadeControl::advance() {
    if (mode == 1) {
        level = level + step > kFadeLevels ? kFadeLevels : level + step;
    } else if (mode == 2) {
        level -= step;
        if (level < 1) level = 0;
    }
}

bool FadeControl::apply(uint16_t* pixels, int count, bool rgb555) {
    if (mode == 0 || !pixels || count <= 0) return false;
    if (level >= kFadeLevels) {
        if (mode == 1) fadeInDone = 1;
        return false;
    }
    if (level <= 0) {
        if (mode == 2) fadeOutDone = 1;
        for (int i = 0; i < count; ++i) pixels[i] = colour;
        return true;
    }
    if (rgb555) fadeBlend555(pixels, pixels, count, level, colour);
    else fadeBlend565(pixels, pixels, count, level, colour);
    return true;
}

int FadeControl::takeFadeInDone() {
    const int was = fadeInDone;
    fadeInDone = 0;
    return was;
}

int FadeControl::takeFadeOutDone() {
    const int was = fadeOutDone;
    fadeOutDone = 0;
    return was;
}
