/*
 * Turns buffers of 16-bit pixels into 24-bit BMP files, built whole in memory and then written in
 * one go. Control runs downwards: saveScreenshot looks for a free name, saveBmp16 converts and
 * flips the rows, and saveBmp24 puts the header in front and writes. No state is kept between
 * calls.
 */
#include "engine/sprite/bmp.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/folders.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "engine/sprite/pixel_convert.h"

namespace {

// A width of 5 gives 16 bytes a row, so 10 rows make a file size field of 54 + 160 = 214. The
// height is stored positive, which in a BMP means that the bottom row comes first.
void fillHeader(uint8_t* h, int width, int height) {
    const uint32_t rowBytes = static_cast<uint32_t>(bmpRowSize(width));
    h[0] = 'B';
    h[1] = 'M';
    writeU32LE(h + 2, BMP_HEADER_SIZE + rowBytes * static_cast<uint32_t>(height));
    writeU32LE(h + 6, 0);
    writeU32LE(h + 10, BMP_HEADER_SIZE);
    writeU32LE(h + 14, 40);
    writeI32LE(h + 18, width);
    writeI32LE(h + 22, height);
    writeU16LE(h + 26, 1);
    writeU16LE(h + 28, 24);
    writeU32LE(h + 30, 0);
    writeU32LE(h + 34, 0);
    writeU32LE(h + 38, 2834);
    writeU32LE(h + 42, 2834);
    writeU32LE(h + 46, 0);
    writeU32LE(h + 50, 0);
}

bool sizeOk(int width, int height) { return width > 0 && height > 0 && width <= 65535 && height <= 65535; }

}  // namespace

int saveBmp24(const char* path, const uint8_t* rows, int width, int height) {
    if (!path || !rows || !sizeOk(width, height)) return 0;
    const size_t body = static_cast<size_t>(bmpRowSize(width)) * height;
    std::vector<uint8_t> file(BMP_HEADER_SIZE + body);
    fillHeader(file.data(), width, height);
    std::copy(rows, rows + body, file.begin() + BMP_HEADER_SIZE);
    return plat::writeFileAtomically(plat::nativePath(path), file.data(), file.size()) ? 1 : 0;
}

int saveBmp16(const char* path, const uint16_t* pixels, int width, int height, int overwrite) {
    if (!path || !pixels || !sizeOk(width, height)) return 0;
    if (!overwrite && fileExists(path)) return 0;
    const size_t rowBytes = static_cast<size_t>(bmpRowSize(width));
    std::vector<uint8_t> rows(rowBytes * height, 0);
    // The rows start out zeroed, so at width 3 the loop sets bytes 0 to 8 and the padding bytes 9
    // to 11 stay 0.
    for (int y = 0; y < height; ++y) {
        uint8_t* out = rows.data() + rowBytes * (height - 1 - y);
        const uint16_t* in = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint8_t r, g, b;
            pixelToRgb24(in[x], &r, &g, &b);
            out[3 * x] = b;
            out[3 * x + 1] = g;
            out[3 * x + 2] = r;
        }
    }
    return saveBmp24(path, rows.data(), width, height);
}

int saveScreenshot(const char* folder, const uint16_t* pixels, int width, int height, char* name, int nameSize) {
    const plat::LocalTime t = plat::localTime();
    for (int i = 0; i < 1000; ++i) {
        char tried[64];
        std::snprintf(tried, sizeof tried, "DuskVale %.2d.%.2d.%.2d[%.2d].bmp", t.year % 100, t.month, t.day, i);
        // The caller gets the bare file name without the folder, cut to fit nameSize.
        if (name && nameSize > 0) std::snprintf(name, static_cast<size_t>(nameSize), "%s", tried);
        const std::string path = std::string(folder && *folder ? folder : ".") + "\\" + tried;
        // Overwrite 0 makes saveBmp16 double as the test for a free name; any refusal moves on to
        // the next counter.
        if (saveBmp16(path.c_str(), pixels, width, height, 0)) return 1;
    }
    return 0;
}
