#include "tools/databuild/drawn_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fs.h"
#include "testkit/rle_builder.h"

namespace databuild {

namespace {

// A 5 x 7 face for the capitals the pictures spell.
const char* glyphRows(char c) {
    switch (c) {
        case 'A': return "01110100011000111111100011000110001";
        case 'B': return "11110100011000111110100011000111110";
        case 'C': return "01110100011000010000100001000101110";
        case 'D': return "11110100011000110001100011000111110";
        case 'E': return "11111100001000011110100001000011111";
        case 'F': return "11111100001000011110100001000010000";
        case 'G': return "01111100001000010111100011000101111";
        case 'H': return "10001100011000111111100011000110001";
        case 'I': return "01110001000010000100001000010001110";
        case 'J': return "00111000100001000010000101001001100";
        case 'K': return "10001100101010011000101001001010001";
        case 'L': return "10000100001000010000100001000011111";
        case 'M': return "10001110111010110101100011000110001";
        case 'N': return "10001110011010110011100011000110001";
        case 'O': return "01110100011000110001100011000101110";
        case 'P': return "11110100011000111110100001000010000";
        case 'R': return "11110100011000111110101001001010001";
        case 'S': return "01111100001000001110000010000111110";
        case 'T': return "11111001000010000100001000010000100";
        case 'U': return "10001100011000110001100011000101110";
        case 'V': return "10001100011000110001100010101000100";
        case 'W': return "10001100011000110101101011010101010";
        case 'X': return "10001100010101000100010101000110001";
        case 'Y': return "10001100010101000100001000010000100";
        default: return nullptr;
    }
}

}  // namespace

uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint16_t>((v < 0 ? 0 : v > 255 ? 255 : v) >> 3); };
    return static_cast<uint16_t>(c(r) << 10 | c(g) << 5 | c(b));
}

void drawText(Picture& p, const char* text, int scale, uint16_t colour) {
    const int length = static_cast<int>(std::strlen(text));
    int x = (p.width - (length * 6 - 1) * scale) / 2;
    const int y = (p.height - 7 * scale) / 2;
    for (const char* c = text; *c; ++c, x += 6 * scale) {
        const char* rows = glyphRows(*c);
        if (!rows) continue;
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                if (rows[gy * 5 + gx] == '1')
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx) p.set(x + gx * scale + sx, y + gy * scale + sy, colour);
    }
}

Picture plate(int w, int h, int r, int g, int b, const char* caption, int scale, uint16_t textColour) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int shade = 40 - 60 * y / h;
            uint16_t c = rgb(r + shade, g + shade, b + shade);
            if (x < 2 || y < 2) c = rgb(r + 90, g + 90, b + 90);
            if (x >= w - 2 || y >= h - 2) c = rgb(r - 60, g - 60, b - 60);
            p.set(x, y, c);
        }
    drawText(p, caption, scale, textColour);
    return p;
}

Picture frameBox(int w, int h, int edge, int r, int g, int b) {
    Picture p(w, h, kTransparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inset = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (inset >= edge) continue;
            const int shade = inset == 0 ? -50 : inset == edge - 1 ? 60 : 0;
            p.set(x, y, rgb(r + shade, g + shade, b + shade));
        }
    return p;
}

Picture glow(int size) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            if (d > 1.0) continue;
            const int v = static_cast<int>(255 * (1.0 - d * d));
            p.set(x, y, rgb(120 + v / 2, 90 + v / 2, 40 + v / 4));
        }
    return p;
}

testkit::Bytes frameOf(const Picture& p) {
    return testkit::buildRleFrame16(p.width, p.height, 0, 0, p.pixels, kTransparent);
}

bool writeSpriteSet(const std::string& path, const std::vector<Picture>& pictures) {
    testkit::SpriteBody body;
    for (const Picture& p : pictures) body.frames.push_back(frameOf(p));
    const testkit::Bytes bytes = testkit::buildSpriteFile(body);
    return plat::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace databuild
