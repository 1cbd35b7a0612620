#pragma once
// Panel 31, the server's item choice: a list of up to 100 items the server offers under a
// context number; the player picks one and confirms with OK, and the choice goes back as
// command 34. It stands beside the inventory and closes when the server delivers the chosen
// item into a bag slot (0x118b) or when another panel opens. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kItemChoiceBlockSize = 3640;
constexpr int kItemChoiceRowsAt = 40;
constexpr int kItemChoiceRowSize = 36;
constexpr int kItemChoiceBoundAt = 28;  // i16 in the row: negative = the item is bound
constexpr int kItemChoiceMaxRows = 100;
constexpr int kItemChoiceCommand = 34;
constexpr int kItemChoiceHoverOwner = 7;

struct ItemChoiceList {
    uint8_t block[kItemChoiceBlockSize] = {};
    int selectedRow = -1;
    int x = 0, y = 0;
    int scroll = 0;
    uint16_t context = 0;
};
extern ItemChoiceList s_itemChoiceList;

// Stores the context number and copies the 3640-byte block (0x1285's body from offset 8).
void loadItemChoiceList(uint16_t context, const uint8_t* block);
// The block's row count held to the 100 rows the block has room for.
int itemChoiceRowCount();
// Row `row`'s item, null outside the listed rows.
const ItemInstance* itemChoiceRowItem(int row);
// 1 when the row's bound word is negative.
int isItemChoiceRowBound(int row);
// The copy of a bound row's item whose tooltip reads as bound: flag bits 1 and 2 set, 3..26
// cleared (left alone for a template without extended data).
ItemInstance boundTooltipItem(const ItemInstance& item);
// OK: command 34 with the context number and the selected row; 0 without a selection.
int confirmItemChoice();

void openItemChoiceList();
void closeItemChoiceList();
void drawItemChoiceList();
void updateItemChoiceList();
int isItemChoiceListOpen();
// Start-up: panel 31 in the panel manager, 0x1285 and 0x118b's close wired.
void installItemChoiceList();
void resetItemChoiceList();
