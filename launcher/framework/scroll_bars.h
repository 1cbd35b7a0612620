#pragma once
// cWNDSCROLL: the vertical and horizontal scroll bars of one window, each with its kept
// total, page and position and the bar itself (range, page, position, tracking position,
// enabled). Window thread only.
#include <cstdint>

#include "platform/window.h"

namespace fw {

enum ScrollBarKind : int { kScrollHorizontal = 0, kScrollVertical = 1 };
enum ScrollCode : int { kScrollLineBack = 0, kScrollLineForward = 1, kScrollPageBack = 2, kScrollPageForward = 3,
                        kScrollThumbTrack = 5 };
constexpr int kScrollKeepPage = 0xFFFF;

struct ScrollBarState {
    int minimum = 0, maximum = 0, page = 0, position = 0, trackPosition = 0;
    bool enabled = false;
};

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

    const ScrollBarState& Bar(int bar) const { return m_bars[bar ? 1 : 0]; }
    ScrollBarState& Bar(int bar) { return m_bars[bar ? 1 : 0]; }

    plat::WindowId m_hWnd;
    int m_vTotal = 0, m_hTotal = 0, m_vPage = 0, m_hPage = 0, m_vPos = 0, m_hPos = 0;

private:
    int& total(int bar) { return bar ? m_vTotal : m_hTotal; }
    int& page(int bar) { return bar ? m_vPage : m_hPage; }
    int& pos(int bar) { return bar ? m_vPos : m_hPos; }
    void moveTo(int bar, int position);
    ScrollBarState m_bars[2];
};

}  // namespace fw
