/*
 * Keeps the half-size view switch, off at start and after a reset.
 */
#include "client/state/view_switches.h"

int s_halfSizeScreenSwitch = 0;

void resetViewSwitches() { s_halfSizeScreenSwitch = 0; }
