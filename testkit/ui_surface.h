#pragma once
// A small 16-bit picture that widget and text tests draw into: it becomes the render
// target (RGB555, the client's format), with the font slots made from the built-in cell
// face so that every layout is exact, or from a real face for looks.
#include <cstdint>
#include <string>
#include <vector>

class cTEXT;

namespace testkit {

class UiSurface {
public:
    UiSurface(int width, int height);
    ~UiSurface();
    UiSurface(const UiSurface&) = delete;
    UiSurface& operator=(const UiSurface&) = delete;

    void clear(uint16_t pixel = 0);
    uint16_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Pixels inside [left, right) x [top, bottom) equal to the pixel.
    int count(int left, int top, int right, int bottom, uint16_t pixel) const;
    // Pixels inside the rectangle that differ from the background.
    int countNot(int left, int top, int right, int bottom, uint16_t background) const;
    // Writes the picture as a PNG beside the tests' temporary folders; returns the path.
    std::string savePng(const std::string& suffix) const;
    int width() const { return width_; }
    int height() const { return height_; }
    uint16_t* data() { return pixels_.data(); }

private:
    int width_, height_;
    std::vector<uint16_t> pixels_;
};

// COLORREF as the surface's pixel.
uint16_t uiPixel(uint32_t colorref);
// Slots 0 (12 px), 1 (13 px, bold) and 2 (11 px) from the cell face.
void useCellFontSlots();
// Resets the text state, the font slots and the renderer (for TearDown).
void resetUiState();
// The shared frame box (s_frameBox) without border pieces, writing with the text object, so
// that a scheduled tooltip's text and anchor can be read back. Release it when done.
void useBareFrameBox(cTEXT* text);

}  // namespace testkit
