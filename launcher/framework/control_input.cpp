// What the simple controls do with the mouse: a combo box drops its list and takes the
// row clicked in it, a list box selects the row clicked, a trackbar pages or drags its
// thumb, an up-down control steps while an arrow is held; list rows scroll with their bar.
#include <algorithm>

#include "launcher/framework/control_look.h"
#include "launcher/framework/control_state.h"
#include "launcher/framework/scroll_bars.h"
#include "platform/clock.h"

namespace fw {

namespace {

// A held arrow steps at once, again after 500 ms, then at most every 100 ms.
constexpr uint32_t kFirstStepMs = 500, kStepMs = 100;

// Counts whole rows only: 50 pixels of 16-pixel rows give 3. The floor of 1 keeps paging and the
// scroll limit usable in a very low window.
int rowsIn(plat::WindowId w, const Control& c) { return std::max(1, scrollBarFreeArea(w).height() / rowHeight(c)); }

// The row at y (client coordinates), or -1.
int rowAt(plat::WindowId w, const Control& c, int first, int x, int y) {
    // A click on the scroll bar must not pick a row, so the test uses the area the bar leaves
    // free.
    const plat::Rect area = scrollBarFreeArea(w);
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return -1;
    // The bounds test above keeps y - area.top from being negative. With first 4, 35 pixels down
    // and 16-pixel rows this is row 4 + 2 = 6.
    const int row = first + (y - area.top) / rowHeight(c);
    return row < static_cast<int>(c.items.size()) ? row : -1;
}

// Scroll messages of a list's bar move its first row.
void scrollRows(plat::WindowId barWindow, Control& owner, int rows, uintptr_t wParam) {
    // The highest first row still fills the window: 10 items with 4 rows allow 0 to 6. A list that
    // fits stays at 0.
    const int last = std::max(0, static_cast<int>(owner.items.size()) - rows);
    owner.top = std::clamp(scrolledPosition(owner.top, wParam, rows), 0, last);
    // The clamped row is written back so that thumb and rows agree. For a drop list the bar sits
    // on the list's window while the first row belongs to the combo box.
    windowScrollBar(barWindow, kScrollVertical).position = owner.top;
}

// Only the low 16 bits of the position fit into the message. The control's window goes along in
// lParam, so the parent can tell its controls apart.
void sendScroll(plat::WindowId w, bool vertical, int code, int position) {
    const plat::WindowId parent = plat::parentWindow(w);
    if (parent)
        plat::sendMessage(parent, vertical ? kMsgVScroll : kMsgHScroll,
                          static_cast<uintptr_t>(code & 0xFFFF) | static_cast<uintptr_t>(position & 0xFFFF) << 16,
                          static_cast<intptr_t>(w));
}

intptr_t comboMouse(plat::WindowId w, Control& c, uint32_t message) {
    if (message != kMsgLButtonDown) return 0;
    plat::setFocusWindow(w);
    if (isDroppedDown(w)) {
        closeDropList(c);
        notifyParent(w, c, kClosedUp);
    } else {
        openDropList(w, c);
        notifyParent(w, c, kDroppedDown);
    }
    return 1;
}

// The list window holds no rows of its own: items, first row, hot row and selection are all read
// from and written to the combo box it refers to.
intptr_t dropListMouse(plat::WindowId w, Control& list, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Control* combo = controlOfKind(list.combo, ControlKind::ComboBox);
    if (!combo) return 0;
    const int rows = rowsIn(w, *combo);
    if (message == kMsgVScroll) {
        scrollRows(w, *combo, rows, wParam);
        return 1;
    }
    if (message != kMsgMouseMove && message != kMsgLButtonDown && message != kMsgLButtonUp) return 0;
    const int x = pointX(lParam), y = pointY(lParam);
    const int row = rowAt(w, *combo, combo->top, x, y);
    // Off the rows the last hot row stays lit.
    if (row >= 0) combo->hot = row;
    const plat::Rect own = plat::clientRect(w);
    const bool outside = x < 0 || y < 0 || x >= own.right || y >= own.bottom;
    if (message == kMsgLButtonDown && outside) {
        closeDropList(*combo);
        notifyParent(list.combo, *combo, kClosedUp);
    } else if (message != kMsgMouseMove && row >= 0) {
        combo->current = row;
        closeDropList(*combo);
        notifyParent(list.combo, *combo, kSelectionChanged);
        notifyParent(list.combo, *combo, kClosedUp);
    }
    return 1;
}

intptr_t listMouse(plat::WindowId w, Control& c, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kMsgVScroll) {
        scrollRows(w, c, rowsIn(w, c), wParam);
        return 1;
    }
    if (message != kMsgLButtonDown) return 0;
    plat::setFocusWindow(w);
    const int row = rowAt(w, c, c.top, pointX(lParam), pointY(lParam));
    if (row < 0) return 1;
    // With multiple selection a click flips just this row's flag and leaves the others; the
    // current row moves in both modes.
    if (isMultipleSelection(c)) c.items[static_cast<size_t>(row)].selected = !c.items[static_cast<size_t>(row)].selected;
    c.current = row;
    if (c.style & kListBoxNotify) notifyParent(w, c, kSelectionChanged);
    return 1;
}

// Works in "along" and "across" the channel, so one path serves both orientations. A press on the
// thumb starts a drag, a press elsewhere pages toward the mouse, and the layout is the one the
// painting uses.
intptr_t trackbarMouse(plat::WindowId w, Control& c, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != kMsgLButtonDown && message != kMsgMouseMove && message != kMsgLButtonUp) return 0;
    const TrackbarLayout l = trackbarLayout(w, c);
    const int along = l.vertical ? pointY(lParam) : pointX(lParam), across = l.vertical ? pointX(lParam) : pointY(lParam);
    // std::clamp needs ordered bounds, also when high lies below low.
    const int top = std::max(c.low, c.high);
    enum { kPageUp = 2, kPageDown = 3 };
    if (message == kMsgLButtonDown) {
        plat::setFocusWindow(w);
        if (std::abs(along - l.thumbCentre) <= 5 && across >= l.thumbTop && across < l.thumbTop + l.thumbHeight) {
            c.tracking = true;
            // Remembering where the thumb was gripped keeps it from jumping to the mouse on the
            // first move.
            c.grab = along - l.thumbCentre;
            setControlCapture(w);
            return 1;
        }
        const bool back = along < l.thumbCentre;
        c.position = std::clamp(c.position + (back ? -c.page : c.page), c.low, top);
        sendScroll(w, l.vertical, back ? kPageUp : kPageDown, c.position);
        return 1;
    }
    if (message == kMsgMouseMove) {
        if (!c.tracking || !(wParam & 1)) return 1;
        const int length = std::max(1, l.channelEnd - 1 - l.channelStart), span = c.high - c.low;
        const int moved = along - c.grab - l.channelStart;
        // Inverts the thumb placement in trackbarLayout, rounding to the nearest position; half
        // the length takes the sign of the distance because the division cuts toward zero. For a
        // length of 100 and a range of 0 to 10, 37 pixels give (370 + 50) / 100 = 4, and 34 give
        // 3.
        const int position =
            std::clamp(c.low + static_cast<int>((int64_t(moved) * span + (moved >= 0 ? length / 2 : -length / 2)) / length),
                       c.low, top);
        if (position != c.position) {
            c.position = position;
            sendScroll(w, l.vertical, kScrollThumbTrack, position);
        }
        return 1;
    }
    if (c.tracking) {
        c.tracking = false;
        releaseControlCapture();
        sendScroll(w, l.vertical, kScrollThumbPosition, c.position);
    }
    // Sent after a drag's final position and after a page press alike, so the parent gets the end
    // code last.
    sendScroll(w, l.vertical, kScrollEnd, c.position);
    return 1;
}

// One step of a held arrow: the acceleration table's increment for the time held.
void stepUpDown(plat::WindowId w, Control& c) {
    const uint32_t held = (plat::tickCount() - c.heldSince) / 1000;
    int increment = 1;
    // The last entry whose time has come wins, so times should rise. With seconds 0, 2, 5 and
    // steps 1, 5, 20, an arrow held for 3 seconds steps by 5; an empty table steps by 1.
    for (size_t i = 0; i < c.accelSeconds.size(); ++i)
        if (static_cast<uint32_t>(std::max(0, c.accelSeconds[i])) <= held) increment = c.accelSteps[i];
    // The forward arrow moves toward the upper bound, whichever way round the range is.
    const int direction = (c.upper >= c.lower ? 1 : -1) * c.held;
    const int position = std::clamp(c.position + direction * increment, std::min(c.lower, c.upper), std::max(c.lower, c.upper));
    // At the end of the range a held arrow sends nothing.
    if (position == c.position) return;
    c.position = position;
    if (c.style & kUpDownSetBuddyInt) ctl::setUpDownPosition(w, position, 1);
    sendScroll(w, !(c.style & kUpDownHorizontal), kScrollThumbPosition, position);
}

intptr_t upDownMouse(plat::WindowId w, Control& c, uint32_t message, intptr_t lParam) {
    const uint32_t now = plat::tickCount();
    const bool horizontal = (c.style & kUpDownHorizontal) != 0;
    const plat::Rect r = plat::clientRect(w);
    switch (message) {
    case kMsgLButtonDown: {
        // The split must match paintUpDown: the upper or right half is forward (1), the other back
        // (-1).
        c.held = horizontal ? (pointX(lParam) >= r.width() / 2 ? 1 : -1) : (pointY(lParam) < r.height() / 2 ? 1 : -1);
        c.heldSince = now;
        c.nextStep = now + kFirstStepMs;
        setControlCapture(w);
        stepUpDown(w, c);
        return 1;
    }
    case kMsgMouseMove:
        // Repeats ride on mouse-move messages, without which a held arrow stands still. The signed
        // difference stays right when the tick count wraps.
        if (c.held && static_cast<int32_t>(now - c.nextStep) >= 0) {
            // Counting from now rather than from the missed time keeps a late message from causing
            // a burst of steps.
            c.nextStep = now + kStepMs;
            stepUpDown(w, c);
        }
        return 1;
    case kMsgLButtonUp:
        if (!c.held) return 1;
        c.held = 0;
        releaseControlCapture();
        sendScroll(w, !horizontal, kScrollEnd, c.position);
        return 1;
    default: return 0;
    }
}

}  // namespace

intptr_t controlMouse(plat::WindowId w, Control& c, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // A disabled control takes no mouse message; kinds without a case below also answer 0.
    if (!plat::isWindowEnabled(w)) return 0;
    switch (c.kind) {
    case ControlKind::ComboBox: return comboMouse(w, c, message);
    case ControlKind::DropList: return dropListMouse(w, c, message, wParam, lParam);
    case ControlKind::ListBox: return listMouse(w, c, message, wParam, lParam);
    case ControlKind::Trackbar: return trackbarMouse(w, c, message, wParam, lParam);
    case ControlKind::UpDown: return upDownMouse(w, c, message, lParam);
    default: return 0;
    }
}

}  // namespace fw
