#pragma once
// Whether the item views hold the mouse for an item: panels ask it before they show a tooltip
// of their own, so that an item's tooltip or drag is never covered.

// 1 when nothing is dragged and no bag, equipment or HUD item slot is under the mouse.
int isNothingHovered();
