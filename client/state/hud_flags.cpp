/*
 * Defines the two HUD switches, both zero from program start, and clears them together.
 */
#include "client/state/hud_flags.h"

int s_hudHidden;
int s_hudLimitedMode;

void resetHudFlags() { s_hudHidden = s_hudLimitedMode = 0; }
