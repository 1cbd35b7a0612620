#pragma once
// Keyboard and mouse as the game reads them: a 256-entry key state indexed by the game's
// key codes (the DirectInput numbering: 0x01 Escape, 0x1C Return, 0x39 Space, 0xC8 Up...),
// mouse movement and buttons since the last read, and the cursor position. The state is
// kept from the window system's events, which the message pump (window.h) takes in, so
// it is as fresh as the last peekMessage.
#include <cstdint>

#include "platform/window.h"

namespace plat {

// Some key codes the game names.
enum : int {
    kKeyEscape = 0x01,
    kKey8 = 0x09,
    kKeyTab = 0x0F,
    kKeyReturn = 0x1C,
    kKeyLeftControl = 0x1D,
    kKeyA = 0x1E,
    kKeyLeftShift = 0x2A,
    kKeyRightShift = 0x36,
    kKeyLeftAlt = 0x38,
    kKeySpace = 0x39,
    kKeyF1 = 0x3B,
    kKeyPadEnter = 0x9C,
    kKeyRightControl = 0x9D,
    kKeyUp = 0xC8,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyDown = 0xD0,
};

// state[code] has bit 7 set while the key is down. False before the window system runs.
bool readKeyboard(uint8_t state[256]);

struct MouseState {
    int32_t dx, dy, dz;  // movement and wheel (kWheelDelta per notch) since the last read
    uint8_t buttons[8];  // bit 7 set while down: 0 left, 1 right, 2 middle, 3 and 4 extra
};
// Takes the movement gathered since the last call. False before the window system runs.
bool readMouse(MouseState& out);

// Where the cursor is, in the client coordinates of the window (it may lie outside the
// client area while a button is held). False when the window is gone.
bool cursorPosition(WindowId window, int& x, int& y);

// Virtual-key codes: the numbering of the older programs' keyboard state (the launcher
// and the uninstaller ask for these).
enum : int {
    kVkLeftButton = 0x01,
    kVkRightButton = 0x02,
    kVkMiddleButton = 0x04,
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkShift = 0x10,    // either Shift key
    kVkControl = 0x11,  // either Control key
    kVkMenu = 0x12,     // either Alt key
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkF1 = 0x70,
    kVkF2 = 0x71,
    kVkLeftShift = 0xA0,
    kVkRightShift = 0xA1,
};

// The whole keyboard and the mouse buttons by virtual-key code: state[vk] has bit 7 set
// while the key or button is down. Letters and digits are their upper-case characters;
// the generic Shift, Control and Alt entries are down while either side is. Takes no
// movement from readMouse. False before the window system runs.
bool readVirtualKeys(uint8_t state[256]);

// SizeNS and SizeWE: the double arrows of a bar dragged up and down, or left and right.
enum class Cursor { Arrow, Hand, IBeam, Wait, Crosshair, No, SizeNS, SizeWE };
void setCursor(Cursor cursor);
void showCursor(bool show);

// Tests: events pushed into the window system's queue, so they take the same road as a
// real keyboard and mouse (the next peekMessage delivers them).
void injectKey(int keyCode, bool down);
void injectMouseMove(WindowId window, int x, int y);
void injectMouseButton(WindowId window, int button, bool down);  // 0 left, 1 right, 2 middle
void injectWheel(WindowId window, int notches);
// Tests: all keys and buttons up, no movement.
void resetInput();

}  // namespace plat
