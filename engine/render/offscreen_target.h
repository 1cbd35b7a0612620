#pragma once
// A 16-bit picture with the size and row pitch of the current target, that drawing is pointed
// at for a while and then copied back from. Pixel i of the picture belongs to pixel i of the
// target it stands in for, which is what a light mask over the picture needs.
// Main-thread state, like the target itself.
#include <cstdint>
#include <vector>

#include "engine/render/render_target.h"

class OffscreenTarget {
public:
    // Points drawing at the picture, sized like the current target (grown or shrunk to it;
    // the pixels are kept while the size stays), with the clip rectangle `clip` cut to it.
    // The target it replaced is remembered for end(). 0 when there is no current target or
    // the picture is already in use; then nothing changes.
    int begin(const ClipRect& clip);
    // Drawing goes back to the target begin() replaced, with its clip rectangle as it was.
    void end();
    bool active() const { return m_active; }

    // Copies the picture's pixels inside `rect` (cut to the picture and to the current
    // target) to the same places of the current target. Nothing while the picture is in use.
    void copyTo(const ClipRect& rect) const;

    const uint16_t* pixels() const { return m_pixels.data(); }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Frees the picture (tests, shutdown). The target in use, if any, is given back first.
    void release();

private:
    std::vector<uint16_t> m_pixels;
    int m_width = 0, m_height = 0;
    RenderTarget m_saved{};
    bool m_active = false;
};
