/*
 * Gives the renderer a pixel vector to draw into and lets a test read the result back by counting
 * pixels or saving a PNG. The render target is shared by the whole program: a second surface takes
 * it over, and the end of either one clears it. The free functions set up and reset the font, text
 * and frame-box state that drawing relies on.
 */
#include "testkit/ui_surface.h"

#include <algorithm>

#include "engine/render/render_target.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/font.h"
#include "testkit/png_writer.h"

namespace testkit {

UiSurface::UiSurface(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    setRenderTarget(pixels_.data(), width_, height_);
}

// The body runs before the members are destroyed, so the renderer lets go of the pixels before the
// vector frees them.
UiSurface::~UiSurface() { setRenderTarget(nullptr, 0, 0); }

void UiSurface::clear(uint16_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

int UiSurface::count(int left, int top, int right, int bottom, uint16_t pixel) const {
    int n = 0;
    // The rectangle is clipped to the picture because at() checks no bounds. With left -2 and
    // right 4, columns 0 to 3 are read; an empty or inverted rectangle counts 0.
    for (int y = std::max(0, top); y < std::min(bottom, height_); ++y)
        for (int x = std::max(0, left); x < std::min(right, width_); ++x) n += at(x, y) == pixel;
    return n;
}

int UiSurface::countNot(int left, int top, int right, int bottom, uint16_t background) const {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, height_); ++y)
        for (int x = std::max(0, left); x < std::min(right, width_); ++x) n += at(x, y) != background;
    return n;
}

std::string UiSurface::savePng(const std::string& suffix) const {
    const std::string path = failurePngPath(suffix);
    writePng16(path, pixels_.data(), width_, height_, width_, PIXFMT_RGB555);
    return path;
}

uint16_t uiPixel(uint32_t c) {
    // A COLORREF keeps red in its lowest byte, so 0x000000FF passes red 255, green 0 and blue 0.
    return static_cast<uint16_t>(packRGB555(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                            static_cast<int>((c >> 16) & 0xFF)));
}

void useCellFontSlots() {
    createFontSlot(0, 12, plat::kFixedCellFace, 0, 400);
    createFontSlot(0, 13, plat::kFixedCellFace, 1, 700);
    createFontSlot(0, 11, plat::kFixedCellFace, 2, 400);
}

void resetUiState() {
    resetTextState();
    resetFontSlots();
    plat::resetFonts();
    resetRenderer();
}

void useBareFrameBox(cTEXT* text) {
    TooltipDesc d;
    d.leftTop = d.rightTop = d.leftBottom = d.rightBottom = 0;
    d.topBorder = d.bottomBorder = d.leftBorder = d.rightBorder = 0;
    d.text = text;
    s_frameBox.init(d);
}

}  // namespace testkit
