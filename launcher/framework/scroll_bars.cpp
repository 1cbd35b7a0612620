/*
 * Keeps the state of each window's two scroll bars, paints them and turns mouse actions on them
 * into scroll messages. Painting and mouse handling both take their geometry from layoutOf, so
 * what is drawn and what is hit agree. A press fills s_drag, holding repeats or tracks from it,
 * and the release clears it. The mouse code leaves a bar's position alone: the window's message
 * handler has to move it, for instance through cWNDSCROLL::Scroll, which updates the bar and the
 * object's own position together.
 */
#include "launcher/framework/scroll_bars.h"

#include <algorithm>
#include <map>

#include "launcher/framework/control_host.h"
#include "launcher/framework/control_look.h"
#include "platform/clock.h"

namespace fw {

namespace {

// When low is above high, low wins.
int clampTo(int v, int low, int high) { return std::max(low, std::min(v, high)); }

struct WindowBars {
    ScrollBarState bars[2];
    int inset = 0;
};

std::map<plat::WindowId, WindowBars>& registry() {
    static std::map<plat::WindowId, WindowBars> all;
    return all;
}

// Makes the entry on first request. References into the map stay valid while other windows are
// added, until the entry itself is erased. Key 0, used by a cWNDSCROLL without a window, is exempt
// from the clean-up.
WindowBars& barsOf(plat::WindowId w) {
    auto& all = registry();
    // Windows that are gone leave their bars behind until a new window asks.
    if (!all.count(w))
        for (auto it = all.begin(); it != all.end();) it = it->first && !plat::isWindow(it->first) ? all.erase(it) : ++it;
    return all[w];
}

// Where the parts of a bar lie, along its length.
enum Part { kNone, kBackArrow, kForwardArrow, kTrackBack, kTrackForward, kThumb };

struct Layout {
    plat::Rect rect;      // the bar in the window's client coordinates
    bool vertical;
    int length, arrow;    // along the bar
    int thumbStart, thumbLength;  // from the bar's start; 0 length: no thumb
    int maxPosition;
};

// The last position that still fills a page: range 0 to 99 with page 10 gives 90. A page of 0
// counts as 1, and a page larger than the range gives the minimum.
int maxPositionOf(const ScrollBarState& b) { return std::max(b.minimum, b.maximum - std::max(b.page, 1) + 1); }

Layout layoutOf(plat::WindowId w, int bar) {
    const WindowBars& wb = barsOf(w);
    const plat::Rect c = plat::clientRect(w);
    const int i = wb.inset, s = kScrollBarSize;
    Layout l{};
    l.vertical = bar == kScrollVertical;
    // Each bar stops short of the other when that one is shown, which leaves a free square in the
    // corner.
    if (l.vertical) l.rect = {c.right - i - s, i, c.right - i, c.bottom - i - (wb.bars[0].shown ? s : 0)};
    else l.rect = {i, c.bottom - i - s, c.right - i - (wb.bars[1].shown ? s : 0), c.bottom - i};
    const ScrollBarState& b = wb.bars[bar ? 1 : 0];
    l.length = l.vertical ? l.rect.height() : l.rect.width();
    // On a very short bar the arrows share the length: 20 pixels give two arrows of 10 and no
    // track.
    l.arrow = std::min(s, l.length / 2);
    l.maxPosition = maxPositionOf(b);
    const int track = l.length - 2 * l.arrow, range = b.maximum - b.minimum + 1;
    // A disabled bar keeps its arrows but has no thumb.
    if (!b.enabled || range <= 0 || track <= 0) return l;
    // The thumb is the page's share of the track, at least 8 pixels. A bar 200 long has a track of
    // 168; with page 10 of 100 lines the thumb is 16. Without a page it is as long as an arrow.
    int thumb = b.page > 0 ? std::max(8, static_cast<int>(int64_t(track) * b.page / range)) : std::min(s, track);
    if (thumb >= track && b.page >= range) return l;
    thumb = std::min(thumb, track);
    // At least 1, because a range of one line with page 0 would otherwise divide by zero below.
    const int span = std::max(1, l.maxPosition - b.minimum);
    l.thumbLength = thumb;
    // Continuing the example, the last position is 90, so position 45 puts the thumb at 16 + 152 *
    // 45 / 90 = 92.
    l.thumbStart = l.arrow + static_cast<int>(int64_t(track - thumb) * clampTo(b.position - b.minimum, 0, span) / span);
    return l;
}

plat::Rect partRect(const Layout& l, int from, int to) {
    return l.vertical ? plat::Rect{l.rect.left, l.rect.top + from, l.rect.right, l.rect.top + to}
                      : plat::Rect{l.rect.left + from, l.rect.top, l.rect.left + to, l.rect.bottom};
}

Part partAt(const Layout& l, int x, int y) {
    if (x < l.rect.left || x >= l.rect.right || y < l.rect.top || y >= l.rect.bottom) return kNone;
    const int along = l.vertical ? y - l.rect.top : x - l.rect.left;
    if (along < l.arrow) return kBackArrow;
    if (along >= l.length - l.arrow) return kForwardArrow;
    // Without a thumb the track has no direction to page in, so it answers nothing.
    if (l.thumbLength == 0) return kNone;
    if (along < l.thumbStart) return kTrackBack;
    if (along >= l.thumbStart + l.thumbLength) return kTrackForward;
    return kThumb;
}

// The bar that follows the mouse.
struct Drag {
    plat::WindowId window = 0;
    int bar = 0;
    Part part = kNone;
    int grab = 0;           // where on the thumb it was taken
    int mouseX = 0, mouseY = 0;
    uint32_t nextRepeat = 0;
};
Drag s_drag;

constexpr uint32_t kFirstRepeatMs = 400, kRepeatMs = 50;

// Packs the code in the low word and the position in the high word, as scrolledPosition reads
// them. Position 300 with code 5 gives 300 * 65536 + 5 = 19660805. Only positions 0 to 65535 fit.
void send(plat::WindowId w, int bar, int code, int position = 0) {
    plat::sendMessage(w, bar == kScrollVertical ? kMsgVScroll : kMsgHScroll,
                      static_cast<uintptr_t>(code & 0xFFFF) | static_cast<uintptr_t>(position & 0xFFFF) << 16, 0);
}

int codeOf(Part p) {
    switch (p) {
    case kBackArrow: return kScrollLineBack;
    case kForwardArrow: return kScrollLineForward;
    case kTrackBack: return kScrollPageBack;
    case kTrackForward: return kScrollPageForward;
    default: return -1;
    }
}

// dx and dy move the bar from client coordinates to the picture's.
void paintBar(plat::WindowId w, int bar, const plat::GlyphTarget& t, int dx, int dy) {
    const Layout l = layoutOf(w, bar);
    const ScrollBarState& b = barsOf(w).bars[bar ? 1 : 0];
    auto moved = [&](plat::Rect r) { return plat::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
    const bool pressedHere = s_drag.window == w && s_drag.bar == bar;
    look::fillChecker(t, moved(l.rect));
    for (int end = 0; end < 2; ++end) {
        const plat::Rect r = moved(end ? partRect(l, l.length - l.arrow, l.length) : partRect(l, 0, l.arrow));
        // An arrow looks pressed only while the mouse is still on it, so sliding off it releases
        // it visually without ending the drag.
        const bool down = pressedHere && s_drag.part == (end ? kForwardArrow : kBackArrow) &&
                          partAt(l, s_drag.mouseX, s_drag.mouseY) == s_drag.part;
        look::button(t, r, down);
        const look::Arrow a = l.vertical ? (end ? look::Arrow::Down : look::Arrow::Up)
                                         : (end ? look::Arrow::Right : look::Arrow::Left);
        look::arrow(t, r, a, b.enabled, down ? 1 : 0);
    }
    if (l.thumbLength > 0) look::button(t, moved(partRect(l, l.thumbStart, l.thumbStart + l.thumbLength)), false);
}

}  // namespace

ScrollBarState& windowScrollBar(plat::WindowId window, int bar) { return barsOf(window).bars[bar ? 1 : 0]; }

// Looks the window up without making an entry for it.
bool hasShownScrollBar(plat::WindowId window) {
    auto it = registry().find(window);
    return it != registry().end() && (it->second.bars[0].shown || it->second.bars[1].shown);
}

void setScrollBarInset(plat::WindowId window, int inset) { barsOf(window).inset = std::max(0, inset); }

plat::Rect scrollBarFreeArea(plat::WindowId window) {
    const WindowBars& wb = barsOf(window);
    const plat::Rect c = plat::clientRect(window);
    // A 200 x 100 client area with inset 2 and only the vertical bar shown leaves 2, 2 to 182, 98.
    return {wb.inset, wb.inset, c.right - wb.inset - (wb.bars[1].shown ? kScrollBarSize : 0),
            c.bottom - wb.inset - (wb.bars[0].shown ? kScrollBarSize : 0)};
}

void paintScrollBars(plat::WindowId window, const plat::GlyphTarget& picture, const plat::Rect& rect) {
    const WindowBars& wb = barsOf(window);
    const plat::GlyphTarget t = look::clipTo(picture, rect);
    for (int bar = 0; bar < 2; ++bar)
        if (wb.bars[bar].shown) paintBar(window, bar, t, rect.left, rect.top);
    // The corner square between two shown bars belongs to neither, so it is filled separately.
    if (wb.bars[0].shown && wb.bars[1].shown) {
        const plat::Rect c = plat::clientRect(window);
        const int i = wb.inset, s = kScrollBarSize;
        look::fill(t, {rect.left + c.right - i - s, rect.top + c.bottom - i - s, rect.left + c.right - i,
                       rect.top + c.bottom - i},
                   look::kFace);
    }
}

bool pressScrollBar(plat::WindowId window, int x, int y) {
    if (!hasShownScrollBar(window)) return false;
    for (int bar = 0; bar < 2; ++bar) {
        if (!barsOf(window).bars[bar].shown) continue;
        const Layout l = layoutOf(window, bar);
        if (x < l.rect.left || x >= l.rect.right || y < l.rect.top || y >= l.rect.bottom) continue;
        const ScrollBarState& b = barsOf(window).bars[bar];
        // Set before the first message goes out, so that a handler painting the bar already finds
        // the pressed part.
        s_drag = Drag{window, bar, b.enabled ? partAt(l, x, y) : kNone, 0, x, y, plat::tickCount() + kFirstRepeatMs};
        if (s_drag.part == kThumb) {
            // Distance from the thumb's start to the mouse; without it the thumb would jump to the
            // pointer at the first move.
            s_drag.grab = (l.vertical ? y - l.rect.top : x - l.rect.left) - l.thumbStart;
            // Starts tracking at the current position, so a release without movement reports that
            // position and not one from an earlier drag.
            windowScrollBar(window, bar).trackPosition = b.position;
        } else if (codeOf(s_drag.part) >= 0) {
            send(window, bar, codeOf(s_drag.part));
        }
        return true;
    }
    return false;
}

void holdScrollBar(plat::WindowId window, int x, int y) {
    if (s_drag.window != window || s_drag.part == kNone || !plat::isWindow(window)) return;
    const Layout l = layoutOf(window, s_drag.bar);
    ScrollBarState& b = windowScrollBar(window, s_drag.bar);
    if (s_drag.part == kThumb) {
        // The pixels the thumb can travel, which is the track less the thumb itself.
        const int track = l.length - 2 * l.arrow - l.thumbLength;
        const int start = (l.vertical ? y - l.rect.top : x - l.rect.left) - s_drag.grab - l.arrow;
        const int span = l.maxPosition - b.minimum;
        // The reverse of the thumb placement in layoutOf, rounded to the nearest position. With
        // 152 pixels of travel and 90 positions, a start of 76 gives (6840 + 76) / 152 = 45.
        // Dragging past either end is clamped.
        const int position =
            track > 0 ? clampTo(b.minimum + static_cast<int>((int64_t(start) * span + track / 2) / track), b.minimum,
                                l.maxPosition)
                      : b.minimum;
        // Sends only on a change, so a mouse held still makes no messages.
        if (position != b.trackPosition) {
            b.trackPosition = position;
            send(window, s_drag.bar, kScrollThumbTrack, position);
        }
        return;
    }
    // Stored before the early return below, since paintBar needs to know when the mouse has left
    // the arrow.
    s_drag.mouseX = x;
    s_drag.mouseY = y;
    // The signed difference below stays right when the tick count wraps: with now at 0xFFFFFFF0
    // and the repeat due at 10 it is -26, so it still waits.
    const uint32_t now = plat::tickCount();
    // Arrows and the track repeat while the mouse stays on the part it pressed.
    if (static_cast<int32_t>(now - s_drag.nextRepeat) < 0 || partAt(l, x, y) != s_drag.part) return;
    // Counted from now and not from the missed time, so a late call sends one message and no
    // burst.
    s_drag.nextRepeat = now + kRepeatMs;
    send(window, s_drag.bar, codeOf(s_drag.part));
}

void releaseScrollBar(plat::WindowId window, int, int) {
    const Drag d = s_drag;
    // Cleared before sending, so the handlers no longer see a drag. A release for another window
    // also ends it, without messages.
    s_drag = Drag{};
    if (d.window != window || d.part == kNone || !plat::isWindow(window)) return;
    // The final thumb position goes out before kScrollEnd; arrows and track send only the end.
    if (d.part == kThumb) send(window, d.bar, kScrollThumbPosition, windowScrollBar(window, d.bar).trackPosition);
    send(window, d.bar, kScrollEnd);
}

int scrolledPosition(int position, uintptr_t wParam, int page) {
    switch (static_cast<int>(wParam & 0xFFFF)) {
    case kScrollLineBack: return position - 1;
    case kScrollLineForward: return position + 1;
    case kScrollPageBack: return position - page;
    case kScrollPageForward: return position + page;
    case kScrollThumbTrack:
    case kScrollThumbPosition: return static_cast<int>((wParam >> 16) & 0xFFFF);
    default: return position;
    }
}

// ---- cWNDSCROLL ----

void cWNDSCROLL::SetRange(int bar, int newTotal, int newPage) {
    // Unchanged values leave the bar untouched, including its enabled and shown flags.
    if (newTotal == total(bar) && (newPage == kScrollKeepPage || newPage == page(bar))) return;
    total(bar) = newTotal;
    if (newPage != kScrollKeepPage) page(bar) = newPage;
    ScrollBarState& b = Bar(bar);
    // A bar is needed only when the lines do not fit: 50 lines with page 10 give range 0 to 49,
    // while 10 lines with page 10 hide the bar and return to position 0.
    if (page(bar) < total(bar)) {
        b.minimum = 0;
        b.maximum = total(bar) - 1;
        b.page = page(bar);
        b.position = pos(bar);
        b.enabled = b.shown = true;
    } else {
        b.enabled = b.shown = false;
        pos(bar) = 0;
        b.position = 0;
    }
}

void cWNDSCROLL::moveTo(int bar, int position) {
    if (position == pos(bar)) return;
    pos(bar) = position;
    Bar(bar).position = position;
}

void cWNDSCROLL::SetPos(int bar, int position) {
    // With 50 lines and page 10, position 45 becomes 40; when everything fits it becomes 0.
    moveTo(bar, clampTo(position, 0, std::max(0, total(bar) - page(bar))));
}

void cWNDSCROLL::CenterLine(int bar, int line) {
    if (total(bar) == 0) return;
    SetPos(bar, line - page(bar) / 2);
}

int cWNDSCROLL::Scroll(int bar, int code) {
    ScrollBarState& b = Bar(bar);
    // The last position: maximum 49 with page 10 gives 40, so paging forward from 35 stops at 40
    // and a further page returns 0.
    const int top = b.maximum - b.page + 1;
    int p = b.position;
    switch (code) {
    case kScrollLineBack: p = std::max(0, p - 1); break;
    case kScrollLineForward:
        if (p <= b.maximum - b.page) ++p;
        break;
    case kScrollPageBack: p = std::max(0, p - b.page); break;
    case kScrollPageForward: p = std::min(top, p + b.page); break;
    // Read from the bar and not from the message, so it is not limited to 16 bits.
    // kScrollThumbPosition needs no case, as tracking has already moved there.
    case kScrollThumbTrack: p = b.trackPosition; break;
    default: break;
    }
    p = clampTo(p, 0, std::max(0, top));
    if (p == b.position) return 0;
    b.position = p;
    pos(bar) = p;
    return 1;
}

void cWNDSCROLL::LineForward(int bar) {
    ScrollBarState& b = Bar(bar);
    // Steps from the object's own position, where Scroll starts from the bar's, and then writes
    // both.
    b.position = clampTo(pos(bar) + 1, 0, std::max(0, b.maximum - b.page + 1));
    pos(bar) = b.position;
}

void cWNDSCROLL::LineBack(int bar) {
    ScrollBarState& b = Bar(bar);
    b.position = clampTo(pos(bar) - 1, 0, std::max(0, b.maximum - b.page + 1));
    pos(bar) = b.position;
}

// Shows a bar that takes up room but cannot scroll. The window's total and page are overwritten
// with 2 and 1, so the real values have to be given again through SetRange.
void cWNDSCROLL::ShowDisabled(int bar) {
    ScrollBarState& b = Bar(bar);
    b.enabled = b.shown = true;
    if (!(total(bar) == 2 && page(bar) == 1)) {
        total(bar) = 2;
        page(bar) = 1;
        b.minimum = 0;
        b.maximum = 1;
        b.page = 1;
        b.position = pos(bar);
    }
    b.enabled = false;  // disabled, still shown
}

// Changes only the flag: a disabled bar stays shown, and presses on it are taken but send nothing.
void cWNDSCROLL::Enable(int bar, bool on) { Bar(bar).enabled = on; }

void cWNDSCROLL::EnableBoth(bool on) {
    Enable(kScrollHorizontal, on);
    Enable(kScrollVertical, on);
}

void resetScrollBars() {
    // Ends every reference handed out by windowScrollBar or Bar.
    registry().clear();
    s_drag = Drag{};
}

}  // namespace fw
