#pragma once
// The framework's sprite blitter table: 88 entries, index = kind (0: 16-bit frames, 44:
// 8-bit frames) + placement (0 normal, 11 mirrored, 22 scaled, 33 mirrored scaled) +
// effect (0..6 look-up blend in that mode, 7 opaque, 8 half, 9 silhouette, 10 level blend).
// Callers never name a blitter; the sprite sets pick an entry.
//
// Every entry takes the same arguments; the unscaled ones ignore the scales and the 16-bit
// ones the palette. `level` is the look-up mode, the silhouette's pixel or the blend level.
// The pixels themselves are drawn by the client's blitter members (engine/render); what the
// framework adds is this table's dispatch, its level rules and its error reports.
#include <cstdint>

namespace fw {

using SpriteBlitter = int (*)(int x, int y, const void* frame, const uint16_t* palette, int scaleX, int scaleY,
                              int level);

constexpr int kSpriteBlitterCount = 88;
constexpr int kBlitKind8 = 44;
constexpr int kBlitMirrored = 11;
constexpr int kBlitScaled = 22;
extern SpriteBlitter s_spriteBlitters[kSpriteBlitterCount];

void buildSpriteBlitters();
void resetSpriteBlitters();

}  // namespace fw
