/*
 * Lists the marked items among the hero's 58 inventory slots and asks the player to confirm the
 * price of the chosen one. Opening collects slot numbers, not items, so drawing, updating and
 * sending each look the slot up again and cope with an item that has changed since. The confirm
 * button only asks the question; sendMarkedItemChoice makes the request afterwards from the same
 * selected row and context.
 */
#include "client/panels/marked_item_list.h"

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_pieces.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"

MarkedItemList s_markedItemList;

namespace {

constexpr int kInventorySlots = 58;  // bag 0-41, extra bag 42-57
constexpr int kConfirmButton = 1, kCloseButton = 2;
constexpr int kNothingMarked = 1231, kConfirmCaption = 1240, kPriceQuestion = 1232;
constexpr int kHoverOwner = 9;

MarkedItemList& list() { return s_markedItemList; }

// Null for a slot whose item is gone or no longer marked. Callers also pass 0xFFFF, the value for
// no selected row, and rely on heldServiceItem to turn it away.
const ItemInstance* markedAt(int slot) {
    const ItemInstance* item = heldServiceItem(slot);
    return item && isItemMarked(*item) ? item : nullptr;
}

// Row callback for drawItemRowPanel: copies the item and its name out, or returns false when the
// row's slot no longer holds a marked item.
bool markedRow(int row, ItemInstance& shown, char* text, int size) {
    const ItemInstance* item = row >= 0 && row < list().rowCount ? markedAt(list().slots[row]) : nullptr;
    if (!item) return false;
    shown = *item;
    const char* name = buildItemName(*item, 1);
    copyTextDbcs(text, name ? name : "", static_cast<size_t>(size));
    return true;
}

}  // namespace

int openMarkedItemList(int context) {
    MarkedItemList& l = list();
    closeNpcDialog();
    l.context = context;
    l.selectedRow = 0;
    l.rowCount = 0;
    // Slots are taken in ascending order and the scan stops at kMarkedRowsMax, so a twelfth marked
    // item is not listed.
    for (int slot = 0; slot < kInventorySlots && l.rowCount < kMarkedRowsMax; ++slot)
        if (markedAt(slot)) l.slots[l.rowCount++] = slot;
    if (l.rowCount == 0) {
        printYellowMessage(kNothingMarked);
        return 0;
    }
    return placeItemRowPanel(l.buttons, kPanelMarkedItemList, kConfirmCaption, &l.x, &l.y);
}

void closeMarkedItemList() {
    // Without this test, closing while another panel is current would clear that panel's rectangle
    // and hover owner.
    if (s_currentPanel != kPanelMarkedItemList) return;
    endPanel(kPanelMarkedItemList);
    setPanelRect(0, 0, 0, 0);
    s_hoverOwner = kHoverNone;
}

int isMarkedItemListOpen() { return s_currentPanel == kPanelMarkedItemList ? 1 : 0; }

int getSelectedMarkedSlot() {
    const MarkedItemList& l = list();
    if (l.selectedRow < 0 || l.selectedRow >= l.rowCount) return 0xFFFF;
    return l.slots[l.selectedRow];
}

void drawMarkedItemList() {
    if (!isMarkedItemListOpen()) return;
    MarkedItemList& l = list();
    drawItemRowPanel(l.x, l.y, l.rowCount, l.selectedRow, l.buttons, 52, markedRow);
}

void updateMarkedItemList() {
    if (!isMarkedItemListOpen() || !hoverOwnerAllows(kHoverOwner)) return;
    MarkedItemList& l = list();
    s_panelRect[0] = s_screenWidth - interfaceFrameWidth(7);
    s_panelRect[2] = s_screenWidth;
    // Looked up anew in each update, so the confirm button disappears as soon as the selected item
    // does.
    const ItemInstance* chosen = markedAt(getSelectedMarkedSlot());
    if (chosen) l.buttons.ShowButton(kConfirmButton);
    else l.buttons.HideButton(kConfirmButton);
    const int clicked = processItemPanelButtons(l.buttons);
    if (clicked == kConfirmButton && chosen) {
        char text[512];
        formatMessage(text, sizeof text, kPriceQuestion, "s", largeAmountText(getItemPrice(*chosen)));
        askItemQuestion(text, kMarkedItemAnswer);
    } else if (clicked == kCloseButton) {
        closeMarkedItemList();
        return;
    }
    // While a button is held the panel owns the hover and rows cannot be selected.
    if (l.buttons.m_iPressedId >= 0) {
        s_hoverOwner = kHoverOwner;
        return;
    }
    releaseHoverOwner(kHoverOwner);
    const int row = itemRowPanelRowAt(l.x, l.y, l.rowCount);
    if (row >= 0 && s_leftPressed) l.selectedRow = row;
}

int sendMarkedItemChoice() {
    const int slot = getSelectedMarkedSlot();
    // The answer comes after the question was shown, so the slot is checked once more; nothing is
    // sent if its item has gone.
    if (!markedAt(slot)) return 0;
    return s_agent.sendItemRequestB8(static_cast<uint16_t>(slot), static_cast<uint16_t>(list().context));
}

void installMarkedItemList() {
    registerPanel(kPanelMarkedItemList,
                  {nullptr, closeMarkedItemList, drawMarkedItemList, updateMarkedItemList, isMarkedItemListOpen});
}

void resetMarkedItemList() {
    MarkedItemList& l = list();
    l.context = l.rowCount = l.selectedRow = l.x = l.y = 0;
    l.buttons.Reset();
}
