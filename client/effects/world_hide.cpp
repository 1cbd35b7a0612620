/*
 * Defines the switch that hides the world, off at start.
 */
#include "client/effects/world_hide.h"

int s_hideWorld = 0;
