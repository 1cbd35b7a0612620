#pragma once
// Scroll bars of windows. Each window may show a vertical bar along the right edge of its
// client area and a horizontal one along the bottom, 16 pixels thick, inside its border:
// arrows at both ends, a track and a thumb whose length is the page's share of the range.
// The mouse on a bar scrolls the window by sending it kMsgVScroll or kMsgHScroll: the
// arrows one line (repeated while held), the track one page, the thumb its tracking
// position while dragged and its final position when let go.
//
// cWNDSCROLL keeps a window's totals, pages and positions and sets its bars from them.
// Window thread only.
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"

namespace fw {

enum ScrollBarKind : int { kScrollHorizontal = 0, kScrollVertical = 1 };
enum ScrollCode : int { kScrollLineBack = 0, kScrollLineForward = 1, kScrollPageBack = 2, kScrollPageForward = 3,
                        kScrollThumbPosition = 4, kScrollThumbTrack = 5, kScrollEnd = 8 };
constexpr int kScrollKeepPage = 0xFFFF;
constexpr int kScrollBarSize = 16;

struct ScrollBarState {
    int minimum = 0, maximum = 0, page = 0, position = 0, trackPosition = 0;
    bool enabled = false;
    bool shown = false;
};

// The bar of a window (made on first use; every window has both, hidden).
ScrollBarState& windowScrollBar(plat::WindowId window, int bar);
bool hasShownScrollBar(plat::WindowId window);
// Pixels between the window's client edge and its bars (a control's own border).
void setScrollBarInset(plat::WindowId window, int inset);
// The window's client area less its shown bars and inset, in its client coordinates.
plat::Rect scrollBarFreeArea(plat::WindowId window);

// The first line a window shows after one of its bar's scroll messages (wParam: the code,
// the thumb's position in the high word), `page` lines a page; not yet clamped.
int scrolledPosition(int position, uintptr_t wParam, int page);

// Painting a window's bars: rect is its client rectangle in the picture.
void paintScrollBars(plat::WindowId window, const plat::GlyphTarget& picture, const plat::Rect& rect);
// The mouse on bars, in the window's client coordinates. Press answers whether the point
// lies on a shown bar (then the bar follows the mouse until the release).
bool pressScrollBar(plat::WindowId window, int x, int y);
void holdScrollBar(plat::WindowId window, int x, int y);
void releaseScrollBar(plat::WindowId window, int x, int y);

class cWNDSCROLL {
public:
    explicit cWNDSCROLL(plat::WindowId window = 0) : m_hWnd(window) {}

    void SetRange(int bar, int total, int page);
    void SetPos(int bar, int position);
    void CenterLine(int bar, int line);
    // 1 when the position moved.
    int Scroll(int bar, int code);
    void LineForward(int bar);
    void LineBack(int bar);
    void ShowDisabled(int bar);
    void Enable(int bar, bool on);
    void EnableBoth(bool on);

    const ScrollBarState& Bar(int bar) const { return windowScrollBar(m_hWnd, bar); }
    ScrollBarState& Bar(int bar) { return windowScrollBar(m_hWnd, bar); }

    plat::WindowId m_hWnd;
    int m_vTotal = 0, m_hTotal = 0, m_vPage = 0, m_hPage = 0, m_vPos = 0, m_hPos = 0;

private:
    int& total(int bar) { return bar ? m_vTotal : m_hTotal; }
    int& page(int bar) { return bar ? m_vPage : m_hPage; }
    int& pos(int bar) { return bar ? m_vPos : m_hPos; }
    void moveTo(int bar, int position);
};

// Tests: every window's bars forgotten.
void resetScrollBars();

}  // namespace fw
