/*
 * Polls keys, mouse buttons and cursor into s_input and finds presses by comparing each poll with
 * the one before. Mouse buttons are read as virtual keys, so they share the keyboard's press test.
 * g_history keeps what double-click detection needs between polls.
 */
#include "engine/core/input_snapshot.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/input.h"

InputSnapshot s_input;

namespace {

struct ButtonHistory {
    bool hasPress;       // a press was seen since initInput
    uint32_t pressTime;  // tick of the previous press
};

struct SnapshotHistory {
    plat::WindowId window;
    ButtonHistory left, right;
    int heldX, heldY;  // the cursor the last time a button was held
    bool hasHeldPoint;
};

SnapshotHistory g_history;

// Updates one button's flags; true when this snapshot's press is a double click.
bool pressButton(ButtonHistory& button, uint32_t now, bool samePoint) {
    // Unsigned difference: the tick count may wrap between the two presses.
    const bool doubleClick = button.hasPress && samePoint && now - button.pressTime <= kDoubleClickMs;
    // A double click is stored as a press too, so a quick third press can count as double again.
    button.hasPress = true;
    button.pressTime = now;
    return doubleClick;
}

}  // namespace

void resetInputSnapshot() {
    std::memset(&s_input, 0, sizeof s_input);
    g_history = SnapshotHistory{};
}

void initInput(plat::WindowId window) {
    resetInputSnapshot();
    // Set after the reset, which clears the window as well.
    g_history.window = window;
    takeInputSnapshot();
}

void takeInputSnapshot() {
    s_input.leftDoubleClick = 0;
    s_input.rightDoubleClick = 0;

    uint8_t keys[256];
    // A failed read counts as everything released; keys still held then count as pressed at the
    // next good read.
    if (!plat::readVirtualKeys(keys)) std::memset(keys, 0, sizeof keys);
    for (int vk = 0; vk < 256; ++vk) {
        const uint8_t down = (keys[vk] & 0x80) ? 1 : 0;
        // Must come before keyDown is overwritten, which still holds the previous state here.
        s_input.keyPressed[vk] = down && !s_input.keyDown[vk];
        s_input.keyDown[vk] = down;
    }

    int x = s_input.mouseX, y = s_input.mouseY;
    if (g_history.window && plat::cursorPosition(g_history.window, x, y)) {
        s_input.mouseX = x;
        s_input.mouseY = y;
    }

    const uint32_t now = plat::tickCount();
    // Compared before the held point is updated below; afterwards every press would match its own
    // position.
    const bool samePoint = g_history.hasHeldPoint && g_history.heldX == s_input.mouseX && g_history.heldY == s_input.mouseY;
    s_input.leftPressed = s_input.keyPressed[plat::kVkLeftButton];
    s_input.leftDown = s_input.keyDown[plat::kVkLeftButton];
    s_input.rightPressed = s_input.keyPressed[plat::kVkRightButton];
    s_input.rightDown = s_input.keyDown[plat::kVkRightButton];
    if (s_input.leftPressed) s_input.leftDoubleClick = pressButton(g_history.left, now, samePoint);
    if (s_input.rightPressed) s_input.rightDoubleClick = pressButton(g_history.right, now, samePoint);

    if (s_input.leftDown || s_input.rightDown) {
        g_history.heldX = s_input.mouseX;
        g_history.heldY = s_input.mouseY;
        g_history.hasHeldPoint = true;
    }
}
