#pragma once
// One item in a panel cell: its icon, the new mark, the cover for what the hero cannot wear,
// the quality and grade badges and the stack count. Every panel that shows items draws them
// with drawItemIcon, so the inventory, the shops, the storages and the trade look alike.
// Main thread only.
#include <cstdint>

struct ItemInstance;
struct ItemTemplate;

// When the stack count is written over the icon.
enum : int { kItemCountHidden = 0, kItemCountAboveOne = 1, kItemCountAlways = 2 };
constexpr int kItemCellSize = 34, kSmallItemCellSize = 24;
constexpr int kSmallItemIconPercent = 70;
constexpr int kNoNewItemCounter = -1;
// The cover over an item the hero cannot wear, and the new-item pulse's brightest level.
constexpr int kUnusableItemLevel = 12;
constexpr int kNewItemPulseMax = 31;

// Draws the item in a 34 x 34 cell at (x, y), or a 24 x 24 one with `small`. The new-item
// counter (CHero::getNewItemMark) pulses the cell while it is not kNoNewItemCounter; `dim`
// covers the cell as if the hero could not wear the item. The new mark of an item that is no
// container is cleared once drawn. Returns the item's template, or null (and draws nothing)
// for an item without one or whose icon is outside the icon set.
const ItemTemplate* drawItemIcon(ItemInstance* item, int x, int y, int countMode, int small, int newItemCounter,
                                 int dim);

// The parts drawItemIcon decides, for the panels that draw an item their own way and for tests.
// The quality badge (an action of the item-type animation), -1 for none.
int itemQualityBadge(const ItemInstance& item);
// The grade corner badge, -1 for none (kind-50 templates have none).
int itemGradeBadge(const ItemInstance& item, const ItemTemplate& tpl);
// The count written over the icon in a count mode, -1 when none is written.
int itemIconCount(const ItemInstance& item, const ItemTemplate& tpl, int countMode);
// The new-item pulse's blend level for a counter: its value mod 64, mirrored above 31.
int newItemPulseLevel(int counter);
