#include "client/data/equip_slot.h"

#include "client/data/item_model.h"

namespace {

// The class table stops at 101; the classes after it up to 133 are slot-0 classes.
constexpr uint16_t kClassTableEnd = 102, kLastSlot0Class = 133;
constexpr uint16_t kLastEquipSlot = 9;

}  // namespace

uint16_t getEquipSlotOfItemClass(uint16_t itemClass) {
    if (itemClass > kLastSlot0Class) return kNoEquipSlot;
    const uint16_t kind = itemClass < kClassTableEnd ? getSlotKindForClass(itemClass) : 0;
    return kind <= kLastEquipSlot ? kind : kNoEquipSlot;
}
