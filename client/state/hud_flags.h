#pragma once
// The in-game screen's display switches the HUD, the chat and the scene read: the HUD hidden,
// the join result's limited display (only the rest key and help work), the client's busy flag
// (no HUD input, no notice strip). The join result's layout (0x1121) names no bit for any of
// them, so nothing but a test sets them. Main thread only.

extern int s_hudHidden;
extern int s_hudLimitedMode;
extern int s_clientBusy;

// The map reset and tests: all shown, nothing busy.
void resetHudFlags();
