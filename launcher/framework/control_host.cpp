/*
 * Keeps a list of control windows, has them painted into a picture the caller supplies, and turns
 * successive mouse states into messages for them. Windows join through createControlWindow or
 * registerControlWindow and drop out when a paint pass or mouse feed finds them gone. A frame
 * takes two calls, paintControls and then paintControlOverlays, so that overlays end up on top.
 * feedControlMouse compares each state with the one before to find presses, releases and moves.
 * All of this shares one unlocked Host record, so the calls belong on one thread.
 */
#include "launcher/framework/control_host.h"

#include <climits>
#include <map>
#include <set>
#include <vector>

#include "launcher/framework/scroll_bars.h"
#include "launcher/framework/tooltip.h"
#include "platform/input.h"

namespace fw {

namespace {

struct Host {
    std::set<plat::WindowId> windows;  // ids grow with creation, so this is the stacking order
    std::set<plat::WindowId> overlays;
    plat::WindowId capture = 0;
    plat::WindowId barWindow = 0;  // the window whose bar follows the mouse
    plat::WindowId hover = 0;
    bool lastDown = false;
    // No real position equals INT_MIN, so the first state fed counts as a move.
    int lastX = INT_MIN, lastY = INT_MIN;
    bool cursorSet = false;
};

Host& host() {
    static Host h;
    return h;
}

// Drops the windows that are gone.
void prune() {
    Host& h = host();
    for (auto it = h.windows.begin(); it != h.windows.end();) {
        if (plat::isWindow(*it)) {
            ++it;
        } else {
            // The overlay mark goes first, since the iterator is no longer valid after the erase
            // below. Capture, hover and barWindow are not cleared here; feedControlMouse checks
            // them itself.
            h.overlays.erase(*it);
            it = h.windows.erase(it);
        }
    }
}

// Right and bottom are outside: with left 10 and right 20, x = 19 hits and x = 20 belongs to the
// neighbour.
bool inside(const plat::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool live(plat::WindowId w, plat::WindowId top) {
    return plat::isWindow(w) && plat::topLevelWindow(w) == top && plat::isWindowVisible(w) && plat::isWindowEnabled(w);
}

// The window under the point (top-level client coordinates): the overlay windows first,
// then the controls from the top of the stack down, then the top-level window itself.
// Tooltips let the mouse through to what lies under them.
plat::WindowId hitTest(plat::WindowId top, int x, int y) {
    Host& h = host();
    for (bool overlay : {true, false})
        for (auto it = h.windows.rbegin(); it != h.windows.rend(); ++it)
            if (h.overlays.count(*it) == (overlay ? 1u : 0u) && live(*it, top) && !isTooltipWindow(*it) &&
                inside(rectInTop(*it), x, y))
                return *it;
    return top;
}

// An ordinary window gets the paint message in both passes and can tell them apart by the flag in
// ControlPaint; an overlay window gets it only in the second. Scroll bars are drawn once, in the
// window's own pass and after its content, so they lie above it.
void paintWindow(plat::WindowId w, const plat::GlyphTarget& picture, bool overlay) {
    const bool overlayWindow = host().overlays.count(w) != 0;
    if (overlayWindow && !overlay) return;
    const ControlPaint paint{&picture, rectInTop(w), overlay};
    // The message carries the address of a local, so a window procedure must not keep it after
    // returning.
    plat::sendMessage(w, kMsgPaint, reinterpret_cast<uintptr_t>(&paint), 0);
    if (overlay == overlayWindow && hasShownScrollBar(w)) paintScrollBars(w, picture, paint.rect);
}

void paintPass(plat::WindowId top, const plat::GlyphTarget& picture, bool overlay) {
    if (!picture.pixels || !plat::isWindow(top)) return;
    prune();
    // By id: a window may go while another paints.
    const std::vector<plat::WindowId> ids(host().windows.begin(), host().windows.end());
    // Unlike live(), this does not ask whether the window is enabled: disabled controls are still
    // painted, they just get no mouse.
    for (plat::WindowId w : ids)
        if (plat::isWindow(w) && plat::topLevelWindow(w) == top && plat::isWindowVisible(w)) paintWindow(w, picture, overlay);
}

}  // namespace

plat::WindowId createControlWindow(plat::WindowId parent, int x, int y, int width, int height, plat::WindowProc proc,
                                   void* userData, bool visible) {
    plat::WindowDesc d;
    d.style = plat::kWindowChild | (visible ? uint32_t{plat::kWindowVisible} : 0u);
    d.x = x;
    d.y = y;
    d.clientWidth = width;
    d.clientHeight = height;
    d.parent = parent;
    d.proc = proc;
    d.userData = userData;
    const plat::WindowId w = plat::createWindow(d);
    if (w) host().windows.insert(w);
    return w;
}

void registerControlWindow(plat::WindowId window) {
    if (plat::isWindow(window)) host().windows.insert(window);
}

// The list may hold ids of windows that went since the last prune, hence the isWindow test.
bool isControlWindow(plat::WindowId window) { return plat::isWindow(window) && host().windows.count(window) != 0; }

plat::Rect rectInTop(plat::WindowId window) {
    // Both rectangles are client areas on the screen. A control at 150,220 under a top-level
    // window at 100,200 comes out at 50,20.
    const plat::Rect r = plat::clientRectOnScreen(window);
    const plat::Rect t = plat::clientRectOnScreen(plat::topLevelWindow(window));
    return {r.left - t.left, r.top - t.top, r.right - t.left, r.bottom - t.top};
}

void setControlCapture(plat::WindowId window) { host().capture = window; }
void releaseControlCapture() { host().capture = 0; }
plat::WindowId controlCapture() { return plat::isWindow(host().capture) ? host().capture : 0; }

// This only marks the window; it must also be in the window list to be painted or hit.
void setControlOverlay(plat::WindowId window, bool overlay) {
    if (overlay) host().overlays.insert(window);
    else host().overlays.erase(window);
}

void paintControls(plat::WindowId topLevel, const plat::GlyphTarget& picture) {
    // The top-level window's own bars lie on the page, under its controls.
    if (picture.pixels && hasShownScrollBar(topLevel)) paintScrollBars(topLevel, picture, plat::clientRect(topLevel));
    paintPass(topLevel, picture, false);
}

void paintControlOverlays(plat::WindowId topLevel, const plat::GlyphTarget& picture) {
    paintPass(topLevel, picture, true);
}

void feedControlMouse(plat::WindowId topLevel, int x, int y, bool leftDown) {
    Host& h = host();
    prune();
    const bool wentDown = leftDown && !h.lastDown, wentUp = !leftDown && h.lastDown;
    const bool moved = x != h.lastX || y != h.lastY;
    // Stored before any message goes out, so a handler that feeds the mouse again does not see the
    // same press twice.
    h.lastDown = leftDown;
    h.lastX = x;
    h.lastY = y;
    relayTooltipMouse(topLevel, x, y, leftDown);
    auto local = [&](plat::WindowId w, int& lx, int& ly) {
        const plat::Rect r = rectInTop(w);
        lx = x - r.left;
        ly = y - r.top;
    };
    int lx = 0, ly = 0;
    // While a bar is held it takes all the mouse input, and the early return keeps moves and the
    // release from reaching the controls.
    if (h.barWindow) {
        const plat::WindowId w = h.barWindow;
        if (!plat::isWindow(w)) {
            h.barWindow = 0;
            return;
        }
        local(w, lx, ly);
        if (leftDown) {
            holdScrollBar(w, lx, ly);
        } else {
            // Cleared before the release is reported, so code that runs from there finds the drag
            // already over.
            h.barWindow = 0;
            releaseScrollBar(w, lx, ly);
        }
        return;
    }
    if (h.capture && !plat::isWindow(h.capture)) h.capture = 0;
    const plat::WindowId target = h.capture ? h.capture : hitTest(topLevel, x, y);
    const bool control = isControlWindow(target);
    if (h.hover != target) {
        if (isControlWindow(h.hover)) plat::sendMessage(h.hover, kMsgMouseLeave, 0, 0);
        h.hover = target;
    }
    // A non-zero answer means the control chose the cursor. The arrow is put back only on the
    // change from such a control to something else, not on each call.
    if (!h.capture) {
        const bool set = control && plat::sendMessage(target, kMsgSetCursor, target, 1) != 0;
        if (!set && h.cursorSet) plat::setCursor(plat::Cursor::Arrow);
        h.cursorSet = set;
    }
    if (!target) return;
    // Under capture the point may lie outside the target, so these can be negative or exceed its
    // size.
    local(target, lx, ly);
    const intptr_t point = packPoint(lx, ly);
    if (wentDown) {
        // Bars come before the control, and the top-level window's own bars can be pressed too, as
        // the target need not be a control here.
        if (pressScrollBar(target, lx, ly)) {
            h.barWindow = target;
            return;
        }
        if (control) plat::sendMessage(target, kMsgLButtonDown, 1, point);
        return;
    }
    if (!control) return;
    // A held button repeats the move message even when the mouse rests.
    if (moved || leftDown) plat::sendMessage(target, kMsgMouseMove, leftDown ? 1 : 0, point);
    // The window may have gone while handling the move, so it is checked again.
    if (wentUp && plat::isWindow(target)) plat::sendMessage(target, kMsgLButtonUp, 0, point);
}

// Forgets the windows without destroying them; those still alive must be registered again to be
// painted.
void resetControlHost() { host() = Host{}; }

}  // namespace fw
