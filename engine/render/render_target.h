#pragma once
// The one current 16-bit drawing target, the pixel format every routine draws in, and the
// one-time renderer set-up. All of it is main-thread state.
#include <cstdint>

#include "engine/core/pixel_pack.h"

enum PixelFormat : int32_t {
    PIXFMT_RGB565 = 0,  // RRRRR GGGGGG BBBBB
    PIXFMT_RGB555 = 1,  // 0 RRRRR GGGGG BBBBB (what the client always runs)
    PIXFMT_BGR565 = 2,  // BBBBB GGGGGG RRRRR
};

// Routines that depend on the format test this when they run; the blend and blitter tables
// are built for it once by initRenderer.
extern int32_t s_pixelFormat;

// Packs 8-bit r, g, b into a pixel of the current format (low 16 bits of the result).
using PackPixelFn = int (*)(int r, int g, int b);
extern PackPixelFn s_packPixel;

// Sets s_pixelFormat and the matching s_packPixel together so the two always agree.
// Unknown codes are refused (returns 0) and change nothing.
int selectPixelFormat(int format);

struct RenderTarget {
    uint16_t* pixels;
    int32_t width;      // pixels per row, also the row pitch
    int32_t height;
    int32_t clipLeft, clipTop;       // first column / row inside
    int32_t clipRight, clipBottom;   // first column / row outside
};
extern RenderTarget s_renderTarget;

// Points drawing at the buffer and resets the clip rectangle to all of it. Keeps no history:
// a caller that borrows the target passes the previous buffer back afterwards. A null buffer
// or a non-positive size makes an empty target on which every routine draws nothing.
int setRenderTarget(uint16_t* pixels, int width, int height);

// Builds the blitter tables, the blend tables and the named colours for the current format.
// Runs after the format is chosen and before anything is drawn; again after a format change.
int initRenderer();
void initNamedColors();

// Back to the state before any presenter ran: RGB565, no target, tables built for it.
void resetRenderer();

// The clip rectangle intersected with the target. Callers may write the clip fields directly;
// drawing never trusts them beyond the buffer.
struct ClipRect {
    int left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return left >= right || top >= bottom; }
};
ClipRect activeClipRect();
ClipRect wholeTargetRect();

extern uint16_t s_colWhite, s_colBlack, s_colGray180, s_colGray128, s_colGray64;
extern uint16_t s_colCyan, s_colCyan128, s_colCyan64;
extern uint16_t s_colBlue, s_colBlue128, s_colBlue64, s_colLightBlue;
extern uint16_t s_colRed, s_colRed128, s_colRed64;
extern uint16_t s_colGreen, s_colGreen128, s_colGreen64;
extern uint16_t s_colYellow, s_colYellow128, s_colYellow64;
extern uint16_t s_colMagenta, s_colMagenta128, s_colMagenta64;
