#pragma once
// The hero's own rows of the world messages, put into s_netServices.hero: each decoded
// record goes to the CHero member that applies it (client/hero/hero_rows.cpp).
void installHeroMessageLinks();
