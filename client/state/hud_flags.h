#pragma once
// The in-game screen's display switches the HUD, the chat and the scene read: the HUD hidden
// and the join result's limited display (only the rest key and help work). The join result's
// layout (0x1121) names no bit for either, so nothing but a test sets them. (The HUD's busy
// state is the field's input lock, s_inputBlocked in client/state/world_input.h.) Main
// thread only.

extern int s_hudHidden;
extern int s_hudLimitedMode;

// The map reset and tests: all shown.
void resetHudFlags();
