#pragma once
// The item test of the priced item list (panel 12): which bag items the list offers.
struct ItemInstance;

// 0 for every item: the list the server opens never holds a row.
int isItemListable(const ItemInstance& item);
