#pragma once
// Conversions between the stored RGB555 of picture files and the current pixel format, single
// colour packing, whole pictures built from bytes, and the palette effects game code applies
// to 8-bit sprites. Channel arithmetic that the renderer itself needs (percent scaling) lives
// in engine/render/pixel_blend.h and is shared from there.
#include <cstdint>

#include "engine/render/pixel_blend.h"
#include "engine/render/render_target.h"

// In-place conversions from the stored RGB555 into the current format; nothing to do in RGB555.
// A null pointer is logged and returns 0.
int CONVERTIMAGE(uint16_t* image);             // image record: u16 width, u16 height, pixels
int CONVERTPALETTE(uint16_t* palette, int count);
int CONVERTSPRITE(void* frame);                 // a RleFrame16 (trusted: validated at load)
uint16_t rgb555ToCurrent(uint32_t pixel);

// Single colours. COLORREF values are 0x00BBGGRR.
uint16_t packRGB(int r, int g, int b);          // current format, low bits dropped
uint16_t packColorRef(uint32_t colorRef);
void pixelToRgb24(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b);  // current format
uint32_t pixelToColorRef(uint32_t pixel);
uint32_t rgb565ToColorRef(uint32_t pixel);
uint16_t rgb565To555(uint32_t pixel);  // drops the lowest green bit
uint16_t rgb555To565(uint32_t pixel);
uint16_t rgb555ToBgr565(uint32_t pixel);
uint16_t swapRedBlue565(uint32_t pixel);
uint16_t pack555(int r, int g, int b);
uint16_t pack565(int r, int g, int b);
uint16_t packBgr565(int b, int g, int r);

// 256 (red, green, blue) byte triples into 256 pixels of the current format.
void rgbPaletteTo16(const uint8_t* rgb, uint16_t* palette);
// New image records (u16 width, u16 height, pixels) in the current format, from malloc; the
// caller frees them with free. Null when a side is outside 1..65535 or memory runs out.
uint16_t* rgb24ToImage(int width, int height, const uint8_t* rgb);
uint16_t* indexedToImage(int width, int height, const uint8_t* indices, const uint8_t* rgbPalette);
// Each row holds width red bytes, then width green, then width blue.
uint16_t* planarRowsToImage(int width, int height, const uint8_t* rows);
// New width * height * 3 bytes of (red, green, blue), from malloc.
uint8_t* imageToRgb24(const uint16_t* image);

enum PaletteEffect {
    PALFX_COPY = 0,
    PALFX_BRIGHTNESS = 1,   // percent
    PALFX_TINT = 2,         // percent toward the colour argument
    PALFX_RED_GREY = 3,
    PALFX_GREEN_GREY = 4,
    PALFX_CYAN_GREY = 5,
    PALFX_ORANGE_GREY = 6,
    PALFX_PURPLE_GREY = 7,
    PALFX_GREY = 8,
    PALFX_INVERSE = 9,
    PALFX_BLACK = 10,
    PALETTE_EFFECT_COUNT = 11,
};
// Each writes 256 entries of dst from src (which may be the same palette).
using PaletteEffectFn = void (*)(const uint16_t* src, uint16_t* dst, int param, uint32_t color);
extern const PaletteEffectFn s_paletteEffects[PALETTE_EFFECT_COUNT];
// Luminance of a pixel of the current format on the 5-bit scale (0..31).
int paletteLuminance(uint32_t pixel);
