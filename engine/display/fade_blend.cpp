#include "engine/display/fade_blend.h"

#include <algorithm>
#include <cstring>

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
    // Each frame of a fade goes through here whole, and in the checked build each memory
    // access and each step of a pointer is checked: so eight pixels move in one load and one
    // store, through pointers that step once a block. Which pixel of a pair lies in the low
    // half does not matter: both groups scale every channel alike.
    constexpr int kBlock = 8;
    const uint16_t* from = src;
    uint16_t* to = dst;
    for (int n = count / kBlock; n > 0; --n) {
        uint32_t pairs[kBlock / 2];
        std::memcpy(pairs, from, sizeof pairs);
        for (uint32_t& pair : pairs) pair = scalePair<kGroupA, kGroupB>(pair, keep) + colourPart;
        std::memcpy(to, pairs, sizeof pairs);
        from += kBlock;
        to += kBlock;
    }
    for (int i = count / kBlock * kBlock; i < count; ++i)
        dst[i] = static_cast<uint16_t>(scalePair<kGroupA, kGroupB>(src[i], keep) + colourPart);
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
        std::fill_n(pixels, count, colour);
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
