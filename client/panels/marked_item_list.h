#pragma once
// Panel 34, the marked-item list: the marked items the hero carries (up to 11); the player
// picks one and confirms its price (answer 1100, 0x10b8). Main thread only.
#include "engine/ui/button_group.h"

constexpr int kMarkedRowsMax = 11;
constexpr int kMarkedItemAnswer = 1100;

struct MarkedItemList {
    cBUTTONGROUP buttons;
    int context = 0;
    int rowCount = 0;
    int slots[kMarkedRowsMax] = {};
    int selectedRow = 0;
    int x = 0, y = 0;
};
extern MarkedItemList s_markedItemList;

// 1 when it opened; with no marked item, message 1231 and nothing opens.
int openMarkedItemList(int context);
void closeMarkedItemList();
void drawMarkedItemList();
void updateMarkedItemList();
int isMarkedItemListOpen();
// The slot of the selected row, 0xFFFF without one.
int getSelectedMarkedSlot();
// Answer 1100: 0x10b8 with the selected slot and the context number.
int sendMarkedItemChoice();
void installMarkedItemList();
void resetMarkedItemList();
