/*
 * Keeps the single table of hero callbacks and guards each reader, so an unfilled entry yields 0
 * instead of a call through a null pointer.
 */
#include "client/data/item_names_hero.h"

ItemNameHeroServices s_itemNameHero;

int heroItemLevel() { return s_itemNameHero.level ? s_itemNameHero.level() : 0; }
int heroItemLevelBonus() { return s_itemNameHero.levelBonus ? s_itemNameHero.levelBonus() : 0; }
int heroItemStat(int which) { return s_itemNameHero.stat ? s_itemNameHero.stat(which) : 0; }
int heroItemJob() { return s_itemNameHero.job ? s_itemNameHero.job() : 0; }
uint32_t heroItemStateDigest() { return s_itemNameHero.stateDigest ? s_itemNameHero.stateDigest() : 0; }
// Weighting by 31 makes order matter: 2 and 5 give 67, 5 and 2 give 157.
uint32_t itemTextStateDigest() { return heroItemStateDigest() * 31u + itemVariantNamesVersion(); }

void resetItemNameHeroServices() { s_itemNameHero = ItemNameHeroServices{}; }
