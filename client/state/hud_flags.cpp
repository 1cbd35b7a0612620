#include "client/state/hud_flags.h"

int s_hudHidden;
int s_hudLimitedMode;
int s_clientBusy;

void resetHudFlags() { s_hudHidden = s_hudLimitedMode = s_clientBusy = 0; }
