/*
 * Defines the one shared hook table; its entry starts out null.
 */
#include "client/field/costume_hooks.h"

CostumeHooks s_costumeHooks;
