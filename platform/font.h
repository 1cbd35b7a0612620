#pragma once
// Fonts for the game's text: faces chosen by name, cell height, weight and style (the
// Windows face names the game and its data use map to installed faces in one table),
// Shift-JIS byte strings measured and drawn into a 16-bit picture. Glyphs are rasterised
// once per font and kept.
//
// Text is code page 932 bytes; a lead byte (isLeadByte) takes the next byte with it, and
// no routine here ends a count or a piece between the two.
//
// Main thread only.
#include <cstdint>

namespace plat {

using FontId = uint32_t;  // 0 = none; ids are not reused

struct FontRequest {
    const char* face = "";  // face name as the game writes it (code page 932 bytes)
    int height = 12;        // cell height in pixels (ascent + descent); negative: character height
    int width = 0;          // average character width asked for; 0 = the face's own
    int weight = 400;       // 100..900; 600 and above is bold
    bool italic = false;
    bool underline = false;
    int escapement = 0;     // tenths of a degree: 900 (a quarter turn left) runs the text upwards; other values draw level
};

// Face names that select the built-in cell face: every single-byte character is a solid
// block half the height wide, every double-byte character one the height wide. Its
// metrics are exact, so layouts can be checked pixel for pixel.
constexpr const char* kFixedCellFace = "DV Fixed Cells";

// 0 when no installed face can serve the name (not even the fallback).
FontId createFont(const FontRequest& request);
void destroyFont(FontId font);
bool isFont(FontId font);

struct FontMetrics {
    int height;        // ascent + descent
    int ascent;
    int descent;
    int averageWidth;  // of a single-byte character
    int maxWidth;
    int weight;
};
bool fontMetrics(FontId font, FontMetrics& out);
// The installed file serving the font (for reports and tests); "" for none.
const char* fontFile(FontId font);

// Width in pixels of the first `length` bytes, with `extra` pixels after every character.
int textExtent(FontId font, const char* text, int length, int extra = 0);
// How many bytes of the first `length` fit in `width` pixels; never ends on a lead byte.
int fitBytes(FontId font, const char* text, int length, int width, int extra = 0);

// A 16-bit picture to draw into. Pixel format: 0 RGB565, 1 RGB555, 2 BGR565. Nothing is
// drawn outside the clip rectangle (right and bottom exclusive), which is cut to the picture.
struct GlyphTarget {
    uint16_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;  // pitch in pixels
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    int pixelFormat = 1;
};

// Draws the bytes with the top of the character cell at y, starting at x, in the pixel
// colour (already packed in the target's format; glyph edges blend towards it). With
// `background` set the cells are first filled with *background. Returns the pen x after
// the text. A font of escapement 900 draws the text turned a quarter to the left: it runs
// upwards from y (the first character's cell ends at y) with the cells' tops at x, its
// extent along the text is textExtent's, and x comes back unchanged.
int drawText(FontId font, const GlyphTarget& target, int x, int y, const char* text, int length, uint16_t colour,
             int extra = 0, const uint16_t* background = nullptr);

// One text as drawText drew it, for tests that check what a screen shows: its bytes, the
// cells it covers (right: the pen after it; bottom: top + the font's height) and the
// picture's size and clip, so that a test sees a text that runs off the picture or is cut.
struct DrawnText {
    const char* text;
    int length;
    int left, top, right, bottom;
    const uint16_t* target;  // the picture's pixels: texts of one picture share it
    int targetWidth, targetHeight;
    int clipLeft, clipTop, clipRight, clipBottom;  // cut to the picture
};
using DrawnTextObserver = void (*)(const DrawnText& drawn);
// Tests: the observer is told of every drawText after it has drawn (null: none).
void observeDrawnText(DrawnTextObserver observer);

// Tests: every font destroyed, the glyph caches emptied.
void resetFonts();

}  // namespace plat
