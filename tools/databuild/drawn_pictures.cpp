/*
 * Draws small pictures pixel by pixel (captions in a built-in face, shaded plates and frames, a
 * glow, a house, a gate) and packs pictures into sprite data. The drawing functions compose a
 * Picture from colours made by rgb(), painting from back to front so that later shapes cover
 * earlier ones. Pixels left at kTransparent become the see-through part of a sprite. Finished
 * pictures then go either through eightBitBody, which gives all frames one shared palette, or
 * through frameOf and writeSpriteSet, which keep the 16-bit colours.
 */
#include "tools/databuild/drawn_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fs.h"
#include "testkit/rle_builder.h"

namespace databuild {

namespace {

// A 5 x 7 face for the digits and capitals the pictures spell.
const char* glyphRows(char c) {
    // Each string holds 35 cells, seven rows of five from the top, so the cell at column gx of row
    // gy is rows[gy * 5 + gx]. '1' begins with the rows 00100 and 01100. Other characters, lower
    // case and the space among them, give null, which callers must check.
    switch (c) {
        case '0': return "01110100011001110101110011000101110";
        case '1': return "00100011000010000100001000010001110";
        case '2': return "01110100010000100010001000100011111";
        case '3': return "11111000100010000010000011000101110";
        case '4': return "00010001100101010010111110001000010";
        case '5': return "11111100001111000001000011000101110";
        case '6': return "00110010001000011110100011000101110";
        case '7': return "11111000010001000100010000100001000";
        case '8': return "01110100011000101110100011000101110";
        case '9': return "01110100011000101111000010001001100";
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
        case 'Q': return "01110100011000110001101011001001101";
        case 'R': return "11110100011000111110101001001010001";
        case 'S': return "01111100001000001110000010000111110";
        case 'T': return "11111001000010000100001000010000100";
        case 'U': return "10001100011000110001100011000101110";
        case 'V': return "10001100011000110001100010101000100";
        case 'W': return "10001100011000110101101011010101010";
        case 'X': return "10001100010101000100010101000110001";
        case 'Y': return "10001100010101000100001000010000100";
        case 'Z': return "11111000010001000100010001000011111";
        default: return nullptr;
    }
}

}  // namespace

// Packs five bits per channel, red in bits 10 to 14, with bit 15 always clear; white is 0x7FFF.
// Values are clamped first, so callers may add a shade that leaves 0 to 255 without spilling into
// the next channel.
uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint16_t>((v < 0 ? 0 : v > 255 ? 255 : v) >> 3); };
    return static_cast<uint16_t>(c(r) << 10 | c(g) << 5 | c(b));
}

// Uses the same size arithmetic as drawText: six cells per character less the gap after the last.
// Three letters at scale 2 are 34 by 14 pixels, so with an edge of 2 they need a picture of at
// least 38 by 18. A character without a glyph, other than the space, also counts as not fitting.
bool captionFits(int w, int h, const char* text, int scale, int edge) {
    const int length = static_cast<int>(std::strlen(text));
    for (const char* c = text; *c; ++c)
        if (*c != ' ' && !glyphRows(*c)) return false;
    return (length * 6 - 1) * scale <= w - 2 * edge && 7 * scale <= h - 2 * edge;
}

// Centres the text in the whole picture and does not test whether it fits; text that is too wide
// starts at a negative x.
void drawText(Picture& p, const char* text, int scale, uint16_t colour) {
    const int length = static_cast<int>(std::strlen(text));
    int x = (p.width - (length * 6 - 1) * scale) / 2;
    const int y = (p.height - 7 * scale) / 2;
    for (const char* c = text; *c; ++c, x += 6 * scale) {
        const char* rows = glyphRows(*c);
        // The step to the next character is in the loop header, so a space or unknown character
        // still takes up its six cells.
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
            // The shade falls from 40 in the top row to about -20 at the bottom: with a height of
            // 20 the last row gets 40 - 57 = -17.
            const int shade = 40 - 60 * y / h;
            uint16_t c = rgb(r + shade, g + shade, b + shade);
            if (x < 2 || y < 2) c = rgb(r + 90, g + 90, b + 90);
            // Tested after the light edge, so the dark edge wins where they meet, in the top right
            // and bottom left corners.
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
            // The distance to the nearest side, 0 on the outermost ring; pixels at edge or further
            // in stay transparent.
            const int inset = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (inset >= edge) continue;
            // The outermost ring is darkened and the innermost lightened. With an edge of 1 they
            // are the same ring, and the dark shade wins because it is tested first.
            const int shade = inset == 0 ? -50 : inset == edge - 1 ? 60 : 0;
            p.set(x, y, rgb(r + shade, g + shade, b + shade));
        }
    return p;
}

// The size must be at least 2, because the distance is divided by the radius c, which is 0 for a
// size of 1.
Picture glow(int size) {
    Picture p(size, size, kTransparent);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            if (d > 1.0) continue;
            // Brightness falls with the square of the distance: the colour goes from about (247,
            // 217, 103) at the centre to (120, 90, 40) at the rim.
            const int v = static_cast<int>(255 * (1.0 - d * d));
            p.set(x, y, rgb(120 + v / 2, 90 + v / 2, 40 + v / 4));
        }
    return p;
}

// Both corners are included, so a box from 14 to 82 is 69 pixels wide and equal coordinates give a
// line one pixel thick. Reversed coordinates draw nothing.
void fillBox(Picture& p, int x0, int y0, int x1, int y1, uint16_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.set(x, y, c);
}

void outlineBox(Picture& p, int x0, int y0, int x1, int y1, uint16_t c) {
    for (int x = x0; x <= x1; ++x) {
        p.set(x, y0, c);
        p.set(x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
        p.set(x0, y, c);
        p.set(x1, y, c);
    }
}

namespace {

// Covers size + 1 pixels each way, as the boxes include both ends. An even size puts the bars
// exactly in the middle: 12 gives 13 pixels with the bar at offset 6.
void window(Picture& p, int x, int y, int size) {
    fillBox(p, x, y, x + size, y + size, rgb(120, 170, 220));
    outlineBox(p, x, y, x + size, y + size, rgb(70, 50, 30));
    fillBox(p, x + size / 2, y, x + size / 2, y + size, rgb(70, 50, 30));
    fillBox(p, x, y + size / 2, x + size, y + size / 2, rgb(70, 50, 30));
}

}  // namespace

Picture house() {
    Picture p(96, 96, kTransparent);
    fillBox(p, 66, 14, 75, 36, rgb(150, 80, 60));  // chimney behind the roof
    outlineBox(p, 66, 14, 75, 36, rgb(80, 40, 30));
    fillBox(p, 14, 46, 82, 92, rgb(225, 205, 160));  // walls
    outlineBox(p, 14, 46, 82, 92, rgb(110, 90, 60));
    for (int y = 6; y <= 48; ++y) {  // roof: a triangle with shingle rows
        // The half width grows from 0 at row 6 to 46 at row 48, so the eaves span columns 2 to 94,
        // beyond the walls at 14 to 82, and hide the walls' top edge.
        const int half = (y - 6) * 46 / 42;
        for (int x = 48 - half; x <= 48 + half; ++x) {
            const bool edge = x == 48 - half || x == 48 + half || y == 48;
            const bool shingle = (y % 6) == 0;
            p.set(x, y, edge ? rgb(90, 25, 20) : shingle ? rgb(150, 40, 30) : rgb(190, 60, 45));
        }
    }
    fillBox(p, 40, 64, 56, 92, rgb(120, 70, 35));  // door
    outlineBox(p, 40, 64, 56, 92, rgb(60, 35, 15));
    fillBox(p, 52, 78, 53, 79, rgb(230, 200, 60));
    window(p, 20, 56, 12);
    window(p, 64, 56, 12);
    return p;
}

Picture gate() {
    Picture p(96, 80, kTransparent);
    const double kPi = 3.14159265358979;
    for (int x = 18; x <= 77; ++x) {  // two wooden leaves under an arch
        // The arch starts at row 24 at both sides and rises to row 15 in the middle, where the
        // sine term is cut to 9.
        const int top = 24 - static_cast<int>(10 * std::sin(kPi * (x - 18) / 59.0));
        for (int y = top; y <= 78; ++y) {
            // Later assignments override earlier ones: the bands cross the plank lines, and the
            // seam crosses the bands.
            uint16_t c = ((x - 18) % 8 == 0) ? rgb(90, 55, 25) : rgb(150, 95, 45);
            if (y == top) c = rgb(80, 45, 20);
            if ((y >= 32 && y <= 35) || (y >= 64 && y <= 67)) c = rgb(70, 70, 75);  // iron bands
            if (x == 47 || x == 48) c = rgb(50, 30, 10);                          // the seam
            p.set(x, y, c);
        }
    }
    for (const int cx : {43, 52}) {  // ring handles
        // Twenty-four steps of 15 degrees around a radius of 3 lie closer together than a pixel,
        // so the ring has no gaps; repeated pixels do no harm.
        for (int a = 0; a < 24; ++a) {
            p.set(cx + static_cast<int>(std::lround(3 * std::cos(a * kPi / 12))),
                  50 + static_cast<int>(std::lround(3 * std::sin(a * kPi / 12))), rgb(200, 190, 120));
        }
    }
    // Each post is 14 pixels wide, columns 4 to 17 and 78 to 91, and so meets the leaves at 18 to
    // 77 without a gap.
    for (const int x0 : {4, 78}) {  // stone posts with their joints
        fillBox(p, x0, 6, x0 + 13, 79, rgb(165, 165, 160));
        outlineBox(p, x0, 6, x0 + 13, 79, rgb(90, 90, 90));
        for (int y = 14; y < 79; y += 9) fillBox(p, x0, y, x0 + 13, y, rgb(110, 110, 105));
        fillBox(p, x0 - 1, 2, x0 + 14, 6, rgb(130, 130, 125));
    }
    return p;
}

testkit::SpriteBody eightBitBody(const Picture& p, int originX, int originY) {
    return eightBitBody(std::vector<Picture>{p}, originX, originY);
}

// Colours are collected over all pictures in order of first appearance, so every frame shares one
// palette. Index 0 is reserved for transparent pixels; the first colour found becomes index 1.
testkit::SpriteBody eightBitBody(const std::vector<Picture>& pictures, int originX, int originY) {
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.version = 1;  // boxes measured from the frame when loaded
    body.palette.assign(256, 0);
    std::vector<uint16_t> colours;
    for (const Picture& p : pictures) {
        std::vector<uint8_t> indices(p.pixels.size(), 0);
        for (size_t i = 0; i < p.pixels.size(); ++i) {
            const uint16_t c = p.pixels[i];
            if (c == kTransparent) continue;
            auto at = std::find(colours.begin(), colours.end(), c);
            if (at == colours.end()) {
                // With index 0 taken, 255 colours fill the 256 entries and the highest index still
                // fits a byte. A pixel skipped here keeps index 0 and so becomes transparent.
                if (colours.size() == 255) continue;  // the drawings stay far below this
                colours.push_back(c);
                // Fetched again because push_back may have moved the list and left the old
                // iterator invalid.
                at = colours.end() - 1;
            }
            indices[i] = static_cast<uint8_t>(1 + (at - colours.begin()));
        }
        body.frames.push_back(testkit::buildRleFrame8(p.width, p.height, originX, originY, indices, uint8_t{0}));
    }
    // Shifted by one to match the stored indices; entries beyond the last colour stay 0.
    for (size_t n = 0; n < colours.size(); ++n) body.palette[n + 1] = colours[n];
    return body;
}

testkit::Bytes frameOf(const Picture& p) {
    return testkit::buildRleFrame16(p.width, p.height, 0, 0, p.pixels, kTransparent);
}

// Stores one 16-bit frame per picture, in the given order, so a picture's position is its frame
// number. Returns false when the file cannot be written.
bool writeSpriteSet(const std::string& path, const std::vector<Picture>& pictures) {
    testkit::SpriteBody body;
    for (const Picture& p : pictures) body.frames.push_back(frameOf(p));
    const testkit::Bytes bytes = testkit::buildSpriteFile(body);
    return plat::writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace databuild
