/*
 * Reports whether the dragged-item word and the three hovered-slot words are all empty.
 */
#include "client/panels/hover_check.h"

#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"

int isNothingHovered() {
    return s_draggedItemSlot == kNoItemSlot && s_hoveredBagSlot == kNoItemSlot && s_hoveredEquipSlot == kNoItemSlot &&
           s_hoveredHudEquipSlot == kNoItemSlot;
}
