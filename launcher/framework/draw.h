#pragma once
// The software renderer of the launcher and the uninstaller: one process-wide RGB555
// target that the window canvas binds each frame, fills and outlines (opaque, at a level
// 0..32 or at 50 %), lines, image copies in and out, glyph bitmaps, one-colour layers and
// shadows of run mask frames, and the tables the sprite blitters and blend modes need.
//
// The client's renderer (engine/render) draws the same frames with the same per-channel
// arithmetic; this one shares its blend helpers, blend tables, scale tables and blitter
// members and differs only where these programs always have: RGB555 only, no clip
// rectangle, the darkening PutImageAM, the allocating GetImage that records the visible
// size, and the glyph bitmaps. Those differences live here and in sprite_blitters.cpp.
//
// Everything in the framework lives in namespace fw: the launcher and the uninstaller link
// the client's engine too, whose classes of the same names (cDRAW, cSPRITE, cIMAGE, cWND)
// are older or newer relatives of these.
#include <cstdint>

#include "engine/render/sprite_blit.h"

namespace fw {

struct DrawTarget {
    int32_t width;  // pixels per row, also the pitch
    int32_t height;
    uint16_t* pixels;
};
extern DrawTarget s_drawTarget;

// 5-6-5 components (red 0..31, green 0..63, blue 0..31) to an RGB555 pixel.
int packColor565(int red, int green, int blue);
using PackColorFn = int (*)(int, int, int);
extern PackColorFn s_packColor;

constexpr int kNamedColorCount = 23;
constexpr int kColorCycleRows = 7;
extern uint16_t s_drawWhite;
extern uint16_t s_drawNamedColors[kNamedColorCount];
extern uint16_t s_drawColorCycles[kColorCycleRows][16];
constexpr int kLayerColorIndex = 13;  // full green, what the sprite sets paint layers with

// Scale tables: shared with the client's blitters (entry i: first target column or row,
// relative to the draw's edge, and how many source column or row i covers).
constexpr int kDrawScaleTableSize = SCALE_TABLE_SIZE;
inline ScaleEntry* const s_drawScaleColumns = s_scaleColumns;
inline ScaleEntry* const s_drawScaleRows = s_scaleRows;

// Look-up blend of two RGB555 pixels in mode 0..6 (other modes read as 0).
uint16_t blendLUT(uint32_t source, uint32_t target, int mode);

namespace cDRAW {

int Init();
int SetTarget(uint16_t* pixels, int width, int height);

void Clear();
void Fill(uint32_t colour);
void FillAM(uint32_t colour, int level);
void FillHM(uint32_t colour);

void FillRect(uint32_t colour, int x1, int y1, int x2, int y2);
void FillRectAM(uint32_t colour, int x1, int y1, int x2, int y2, int level);
void FillRectHM(uint32_t colour, int x1, int y1, int x2, int y2);
void HLine(uint32_t colour, int x1, int x2, int y, int thickness);
void HLineAM(uint32_t colour, int level, int x1, int x2, int y, int thickness);
void HLineHM(uint32_t colour, int x1, int x2, int y, int thickness);
void VLine(uint32_t colour, int y1, int y2, int x, int thickness);
void VLineAM(uint32_t colour, int level, int y1, int y2, int x, int thickness);
void VLineHM(uint32_t colour, int y1, int y2, int x, int thickness);
void Box(uint32_t colour, int x1, int y1, int x2, int y2, int thickness);
void BoxAM(uint32_t colour, int level, int x1, int y1, int x2, int y2, int thickness);
void BoxHM(uint32_t colour, int x1, int y1, int x2, int y2, int thickness);
void Line(uint32_t colour, int x1, int y1, int x2, int y2);

// Images: records are u16 width, u16 height, then the pixels; raw arrays have no header.
int PutImage(int x, int y, int width, int height, const uint8_t* indices, const uint16_t* palette);
int PutImage(int x, int y, int width, int height, const uint16_t* pixels);
int PutImage(int x, int y, const uint8_t* image8, const uint16_t* palette);
int PutImage(int x, int y, const uint16_t* image16);
// Level 32 or more copies; below it each pixel is the source darkened to level / 32.
int PutImageAM(int x, int y, const uint16_t* image16, int level);
int PutImageHM(int x, int y, const uint16_t* image16);
// One column and one row more than the scaled size, the last source ones repeated.
void PutImageScaled(int x, int y, int width, int height, const uint16_t* pixels, int scaleX, int scaleY);
// Header = the visible size; rows go to their place in a record of the requested width.
int GetImage(int x, int y, int width, int height, uint16_t* image16);
// A new record (new[]) of the requested size; pixels outside the target are not written.
uint16_t* GetImage(int x, int y, int width, int height);

// Glyph bitmaps: u8 width, u8 height, then per row a u8 span count and (u8 start, u8 length)
// spans. With the gradient flag the colour is a row of s_drawColorCycles.
int PutFont(int x, int y, uint32_t colour, const uint8_t* glyph, int gradient);
int PutFontHM2(int x, int y, uint32_t colour, const uint8_t* glyph, int gradient);
int PutFontAM2(int x, int y, uint32_t colour, const uint8_t* glyph, int level, int gradient);

// Run mask frames, their origin at (x, y).
int PutLayer(int x, int y, uint32_t colour, const MaskFrame* frame);
int PutLayerMirror(int x, int y, uint32_t colour, const MaskFrame* frame);
int PutLayerScaled(int x, int y, uint32_t colour, const MaskFrame* frame, int scaleX, int scaleY);
int PutLayerMirrorScaled(int x, int y, uint32_t colour, const MaskFrame* frame, int scaleX, int scaleY);
void PutShadow(int x, int y, const MaskFrame* frame);
int PutShadowScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY);
int PutShadowMirrorScaled(int x, int y, const MaskFrame* frame, int scaleX, int scaleY);

}  // namespace cDRAW

// Tests: no target, tables cleared (Init builds them again).
void resetDraw();

}  // namespace fw
