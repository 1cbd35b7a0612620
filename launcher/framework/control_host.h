#pragma once
// The framework's control windows: every control cWND creates (list and combo boxes,
// trackbars, status bars, up-down controls, list views, tree views, toolbars, splitters,
// tooltip windows) is a child window whose procedure paints it and answers the mouse, as a
// control of the system would. The canvas has them paint themselves over the page just
// before it presents (paintControls, then paintControlOverlays for what lies over every
// other control: an open drop-down list, a splitter's drag rectangle, tooltips), and each
// idle tick hands them the mouse (feedControlMouse), which arrives as the usual button and
// move messages, with capture. Window thread only.
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"

namespace fw {

// A rectangle as cWND keeps it (right and bottom exclusive).
struct RECT {
    int32_t left, top, right, bottom;
};

// Messages the control procedures see besides the platform's own.
enum : uint32_t {
    kMsgPaint = 0x000F,       // wParam: const ControlPaint*
    kMsgSetCursor = 0x0020,   // the mouse is over the window; nonzero result: the cursor was set
    kMsgHScroll = 0x0114,     // low word of wParam: scroll code, high word: thumb position
    kMsgVScroll = 0x0115,
    kMsgMouseMove = 0x0200,   // lParam: x | y << 16 in the window's client coordinates (signed)
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgMouseLeave = 0x02A3,  // the mouse went to another window
};

// What a window paints into: the top-level window's picture and its own client rectangle
// there. Every window is asked twice: in the controls' pass (not for overlay windows) and
// in the overlay pass, after every control has painted (a splitter's drag rectangle).
struct ControlPaint {
    const plat::GlyphTarget* picture;
    plat::Rect rect;
    bool overlay;
};

inline intptr_t packPoint(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline int pointX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int pointY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// A child window that paints itself and takes the mouse; 0 when it cannot be made.
plat::WindowId createControlWindow(plat::WindowId parent, int x, int y, int width, int height, plat::WindowProc proc,
                                   void* userData = nullptr, bool visible = true);
// A child window made elsewhere that paints and takes the mouse the same way.
void registerControlWindow(plat::WindowId window);
bool isControlWindow(plat::WindowId window);
// The window's client rectangle in its top-level window's client coordinates.
plat::Rect rectInTop(plat::WindowId window);

// Mouse messages go to this window wherever the mouse is, until released.
void setControlCapture(plat::WindowId window);
void releaseControlCapture();
plat::WindowId controlCapture();

// A window that lies over every other control (an open drop-down list, a tooltip): it
// paints (bars and all) in the overlay pass only and takes the mouse first.
void setControlOverlay(plat::WindowId window, bool overlay);

void paintControls(plat::WindowId topLevel, const plat::GlyphTarget& picture);
void paintControlOverlays(plat::WindowId topLevel, const plat::GlyphTarget& picture);
// The cursor in the top-level window's client coordinates and the left button's state.
void feedControlMouse(plat::WindowId topLevel, int x, int y, bool leftDown);

// Tests: no capture, no mouse history, every registration forgotten.
void resetControlHost();

}  // namespace fw
