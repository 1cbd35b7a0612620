#pragma once
// What the HUD draws for each quick slot: the records follow m_wQuickSlots of the hero's
// user record (both forms, every page), flat index (page x 10 + slot) x 2 + form.
#include <cstdint>

#include "client/state/user_data_record.h"

constexpr int kQuickSlotEntries = kQuickSlotPages * kQuickSlotsPerPage * 2;
// Quick-slot values that name an inventory slot (value - 200): the bag and extra bag, then
// the equipment slots 100..122.
constexpr uint16_t kQuickSlotItemBase = 200;
constexpr uint16_t kQuickSlotLastBagValue = 257;
constexpr uint16_t kQuickSlotFirstEquipValue = 300;
constexpr uint16_t kQuickSlotLastEquipValue = 322;
// The band the key, the HUD, the views and the removals read as item values.
constexpr uint16_t kQuickSlotLastItemValue = 400;
// Values from here on (but 0xffff) belong to others and the repair pass leaves them.
constexpr uint16_t kQuickSlotForeignValues = 0x8000;
constexpr uint16_t kNoQuickSlot = 0xffff;

struct QuickSlotView {
    uint16_t id;              // skill slot or quick-slot value; an item's icon number (below 0x4000)
    int32_t notWearable;
    int32_t randomQuality;
    int32_t variableQuality;
};
extern QuickSlotView s_quickSlotViews[kQuickSlotEntries];

inline int quickSlotIndex(int page, int slot, int form) { return (page * kQuickSlotsPerPage + slot) * 2 + form; }

class CHero;
struct ItemInstance;
// The record of a quick slot that shows an item: its icon and the flags drawn over it.
void fillItemView(CHero& hero, QuickSlotView& view, ItemInstance& item);

// Writes quick slot flat (index as above) and tells the relay (0x7003 kind 4). The display
// record is the caller's.
void storeQuickSlot(CHero& hero, int flat, uint16_t value);

// The inventory slot (value - 200) a quick-slot value of the item band 200..400 names; -1
// for any other value. Which of these values are valid is the repair pass's own test.
int quickSlotItemSlot(uint16_t value);

// A skill slot a selection may name: learned, filled and of the hero's job.
bool isChoosableSkill(const CHero& hero, uint16_t index);

// Ends a quick slot's following of an equip or unequip: its request was refused or never
// went out, so no answer will move the quick slots.
void endQuickSlotFollow(CHero& hero);

// Tests: every record empty.
void resetQuickSlotViews();
