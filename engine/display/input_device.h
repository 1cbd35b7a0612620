#pragma once
// Keyboard and mouse, read once per frame into the state all game code polls: keys down,
// key edges, the cursor in the main window, button edges, clicks, double clicks and the
// wheel. Keys are indexed by the game's key codes (platform/input.h).
#include <cstdint>

#include "platform/window.h"

struct InputPoint {
    int32_t x, y;
    bool operator==(const InputPoint&) const = default;
};
struct InputRect {
    int32_t left, top, right, bottom;  // inclusive bounds for the cursor
};

extern uint8_t s_keyDown[256];
extern uint8_t s_keyPrev[256];
extern uint8_t s_keyPressed[256];
extern uint8_t s_keyReleased[256];
extern InputRect s_inputRect;
extern plat::WindowId s_inputWindow;
extern InputPoint s_mousePos;
extern InputPoint s_pressPos;
extern InputPoint s_leftClickPos, s_rightClickPos;
extern uint32_t s_leftClickTime, s_rightClickTime;  // 0 = no double-click window open
extern int32_t s_leftPrevDown, s_rightPrevDown;
extern int32_t s_dragArmed, s_dragDone, s_doubleClickHold;
extern int32_t s_leftDown, s_rightDown;
extern int32_t s_leftPressed, s_rightPressed;
extern int32_t s_leftClick, s_rightClick;
extern int32_t s_leftDoubleClick, s_rightDoubleClick;
extern int32_t s_mouseMoved;
extern int32_t s_anyInput;
extern int32_t s_wheel;
extern int32_t s_wheelPending;  // written by the main window procedure
// How many times an overlay (a message box, a popup menu) has begun to keep the mouse
// buttons from the windows under it. A press a window took is that window's only while the
// count is the one it saw at the press: once an overlay held the buttons, the press is the
// overlay's, and its release, whenever the window next looks, no click. Only ever counted up
// (wrapping).
extern uint32_t s_buttonsWithheld;

constexpr uint32_t kDoubleClickMs = 600;

class cINPDEV {
public:
    virtual ~cINPDEV();

    // rect null: the window's client area less one pixel on the right and bottom.
    static int Init(plat::WindowId window, void* instance, const InputRect* rect);
    static void Update();
    static void Clear();
    static void ReleaseDevices();
    static bool devicesReady();
};

// Tests: every input global and the devices back to program start.
void resetInputDevice();
