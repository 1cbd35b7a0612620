/*
 * Shows a list of items beside the inventory and lets the player pick one of them. A message block
 * is first copied whole into the shared s_itemChoiceList; opening the panel then clears the
 * selection and sizes the scroll bar from that block, so loading has to come first. Rows are not
 * unpacked: count, item and bound mark are read from the raw bytes each time. The panel manager's
 * table then drives drawing and updating. A click selects a row, and the OK button sends its index
 * with the stored context.
 */
#include "client/panels/item_choice_list.h"

#include <algorithm>
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/state/config_record.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"

ItemChoiceList s_itemChoiceList;

namespace {

constexpr int kFrame7 = 7, kFrameTop = 18, kFrameHead = 66, kCellFrame = 71, kFootFrame = 9;
constexpr int kRowPitch = 40;
constexpr int kOkButton = 1, kOkCaption = 58;
constexpr int kNameWidth = 197;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBoundSet = 0x6, kBoundCleared = 0x07FFFFF8;  // bits 1-2 set, 3-26 cleared
constexpr int kNameBytes = 128;

ItemChoiceList& list() { return s_itemChoiceList; }

// Only whole rows count, after 38 pixels are taken off for the frame's edges: a height of 430
// leaves 392, which gives 9 rows.
int visibleRows() { return std::max(0, (interfaceFrameHeight(kFrame7) - 38) / kRowPitch); }

// Does no range check; the callers compare the row with itemChoiceRowCount first.
const uint8_t* rowAt(int row) { return list().block + kItemChoiceRowsAt + kItemChoiceRowSize * row; }

// The name as the list shows it: the data tables' name, cut to 128 bytes on a character.
void rowName(const ItemInstance& item, char* out) {
    const char* name = buildItemName(item, 1);
    // A missing name is listed as empty text. The caller's buffer must have room for kNameBytes.
    copyTextDbcs(out, name ? name : "", kNameBytes);
}

}  // namespace

// The source must hold at least kItemChoiceBlockSize bytes. Selection and scroll position are left
// as they are; openItemChoiceList resets them.
void loadItemChoiceList(uint16_t context, const uint8_t* block) {
    list().context = context;
    std::memcpy(list().block, block, kItemChoiceBlockSize);
}

// The count is a little-endian word at offset 2 of the block, held to the maximum so that a larger
// number cannot lead to reads past the last row.
int itemChoiceRowCount() { return std::min<int>(readU16LE(list().block + 2), kItemChoiceMaxRows); }

const ItemInstance* itemChoiceRowItem(int row) {
    if (row < 0 || row >= itemChoiceRowCount()) return nullptr;
    // Each row begins with the item itself. The result points into the block, so the next load
    // changes what it refers to.
    return reinterpret_cast<const ItemInstance*>(rowAt(row));
}

int isItemChoiceRowBound(int row) {
    if (row < 0 || row >= itemChoiceRowCount()) return 0;
    // The top bit of the word is the bound mark: 0x8000 reads as -32768 and counts as bound.
    return readI16LE(rowAt(row) + kItemChoiceBoundAt) < 0 ? 1 : 0;
}

// Works on a copy, so the row in the block keeps its flags. Bit 0 and bits 27 up survive: flags
// 0x19 become 0x1F with the set bits and 0x07 after the clearing. Items without extended data are
// returned unchanged.
ItemInstance boundTooltipItem(const ItemInstance& item) {
    ItemInstance copy = item;
    if (!item.hasNoExtendedData()) copy.setFlags((item.flags() | kBoundSet) & ~kBoundCleared);
    return copy;
}

int confirmItemChoice() {
    const ItemChoiceList& l = list();
    // Covers both no selection (-1) and a selected row that a newly loaded, shorter list no longer
    // has; nothing is sent then.
    if (l.selectedRow < 0 || l.selectedRow >= itemChoiceRowCount()) return 0;
    return s_agent.sendCommand(kItemChoiceCommand, l.context, static_cast<uint16_t>(l.selectedRow), 0xFFFF);
}

void openItemChoiceList() {
    if (!openPanel(kPanelItemChoiceList)) return;
    ItemChoiceList& l = list();
    l.selectedRow = -1;
    l.scroll = 0;
    resetPanelMarkers();
    // The inventory drawn beside the list would otherwise keep showing whatever gold view was set
    // before.
    pointInventoryViewsAtHero();
    const int w7 = interfaceFrameWidth(kFrame7), h7 = interfaceFrameHeight(kFrame7);
    // Two frame widths from the right edge leave one width free beside the list: a 275 wide frame
    // on a 1024 wide screen starts at 474.
    l.x = s_screenWidth - 2 * w7;
    l.y = panelTop() + interfaceFrameHeight(kFrameTop);
    s_itemPanelButtons.Reset();
    addItemPanelButton(s_itemPanelButtons, kOkButton, kOkCaption, l.x + 197, panelTop() + 471);
    s_panelScrollB.SetPosition(l.x + w7 - 16, l.y + 6, h7 - 38);
    s_panelScrollB.SetRange(itemChoiceRowCount(), visibleRows());
    s_panelScrollB.SetScroll(l.scroll);
    layoutInventory();
    buildPanelCloseButton();
}

void closeItemChoiceList() {
    s_hoverOwner = kHoverNone;
    // closeInventory leaves the current panel number to its caller, so endPanel has to follow.
    closeInventory();
    endPanel(kPanelItemChoiceList);
}

int isItemChoiceListOpen() { return s_currentPanel == kPanelItemChoiceList ? 1 : 0; }

void drawItemChoiceList() {
    if (!isItemChoiceListOpen()) return;
    const ItemChoiceList& l = list();
    drawInventory();
    const int x = l.x, y = l.y;
    drawPanelBacking(x + 8, y + 6, x + 262, y + 474);
    s_interface2Sprite.Put(x, panelTop(), kFrameHead);
    s_interfaceSprite.Put(x, y, kFrame7);
    const int first = s_panelScrollB.m_iPosition, count = itemChoiceRowCount();
    cTEXT& text = panelMainText();
    for (int i = 0; i < visibleRows() && first + i < count; ++i) {
        const int row = first + i;
        int top = y + 7 + kRowPitch * i;
        if (row == l.selectedRow) {
            drawRowBar(0, 100, 200, x + 8, top, x + 249, top + 38);
            // The bar keeps the normal position and only the selected row's icon and name move up
            // by one pixel.
            --top;
        }
        s_interfaceSprite.Put(x + 13, top + 3, kCellFrame);
        // The icon drawing can change an item's flags, so it gets a copy and the block stays as it
        // was received.
        ItemInstance item = *itemChoiceRowItem(row);
        drawItemIcon(&item, x + 13, top + 3, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
        char name[kNameBytes];
        rowName(item, name);
        if (text.GetWidth(name) <= kNameWidth) text.Print(x + 52, top + 13, kWhite, "%s", name);
        else text.PrintBox(x + 50, top + 1, kNameWidth, 40, 0, kWhite, 2, "%s", name);
    }
    s_itemPanelButtons.Draw();
    s_panelScrollB.Draw();
    s_interfaceSprite.Put(x + 7, panelTop() + 463, kFootFrame);
}

void updateItemChoiceList() {
    if (!isItemChoiceListOpen()) return;
    ItemChoiceList& l = list();
    // Set again every frame, so a block loaded while the panel is open gets the right scroll
    // range.
    s_panelScrollB.SetRange(itemChoiceRowCount(), visibleRows());
    // While the scroll bar is in use, the rest of the frame's input is skipped, so dragging it
    // cannot select a row. The drawing reads the bar's position directly and still follows.
    if (runPanelScrollB()) return;
    l.scroll = s_panelScrollB.m_iPosition;
    updateInventoryHover();
    if (!hoverOwnerAllows(kItemChoiceHoverOwner)) return;
    const int clicked = processItemPanelButtons(s_itemPanelButtons);
    // Read after the buttons have been processed, so that a press on a button does not also select
    // the row under it.
    const bool buttonHeld = s_itemPanelButtons.m_iPressedId >= 0;
    const int count = itemChoiceRowCount();
    for (int i = 0; i < visibleRows() && l.scroll + i < count; ++i) {
        // Each row's area is 42 high at a pitch of 40, so neighbours overlap slightly; the break
        // gives the overlap to the upper row.
        const int top = l.y + 4 + kRowPitch * i;
        if (!mouseIn(l.x + 8, top, l.x + 249, top + 42)) continue;
        const int row = l.scroll + i;
        const ItemInstance* item = itemChoiceRowItem(row);
        const ItemInstance shown = isItemChoiceRowBound(row) ? boundTooltipItem(*item) : *item;
        showPanelItemTip(shown, l.x + 8 + 42, top + 8, l.x + 44 + 42, top + 36 + 8, true);
        if (s_leftPressed && !buttonHeld) l.selectedRow = row;
        break;
    }
    // The panel stays open until the server delivers the item (0x118b).
    if (clicked == kOkButton) confirmItemChoice();
}

void installItemChoiceList() {
    registerPanel(kPanelItemChoiceList,
                  {nullptr, closeItemChoiceList, drawItemChoiceList, updateItemChoiceList, isItemChoiceListOpen});
    // The test is needed because closeItemChoiceList does not check for itself: called at another
    // time, it would clear the hover owner and close the inventory under a different panel.
    s_itemServices.closePanel31 = [] {
        if (isItemChoiceListOpen()) closeItemChoiceList();
    };
}

void resetItemChoiceList() { s_itemChoiceList = ItemChoiceList{}; }
