#pragma once
// Per-channel look-up tables of the seven blend modes of the sprite effects 0..6, built once
// for the current pixel format. Entries are stored already shifted to their channel's place,
// so a blended pixel is the sum of three reads.
#include <cstdint>

constexpr int BLEND_MODE_COUNT = 7;

struct BlendTables {
    uint16_t top[BLEND_MODE_COUNT][32 * 32];     // [mode][s * 32 + d]: red (blue in BGR565)
    uint16_t green[BLEND_MODE_COUNT][64 * 64];   // [mode][s * 64 + d]: 5- or 6-bit green
    uint16_t bottom[BLEND_MODE_COUNT][32 * 32];  // [mode][s * 32 + d]: blue (red in BGR565)
};
extern BlendTables s_blendTables;

// The mode formula for one channel: s and d are channel values of a channel with n levels.
int blendChannel(int mode, int s, int d, int n);

void buildBlendTables();

uint16_t lutBlend555(uint32_t src, uint32_t dst, int mode);
uint16_t lutBlend565(uint32_t src, uint32_t dst, int mode);
uint16_t lutBlend555Rgb(int sTop, int sGreen, int sBottom, uint32_t dst, int mode);
uint16_t lutBlend565Rgb(int sTop, int sGreen, int sBottom, uint32_t dst, int mode);
uint16_t lutBlendAny(uint32_t src, uint32_t dst, int mode);
