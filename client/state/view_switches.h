#pragma once
// The operator's view switches that outlive a map: the "double" chat command turns the
// half-size view on or off, and the next field load draws the map at half size while it is on
// and the hero's privilege is above 3. Main thread only.

extern int s_halfSizeScreenSwitch;

// Tests: the switch off.
void resetViewSwitches();
