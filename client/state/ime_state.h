#pragma once
// The input method's state as the hero's movement and attack input reads it. Nothing in
// this client tracks compositions into it (the main window cancels every composition that
// reaches it, and edit boxes keep their own), so both flags stay 1 and the hero is never
// held back by it; the record stays so that the input reads one question in one place.
#include <cstdint>

#include "platform/window.h"

struct ImeState {
    uint8_t clickReleased = 1;
    uint8_t noComposition = 1;

    int isIdle() const { return clickReleased != 0 && noComposition != 0 ? 1 : 0; }
};
extern ImeState s_imeState;

// What the message tracker makes of the window system's input-method messages: a
// composition or an open candidate list clears `noComposition`; its end or the list's close
// sets it again and clears `clickReleased` until a frame with the left button up. Nothing
// feeds it in this client (see above); it is the tracker a screen with its own input-method
// windows would connect.
void trackImeMessage(ImeState& state, uint32_t message, uintptr_t wParam);
// The frame's half: `clickReleased` comes back once no composition runs and the button is up.
void releaseImeClick(ImeState& state, int leftButtonDown);

// Tests: both flags back to 1.
void resetImeState();
