/*
 * Holds the single hook table; a reset empties its entries again.
 */
#include "client/field/ground_item_hooks.h"

GroundItemHooks s_groundItemHooks;

void resetGroundItemHooks() { s_groundItemHooks = GroundItemHooks{}; }
