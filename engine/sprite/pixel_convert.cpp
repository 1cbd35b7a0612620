/*
 * Converts stored RGB555 pixels to the format named by s_pixelFormat, packs and unpacks single
 * colours, builds image records from byte data and recolours 256-entry palettes. Much of it
 * follows the current s_pixelFormat, so converted data is valid only for the format set at that
 * time. The palette effects take a pixel apart with split, work on its channels and rebuild it
 * with join, which clamps. The CONVERT functions work in place and must run once per piece of
 * data, since a second pass would shift the channels again.
 */
#include "engine/sprite/pixel_convert.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/render/rle_frame.h"

namespace {

// The top bit is dropped first. For RGB565, red and green move up one bit and the new lowest green
// bit stays 0, so white 0x7FFF becomes 0xFFDF. BGR565 also swaps the ends: pure red 0x7C00 becomes
// 0x001F.
uint16_t fromStored(uint32_t v, int format) {
    v &= 0x7FFF;
    if (format == PIXFMT_RGB565) return static_cast<uint16_t>(((v >> 5) << 6) | (v & 31));
    if (format == PIXFMT_BGR565) return static_cast<uint16_t>(((v >> 10) & 31) | ((v & 31) << 11) | ((v & 0x03E0) << 1));
    return static_cast<uint16_t>(v);
}

void convertRun(uint16_t* p, int n, int format) {
    for (int i = 0; i < n; ++i) p[i] = fromStored(p[i], format);
}

// Channels of a pixel by meaning, whatever the layout; green on its own scale.
struct Rgb {
    int r, g, b;
};
int greenTop() { return formatIs555() ? 31 : 63; }
Rgb split(uint32_t p) {
    switch (s_pixelFormat) {
    case PIXFMT_RGB555: return {static_cast<int>((p >> 10) & 31), static_cast<int>((p >> 5) & 31), static_cast<int>(p & 31)};
    case PIXFMT_BGR565: return {static_cast<int>(p & 31), static_cast<int>((p >> 5) & 63), static_cast<int>((p >> 11) & 31)};
    default: return {static_cast<int>((p >> 11) & 31), static_cast<int>((p >> 5) & 63), static_cast<int>(p & 31)};
    }
}
// Channels are clamped here, so effects may pass values below 0 or above the top without spilling
// into a neighbouring channel.
uint16_t join(Rgb c) {
    const int gt = greenTop();
    const uint32_t r = static_cast<uint32_t>(std::clamp(c.r, 0, 31)), b = static_cast<uint32_t>(std::clamp(c.b, 0, 31));
    const uint32_t g = static_cast<uint32_t>(std::clamp(c.g, 0, gt));
    switch (s_pixelFormat) {
    case PIXFMT_RGB555: return static_cast<uint16_t>((r << 10) | (g << 5) | b);
    case PIXFMT_BGR565: return static_cast<uint16_t>((b << 11) | (g << 5) | r);
    default: return static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
}
// A value on the 5-bit scale for the green channel of the current format.
int greenFrom5(int v) { return formatIs555() ? v : v * 2; }

template <class F>
void eachEntry(const uint16_t* src, uint16_t* dst, F f) {
    if (!src || !dst) return;
    // Each entry is read before the same index is written, which is why src and dst may be one
    // palette.
    for (int i = 0; i < 256; ++i) dst[i] = f(src[i]);
}

void fxCopy(const uint16_t* s, uint16_t* d, int, uint32_t) {
    eachEntry(s, d, [](uint16_t p) { return p; });
}
void fxBrightness(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) { return scaleColorPercent(v, p); });
}
// Moves each channel k percent of the way to the target: red 10 toward 31 at 50 percent is 10 + 50
// * 21 / 100 = 20. The clamp on k keeps the result between the two colours.
void fxTint(const uint16_t* s, uint16_t* d, int p, uint32_t color) {
    const int k = std::clamp(p, 0, 100);
    const Rgb to = split(color);
    eachEntry(s, d, [k, to](uint16_t v) {
        const Rgb c = split(v);
        return join({c.r + k * (to.r - c.r) / 100, c.g + k * (to.g - c.g) / 100, c.b + k * (to.b - c.b) / 100});
    });
}
// The product is formed in 64 bits, so a large percentage does not overflow before the division:
// part(150, 20, 100) is 30.
int part(int p, int y, int div) { return static_cast<int>(static_cast<int64_t>(p) * y / div); }
void fxRedGrey(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) { return join({part(p, paletteLuminance(v), 100), 0, 0}); });
}
void fxGreenGrey(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) { return join({0, greenFrom5(part(p, paletteLuminance(v), 100)), 0}); });
}
void fxCyanGrey(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) {
        const int y = paletteLuminance(v);
        // Green is shifted by p / 2 - 100 while blue is scaled: luminance 20 at p = 180 gives
        // green 10 and blue 36, which join cuts to 31. At p = 100 green is always 0, as luminance
        // is at most 31.
        return join({0, greenFrom5(std::max(y + p / 2 - 100, 0)), part(p, y, 100)});
    });
}
void fxOrangeGrey(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) {
        const int y = paletteLuminance(v);
        // Green gets half the share of red: luminance 20 at 100 percent gives red 20 and green 10,
        // both on the 5-bit scale.
        return join({part(p, y, 100), greenFrom5(std::min(31, part(p, y, 200))), 0});
    });
}
void fxPurpleGrey(const uint16_t* s, uint16_t* d, int p, uint32_t) {
    eachEntry(s, d, [p](uint16_t v) {
        const int y = paletteLuminance(v);
        // Red is half of blue before clamping, and green is absent.
        return join({part(p, y, 200), 0, part(p, y, 100)});
    });
}
void fxGrey(const uint16_t* s, uint16_t* d, int, uint32_t) {
    eachEntry(s, d, [](uint16_t v) {
        const int y = paletteLuminance(v);
        return join({y, greenFrom5(y), y});
    });
}
void fxInverse(const uint16_t* s, uint16_t* d, int, uint32_t) {
    eachEntry(s, d, [](uint16_t v) {
        const Rgb c = split(v);
        // Green is mirrored on its own scale: 10 becomes 53 in a 565 layout but 21 in RGB555.
        return join({31 - c.r, greenTop() - c.g, 31 - c.b});
    });
}
void fxBlack(const uint16_t* s, uint16_t* d, int, uint32_t) {
    eachEntry(s, d, [](uint16_t) { return uint16_t{0}; });
}

// Allocates two header words plus the pixels, so 4 x 3 takes 14 words. The sides must fit the
// 16-bit header words. Pixels are left unset for the caller to fill.
uint16_t* newImage(int width, int height) {
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return nullptr;
    auto* img = static_cast<uint16_t*>(std::malloc((static_cast<size_t>(width) * height + 2) * sizeof(uint16_t)));
    if (!img) return nullptr;
    img[0] = static_cast<uint16_t>(width);
    img[1] = static_cast<uint16_t>(height);
    return img;
}

}  // namespace

// The order must follow the PaletteEffect values, which serve as indexes: entry 2 has to be
// fxTint.
const PaletteEffectFn s_paletteEffects[PALETTE_EFFECT_COUNT] = {
    fxCopy, fxBrightness, fxTint, fxRedGrey, fxGreenGrey, fxCyanGrey, fxOrangeGrey, fxPurpleGrey, fxGrey, fxInverse,
    fxBlack};

int paletteLuminance(uint32_t pixel) {
    const Rgb c = split(pixel);
    if (formatIs555()) return (30 * c.r + 59 * c.g + 11 * c.b) / 100;
    // Green runs to 63 here, so its weight is about half of 59. White gives 3098 / 100 = 30,
    // against 31 in RGB555.
    return (30 * c.r + 29 * c.g + 11 * c.b) / 100;
}

int CONVERTIMAGE(uint16_t* image) {
    if (!image) return writeLog("Error!! in CONVERTIMAGE - pointer 'image' is valid");
    if (s_pixelFormat == PIXFMT_RGB555) return 1;
    // Starts after the width and height words, which must stay as they are.
    convertRun(image + 2, image[0] * image[1], s_pixelFormat);
    return 1;
}

int CONVERTPALETTE(uint16_t* palette, int count) {
    if (!palette) return writeLog("Error!! in CONVERTPALETTE - pointer 'plt' is valid");
    if (s_pixelFormat == PIXFMT_RGB555 || count <= 0) return 1;
    convertRun(palette, count, s_pixelFormat);
    return 1;
}

// Walks the rows and converts only the pixels of each run, leaving counts and run headers alone.
// The counts and lengths are the only guide through the data, so they must be consistent
// beforehand.
int CONVERTSPRITE(void* frame) {
    if (!frame) return writeLog("Error!! in CONVERTSPRITE - pointer 'sprite' is valid");
    if (s_pixelFormat == PIXFMT_RGB555) return 1;
    using L = rle::Layout16;
    uint8_t* b = static_cast<uint8_t*>(frame);
    const RleFrameHeader h = readRleFrameHeader(b);
    uint8_t* p = b + RLE_FRAME_HEADER_SIZE;
    for (int row = 0; row < h.height; ++row) {
        int runs = L::count(p);
        p += L::countBytes;
        while (runs-- > 0) {
            const int len = L::length(p);
            p += L::runBytes;
            // Pixels are read and written through byte helpers because p is a byte position within
            // the frame.
            for (int i = 0; i < len; ++i, p += 2) writeU16LE(p, fromStored(readU16LE(p), s_pixelFormat));
        }
    }
    return 1;
}

uint16_t rgb555ToCurrent(uint32_t pixel) { return fromStored(pixel, s_pixelFormat); }

uint16_t packRGB(int r, int g, int b) {
    switch (s_pixelFormat) {
    case PIXFMT_RGB555: return pack555(r, g, b);
    case PIXFMT_BGR565: return packBgr565(b, g, r);
    default: return pack565(r, g, b);
    }
}
uint16_t packColorRef(uint32_t c) { return packRGB(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The low bits are filled with zeros, so full red becomes 248 and full green 248 or 252, not 255.
// A null output pointer skips that channel.
void pixelToRgb24(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b) {
    const Rgb c = split(pixel);
    if (r) *r = static_cast<uint8_t>(c.r << 3);
    if (g) *g = static_cast<uint8_t>(formatIs555() ? c.g << 3 : c.g << 2);
    if (b) *b = static_cast<uint8_t>(c.b << 3);
}
uint32_t pixelToColorRef(uint32_t pixel) {
    uint8_t r, g, b;
    pixelToRgb24(pixel, &r, &g, &b);
    return r | (g << 8) | (static_cast<uint32_t>(b) << 16);
}
// Reads the pixel as RGB565 whatever the current format is, unlike pixelToColorRef.
uint32_t rgb565ToColorRef(uint32_t p) {
    return (((p >> 11) & 31) << 3) | ((((p >> 5) & 63) << 2) << 8) | (((p & 31) << 3) << 16);
}
// Undoes rgb555To565 exactly, because the green bit dropped here is the one that conversion leaves
// at 0.
uint16_t rgb565To555(uint32_t p) { return static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 31)); }
uint16_t rgb555To565(uint32_t p) { return fromStored(p, PIXFMT_RGB565); }
uint16_t rgb555ToBgr565(uint32_t p) { return fromStored(p, PIXFMT_BGR565); }
uint16_t swapRedBlue565(uint32_t p) {
    return static_cast<uint16_t>(((p & 31) << 11) | ((p >> 11) & 31) | (p & 0x07E0));
}
uint16_t pack555(int r, int g, int b) { return static_cast<uint16_t>(packRGB555(r, g, b)); }
uint16_t pack565(int r, int g, int b) { return static_cast<uint16_t>(packRGB565(r, g, b)); }
// Takes blue first, while packBGR565 is given red first; callers must keep to this order, as
// packRGB does.
uint16_t packBgr565(int b, int g, int r) { return static_cast<uint16_t>(packBGR565(r, g, b)); }

void rgbPaletteTo16(const uint8_t* rgb, uint16_t* palette) {
    if (!rgb || !palette) return;
    for (int i = 0; i < 256; ++i) palette[i] = packRGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

uint16_t* rgb24ToImage(int width, int height, const uint8_t* rgb) {
    if (!rgb) return nullptr;
    uint16_t* img = newImage(width, height);
    if (!img) return nullptr;
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) img[2 + i] = packRGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return img;
}

uint16_t* indexedToImage(int width, int height, const uint8_t* indices, const uint8_t* rgbPalette) {
    if (!indices || !rgbPalette) return nullptr;
    uint16_t* img = newImage(width, height);
    if (!img) return nullptr;
    uint16_t pal[256];
    // The palette is converted once into a local table, so each pixel costs only a lookup.
    rgbPaletteTo16(rgbPalette, pal);
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) img[2 + i] = pal[indices[i]];
    return img;
}

uint16_t* planarRowsToImage(int width, int height, const uint8_t* rows) {
    if (!rows) return nullptr;
    uint16_t* img = newImage(width, height);
    if (!img) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Each row takes width * 3 bytes. For width 4, row 1 starts at byte 12, and its pixel 1
        // takes red from row[1], green from row[5] and blue from row[9].
        const uint8_t* row = rows + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x)
            img[2 + static_cast<size_t>(y) * width + x] = packRGB(row[x], row[width + x], row[2 * width + x]);
    }
    return img;
}

uint8_t* imageToRgb24(const uint16_t* image) {
    if (!image) return nullptr;
    const size_t n = static_cast<size_t>(image[0]) * image[1];
    // The extra byte keeps the request above zero for an image with no pixels, so null still means
    // that memory ran out.
    auto* out = static_cast<uint8_t*>(std::malloc(n * 3 + 1));
    if (!out) return nullptr;
    for (size_t i = 0; i < n; ++i) pixelToRgb24(image[2 + i], &out[3 * i], &out[3 * i + 1], &out[3 * i + 2]);
    return out;
}
