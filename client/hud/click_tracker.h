#pragma once
#include <cstddef>
#include <cstdint>

#include "client/field/hover_state.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"

// A click on a window's own parts, as a button group takes it: the press picks the part under
// the pointer, and the click comes when the button goes up over that same part, wherever on
// it. A press that leaves the part and comes back still clicks; one released elsewhere, or a
// press begun outside every part, clicks nothing. Windows that hit-test their own boxes
// (rather than a button group) keep one tracker per mouse button.
struct ClickTracker {
    int pressed = -1;       // the part the held press began on, -1 none
    uint32_t withheld = 0;  // s_buttonsWithheld when it began

    // Once a frame with the part under the pointer (-1 none) and the button's went-down and
    // held flags: the part clicked this frame, or -1. Once the buttons were withheld for an
    // overlay the press is forgotten, not let go: a press held when a box opened is the box's,
    // and its release then or later no click, also where the window skipped its update under
    // the box.
    int update(int part, int wentDown, int held) {
        if (withheld != s_buttonsWithheld) pressed = -1;
        if (wentDown) {
            pressed = part;
            withheld = s_buttonsWithheld;
        }
        if (held) return -1;
        const int began = pressed;
        pressed = -1;
        return began >= 0 && began == part ? began : -1;
    }
    void forget() { pressed = -1; }
};

// The frame's mouse button words (pressed, held, clicked, double-clicked, the wheel) taken
// away for a while: zero from the start of the scope, the device's own again at its end.
class WithheldButtons {
public:
    explicit WithheldButtons(bool withhold) : withheld_(withhold) {
        if (!withheld_) return;
        for (size_t i = 0; i < kWords; ++i) {
            saved_[i] = *words()[i];
            *words()[i] = 0;
        }
    }
    ~WithheldButtons() {
        if (!withheld_) return;
        for (size_t i = 0; i < kWords; ++i) *words()[i] = saved_[i];
    }
    WithheldButtons(const WithheldButtons&) = delete;
    WithheldButtons& operator=(const WithheldButtons&) = delete;
    bool withheld() const { return withheld_; }

private:
    static constexpr size_t kWords = 9;
    static int32_t* const* words() {
        static int32_t* const list[kWords] = {&s_leftPressed,      &s_leftDown,        &s_leftClick,
                                              &s_rightPressed,     &s_rightDown,       &s_rightClick,
                                              &s_leftDoubleClick,  &s_rightDoubleClick, &s_wheel};
        return list;
    }
    bool withheld_;
    int32_t saved_[kWords] = {};
};

// The mouse buttons as the windows under the message box and the popup menu see them: not at
// all while one of the two holds the mouse (each takes it before the windows in the frame, and
// the menu keeps it until the press that took an entry or closed it is let go). The press that
// answers the box or picks an entry is then no press of a part under it, and its release no
// click there. Held for the windows' turn; the device's words come back when it ends.
class PressUnderOverlay {
public:
    // The box holds the mouse in every frame it took the input, from the frame's first step:
    // also before the answer step takes the owner word for it (the chat pane runs first), and
    // after a panel's opening in the frame let the word go.
    PressUnderOverlay() : buttons_(countSpell(overlayHoldsMouse() != 0)) {}
    PressUnderOverlay(const PressUnderOverlay&) = delete;
    PressUnderOverlay& operator=(const PressUnderOverlay&) = delete;

private:
    // Counted once for each spell of overlay, not each frame of it: the box's own buttons
    // take their press and release under one count.
    static bool countSpell(bool withheld) {
        static bool withholding = false;  // the last scope withheld the buttons
        if (withheld && !withholding) ++s_buttonsWithheld;
        withholding = withheld;
        return withheld;
    }
    WithheldButtons buttons_;
};
