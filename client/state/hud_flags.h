#pragma once
// The in-game screen's display switches that the HUD, the chat and the scene read: the HUD
// hidden, the join result's limited display in which only the rest key and help work, and
// the client's busy flag (no HUD input and no notice strip while set). The world-entry
// result (0x1121) names no bit for any of them, so nothing but a test sets them. Main
// thread only.

extern int s_hudHidden;
extern int s_hudLimitedMode;
extern int s_clientBusy;

// The map reset and tests: all shown, nothing busy.
void resetHudFlags();
