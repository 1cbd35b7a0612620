#pragma once
// A render target with a guard band before and after it, set up fresh for each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/blend_tables.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "testkit/png_writer.h"

namespace rendertest {

constexpr uint16_t GUARD = 0xA5C3;

class Canvas {
public:
    Canvas(int width, int height, int format, uint16_t fill = 0, int guard = 4096)
        : width_(width), height_(height), guard_(guard),
          buffer_(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(guard), GUARD) {
        resetRenderer();
        resetBlitState();
        selectPixelFormat(format);
        initRenderer();
        std::fill(pixels(), pixels() + static_cast<size_t>(width) * height, fill);
        setRenderTarget(pixels(), width, height);
    }
    ~Canvas() { setRenderTarget(nullptr, 0, 0); }

    uint16_t* pixels() { return buffer_.data() + guard_; }
    uint16_t at(int x, int y) const { return buffer_[guard_ + static_cast<size_t>(y) * width_ + x]; }
    void set(int x, int y, uint16_t v) { buffer_[guard_ + static_cast<size_t>(y) * width_ + x] = v; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint16_t> snapshot() const {
        return {buffer_.begin() + guard_, buffer_.begin() + guard_ + static_cast<std::ptrdiff_t>(width_) * height_};
    }
    bool guardIntact() const {
        for (int i = 0; i < guard_; ++i)
            if (buffer_[i] != GUARD || buffer_[buffer_.size() - 1 - i] != GUARD) return false;
        return true;
    }
    // Columns of row y whose pixel differs from `background`, as a string of '#' and '.'.
    std::string row(int y, uint16_t background = 0) const {
        std::string s;
        for (int x = 0; x < width_; ++x) s += at(x, y) == background ? '.' : '#';
        return s;
    }
    std::string dump(const std::string& suffix = "") const { return testkit::dumpRenderTargetForFailure(suffix); }

private:
    int width_, height_, guard_;
    std::vector<uint16_t> buffer_;
};

// What one effect makes of a source pixel s over a destination pixel d, written from the
// blend formulas pixel by pixel (the reference the blitters are checked against).
inline uint16_t effectModel(int effect, int level, uint16_t s, uint16_t d) {
    if (effect < FX_OPAQUE) return formatIs555() ? lutBlend555(s, d, effect) : lutBlend565(s, d, effect);
    switch (effect) {
    case FX_OPAQUE: return s;
    case FX_HALF: return halfBlend(s, d, halfMask());
    case FX_FILL: return static_cast<uint16_t>(level);
    default:
        if (level <= 0) return d;
        if (level >= 32) return s;
        return alphaBlendPixel(s, d, static_cast<uint32_t>(level), static_cast<uint32_t>(32 - level));
    }
}

}  // namespace rendertest
