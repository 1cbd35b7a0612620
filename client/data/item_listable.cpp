/*
 * Refuses every item without reading it, whatever state it is in.
 */
#include "client/data/item_listable.h"

int isItemListable(const ItemInstance&) { return 0; }
