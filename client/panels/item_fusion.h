#pragma once
// Panel 36, item fusion: opened from the inventory's context menu on a tool item; two items
// of one worn class are dropped into its cells and, after a chain of checks, the
// confirmation (answer 1105) sends the tool and both items (command 5), at most once a
// second. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kItemFusionAnswer = 1105;
constexpr int kItemFusionCommand = 5;
constexpr uint32_t kItemFusionGapMs = 1000;

struct ItemFusion {
    ItemInstance cells[2]{};
    int cellSlots[2] = {0xFFFF, 0xFFFF};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t nextRequestTime = 0;
    int toolSlot = 0;
};
extern ItemFusion s_itemFusion;

// The outcome of the fusion checks, in their order.
enum FusionCheck : int {
    kFusionAsk = 0,         // message 1326 asked, answer 1105
    kFusionBagFull = 123,
    kFusionCellEmpty = 1321,
    kFusionClassDiffers = 1322,
    kFusionClassNotWorn = 1323,
    kFusionNoOptions = 1324,
    kFusionRefused = 1325,
};
// The checks of button 1 over the two cells (pure: reads the hero's bag for a free slot).
int checkItemFusion();
// Button 1: the checks, then the system message or the box they name.
int pressItemFusion();

void openItemFusion(int toolSlot);
void closeItemFusion();
void drawItemFusion();
void updateItemFusion();
int isItemFusionOpen();
// The cell (0 left, 1 right) under (mx, my), -1 none.
int itemFusionCellAt(int mx, int my);
// The inventory's release over the panel with `slot` dragged: 1 when a cell took it.
int dropItemOnItemFusion(int slot);
// Answer 1105: command 5 with the tool and both slots, when the time has come.
int sendItemFusion();
void installItemFusion();
void resetItemFusion();
