/*
 * Defines the one shared switch variable, zero at program start.
 */
#include "client/data/dev_switch.h"

int s_isDevPC;
