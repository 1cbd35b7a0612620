#pragma once
// Routines that read run-length frames directly: shadows (darkening under a MaskFrame), the
// light mask, an 8-bit image drawn through the shape of a frame, point-in-frame hit tests and
// the small one-colour masks. Parameters are arguments; only the scale tables are shared with
// the sprite blitters.
#include <cstddef>
#include <cstdint>

#include "engine/render/rle_frame.h"

// Covered pixels become half as bright. Clipped to the whole target.
void blitShadow(int x, int y, const MaskFrame* frame);
// Covered pixels become p * (32 - min(level, 16)) >> 5 per channel: 0 leaves them (and so does
// a negative level), 16 and above halve them.
void blitShadowLevel(int x, int y, const MaskFrame* frame, int level);
// Scaled forms (clipped to the clip rectangle); a box of 0 x 0 means none.
void blitShadowScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY, int boxWidth, int boxHeight);
void blitShadowLevelScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY, int level, int boxWidth,
                           int boxHeight);

// A RleFrame16 read as intensities: each covered target pixel becomes the saved picture's
// pixel at the same index times min(31, v * 31 / max) / 32 per channel. The picture has the
// target's size and pitch. Clipped to the clip rectangle.
void putLightMask(int x, int y, const RleFrame16* frame, const uint16_t* picture);

// Each pixel covered by the shape (placed by its origin) takes palette[image pixel (column - x,
// row - y)]. The shape's own indices are not used. Pixels that would come from outside the
// image are left alone. Clipped to the whole target.
void putImage8Masked(int x, int y, const uint8_t* image, const uint16_t* palette, const RleFrame8* shape);
// At 100 % the same and returns 1; other scales draw nothing and return 0.
int putImage8MaskedScaled(int x, int y, const uint8_t* image, const uint16_t* palette, const RleFrame8* shape,
                          int scale);

// 1 when (px, py), relative to the draw position, lies on a run; the column just after a run's
// last pixel counts as on it.
int hitTestFrame8(const RleFrame8* frame, int px, int py);
int hitTestFrame16(const RleFrame16* frame, int px, int py);

// SmallMask: u8 width, u8 height, then per row a u8 run count and (u8 skip, u8 length) runs.
// Drawn with its top-left at (x, y), clipped to the whole target.
struct SmallMask;
size_t validateSmallMask(const void* data, size_t size);
void fillSmallMask(int x, int y, uint32_t color, const SmallMask* mask);
void blendSmallMask(int x, int y, uint32_t color, const SmallMask* mask, int level);
void halfSmallMask(int x, int y, uint32_t color, const SmallMask* mask);
