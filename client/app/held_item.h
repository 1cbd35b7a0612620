#pragma once
// What the mouse carries in the in-game scene: an item dragged out of the inventory, the
// equipment or the trade window's own offer, a skill dragged out of the skill window or a HUD
// slot, or the item a panel beside the inventory has picked up (the personal shop's listed row,
// a storage slot, a second-storage entry, an upgrade-shop cell). The play frame keeps the
// tooltip box empty while something is carried, and draws what is carried at the mouse over
// every window. Main thread only.

// 1 while an item or a skill is carried, the trade window holds one of its own entries, or the
// open personal shop (11), storage (15) or second storage (17) holds a picked-up item: the
// tooltip box stays empty meanwhile.
int isItemOrSkillHeld();

// The carried thing at the mouse: an item's icon (the gold's picture for the gold) with its top
// left 17 pixels up and left of the mouse, a skill's icon in the skill frame there. The guild
// storage (25) draws its own picked-up item.
void drawHeldItem();
