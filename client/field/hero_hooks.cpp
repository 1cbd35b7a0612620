/*
 * Holds the one hook table callers share; resetting assigns a fresh one.
 */
#include "client/field/hero_hooks.h"

HeroHooks s_heroHooks;

void resetHeroHooks() { s_heroHooks = HeroHooks{}; }
