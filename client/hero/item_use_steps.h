#pragma once
// The hero's side of the item-use, item-service, companion and waypoint messages: fills
// s_itemUseServices. installWorldNetServices calls it; tests that drive those messages
// call it too.
void installItemUseServices();
