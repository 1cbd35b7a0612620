#pragma once
// The wear rules' small questions that the tooltips and the HUD ask as well.
#include <cstdint>

// The alignment class 1..5 of an alignment value.
int alignmentClass(int alignment);

class CHero;
struct ItemInstance;
// The effects of an item's option entries (up to the first empty one), by the option table.
void applyOptionEntries(CHero& hero, const ItemInstance& item);
// Value `index` of the run that starts with the item's value1 (0 value1, 1 value2, then the
// option-entry bytes), as a template option entry names its two values; 0 past the item.
int optionValueAt(const ItemInstance& item, uint16_t index);
