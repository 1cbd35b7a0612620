#pragma once
// Pictures the demo steps draw in code: 16-bit pixel boxes, a small capital-letter face,
// bevelled plates with captions, and sprite sets written from them.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/picture_writers.h"

namespace databuild {

constexpr uint16_t kTransparent = 0x7C1F;

uint16_t rgb(int r, int g, int b);

struct Picture {
    int width, height;
    std::vector<uint16_t> pixels;
    Picture(int w, int h, uint16_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void set(int x, int y, uint16_t p) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = p;
    }
};

// Digits, capitals and blanks in a 5 x 7 face at `scale`, centred.
void drawText(Picture& p, const char* text, int scale, uint16_t colour);
// Whether every character of the caption is in the face and the caption fits inside a
// w x h picture with an edge of `edge` pixels all round.
bool captionFits(int w, int h, const char* text, int scale, int edge);
// A bevelled plate of the colour (r, g, b) with a caption (may be empty).
Picture plate(int w, int h, int r, int g, int b, const char* caption, int scale, uint16_t textColour);
// A box filled with the colour, and its one-pixel outline; corners inclusive.
void fillBox(Picture& p, int x0, int y0, int x1, int y1, uint16_t c);
void outlineBox(Picture& p, int x0, int y0, int x1, int y1, uint16_t c);
// A bevelled border of `edge` pixels around a transparent middle.
Picture frameBox(int w, int h, int edge, int r, int g, int b);
// A warm round light, brightest in the middle, on a transparent ground.
Picture glow(int size);
// A house with a red roof, a door, two windows and a chimney, standing on its bottom row.
Picture house();
// A wooden double gate with iron bands between two stone posts, standing on its bottom row.
Picture gate();
testkit::Bytes frameOf(const Picture& p);
// One 8-bit frame of the picture with a palette of its colours (index 0 transparent), as
// object images store them; (originX, originY) is the point drawn at the image's position.
testkit::SpriteBody eightBitBody(const Picture& p, int originX, int originY);
// The pictures as the frames of one 8-bit set sharing one palette (all of one size).
testkit::SpriteBody eightBitBody(const std::vector<Picture>& pictures, int originX, int originY);
// Writes the pictures as the frames of one sprite set; false when it cannot be written.
bool writeSpriteSet(const std::string& path, const std::vector<Picture>& pictures);

}  // namespace databuild
