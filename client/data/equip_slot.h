#pragma once
// In which equipment slot an item class is worn: the one answer the hero's equip code, the
// inventory, the fusion, the item lists and the HUD's drop handling all ask.
#include <cstdint>

constexpr uint16_t kNoEquipSlot = 0xFFFF;

// The equipment slot offset (0..9; the slot number is 100 + offset; 9 stands for any of the
// small slots 9..16) an item of this class is worn in, kNoEquipSlot for a class that is not
// worn. Classes 84..133 are slot-0 classes; 134 and above are not worn.
uint16_t getEquipSlotOfItemClass(uint16_t itemClass);
