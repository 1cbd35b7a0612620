#pragma once
// How the framework's controls look: the classic system colours, raised and sunken edges,
// arrow glyphs, dotted focus rectangles, clipped text in the default GUI font and small
// pictures with their masks, all painted into a 16-bit picture in its own pixel format.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font.h"
#include "platform/window.h"

namespace fw {

// A small picture: RGB555 pixels, top row first, and where it is opaque (empty: everywhere).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> opaque;
    bool isOpaque(int x, int y) const { return opaque.empty() || opaque[static_cast<size_t>(y) * width + x] != 0; }
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The picture resampled to width x height (nearest pixel), mask and all.
Picture scalePicture(const Picture& source, int width, int height);

namespace look {

// The system colours the controls are painted in (0x00RRGGBB).
enum : uint32_t {
    kFace = 0xD4D0C8,
    kHighlight = 0xFFFFFF,
    kShadow = 0x808080,
    kDarkShadow = 0x404040,
    kWindow = 0xFFFFFF,
    kWindowText = 0x000000,
    kSelection = 0x0A246A,
    kSelectionText = 0xFFFFFF,
    kGreyText = 0x808080,
    kHotText = 0x000080,
    kInfoBackground = 0xFFFFE1,
    kInfoText = 0x000000,
    kGridLine = 0xC0C0C0,
};

// 0x00RRGGBB to a pixel of the picture's format; colourRef takes 0x00BBGGRR.
uint16_t pixel(const plat::GlyphTarget& t, uint32_t rgb);
uint32_t fromColourRef(uint32_t colourRef);

void fill(const plat::GlyphTarget& t, const plat::Rect& r, uint32_t rgb);
// Every other pixel white, the others the face: the classic scroll bar track.
void fillChecker(const plat::GlyphTarget& t, const plat::Rect& r);
// Two-pixel edges: raised (a button), sunken (a client edge), pressed (a pushed button: one
// dark line, the face inside).
void raisedEdge(const plat::GlyphTarget& t, const plat::Rect& r);
void sunkenEdge(const plat::GlyphTarget& t, const plat::Rect& r);
void pressedEdge(const plat::GlyphTarget& t, const plat::Rect& r);
// A control's one-pixel border with the sunken client edge inside it (3 pixels in all).
constexpr int kBorderedEdge = 3;
void borderedEdge(const plat::GlyphTarget& t, const plat::Rect& r);
// One-pixel edges (status bar parts, toolbar buttons, header items).
void thinRaisedEdge(const plat::GlyphTarget& t, const plat::Rect& r);
void thinSunkenEdge(const plat::GlyphTarget& t, const plat::Rect& r);
// A face-coloured button with a raised edge, or a pushed one.
void button(const plat::GlyphTarget& t, const plat::Rect& r, bool pushed);

enum class Arrow { Up, Down, Left, Right };
// A solid triangle centred in the rectangle; a disabled one is etched.
void arrow(const plat::GlyphTarget& t, const plat::Rect& r, Arrow direction, bool enabled, int shift = 0);
// Dotted, every other pixel inverted, so painting it twice gives the picture back.
void focusRect(const plat::GlyphTarget& t, const plat::Rect& r);
// A one-pixel frame just inside r.
void outline(const plat::GlyphTarget& t, const plat::Rect& r, uint32_t rgb);
void hLine(const plat::GlyphTarget& t, int x1, int x2, int y, uint32_t rgb);
void vLine(const plat::GlyphTarget& t, int x, int y1, int y2, uint32_t rgb);
// A dotted line, every other pixel from the first.
void dottedHLine(const plat::GlyphTarget& t, int x1, int x2, int y, uint32_t rgb);
void dottedVLine(const plat::GlyphTarget& t, int x, int y1, int y2, uint32_t rgb);

// The default GUI font of the controls (made once), or the window's own when it is one.
plat::FontId guiFont(plat::FontId own = 0);
int fontHeight(plat::FontId font);
// The text cut to the clip rectangle; returns the pen x after it.
int text(const plat::GlyphTarget& t, const plat::Rect& clip, int x, int y, plat::FontId font, const char* s,
         uint32_t rgb);
int textWidth(plat::FontId font, const char* s);

// The picture with its mask; a disabled one is etched (white one pixel down and right,
// shadow on top) from its pixels that differ from the face colour.
void picture(const plat::GlyphTarget& t, const Picture& p, int x, int y, bool enabled = true);

// The picture cut to r (and to its own clip rectangle).
plat::GlyphTarget clipTo(const plat::GlyphTarget& t, const plat::Rect& r);

}  // namespace look

}  // namespace fw
