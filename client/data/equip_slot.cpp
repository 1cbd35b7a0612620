/*
 * Turns an item class into its equipment slot: slot kinds up to 9 pass through, higher ones become
 * kNoEquipSlot.
 */
#include "client/data/equip_slot.h"

#include "client/data/item_model.h"

namespace {

constexpr uint16_t kLastEquipSlot = 9;

}  // namespace

uint16_t getEquipSlotOfItemClass(uint16_t itemClass) {
    const uint16_t kind = getSlotKindForClass(itemClass);
    return kind <= kLastEquipSlot ? kind : kNoEquipSlot;
}
