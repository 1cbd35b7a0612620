#pragma once
// What item names and descriptions read of the hero and the world above the data tables:
// the hero's level, stats, job and counters, the set state, the waypoints and the map
// names. The hero floor fills the table at start-up (installItemNameHeroServices); an
// entry left empty answers 0 (or null), so texts built before the hero exists show no
// hero values and mark no requirement as unmet.
#include <cstdint>

#include "client/data/item_model.h"

struct ItemNameHeroServices {
    int (*level)() = nullptr;            // effective level (CHero::getLevel)
    int (*levelBonus)() = nullptr;       // the level bonus added for requirement checks
    // Effective stat 0..6: Strength, Agility, Health, Wisdom, Knowledge, Charisma, Luck.
    int (*stat)(int which) = nullptr;
    int (*job)() = nullptr;
    // 16-bit hero counter `index` (the template's heroCounterIndex).
    int (*counter)(int index) = nullptr;
    // How many of the hero's equipment slots hold this item's template.
    int (*equippedCopies)(const ItemInstance& item) = nullptr;
    int (*miniPetCount)() = nullptr;
    // Set member k of set s: worn (equipment slots 0..17, wear check passed) / in the bag.
    int (*wearsSetMember)(int setNumber, int member) = nullptr;
    int (*hasSetMember)(int setNumber, int member) = nullptr;
    // Waypoint entry `index` (0..9): 1 with its packed word (map low 12 bits, then 10 bits
    // x, then 10 bits y), 0 when there is none.
    int (*waypoint)(int index, uint32_t* word) = nullptr;
    const char* (*mapName)(int map) = nullptr;  // null for a map without a name
    int (*serverKind)() = nullptr;
    // The hero's stored creature record (bytes 6..21, flags, serial as in an instance) of
    // the item with this serial; null when the hero has none.
    const uint8_t* (*creatureRecord)(uint32_t serial) = nullptr;
    // The creature kind name selected by a 5-bit kind (panels).
    const char* (*creatureKindName)(int kind) = nullptr;
    // The 11 skill words of the creature record an item carries; 0 when it carries none.
    int (*creatureSkillWords)(const ItemInstance& item, uint16_t words[11]) = nullptr;
    // A variant name (kinds 203 and 244) the client does not have yet, asked of the server.
    void (*askVariantName)(uint16_t nameNumber) = nullptr;
    // One word that changes with every hero answer above (level, stats, job, what the hero
    // wears and carries, counters, waypoints, pets, the server kind): the saved description
    // is kept only while it holds, so a level-up or the next character builds it again.
    uint32_t (*stateDigest)() = nullptr;
};
extern ItemNameHeroServices s_itemNameHero;

// Fills s_itemNameHero from the hero floor (client/hero/item_names_hero_links.cpp).
void installItemNameHeroServices();
void resetItemNameHeroServices();

// Safe readers: 0 (or null) when the entry is not filled.
int heroItemLevel();
int heroItemLevelBonus();
int heroItemStat(int which);
int heroItemJob();
uint32_t heroItemStateDigest();
// What a saved item text (a description, a comparison) holds beyond the item itself: the
// hero's answers and the variant names. A saved text is kept only while this holds.
uint32_t itemTextStateDigest();
