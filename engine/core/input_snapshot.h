#pragma once
// The input snapshot of the launcher, the uninstaller and the settings program: once per
// idle tick the whole keyboard by virtual-key code, the left and right mouse buttons and
// the cursor position in the client coordinates of the bound window. The client reads its
// input through its own device instead.
//
// A key or button is "pressed" in the snapshot in which it went down (down now, not at
// the previous snapshot). A button's double click is a press that comes within 300 ms of
// that button's previous press at the same cursor position; each button keeps its own
// press time. The cursor position is remembered whenever a snapshot finds a button held,
// and that remembered point is the one a new press is compared with. The double-click
// flags last one snapshot.
#include <cstdint>

#include "platform/window.h"

constexpr uint32_t kDoubleClickMs = 300;

struct InputSnapshot {
    uint8_t keyDown[256];     // 1 while the virtual key is held
    uint8_t keyPressed[256];  // 1 in the snapshot in which it went down
    int mouseX, mouseY;       // client coordinates of the bound window
    uint8_t leftDown, leftPressed, leftDoubleClick;
    uint8_t rightDown, rightPressed, rightDoubleClick;
};

extern InputSnapshot s_input;

// Binds the snapshot to the window, clears the key and click history and takes a first
// snapshot (a key already held then counts as pressed in it).
void initInput(plat::WindowId window);
// Reads the keyboard, the buttons and the cursor into s_input.
void takeInputSnapshot();

// Tests: no window, no history, everything up.
void resetInputSnapshot();
