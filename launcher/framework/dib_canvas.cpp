/*
 * Draws a window's page in a memory buffer and copies it to the window. Attach sizes the buffer to
 * the client area, Lock(1) points the renderer and the text output at it, and present lays the
 * controls over the page, copies it out and unlocks. A frame is therefore a lock, the drawing,
 * then one Present or PresentRect. Each change of size goes through Attach, which starts a blank
 * buffer, so the page has to be drawn again.
 */
#include "launcher/framework/dib_canvas.h"

#include <algorithm>

#include "launcher/framework/control_host.h"
#include "launcher/framework/edit_boxes.h"
#include "launcher/framework/draw.h"
#include "launcher/framework/text_output.h"
#include "platform/presenter.h"
#include "platform/push_button.h"

namespace fw {

cDIBCANVAS::cDIBCANVAS(plat::WindowId window) {
    m_hWnd = window;
    if (window) Attach(window);
}

cDIBCANVAS::~cDIBCANVAS() {
    Destroy();
    Release();
}

int cDIBCANVAS::Create(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                       int width, int height, plat::WindowId parent, void* menu, void* instance, void* param,
                       int showCommand, plat::WindowProc proc) {
    // The old buffer goes before its window. If Init then fails, the canvas is left without a
    // buffer and cannot be locked.
    Release();
    m_wnd.Destroy();
    if (!m_wnd.Init(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param, showCommand,
                    proc))
        return 0;
    return Attach(m_wnd.m_hWnd);
}

int cDIBCANVAS::AttachWindow(plat::WindowId window, plat::WindowProc proc) {
    if (!plat::isWindow(window)) return 0;
    m_wnd.SetHandle(window);
    plat::setWindowProc(window, proc);
    return Attach(window);
}

int cDIBCANVAS::Attach(plat::WindowId window) {
    Lock(0);
    Release();
    m_hWnd = window;
    if (!window) return 0;
    const plat::Rect r = plat::clientRect(window);
    // dibWidthFor decides the buffer's width, which need not equal the client width. Use m_iWidth,
    // not the client width, to step from row to row.
    m_iWidth = r.width() > 0 ? dibWidthFor(r.width()) : 0;
    m_iHeight = std::max(r.height(), 0);
    // A failed creation is not reported: the canvas then never locks.
    if (m_iWidth > 0 && m_iHeight > 0) {
        m_hDIB.assign(static_cast<size_t>(m_iWidth) * static_cast<size_t>(m_iHeight), 0);
        m_pPixels = m_hDIB.data();
    }
    return 1;
}

int cDIBCANVAS::Lock(int on) {
    const bool want = on != 0;
    // Asking for the state already in force gives 0, so locks do not nest, and Lock(0) on an
    // unlocked canvas does nothing.
    if (m_iWidth == 0 || m_iHeight == 0 || m_hDIB.empty() || !plat::isWindow(m_hWnd) || want == (m_bLocked != 0))
        return 0;
    if (!want) {
        m_hMemDC = nullptr;
        m_bLocked = 0;
        return 1;  // the renderer keeps drawing into the buffer
    }
    cDRAW::SetTarget(m_pPixels, m_iWidth, m_iHeight);
    m_surface = {};
    m_surface.pixels = m_pPixels;
    m_surface.width = m_surface.pitch = m_iWidth;
    m_surface.height = m_iHeight;
    m_surface.clipRight = m_iWidth;
    m_surface.clipBottom = m_iHeight;
    m_surface.pixelFormat = 1;
    // The text output is given the address of this member, so the canvas must stay at one place in
    // memory until Release detaches it.
    m_hMemDC = &m_surface;
    m_bLocked = 1;
    setTextDC(m_hMemDC);
    return 1;
}

// Checks m_wnd, which Create and AttachWindow fill. The constructor sets only m_hWnd, so a canvas
// made that way is locked with Lock(1) directly.
int cDIBCANVAS::BeginDraw() { return plat::isWindow(m_wnd.m_hWnd) && Lock(1) ? 1 : 0; }

int cDIBCANVAS::present(int x, int y, int width, int height) {
    if (!plat::isWindow(m_hWnd) || !m_bLocked) return 0;
    // The window's own controls lie over the page, and what opens over them over those.
    paintControls(m_hWnd, m_surface);
    plat::paintPushButtons(m_hWnd, m_surface);
    paintControlOverlays(m_hWnd, m_surface);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The sum is taken in 64 bits so that a huge width cannot overflow. With x -10 and width 50
    // the copy covers columns 0 to 39.
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t(x) + width, m_iWidth));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t(y) + height, m_iHeight));
    if (x1 > x0 && y1 > y0) {
        plat::blitToWindow555(m_hWnd, x0, y0, x1 - x0, y1 - y0, m_pPixels + static_cast<size_t>(y0) * m_iWidth + x0,
                              m_iWidth, x1 - x0, y1 - y0);
        // Must follow the copy, which would otherwise paint over the edit boxes.
        paintEditBoxes(m_hWnd);  // they paint into the window themselves
        plat::flushWindow(m_hWnd);
    }
    // Unlocks even when the clipped rectangle was empty, so the next frame can lock again.
    Lock(0);
    return 1;
}

int cDIBCANVAS::Present() {
    const plat::Rect r = plat::clientRect(m_hWnd);
    return present(0, 0, r.width(), r.height());
}

int cDIBCANVAS::PresentRect(int x, int y, int width, int height) { return present(x, y, width, height); }

void cDIBCANVAS::Release() {
    Lock(0);
    // Neither the renderer nor the text output may keep pointing into a freed buffer.
    if (m_pPixels && s_drawTarget.pixels == m_pPixels) cDRAW::SetTarget(nullptr, 0, 0);
    if (s_text.dc == &m_surface) setTextDC(nullptr);
    m_hDIB.clear();
    // clear alone keeps the memory. m_iWidth and m_iHeight keep their old values here; it is the
    // empty buffer that makes Lock refuse.
    m_hDIB.shrink_to_fit();
    m_pPixels = nullptr;
    m_bLocked = 0;
    m_hMemDC = nullptr;
}

int cDIBCANVAS::SetClientSize(int width, int height, int) {
    if (!plat::isWindow(m_wnd.m_hWnd)) return 0;
    m_wnd.RefreshRects();
    plat::resizeClient(m_wnd.m_hWnd, width, height);
    m_wnd.RefreshRects();
    // The buffer still has the old size, so it is made anew; the return value is that of Attach.
    return Attach(m_wnd.m_hWnd);
}

int cDIBCANVAS::Move(const RECT& place, int repaint) {
    if (!plat::isWindow(m_wnd.m_hWnd)) return 0;
    m_wnd.Move(place, repaint);
    Release();
    return Attach(m_wnd.m_hWnd);
}

// Destroys the window held in m_wnd, including one taken over by AttachWindow. A window given to
// the constructor is only noted in m_hWnd and is not destroyed through it.
void cDIBCANVAS::Destroy() {
    Release();
    m_startButton.Destroy();
    m_wnd.Destroy();
}

}  // namespace fw
