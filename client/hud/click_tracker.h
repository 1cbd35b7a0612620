#pragma once
// A click on a window's own parts, as a button group takes it: the press picks the part under
// the pointer, and the click comes when the button goes up over that same part, wherever on
// it. A press that leaves the part and comes back still clicks; one released elsewhere, or a
// press begun outside every part, clicks nothing. Windows that hit-test their own boxes
// (rather than a button group) keep one tracker per mouse button.
struct ClickTracker {
    int pressed = -1;  // the part the held press began on, -1 none

    // Once a frame with the part under the pointer (-1 none) and the button's went-down and
    // held flags: the part clicked this frame, or -1.
    int update(int part, int wentDown, int held) {
        if (wentDown) pressed = part;
        if (held) return -1;
        const int began = pressed;
        pressed = -1;
        return began >= 0 && began == part ? began : -1;
    }
    // The part the press began on while the button is held over it (drawn pressed), else -1.
    int heldOn(int part, int held) const { return held && pressed >= 0 && pressed == part ? part : -1; }
    void forget() { pressed = -1; }
};
