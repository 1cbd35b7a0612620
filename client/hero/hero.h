#pragma once
// The hero's behaviour: its members are declared with its record (client/state/hero.h) and
// defined in this folder; the field reaches the ones it starts through s_heroHooks.
#include "client/state/hero.h"

// Puts the hero's actions into the field's s_heroHooks. The client's start-up calls it once.
void installHeroHooks();

// The hero as the start-up leaves it (constructed, its session reset): every word of the
// record, the guild's and titles' copies, the waypoints, the pets and the quick-slot layout
// are the next character's to fill. The hooks installed at start-up are not touched.
void resetHeroRecord();

// Tests: the hero as constructed (without the session reset), with its actions in the
// field's s_heroHooks.
void resetHero();
