/*
 * Shows frames from system-memory surfaces in RGB555. lockWork points the drawing routines at the
 * work surface; present unlocks it, copies it to the back surface, shifted if a shake is pending,
 * applies a running fade there and sends the back surface to the window. The work surface itself
 * is never faded or shifted, so those effects do not build up from frame to frame. Init has to
 * succeed first, as present does nothing without it.
 */
#include "engine/display/ddraw_presenter.h"

#include <algorithm>

#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "platform/presenter.h"

namespace {
constexpr uint32_t kUnsupportedMode = 0x8876024E;  // the display has no such mode
}

int CSurface::Create(int width, int height) {
    Release();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    m_iWidth = width;
    m_iHeight = height;
    // Rounds the row up to a multiple of four pixels: 801 becomes 804, 800 stays. Row offsets must
    // use the pitch, not the width.
    m_iPitch = (width + 3) & ~3;
    m_pixels.assign(static_cast<size_t>(m_iPitch) * height, 0);
    return 1;
}

void CSurface::Release() {
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_iWidth = m_iHeight = m_iPitch = 0;
    m_pLocked = nullptr;
}

uint16_t* CSurface::Lock() {
    // A surface without pixels gives null, which lockWork reports as a failed lock.
    m_pLocked = m_pixels.empty() ? nullptr : m_pixels.data();
    return m_pLocked;
}

void CSurface::Unlock() { m_pLocked = nullptr; }

void CSurface::Fill(const plat::Rect& rect, uint16_t colour) {
    // Right and bottom are exclusive. Clipping may leave x1 at or below x0, and the loop condition
    // then keeps a negative count from fill_n.
    const int x0 = std::max(0, rect.left), x1 = std::min(m_iWidth, rect.right);
    const int y0 = std::max(0, rect.top), y1 = std::min(m_iHeight, rect.bottom);
    for (int y = y0; y < y1 && x1 > x0; ++y) {
        std::fill_n(&m_pixels[static_cast<size_t>(y) * m_iPitch + x0], x1 - x0, colour);
    }
}

void CSurface::BltFast(int x, int y, const CSurface& src) {
    // Clips to this surface and starts the source at the matching pixel: x = -5 writes from column
    // 0 and reads from source column 5.
    const int x0 = std::max(0, x), x1 = std::min(m_iWidth, x + src.m_iWidth);
    const int y0 = std::max(0, y), y1 = std::min(m_iHeight, y + src.m_iHeight);
    for (int row = y0; row < y1 && x1 > x0; ++row) {
        std::copy_n(&src.m_pixels[static_cast<size_t>(row - y) * src.m_iPitch + (x0 - x)], x1 - x0,
                    &m_pixels[static_cast<size_t>(row) * m_iPitch + x0]);
    }
}

int CDDraw::Init(plat::WindowId window, int width, int height, int bpp, int fullScreen, int videoMemory) {
    if (hasErrors()) return 0;
    release();
    m_hWnd = window;
    m_iWidth = width;
    m_iHeight = height;
    if (fullScreen) {
        if (!plat::enterFullscreen(window, width, height)) {
            showErrorMessage("CDDraw::m_lpDD->SetDisplayMode", "%s", directXErrorText(kUnsupportedMode));
            return 0;
        }
    }
    // The primary surface is the window's own picture.
    if (!m_back.Create(width, height) || !m_work.Create(width, height)) {
        showErrorMessage(directXErrorText(0x8007000E), nullptr);
        return 0;
    }
    if (fullScreen) writeLog("Succeed!! Direct Draw Initialized : [%dx%dx%d]\n", width, height, bpp);
    // Our surfaces are RGB555 (a red mask of 0x7C00).
    CSurface probe;
    probe.Create(16, 16);
    // Must agree with blitToWindow555 in present, which takes the pixels as RGB555.
    selectPixelFormat(PIXFMT_RGB555);
    writeLog("Pixel Format : RGB555");
    probe.Release();
    m_bInit = 1;
    return 1;
}

int CDDraw::lockWork() {
    uint16_t* pixels = m_work.Lock();
    if (!pixels) {
        writeLog("lock failed");
        return 0;
    }
    // The pitch is passed as the width, so drawing steps by whole rows. Any padding columns can be
    // drawn into, but BltFast copies only the real width.
    setRenderTarget(pixels, m_work.m_iPitch, m_work.m_iHeight);
    return 1;
}

void CDDraw::shake(int dx, int dy) {
    m_bShake = 1;
    m_iShakeX = dx;
    m_iShakeY = dy;
}

void CDDraw::copyToBackSurface() {
    m_work.Unlock();
    if (m_bShake && (m_iShakeX || m_iShakeY)) {
        const int dx = m_iShakeX, dy = m_iShakeY, w = m_back.m_iWidth, h = m_back.m_iHeight;
        // The back surface still holds the last frame, so the strips the shifted copy misses are
        // blackened. With dx = 4 and dy = -2 at 800 x 600, columns 0 to 3 and rows 598 to 599 are
        // filled.
        if (dx > 0) m_back.Fill({0, 0, dx, h}, 0);
        if (dx < 0) m_back.Fill({w + dx, 0, w, h}, 0);
        if (dy > 0) m_back.Fill({0, 0, w, dy}, 0);
        if (dy < 0) m_back.Fill({0, h + dy, w, h}, 0);
        m_back.BltFast(dx, dy, m_work);
    } else {
        m_back.BltFast(0, 0, m_work);
    }
    // A shake lasts for one presented frame; it has to be requested again for the next.
    m_bShake = 0;
    m_iShakeX = m_iShakeY = 0;
}

void CDDraw::applyFade() {
    // The work surface carries this frame; the fade writes the blended picture to the back.
    copyToBackSurface();
    m_fade.apply(m_back.m_pixels.data(), static_cast<int>(m_back.m_pixels.size()), s_pixelFormat == PIXFMT_RGB555);
}

void CDDraw::present() {
    if (!m_bInit) return;
    if (m_fade.mode == 0) copyToBackSurface();
    else applyFade();
    plat::blitToWindow555(m_hWnd, 0, 0, m_iWidth, m_iHeight, m_back.m_pixels.data(), m_back.m_iPitch,
                          m_back.m_iWidth, m_back.m_iHeight);
    plat::flushWindow(m_hWnd);
}

int CDDraw::getDC(CanvasDC** slot) {
    if (!slot || !m_work.exists()) return 0;
    // The context refers directly to the work surface's pixels, so text lands in the frame being
    // drawn. It is valid only until that surface is released or recreated.
    m_work.Unlock();
    m_dc = {m_work.m_pixels.data(), m_work.m_iPitch, m_work.m_iHeight};
    *slot = &m_dc;
    return 1;
}

int CDDraw::releaseDC(CanvasDC* dc) {
    // Accepts only the context getDC handed out, then locks the work surface again so that drawing
    // can go on.
    if (dc != &m_dc) return 0;
    return lockWork();
}

void CDDraw::release() {
    m_back.Release();
    m_primary.Release();
    m_work.Release();
    // Turns present off until the next Init. Fade and shake settings are kept, and full screen is
    // left by CCanvas::release, not here.
    m_bInit = 0;
}
