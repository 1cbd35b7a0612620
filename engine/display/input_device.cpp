/*
 * Turns raw keyboard and mouse reads into one set of globals per frame. Init checks that both
 * devices can be read and sets the cursor bounds. After that, Update clears the frame's results,
 * reads the devices and finds edges by comparing with the state kept from the previous update.
 * Keys come first, then the wheel and cursor, then buttons, drags, clicks and double clicks, since
 * each later step uses the earlier ones. The previous-state and click-time globals carry over
 * between updates; Clear leaves them alone.
 */
#include "engine/display/input_device.h"

#include <cstring>

#include "engine/core/error_box.h"
#include "engine/core/folders.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/input.h"

uint8_t s_keyDown[256];
uint8_t s_keyPrev[256];
uint8_t s_keyPressed[256];
uint8_t s_keyReleased[256];
InputRect s_inputRect;
plat::WindowId s_inputWindow;
InputPoint s_mousePos;
InputPoint s_pressPos;
InputPoint s_leftClickPos, s_rightClickPos;
uint32_t s_leftClickTime, s_rightClickTime;
int32_t s_leftPrevDown, s_rightPrevDown;
int32_t s_dragArmed, s_dragDone, s_doubleClickHold;
int32_t s_leftDown, s_rightDown;
int32_t s_leftPressed, s_rightPressed;
int32_t s_leftClick, s_rightClick;
int32_t s_leftDoubleClick, s_rightDoubleClick;
int32_t s_mouseMoved;
int32_t s_anyInput;
int32_t s_wheel;
int32_t s_wheelPending;
uint32_t s_buttonsWithheld;

namespace {
// The devices: both present once Init has run for a live window.
bool s_keyboardDevice = false;
// Set and cleared together with the keyboard flag; Update changes its source of keys when they are
// off.
bool s_mouseDevice = false;
constexpr uint32_t kInvalidArgument = 0x80070057;
}  // namespace

cINPDEV::~cINPDEV() { ReleaseDevices(); }

bool cINPDEV::devicesReady() { return s_keyboardDevice && s_mouseDevice; }

int cINPDEV::Init(plat::WindowId window, void* instance, const InputRect* rect) {
    if (hasErrors()) {
        writeLog("passed cINPDEV::Init - because error count not zero");
        return 0;
    }
    // Window and bounds are stored before the checks below, so they stay set even when Init then
    // fails.
    s_inputWindow = window;
    if (rect) {
        s_inputRect = *rect;
    } else {
        const plat::Rect client = plat::clientRect(window);
        // The bounds are inclusive: a client area 800 wide gives right = 799.
        s_inputRect = {client.left, client.top, client.right - 1, client.bottom - 1};
    }
    // Dropping the flags first makes devicesReady() false after a failed Init, even if an earlier
    // one succeeded.
    ReleaseDevices();
    if (!plat::isWindow(window)) {
        showErrorMessage(directXErrorText(kInvalidArgument), nullptr);
        return 0;
    }
    uint8_t keys[256];
    plat::MouseState mouse;
    // A trial read whose data is thrown away; only its success counts.
    if (!plat::readKeyboard(keys) || !plat::readMouse(mouse)) {
        showErrorMessage(directXErrorText(kInvalidArgument), nullptr);
        return 0;
    }
    s_keyboardDevice = true;
    // With no previous keys, a key already held now counts as pressed in the next Update.
    std::memset(s_keyPrev, 0, sizeof s_keyPrev);
    s_mouseDevice = true;
    return 1;
}

void cINPDEV::ReleaseDevices() {
    s_keyboardDevice = false;
    s_mouseDevice = false;
}

// Drops the current frame's input but keeps s_keyPrev and the previous button states, so a key or
// button still held does not come back as a new press in the next Update.
void cINPDEV::Clear() {
    std::memset(s_keyPressed, 0, sizeof s_keyPressed);
    std::memset(s_keyReleased, 0, sizeof s_keyReleased);
    std::memset(s_keyDown, 0, sizeof s_keyDown);
    s_leftDown = s_rightDown = 0;
    s_leftPressed = s_rightPressed = 0;
    s_leftClick = s_rightClick = 0;
    s_leftDoubleClick = s_rightDoubleClick = 0;
    s_mouseMoved = 0;
    s_anyInput = 0;
}

void cINPDEV::Update() {
    s_anyInput = 0;
    s_mouseMoved = 0;
    s_leftDown = s_rightDown = 0;
    s_leftPressed = s_rightPressed = 0;
    s_leftClick = s_rightClick = 0;
    s_leftDoubleClick = s_rightDoubleClick = 0;
    std::memset(s_keyPressed, 0, sizeof s_keyPressed);
    std::memset(s_keyReleased, 0, sizeof s_keyReleased);
    std::memset(s_keyDown, 0, sizeof s_keyDown);

    const bool devices = devicesReady();
    uint8_t keys[256];
    // Without the devices (released while the title's login boxes have the keyboard) the
    // keys are the system's keyboard state, indexed by virtual-key code: the title's Enter
    // is the virtual key 13.
    if (!(devices ? plat::readKeyboard(keys) : plat::readVirtualKeys(keys))) {
        // s_keyPrev still holds the last good read, so a key that changed in between gives its
        // edge at the next good one.
        if (devices) return;  // the frame's input is dropped
        std::memset(keys, 0, sizeof keys);
    }
    for (int i = 0; i < 256; ++i) s_keyDown[i] = (keys[i] & 0x80) ? 1 : 0;

    for (int i = 0; i < 256; ++i) {
        if (s_keyDown[i]) {
            s_anyInput = 1;
            if (!s_keyPrev[i]) s_keyPressed[i] = 1;
        } else if (s_keyPrev[i]) {
            s_keyReleased[i] = 1;
        }
    }
    // Must follow the edge loop, which needs the old states.
    std::memcpy(s_keyPrev, s_keyDown, sizeof s_keyPrev);

    plat::MouseState mouse{};
    const bool haveMouse = plat::readMouse(mouse);
    if (devices) {
        // Key results stand, while the button results stay at the zeros set on entry.
        if (!haveMouse) return;
        // Movement is taken from the device's relative counts, not from the cursor position, so
        // without the devices s_mouseMoved stays 0.
        if (mouse.dx || mouse.dy || mouse.dz) s_mouseMoved = 1;
    }

    // Taken and zeroed so that one delta is not read twice. An update that returned earlier leaves
    // it pending.
    s_wheel = s_wheelPending;
    s_wheelPending = 0;

    int x = 0, y = 0;
    // If the cursor can't be read, the last position stands and is clamped again.
    if (getCursorClientPos(x, y, s_inputWindow)) s_mousePos = {x, y};
    if (s_mousePos.x < s_inputRect.left) s_mousePos.x = s_inputRect.left;
    if (s_mousePos.x > s_inputRect.right) s_mousePos.x = s_inputRect.right;
    if (s_mousePos.y < s_inputRect.top) s_mousePos.y = s_inputRect.top;
    if (s_mousePos.y > s_inputRect.bottom) s_mousePos.y = s_inputRect.bottom;

    if (haveMouse) {
        s_leftDown = (mouse.buttons[0] & 0x80) ? 1 : 0;
        s_rightDown = (mouse.buttons[1] & 0x80) ? 1 : 0;
        if (devices) {
            for (uint8_t b : mouse.buttons) {
                if (b & 0x80) s_anyInput = 1;
            }
        }
    }

    if (s_leftDown) {
        if (s_doubleClickHold) {
            // The press that completed a double click reads as up until it is let go.
            s_leftPrevDown = 0;
            s_leftDown = 0;
            return;
        }
        if (!s_leftPrevDown) {
            s_pressPos = s_mousePos;
            s_leftPressed = 1;
            s_dragArmed = 1;
        }
        // The first movement after a press reports the cursor at the press point for one update,
        // so a drag starts where the button went down. s_dragDone then blocks a repeat until
        // release.
        if (s_dragArmed && !s_dragDone && s_mouseMoved) {
            s_mousePos = s_pressPos;
            s_dragDone = 1;
            s_dragArmed = 0;
        }
    } else {
        s_doubleClickHold = 0;
        s_dragArmed = 0;
        s_dragDone = 0;
    }

    if (s_rightDown && !s_rightPrevDown) {
        s_pressPos = s_mousePos;
        s_rightPressed = 1;
    }

    // A click needs release on exactly the pixel of the press; one pixel of movement cancels it.
    if (!s_leftDown && s_leftPrevDown && s_pressPos == s_mousePos) s_leftClick = 1;
    if (!s_rightDown && s_rightPrevDown && s_pressPos == s_mousePos) s_rightClick = 1;

    // Leaving the first press's position closes the double-click window. This runs before the
    // press test, so a quick press elsewhere counts as a first press.
    if (!(s_mousePos == s_leftClickPos)) s_leftClickTime = 0;
    if (!(s_mousePos == s_rightClickPos)) s_rightClickTime = 0;

    // A click time of 0 means no window is open; the difference keeps working across the
    // tick counter's wrap.
    const uint32_t now = plat::tickCount();
    // With the limit of 600, a press 599 ms after the first is a double click and one at 600 ms
    // starts anew. Across the wrap, 0x64 - 0xFFFFFF00 gives 356.
    auto withinWindow = [now](uint32_t since) { return since != 0 && now - since < kDoubleClickMs; };
    if (s_leftPressed) {
        if (withinWindow(s_leftClickTime)) {
            s_leftDoubleClick = 1;
            // Closing the window keeps a third quick press from making another double click.
            s_leftClickTime = 0;
            s_doubleClickHold = 1;
        } else {
            s_leftClickPos = s_mousePos;
            s_leftClickTime = now;
        }
    }
    if (s_rightPressed) {
        if (withinWindow(s_rightClickTime)) {
            s_rightDoubleClick = 1;
            s_rightClickTime = 0;
        } else {
            s_rightClickPos = s_mousePos;
            s_rightClickTime = now;
        }
    }

    // Stored last, since the press and release tests above compare against the previous update.
    s_leftPrevDown = s_leftDown;
    s_rightPrevDown = s_rightDown;
}

void resetInputDevice() {
    cINPDEV::ReleaseDevices();
    std::memset(s_keyDown, 0, sizeof s_keyDown);
    std::memset(s_keyPrev, 0, sizeof s_keyPrev);
    std::memset(s_keyPressed, 0, sizeof s_keyPressed);
    std::memset(s_keyReleased, 0, sizeof s_keyReleased);
    s_inputRect = {};
    s_inputWindow = 0;
    s_mousePos = s_pressPos = s_leftClickPos = s_rightClickPos = {};
    s_leftClickTime = s_rightClickTime = 0;
    s_leftPrevDown = s_rightPrevDown = 0;
    s_dragArmed = s_dragDone = s_doubleClickHold = 0;
    s_wheel = s_wheelPending = 0;
    cINPDEV::Clear();
}
