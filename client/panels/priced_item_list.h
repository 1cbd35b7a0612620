#pragma once
// Panel 12, the priced item list: a list window the server opens with message 0x1219, standing
// alone at the right edge. Its rows are the bag slots whose item passes isItemListable, which
// accepts none, so the list is always empty: the window shows message 880, its first button has
// nothing to act on, and its second button and the close button close it. Main thread only.

struct PricedItemList {
    int selectedIndex = -1;
    int scrollPosition = 0;
    int listCount = 0;
    int list[42] = {};  // bag slots
    int openingValue = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
extern PricedItemList s_panel12;

void openPricedItemList(int openingValue);
void closePricedItemList();
void drawPricedItemList();
void updatePricedItemList();
int isPricedItemListOpen();

// Start-up: panel 12 in the panel manager and the hooks of 0x1218/0x1219.
void installPricedItemList();
void resetPricedItemList();
