/*
 * Redirects drawing by replacing the global s_renderTarget with the object's own buffer, then
 * copies parts of that buffer back. The working order is begin, draw, end, copyTo; begin calls do
 * not nest.
 */
#include "engine/render/offscreen_target.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

int OffscreenTarget::begin(const ClipRect& clip) {
    const RenderTarget& t = s_renderTarget;
    if (m_active || !t.pixels) return 0;
    const size_t size = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
    // Only a size change clears the buffer; otherwise the previous drawing is still there.
    if (m_width != t.width || m_height != t.height) {
        m_pixels.assign(size, 0);
        m_width = t.width;
        m_height = t.height;
    }
    // t refers to the global itself, so it must be copied before setRenderTarget overwrites it.
    m_saved = t;
    m_active = true;
    setRenderTarget(m_pixels.data(), m_width, m_height);
    RenderTarget& o = s_renderTarget;
    o.clipLeft = std::clamp(clip.left, 0, m_width);
    o.clipTop = std::clamp(clip.top, 0, m_height);
    // Clamped from the left edge up, so a clip wholly outside becomes empty, never inverted.
    o.clipRight = std::clamp(clip.right, o.clipLeft, m_width);
    o.clipBottom = std::clamp(clip.bottom, o.clipTop, m_height);
    return 1;
}

void OffscreenTarget::end() {
    if (!m_active) return;
    s_renderTarget = m_saved;
    m_active = false;
}

void OffscreenTarget::copyTo(const ClipRect& rect) const {
    const RenderTarget& t = s_renderTarget;
    if (m_active || !t.pixels || m_pixels.empty()) return;
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min({rect.right, m_width, static_cast<int>(t.width)});
    const int bottom = std::min({rect.bottom, m_height, static_cast<int>(t.height)});
    if (left >= right || top >= bottom) return;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(uint16_t);
    for (int y = top; y < bottom; ++y)
        std::memcpy(t.pixels + static_cast<std::ptrdiff_t>(y) * t.width + left,
                    m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width + left, bytes);
}

void OffscreenTarget::release() {
    // Must come first, or s_renderTarget would keep pointing at freed pixels.
    end();
    std::vector<uint16_t>().swap(m_pixels);
    m_width = m_height = 0;
}
