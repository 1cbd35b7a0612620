/*
 * Holds the state that drawing routines share: the target buffer with its clip rectangle, the
 * pixel format with its packer, and the named colours. The format has to be selected before
 * initRenderer, because the colours go through the current packer and the tables are built for the
 * current format. Selecting a format rebuilds neither, while changing the target needs no rebuild.
 * The rectangle helpers turn the raw target fields into bounds that stay inside the buffer.
 */
#include "engine/render/render_target.h"

#include <algorithm>

#include "engine/render/blend_tables.h"
#include "engine/render/blit_tables.h"
#include "engine/render/converted_frames.h"
#include "engine/render/wide_moves.h"

int32_t s_pixelFormat = PIXFMT_RGB565;
// Must match the initial s_pixelFormat, as code may pack a colour before any format is selected.
PackPixelFn s_packPixel = packRGB565;
RenderTarget s_renderTarget = {};

// These read as zero until initNamedColors runs, and keep their old packing after a format change
// until it runs again.
uint16_t s_colWhite, s_colBlack, s_colGray180, s_colGray128, s_colGray64;
uint16_t s_colCyan, s_colCyan128, s_colCyan64;
uint16_t s_colBlue, s_colBlue128, s_colBlue64, s_colLightBlue;
uint16_t s_colRed, s_colRed128, s_colRed64;
uint16_t s_colGreen, s_colGreen128, s_colGreen64;
uint16_t s_colYellow, s_colYellow128, s_colYellow64;
uint16_t s_colMagenta, s_colMagenta128, s_colMagenta64;

int selectPixelFormat(int format) {
    switch (format) {
    case PIXFMT_RGB565: s_packPixel = packRGB565; break;
    case PIXFMT_RGB555: s_packPixel = packRGB555; break;
    case PIXFMT_BGR565: s_packPixel = packBGR565; break;
    default: return 0;
    }
    s_pixelFormat = format;
    return 1;
}

int setRenderTarget(uint16_t* pixels, int width, int height) {
    // Clearing the size along with the pointer means loops bounded by width or height also do
    // nothing on an empty target.
    if (!pixels || width <= 0 || height <= 0) {
        pixels = nullptr;
        width = 0;
        height = 0;
    }
    RenderTarget& t = s_renderTarget;
    // Only the pointer is kept, so the caller owns the buffer and must keep it alive while it is
    // the target.
    t.pixels = pixels;
    t.width = width;
    t.height = height;
    t.clipLeft = 0;
    t.clipTop = 0;
    t.clipRight = width;
    t.clipBottom = height;
    return 1;
}

ClipRect wholeTargetRect() {
    if (!s_renderTarget.pixels) return {0, 0, 0, 0};
    return {0, 0, s_renderTarget.width, s_renderTarget.height};
}

ClipRect activeClipRect() {
    const RenderTarget& t = s_renderTarget;
    if (!t.pixels) return {0, 0, 0, 0};
    ClipRect c;
    c.left = std::clamp(t.clipLeft, 0, t.width);
    c.top = std::clamp(t.clipTop, 0, t.height);
    // The right edge is held to at least the left one, so a reversed clip turns empty instead of
    // negative: clipLeft 300 with clipRight 100 on a 640-wide target gives 300 to 300.
    c.right = std::clamp(t.clipRight, c.left, t.width);
    c.bottom = std::clamp(t.clipBottom, c.top, t.height);
    return c;
}

void initNamedColors() {
    auto pk = [](int r, int g, int b) { return static_cast<uint16_t>(s_packPixel(r, g, b)); };
    s_colWhite = pk(255, 255, 255);
    s_colBlack = pk(0, 0, 0);
    s_colGray180 = pk(180, 180, 180);
    s_colGray128 = pk(128, 128, 128);
    s_colGray64 = pk(64, 64, 64);
    s_colCyan = pk(0, 255, 255);
    s_colCyan128 = pk(0, 128, 128);
    s_colCyan64 = pk(0, 64, 64);
    s_colBlue = pk(0, 0, 255);
    s_colBlue128 = pk(0, 0, 128);
    s_colBlue64 = pk(0, 0, 64);
    s_colLightBlue = pk(165, 203, 247);
    s_colRed = pk(255, 0, 0);
    s_colRed128 = pk(128, 0, 0);
    s_colRed64 = pk(64, 0, 0);
    s_colGreen = pk(0, 255, 0);
    s_colGreen128 = pk(0, 128, 0);
    s_colGreen64 = pk(0, 64, 0);
    s_colYellow = pk(255, 255, 0);
    s_colYellow128 = pk(128, 128, 0);
    s_colYellow64 = pk(64, 64, 0);
    s_colMagenta = pk(255, 0, 255);
    s_colMagenta128 = pk(128, 0, 128);
    s_colMagenta64 = pk(64, 0, 64);
}

int initRenderer() {
    setWideMoves(wideMovesAvailable());
    buildBlitTables();
    buildBlendTables();
    initNamedColors();
    return 1;
}

void resetRenderer() {
    clearConvertedFrames();
    // The format goes back first because initRenderer below builds everything from it.
    selectPixelFormat(PIXFMT_RGB565);
    setRenderTarget(nullptr, 0, 0);
    initRenderer();
}
