#include "client/state/ime_state.h"

ImeState s_imeState;

void resetImeState() { s_imeState = ImeState{}; }
