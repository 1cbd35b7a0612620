#pragma once
// What the small item-service panels (31-34, 36, 40, 42, 43) share: their frame sizes, the
// dark backing behind their lists, the item tooltip, the marker reset of an opening, their
// two-frame buttons and the yes/no question. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"

class cBUTTONGROUP;

// Width and height of frame n of the interface set, and of the second set.
int interfaceFrameWidth(int frame);
int interfaceFrameHeight(int frame);
int interface2FrameHeight(int frame);
// The layout's extra height halved: the top of the panels standing at the right edge.
int panelTop();
// The dark backing: a 50 % black blend, or opaque black when the player turned the
// translucent panels off.
void drawPanelBacking(int x0, int y0, int x1, int y1);
// An opaque selection bar of an RGB colour.
void drawRowBar(int r, int g, int b, int x0, int y0, int x1, int y1);
// The item's description as a tooltip on the anchor; with `compare` followed by what the
// hero wears in its place.
void showPanelItemTip(const ItemInstance& item, int x0, int y0, int x1, int y1, bool compare);
// A tooltip of plain text on the anchor.
void showPanelTextTip(const char* text, int x0, int y0, int x1, int y1);
// An opening's marker reset: nobody holds the mouse, the inventory hovers and drags nothing.
void resetPanelMarkers();
// A button with frames 0 (normal) and 1 (hover and pressed), captioned by a message, pressed
// one pixel down and right.
void addItemPanelButton(cBUTTONGROUP& group, int id, int captionMessage, int x, int y);
// The group runs on this frame's mouse: the clicked id, or -1.
int processItemPanelButtons(cBUTTONGROUP& group);
// The yes/no question (captions 26 and 27) that answers `answer`.
void askItemQuestion(const char* text, int answer);
// A system message in yellow.
void printYellowMessage(int message);
// Message n, never null.
const char* panelText(int message);
// The mouse inside the inclusive-exclusive rectangle.
bool mouseIn(int x0, int y0, int x1, int y1);
// The slot holds an item (not an empty record).
const ItemInstance* heldServiceItem(int slot);
// The shared scroll bar B runs while nobody else holds the mouse: 1 while it holds it (the
// mouse owner is then 20).
int runPanelScrollB();
// An amount as the game writes large numbers (plain digits until the app installs its form).
const char* largeAmountText(int64_t amount);
// The row panels 33 and 34 share: their window at the right edge beside the inventory, their
// two buttons (2 closes, 1 confirms with `confirmCaption`). 0 when the open panel refused to
// close and nothing opened.
int placeItemRowPanel(cBUTTONGROUP& group, int panelId, int confirmCaption, int* x, int* y);
// The row under the mouse of a list of `count` rows 40 pixels apart from y + 10, -1 none.
int itemRowPanelRowAt(int x, int y, int count);
// Draws the frames, backing and rows of such a panel; `rowText` gives the item shown and its
// text for a row, whose box starts `nameLeft` pixels right of x.
void drawItemRowPanel(int x, int y, int count, int selected, cBUTTONGROUP& group, int nameLeft,
                      bool (*rowText)(int row, ItemInstance& shown, char* text, int size));
