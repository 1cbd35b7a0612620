#pragma once
// The template fields an accepted item use reads (client/hero/item_use_results.cpp,
// consumables.cpp).
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kTplKeepOnUse = 372;           // u16: bit 14 keeps the item when it is used
constexpr uint16_t kKeepOnUseBit = 0x4000;
constexpr uint32_t kTplFlagUsesInQuality = 0x2;      // a unit's uses are counted in its quality
constexpr uint32_t kTplFlagLowLevelPotion = 1u << 25;  // weaker for heroes above level 20
constexpr int kTplArmourExtraLook = 334;     // u16 the armour shows beside its template
constexpr int kTplAuraClass = 358;           // byte: the weapon's aura class, 0 none
constexpr int kOptionAuraClass = 116;        // byte of an option record: its aura class, 255 none

// The template whose options and flags a used item follows (a linked item's target).
const ItemTemplate* usedItemTemplate(const ItemInstance& item);
int isKeptOnUse(const ItemTemplate& t);
// 0x113d: the item an actor's drop put on the hero applied to a copy (keepEmpty 1), so no
// record of the hero's changes (client/hero/item_use_results.cpp).
struct DropEffectMessage;
void applyDropEffect(const DropEffectMessage& m);
