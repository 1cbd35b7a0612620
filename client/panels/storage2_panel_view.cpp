// Panel 17 on screen: its opening, grid, drags onto the bag, tooltip and close button, and
// its place in the panel manager and the list messages.
#include <algorithm>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/messages/storage2_messages.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/storage2_panel.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// Runs a six by eight grid of offered items beside the hero's inventory. openStorage2 fills
// s_exchangeList, places the panel and builds its button; after that updateStorage2 handles input
// frame by frame and drawStorage2 paints from the same state. A press stores the entry in grabbed,
// and a drop on the bag hands it over to taking, from which the request or the extra-bag question
// goes on. The mouse is shared with the other panels through s_hoverOwner, and x0 and y0 must be
// placed before a cell position is worked out.
constexpr int kFrameBackground = 7, kFrameTitle = 20, kFrameTop = 23, kFrameCell = 71;
constexpr int kFrameHoverFirst = 72, kHoverFrames = 5, kHoverStepFrames = 8;
constexpr int kCellPitchX = 40, kCellPitchY = 38, kCellSize = 34;
constexpr int kCloseButton = 1;
constexpr int kHoverStorage2Grid = 30, kHoverStorage2Buttons = 31;
constexpr int kTextCloseCaption = 538, kTextExtraBagAsk = 1029;
constexpr int kExtraBagKind = 209;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kPlainEffect = 7;

int ey() { return s_layoutOffsetY / 2; }
int frameW(int f) { return s_interfaceSprite.getFrameWidth(f); }
int frameH(int f) { return s_interfaceSprite.getFrameHeight(f); }

// The left edge lies two background widths in from the right of the screen, so one width stays
// free on the right. With a 270 pixel frame on a 1024 pixel screen x0 is 484. updateStorage2
// repeats this, so the panel follows a changed layout.
void placePanel() {
    const int w = frameW(kFrameBackground);
    Storage2Panel& p = s_storage2Panel;
    p.x0 = s_screenWidth - 2 * w;
    p.y0 = ey() + frameH(kFrameTitle);
}

// Both edges count as inside, which is why the caller passes the last pixel of a cell, x +
// kCellSize - 1.
bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// The entry (cell) under the mouse among the listed ones, else none.
int entryUnderMouse() {
    // Cells past the list's count are not tested, so they cannot be hovered, while a taken entry
    // below the count still can. Cells are 34 pixels wide on a 40 by 38 pitch; the gaps of 6 and 4
    // pixels between them hit nothing.
    for (int cell = 0; cell < s_exchangeList.count; ++cell) {
        const int x = storage2CellX(cell), y = storage2CellY(cell);
        if (inside(s_mousePos.x, s_mousePos.y, x, y, x + kCellSize - 1, y + kCellSize - 1)) return cell;
    }
    return kStorage2None;
}

// A kind 209 item whose primary value is 0 does not qualify and goes the ordinary way, into a bag
// cell.
bool isExtraBagExtension(const ItemInstance& item) {
    return item.isKind(kExtraBagKind) && getItemPrimaryValue209(item) != 0;
}

void releaseGrab() {
    Storage2Panel& p = s_storage2Panel;
    if (classifyDropArea() == kDropBagBesideStorage2) {
        // taking has to be set before the question or the request, because grabbed is cleared
        // below while the answer to the question comes later.
        p.taking = p.grabbed;
        ItemInstance item;
        // An entry that yields no item skips the question and goes straight to takeStorage2Entry.
        if (s_exchangeList.applyToItem(item, p.taking) && isExtraBagExtension(item))
            openQuestionBox("", netText(kTextExtraBagAsk), kAnswerStorage2ExtraBag);
        else
            takeStorage2Entry(0);
    }
    // The drag ends here wherever the mouse was let go; a drop outside the bag area sends nothing.
    p.grabbed = kStorage2None;
    s_hoverOwner = kHoverNone;
}

void updateGrid() {
    Storage2Panel& p = s_storage2Panel;
    // Found before the ownership test, so the highlight in drawStorage2 stays current while
    // another area holds the mouse, for example during a drag from the bag.
    p.hovered = entryUnderMouse();
    if (p.hovered != kStorage2None) {
        const int x = storage2CellX(p.hovered), y = storage2CellY(p.hovered);
        // The tip is anchored to a cell-sized box just below the entry: for a cell at y 100 the
        // box runs from 140 to 174, 6 pixels under the cell's lower edge.
        s_tooltipAnchor[0] = x;
        s_tooltipAnchor[1] = y + 40;
        s_tooltipAnchor[2] = x + kCellSize;
        s_tooltipAnchor[3] = y + 74;
    }
    if (!hoverOwnerAllows(kHoverStorage2Grid)) return;
    if (p.grabbed == kStorage2None) {
        const ItemExchangeEntry* e = s_exchangeList.getEntry(p.hovered);
        // A taken entry (listing -1) keeps its place in the grid but cannot be picked up.
        if (s_leftPressed && e && e->listing() != -1) {
            p.grabbed = p.hovered;
            s_hoverOwner = kHoverStorage2Grid;
        }
    } else if (!s_leftDown) {
        releaseGrab();
    }
}

void showTooltip() {
    const Storage2Panel& p = s_storage2Panel;
    ItemInstance item;
    // No tip shows during a drag. With nothing hovered, or over a taken entry, applyToItem returns
    // 0 and the tip is left out as well. The anchor used below is the one updateGrid set earlier
    // in the same update.
    if (p.grabbed != kStorage2None || !s_exchangeList.applyToItem(item, p.hovered)) return;
    const char* text = s_hero.buildEquipCompare(itemDescriptionFor(item), item);
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text, 1, -1);
}

void updateTooltipAndButtons() {
    if (!hoverOwnerAllows(kHoverStorage2Buttons)) return;
    showTooltip();
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
    // Holding the mouse on a button claims it for the buttons, so that the grid does not start a
    // drag from the same press; otherwise the claim is given up.
    if (s_leftDown && s_itemPanelButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0) s_hoverOwner = kHoverStorage2Buttons;
    else releaseHoverOwner(kHoverStorage2Buttons);
    // Closing comes last, when the mouse claim is settled and nothing below still works on the
    // panel.
    if (id == kCloseButton) closeStorage2();
}

// Goes through the list once at opening, so names that are missing are asked for before the player
// hovers an entry. Taken entries give no item and are passed over.
void askKeys() {
    for (int i = 0; i < s_exchangeList.count; ++i) {
        ItemInstance item;
        if (s_exchangeList.applyToItem(item, i)) askMissingVariantName(item);
    }
}

}  // namespace

// Cells run row by row. Cell 8 is column 2 of row 1, so it stands at x0 + 18 + 80 and y0 + 76 +
// 38.
int storage2CellX(int cell) { return s_storage2Panel.x0 + 18 + kCellPitchX * (cell % kStorage2Columns); }
int storage2CellY(int cell) { return s_storage2Panel.y0 + 76 + kCellPitchY * (cell / kStorage2Columns); }

int openStorage2(const uint8_t* entryBytes, uint16_t listId, int count) {
    // A new list for the open panel replaces the old one: the panel's own close would end the
    // list just received (and tell the server so).
    if (s_currentPanel != kPanelStorage2 && !openPanel(kPanelStorage2)) return 0;
    // The inventory beside the list shows the hero's own bag and gold.
    pointInventoryViewsAtHero();
    startPanelOpen();
    // The list must be in place before askKeys reads it, and the panel must be placed before the
    // close button takes its x from x0.
    s_exchangeList.set(entryBytes, count, listId);
    askKeys();
    placePanel();
    // Both are indexes into the list that was just replaced and would point at unrelated entries
    // of the new one.
    s_storage2Panel.grabbed = kStorage2None;
    s_storage2Panel.hovered = kStorage2None;
    s_itemPanelButtons.Reset();
    s_itemPanelButtons.AddButton("close", kCloseButton, s_storage2Panel.x0 + 197, ey() + 461, 0, 1, 1, 0xffff, 0xffff,
                                 nullptr);
    s_itemPanelButtons.SetCaption(kCloseButton, messageText(kTextCloseCaption) ? messageText(kTextCloseCaption) : "");
    s_itemPanelButtons.SetButtonPressOffset(kCloseButton, 1, 1);
    layoutInventory();
    buildPanelCloseButton();
    return 1;
}

void drawStorage2() {
    if (s_currentPanel != kPanelStorage2) return;
    drawInventory();
    const Storage2Panel& p = s_storage2Panel;
    if (s_clientConfig.translucentPanels) halfFillRect(0, p.x0 + 8, p.y0 + 6, p.x0 + 262, p.y0 + 474);
    else fillRect(0, p.x0 + 8, p.y0 + 6, p.x0 + 262, p.y0 + 474);
    s_interfaceSprite.Put(p.x0, ey(), kFrameTop, 100, 100, kPlainEffect);
    s_interfaceSprite.Put(p.x0, p.y0, kFrameBackground, 100, 100, kPlainEffect);
    // The full 48 cells get their frame, however short the list is; applyToItem returns 0 past its
    // end and for taken entries, which leaves those cells empty.
    for (int cell = 0; cell < kExchangeEntries; ++cell) {
        const int x = storage2CellX(cell), y = storage2CellY(cell);
        s_interfaceSprite.Put(x, y, kFrameCell, 100, 100, kPlainEffect);
        ItemInstance item;
        if (s_exchangeList.applyToItem(item, cell)) drawItemIcon(&item, x, y, kItemCountAboveOne, 0, 0, 0);
    }
    // The cell under the mouse lights up for a drag from this list as well as for an item dragged
    // out of the bag.
    const bool carrying = p.grabbed != kStorage2None || s_draggedItemSlot != kInventoryNoSlot;
    if (carrying && p.hovered != kStorage2None) {
        // The highlight moves on every 8 frames through five pictures: at frame counter 100 the
        // step is 12, 12 % 5 is 2, and picture 74 is drawn. The unsigned cast keeps the remainder
        // from going negative.
        const int frame =
            kFrameHoverFirst + static_cast<int>(static_cast<uint32_t>(s_frameCounter) / kHoverStepFrames % kHoverFrames);
        s_interfaceSprite.Put(storage2CellX(p.hovered), storage2CellY(p.hovered), frame, 100, 100, kPlainEffect);
    }
    s_itemPanelButtons.Draw();
}

void updateStorage2() {
    // While a take waits for its reply the whole update rests, the close button included, so no
    // second take can start from here.
    if (s_currentPanel != kPanelStorage2 || (s_hero.m_pendingFlags & kStorage2Lock)) return;
    // The list can end while the panel is still the current one; the panel then closes itself.
    if (s_exchangeList.listId == kNoExchangeList) {
        closeStorage2();
        return;
    }
    placePanel();
    updateInventoryHover();
    updateInventoryItems(1);
    // The grid comes before the tooltip, which needs the hovered entry and the anchor set there.
    updateGrid();
    updateTooltipAndButtons();
}

void installStorage2Panel() {
    registerPanel(kPanelStorage2, {nullptr, closeStorage2, drawStorage2, updateStorage2, isStorage2Open});
    Storage2Services& sv = s_storage2Services;
    sv.open = [](const Storage2OpenRecord& r) {
        // The entries the frame really holds, whatever count it announces.
        const int held = static_cast<int>(r.entryBytes / kExchangeEntryBytes);
        // A frame that announces 10 entries but holds 60 bytes gives 60 / 12 = 5 entries, so the
        // copy does not read past the data. Left-over bytes that do not make a full entry are
        // dropped by the division.
        return openStorage2(r.entries, r.value, std::min<int>(r.count, held));
    };
    sv.closeWithNotice = closeStorage2WithNotice;
    sv.take = [](const Storage2TakeRecord& r) { applyStorage2Take(r.entry, r.bagSlot, r.item); };
    sv.markRemoved = [](uint16_t entry) { markStorage2EntryTaken(entry); };
}
