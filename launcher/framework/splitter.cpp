#include "launcher/framework/splitter.h"

#include <algorithm>

#include "launcher/framework/control_look.h"

namespace fw {

namespace {

constexpr uint32_t kSplitterStyle = 0xC0000000;

cWNDSPLITTER* wrapperOf(plat::WindowId w) { return static_cast<cWNDSPLITTER*>(plat::windowUserData(w)); }

// Where the bar would go for the mouse at (x, y) of its client area: the point on the
// screen, kept 40 pixels inside the parent.
void track(cWNDSPLITTER& s, plat::WindowId w, intptr_t lParam) {
    const plat::Rect own = plat::clientRectOnScreen(w);
    const plat::Rect parent = plat::clientRectOnScreen(plat::parentWindow(w));
    const int x = own.left + pointX(lParam), y = own.top + pointY(lParam);
    const int left = parent.left + kSplitterMargin, right = std::max(left, parent.right - kSplitterMargin);
    const int top = parent.top + kSplitterMargin, bottom = std::max(top, parent.bottom - kSplitterMargin);
    s.m_iDragX = std::clamp(x, left, right);
    s.m_iDragY = std::clamp(y, top, bottom);
}

// The rectangle of the bar's size at the tracked point, in the top-level window's
// client coordinates. The bar keeps its other coordinate, as it will when it moves.
plat::Rect feedback(const cWNDSPLITTER& s, plat::WindowId w) {
    const plat::Rect own = plat::clientRectOnScreen(w), top = plat::clientRectOnScreen(plat::topLevelWindow(w));
    const int x = s.m_iOrientation ? own.left : s.m_iDragX, y = s.m_iOrientation ? s.m_iDragY : own.top;
    return {x - top.left, y - top.top, x - top.left + own.width(), y - top.top + own.height()};
}

}  // namespace

intptr_t splitterProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    cWNDSPLITTER* s = wrapperOf(w);
    if (!s || s->m_hWnd != w) return plat::defaultWindowProc(w, message, wParam, lParam);
    switch (message) {
    case kMsgPaint: {
        const auto* p = reinterpret_cast<const ControlPaint*>(wParam);
        if (!p) return 0;
        if (!p->overlay) {
            // The class's background is the stock black brush; the edge goes over it.
            look::fill(*p->picture, p->rect, 0x000000);
            look::raisedEdge(look::clipTo(*p->picture, p->rect), p->rect);
        } else if (s->m_bDragging && s->m_iDragX != kSplitterNone) {
            look::focusRect(*p->picture, feedback(*s, w));
        }
        return 0;
    }
    case kMsgSetCursor:
        if (!s->m_bHasCursor) return 0;
        plat::setCursor(s->m_hCursor);
        return 1;
    case kMsgLButtonDown:
        if (s->m_bDragging) return 0;
        if (s->m_bHasCursor) plat::setCursor(s->m_hCursor);
        setControlCapture(w);
        s->m_bDragging = 1;
        s->m_iDragX = s->m_iDragY = kSplitterNone;
        return 0;
    case kMsgMouseMove:
        if (s->m_bDragging) track(*s, w, lParam);
        return 0;
    case kMsgLButtonUp: {
        if (!s->m_bDragging) return 0;
        s->m_bDragging = 0;
        track(*s, w, lParam);
        // The tracked point is on the screen; the bar moves inside its parent.
        const plat::Rect own = plat::clientRectOnScreen(w), parent = plat::clientRectOnScreen(plat::parentWindow(w));
        const int x = (s->m_iOrientation ? own.left : s->m_iDragX) - parent.left;
        const int y = (s->m_iOrientation ? s->m_iDragY : own.top) - parent.top;
        s->Move(x, y, own.width(), own.height(), 1);
        releaseControlCapture();
        return 0;
    }
    default: return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

int cWNDSPLITTER::CreateSplitter(const char* className, plat::WindowId parent, void* instance, const RECT& rect,
                                 int orientation) {
    m_iOrientation = orientation;
    if (!Init(0, className, className, kSplitterStyle, rect.left, rect.top, rect.right - rect.left,
              rect.bottom - rect.top, parent, nullptr, instance, this, 5, splitterProc))
        return 0;
    if (!m_bHasCursor) m_bHasCursor = loadCursor(instance, orientation ? "CURSOR_HORZ_SPLIT" : "CURSOR_VERT_SPLIT", &m_hCursor);
    plat::setWindowUserData(m_hWnd, this);
    m_bDragging = 0;
    m_iDragX = m_iDragY = kSplitterNone;
    return 1;
}

}  // namespace fw
