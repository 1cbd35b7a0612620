/*
 * Lets the player put two items into the cells of a side window and ask for their fusion.
 * openItemFusion places the window beside the inventory and empties the cells,
 * dropItemOnItemFusion fills them, and updateItemFusion shows tips and runs the button. A press
 * goes through checkItemFusion and, if it passes, ends in a yes/no question; the request itself
 * leaves only through sendItemFusion. All of them share s_itemFusion, where each cell holds a copy
 * of the item for checks and drawing and the slot number that is sent.
 */
#include "client/panels/item_fusion.h"

#include <cstdio>

#include "client/data/equip_slot.h"
#include "client/data/item_names.h"
#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "platform/clock.h"

ItemFusion s_itemFusion;

namespace {

constexpr int kFrame7 = 7, kFrameTop = 18, kSideFrame = 92;
constexpr int kFuseButton = 1, kFuseCaption = 19;
constexpr int kHoverOwner = 7;
constexpr int kLevelWordAt = 374;
constexpr uint16_t kLevelWordBit = 1u << 9;
constexpr int kFlagWordAt = 348;
constexpr uint32_t kUpgradableFlag = 0x10000000;
constexpr int kFuseQuestion = 1326;
constexpr int kNameBytes = 128;

ItemFusion& fusion() { return s_itemFusion; }

// Copy and slot are emptied together, because filled looks only at the copy while sendItemFusion
// sends only the slot.
void emptyCell(int i) {
    fusion().cells[i].clear();
    fusion().cellSlots[i] = 0xFFFF;
}

bool filled(int i) { return fusion().cells[i].templateIndex() != kNoItem; }

// Step 5's test: the level word's bit 9 clear and no level option.
bool noLevel(const ItemInstance& item, const ItemTemplate& t) {
    return (t.u16(kLevelWordAt) & kLevelWordBit) == 0 && getItemLevel(item) == 0;
}

// Step 6's test: an item the fusion may consume.
bool fusible(const ItemInstance& item, const ItemTemplate& t) {
    // Every condition must hold. A template with the kUpgradableFlag bit set fails, as do set,
    // restricted, special and timed items.
    return !getItemSetEntry(item) && !t.noExtendedData() && !isItemRestricted(item) && !isSpecialItem(item, 0) &&
           (t.u32(kFlagWordAt) & kUpgradableFlag) == 0 && !isTimedItem(item);
}

// With x0 = 800 and y0 = 100, cell 0 spans 807 to 842 and cell 1 spans 847 to 882, both from 105
// to 140.
void cellRect(int i, int* x0, int* y0, int* x1, int* y1) {
    const ItemFusion& f = fusion();
    *x0 = f.x0 + (i == 0 ? 7 : 47);
    *x1 = f.x0 + (i == 0 ? 42 : 82);
    *y0 = f.y0 + 5;
    *y1 = f.y0 + 40;
}

// out must have room for kNameBytes; a missing name becomes an empty text.
void nameOf(const ItemInstance& item, char* out) {
    const char* name = buildItemName(item, 1);
    copyTextDbcs(out, name ? name : "", kNameBytes);
}

}  // namespace

// A hit also moves the shared tooltip anchor to the cell; a miss leaves it as it was. Unlike
// mouseIn, the right and bottom edges count as inside.
int itemFusionCellAt(int mx, int my) {
    for (int i = 0; i < 2; ++i) {
        int x0, y0, x1, y1;
        cellRect(i, &x0, &y0, &x1, &y1);
        if (mx >= x0 && mx <= x1 && my >= y0 && my <= y1) {
            s_tooltipAnchor[0] = x0;
            s_tooltipAnchor[1] = y0;
            s_tooltipAnchor[2] = x1;
            s_tooltipAnchor[3] = y1;
            return i;
        }
    }
    return -1;
}

// The first failing test decides the result, so the order sets which reason the player sees. Every
// result but kFusionAsk is used by pressItemFusion as a message number, so a new one needs a text
// under its value.
int checkItemFusion() {
    if (!s_hero.findFreeSlot()) return kFusionBagFull;
    if (!filled(0) || !filled(1)) return kFusionCellEmpty;
    const ItemInstance& a = fusion().cells[0];
    const ItemInstance& b = fusion().cells[1];
    const ItemTemplate* ta = getItemTemplate(a, 0);
    const ItemTemplate* tb = getItemTemplate(b, 0);
    // Both templates are dereferenced from here on, so an unknown one is answered like an empty
    // cell.
    if (!ta || !tb) return kFusionCellEmpty;
    if (ta->itemClass() != tb->itemClass()) return kFusionClassDiffers;
    // 0xFFFE and 0xFFFF are the answers for a class without a place on the body. One lookup serves
    // both items, as their classes are equal by now.
    const uint16_t place = getEquipSlotOfItemClass(ta->itemClass());
    if (place == 0xFFFE || place == 0xFFFF) return kFusionClassNotWorn;
    if (!noLevel(a, *ta) || !noLevel(b, *tb)) return kFusionRefused;
    // One item with options is enough: 2 and 0 pass, 0 and 0 do not.
    if (a.countOptions() == 0 && b.countOptions() == 0) return kFusionNoOptions;
    if (!fusible(a, *ta) || !fusible(b, *tb)) return kFusionRefused;
    return kFusionAsk;
}

// Sends nothing itself. A passing check only opens a question that carries kItemFusionAnswer; a
// refusal gets a message box and the other results a yellow line.
int pressItemFusion() {
    const int result = checkItemFusion();
    switch (result) {
    case kFusionAsk: {
        char a[kNameBytes], b[kNameBytes], text[512];
        nameOf(fusion().cells[0], a);
        nameOf(fusion().cells[1], b);
        formatMessage(text, sizeof text, kFuseQuestion, "ss", a, b);
        askItemQuestion(text, kItemFusionAnswer);
        break;
    }
    case kFusionRefused:
        s_messageBox.open("", panelText(kFusionRefused), boxCaption(kCaptionOk));
        break;
    default: printYellowMessage(result); break;
    }
    return result;
}

void openItemFusion(int toolSlot) {
    // A refused opening returns before any state changes, so the cells and the tool slot keep
    // their values.
    if (!openPanel(kPanelItemFusion)) return;
    ItemFusion& f = fusion();
    f.toolSlot = toolSlot;
    // 0 means that no request has been made yet, so the first one after opening does not wait.
    f.nextRequestTime = 0;
    resetPanelMarkers();
    pointInventoryViewsAtHero();
    const int w7 = interfaceFrameWidth(kFrame7);
    // On a screen 1024 wide with frames of 270 and 100, x0 is 664 and x1 is 749. The fuse button
    // below is placed from x0, so this must come first.
    f.x0 = s_screenWidth - w7 - s_interface2Sprite.getFrameWidth(kSideFrame) + 10;
    f.y0 = panelTop() + interfaceFrameHeight(kFrameTop) + 30;
    f.x1 = s_screenWidth - w7 - 5;
    f.y1 = f.y0 + 79;
    emptyCell(0);
    emptyCell(1);
    layoutInventory();
    buildPanelCloseButton();
    s_itemPanelButtons.Reset();
    addItemPanelButton(s_itemPanelButtons, kFuseButton, kFuseCaption, f.x0 + 16, panelTop() + 100);
}

// Does nothing unless this panel is the current one, so a call through s_itemServices leaves
// another panel's inventory and mouse owner alone.
void closeItemFusion() {
    if (!isItemFusionOpen()) return;
    s_hoverOwner = kHoverNone;
    closeInventory();
    endPanel(kPanelItemFusion);
}

int isItemFusionOpen() { return s_currentPanel == kPanelItemFusion ? 1 : 0; }

// The bag is not changed: the cell gets a copy and the slot number, replacing what it held. 0
// means that the mouse was over no cell or the slot had no item.
int dropItemOnItemFusion(int slot) {
    const int cell = itemFusionCellAt(s_mousePos.x, s_mousePos.y);
    const ItemInstance* item = heldServiceItem(slot);
    if (cell < 0 || !item) return 0;
    fusion().cells[cell] = *item;
    fusion().cellSlots[cell] = slot;
    return 1;
}

int sendItemFusion() {
    ItemFusion& f = fusion();
    const uint32_t now = plat::tickCount();
    // Compared as a distance so the clock's wrap does not hold requests back for 49 days.
    if (f.nextRequestTime != 0 && static_cast<int32_t>(now - f.nextRequestTime) < 0) return 0;
    // Set before sending, so the gap applies whatever sendCommand returns.
    f.nextRequestTime = now + kItemFusionGapMs;
    // A sum that wraps to exactly 0 would read as no request made and drop the gap, so it becomes
    // 1.
    if (f.nextRequestTime == 0) f.nextRequestTime = 1;
    return s_agent.sendCommand(kItemFusionCommand, static_cast<uint16_t>(f.toolSlot),
                               static_cast<uint16_t>(f.cellSlots[0]), static_cast<uint16_t>(f.cellSlots[1]));
}

void drawItemFusion() {
    if (!isItemFusionOpen()) return;
    ItemFusion& f = fusion();
    drawInventory();
    drawPanelBacking(f.x0, f.y0, f.x1, f.y1);
    // The icons sit 2 pixels in from the cells' left edges at 7 and 47. The side frame is drawn
    // after them and the buttons last.
    if (filled(0)) drawItemIcon(&f.cells[0], f.x0 + 9, f.y0 + 6, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
    if (filled(1)) drawItemIcon(&f.cells[1], f.x0 + 49, f.y0 + 6, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
    s_interface2Sprite.Put(s_screenWidth - interfaceFrameWidth(kFrame7), f.y0 - 30, kSideFrame);
    s_itemPanelButtons.Draw();
}

void updateItemFusion() {
    if (!isItemFusionOpen()) return;
    ItemFusion& f = fusion();
    updateInventoryHover();
    // Tested after the inventory's hover has run, so an owner set there already counts for the
    // cells and the button.
    if (!hoverOwnerAllows(kHoverOwner)) return;
    const int cell = itemFusionCellAt(s_mousePos.x, s_mousePos.y);
    if (cell >= 0 && filled(cell)) {
        int x0, y0, x1, y1;
        cellRect(cell, &x0, &y0, &x1, &y1);
        // The tip's anchor is the cell moved 8 right and 42 down, which puts it just below the
        // 35-pixel cell.
        showPanelItemTip(f.cells[cell], x0 + 8, y0 + 42, x1 + 8, y1 + 42, true);
    }
    if (processItemPanelButtons(s_itemPanelButtons) == kFuseButton) pressItemFusion();
}

void installItemFusion() {
    registerPanel(kPanelItemFusion, {nullptr, closeItemFusion, drawItemFusion, updateItemFusion, isItemFusionOpen});
    s_itemServices.closeItemFusion = closeItemFusion;
}

// Clears the state only; it neither closes the panel nor releases the mouse owner.
void resetItemFusion() { s_itemFusion = ItemFusion{}; }
