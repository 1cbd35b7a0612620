/*
 * Encodes pictures held as palette indices or 0xRRGGBB values into complete BMP and PCX files in
 * memory. Each builder starts from a header helper, which needs the row size in advance, and then
 * appends the pixel rows to the same byte vector. The BMP builders emit rows from the bottom up
 * with blue first and pad them to four bytes; the PCX builders go from the top down with red first
 * and compress each line by itself. Pixel input must hold width * height entries.
 */
#include "testkit/launcher_images.h"

#include <cstddef>

using std::size_t;

namespace testkit {

namespace {

// Appends the low 16 bits, low byte first; higher bits of v are dropped.
void u16(ImageBytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void u32(ImageBytes& b, uint32_t v) {
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

// The pixel data starts right after the colour table: with 256 entries the offset is 14 + 40 +
// 1024 = 1078, without a table it is 54. The caller must then append exactly tableEntries * 4 and
// pixelBytes bytes, or the sizes stored here will not match the file.
ImageBytes bmpHeaders(int width, int height, int bits, int colours, size_t tableEntries, size_t pixelBytes) {
    ImageBytes b;
    const uint32_t offset = static_cast<uint32_t>(14 + 40 + tableEntries * 4);
    b.push_back('B');
    b.push_back('M');
    u32(b, static_cast<uint32_t>(offset + pixelBytes));
    u32(b, 0);
    u32(b, offset);
    u32(b, 40);
    u32(b, static_cast<uint32_t>(width));
    u32(b, static_cast<uint32_t>(height));
    u16(b, 1);
    u16(b, static_cast<uint32_t>(bits));
    u32(b, 0);
    u32(b, static_cast<uint32_t>(pixelBytes));
    u32(b, 2835);
    u32(b, 2835);
    u32(b, static_cast<uint32_t>(colours));
    u32(b, 0);
    return b;
}

// One PCX scan line in run-length form.
void encodeLine(ImageBytes& out, const std::vector<uint8_t>& line) {
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
        // The two top bits mark a count byte, which leaves six bits for the count and limits a run
        // to 63. A single byte of 192 or more also needs a count in front, or it would be read as
        // one. 70 zeros become FF 00 C7 00.
        if (n > 1 || line[i] >= 192) out.push_back(static_cast<uint8_t>(192 | n));
        out.push_back(line[i]);
        i += n;
    }
}

ImageBytes pcxHeader(int width, int height, int planes, int lineBytes) {
    ImageBytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // PCX stores the last column and row, not the size: width 640 is written as 639, bytes 7F 02.
    // The first column and row stay 0 from the fill.
    b[8] = static_cast<uint8_t>(width - 1);
    b[9] = static_cast<uint8_t>((width - 1) >> 8);
    b[10] = static_cast<uint8_t>(height - 1);
    b[11] = static_cast<uint8_t>((height - 1) >> 8);
    b[65] = static_cast<uint8_t>(planes);
    b[66] = static_cast<uint8_t>(lineBytes);
    b[67] = static_cast<uint8_t>(lineBytes >> 8);
    return b;
}

}  // namespace

ImageBytes buildBmp8(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& paletteRgb,
                     int colourCount) {
    // Rounds up to a multiple of four: width 5 gives 8, width 8 stays 8.
    const int stride = (width + 3) & ~3;
    const size_t entries = colourCount ? static_cast<size_t>(colourCount) : 256;
    ImageBytes b = bmpHeaders(width, height, 8, colourCount, entries, static_cast<size_t>(stride) * height);
    for (size_t i = 0; i < entries; ++i) {
        // A palette shorter than the table is filled up with black; entries beyond the table are
        // ignored.
        const uint32_t c = i < paletteRgb.size() ? paletteRgb[i] : 0;
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) b.push_back(x < width ? indices[static_cast<size_t>(y) * width + x] : 0);
    }
    return b;
}

ImageBytes buildBmp24(int width, int height, const std::vector<uint32_t>& rgb) {
    // Three pixels take 9 bytes, padded to 12.
    const int stride = (width * 3 + 3) & ~3;
    ImageBytes b = bmpHeaders(width, height, 24, 0, 0, static_cast<size_t>(stride) * height);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y) * width + x];
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
        }
        for (int p = width * 3; p < stride; ++p) b.push_back(0);
    }
    return b;
}

ImageBytes buildPcx8(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& paletteRgb,
                     int lineBytes) {
    // The default of 0 ends up here as width, which means no padding.
    if (lineBytes < width) lineBytes = width;
    ImageBytes b = pcxHeader(width, height, 1, lineBytes);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes), 0);
        for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = indices[static_cast<size_t>(y) * width + x];
        encodeLine(b, line);
    }
    // The byte 12 announces the 256-colour palette, which readers look for in the last 769 bytes
    // of the file, so nothing may follow it.
    b.push_back(12);
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t c = i < paletteRgb.size() ? paletteRgb[i] : 0;
        b.push_back(static_cast<uint8_t>(c >> 16));
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c));
    }
    return b;
}

ImageBytes buildPcx24(int width, int height, const std::vector<uint32_t>& rgb, int lineBytes) {
    if (lineBytes < width) lineBytes = width;
    ImageBytes b = pcxHeader(width, height, 3, lineBytes);
    for (int y = 0; y < height; ++y) {
        // Each row is stored as three whole lines, red, green, then blue, with shifts of 16, 8 and
        // 0: the pixel 0x112233 puts 0x11, 0x22 and 0x33 at the same x in each.
        for (int plane = 0; plane < 3; ++plane) {
            std::vector<uint8_t> line(static_cast<size_t>(lineBytes), 0);
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = static_cast<uint8_t>(rgb[static_cast<size_t>(y) * width + x] >> (16 - 8 * plane));
            encodeLine(b, line);
        }
    }
    return b;
}

}  // namespace testkit
