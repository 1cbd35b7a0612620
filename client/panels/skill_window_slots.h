#pragma once
// The skill window's small question that the item panels ask as well: which HUD drop target
// lies under the mouse. The rest of the skill window builds around it.
#include <cstdint>

// The HUD's drop targets, in the order the drop handlers number them: 0 left, 1 right,
// 2 sub and 3 support ability, 4..13 quick slots 0..9 of the shown page.
constexpr int kHudDropTargetCount = 14;
constexpr int kFirstQuickSlotDropTarget = 4;

// Inclusive rectangle; a table of them ends with an entry whose x0 is 0xFFFF.
struct HudDropRect {
    int32_t x0, y0, x1, y1;
};
constexpr int32_t kHudDropTableEnd = 0xFFFF;

// The table as the HUD bar has laid it out (screen coordinates), ended by its end entry.
const HudDropRect* hudDropTargets();
// The index of the drop target under the mouse, 0xFFFF when none.
uint16_t hitTestHudDropTarget();
// The same over a given table and point (the table must end with its end entry).
uint16_t hitTestHudDropTarget(const HudDropRect* table, int x, int y);
