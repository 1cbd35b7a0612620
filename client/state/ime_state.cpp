/*
 * Keeps two flags that together say whether the input method is idle. Messages change them in
 * trackImeMessage, and releaseImeClick completes the return to idle.
 */
#include "client/state/ime_state.h"

ImeState s_imeState;

void resetImeState() { s_imeState = ImeState{}; }

void trackImeMessage(ImeState& state, uint32_t message, uintptr_t wParam) {
    switch (message) {
        case plat::kMsgImeStartComposition: state.noComposition = 0; break;
        case plat::kMsgImeEndComposition:
            state.clickReleased = 0;
            state.noComposition = 1;
            break;
        case plat::kMsgImeNotify:
            if (wParam == plat::kImeCloseCandidate) {
                state.clickReleased = 0;
                state.noComposition = 1;
            } else if (wParam == plat::kImeOpenCandidate) {
                // clickReleased can stay as it is, because isIdle already gives 0 once
                // noComposition is 0.
                state.noComposition = 0;
            }
            break;
        default: break;
    }
}

void releaseImeClick(ImeState& state, int leftButtonDown) {
    if (state.noComposition && !leftButtonDown) state.clickReleased = 1;
}
