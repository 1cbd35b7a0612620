/*
 * Writes listable usable bag slots in ascending order; list must hold them all.
 */
#include "client/data/item_listable.h"
#include "client/state/hero.h"

void CHero::collectListableSlots(int* list, int* count) {
    int n = 0;
    for (int slot = 0; slot < usableBagSlotCount(); ++slot)
        if (isItemListable(m_bag[slot])) list[n++] = slot;
    *count = n;
}
