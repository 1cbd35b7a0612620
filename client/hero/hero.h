#pragma once
// The hero's behaviour: its members are declared with its record (client/state/hero.h) and
// defined in this folder; the field reaches the ones it starts through s_heroHooks.
#include "client/state/hero.h"

// Puts the hero's actions into the field's s_heroHooks. The client's start-up calls it once.
void installHeroHooks();

// Tests: the hero as constructed, with its actions in the field's s_heroHooks.
void resetHero();
