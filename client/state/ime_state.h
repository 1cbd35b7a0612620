#pragma once
// The input method's state as the hero's movement and attack input reads it. Nothing in
// this client tracks compositions into it (the main window cancels every composition that
// reaches it, and edit boxes keep their own), so both flags stay 1 and the hero is never
// held back by it; the record stays so that the input reads one question in one place.
#include <cstdint>

struct ImeState {
    uint8_t clickReleased = 1;
    uint8_t noComposition = 1;

    int isIdle() const { return clickReleased != 0 && noComposition != 0 ? 1 : 0; }
};
extern ImeState s_imeState;

// Tests: both flags back to 1.
void resetImeState();
