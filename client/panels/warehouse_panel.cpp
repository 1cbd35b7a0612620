// Panel 15, the storage: its grid, gold spot, confirm button, drops and the server's echoes.
#include <cstdio>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/warehouse.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Runs the storage panel: it draws the grid, follows the mouse and turns drops into requests to
// the server. A drop is only a request here: s_warehouse is asked by dry run, the message goes
// out, and the visible state changes later, when applyStorageEcho replays the move. s_storagePanel
// holds the current drag, the hovered slot and the wait for a confirm, while s_hoverOwner marks
// which control has the mouse. While confirmPending is set, updateStorage handles no input and
// closeStorage refuses. installStoragePanel has to run first, since the panel manager and the
// storage messages reach this code through what it registers.
StoragePanel s_storagePanel;

namespace {

// The hover frames run from 72 to 76 and stop just before the locked cell at 77, so raising
// kHoverFrames would draw the locked frame as part of the animation.
constexpr int kFrameBackground = 7, kFrameTitle = 20, kFrameTop = 22, kFrameCell = 71, kFrameLockedCell = 77;
constexpr int kFrameHoverFirst = 72, kHoverFrames = 5, kHoverStepFrames = 8, kFrameGold = 227;
constexpr int kCellPitchX = 40, kCellPitchY = 38, kCellSize = 34;
constexpr int kConfirmButton = 1;
// These ids are written to s_hoverOwner while a control is held. The scroll bar, grid and buttons
// each ask hoverOwnerAllows with their own id before acting, so the ids must stay distinct.
constexpr int kHoverStorageGrid = 15, kHoverStorageScroll = 20, kHoverStorageButtons = 28;
constexpr int kCountDepositGold = 8, kCountWithdrawGold = 10;
constexpr int kTextConfirm = 405, kTextFeeAsk = 448, kTextFeeShort = 449, kTextNewPlayerHint = 589;
constexpr int kTextSessionLost = 401;
constexpr int kAnswerStorageConfirm = 1027;
// A notice answers no row: its button answers its place, which the answer switch leaves alone.
constexpr int kAnswerNothing = -1;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr int kPlainEffect = 7;

int ey() { return s_layoutOffsetY / 2; }
int frameW(int f) { return s_interfaceSprite.getFrameWidth(f); }
int frameH(int f) { return s_interfaceSprite.getFrameHeight(f); }

// The panel stands one panel width in from the right edge of the screen. With a background 270
// wide on an 800 screen, x0 is 260 and x1 is 530. Both the cells and the gold spot are measured
// from this rectangle, so it has to be set before any hit test or drawing.
void placePanel() {
    const int w = frameW(kFrameBackground);
    StoragePanel& p = s_storagePanel;
    p.x0 = s_screenWidth - 2 * w;
    p.y0 = ey() + frameH(kFrameTitle);
    p.x1 = s_screenWidth - w;
    p.y1 = p.y0 + frameH(kFrameBackground);
}

// Both edges count as inside, so callers pass the last pixel and not the size: a 34 pixel cell at
// 100 covers 100 to 133.
bool inside(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// The cell (0..65) under the mouse whose slot is usable, else -1.
int cellUnderMouse() {
    // Cells are 34 pixels wide but stand 40 apart across and 38 down, so the mouse can be in a gap
    // of 6 or 4 pixels, which belongs to no cell.
    for (int cell = 0; cell < kStorageVisibleCells; ++cell) {
        const int x = storageCellX(cell), y = storageCellY(cell);
        if (!inside(s_mousePos.x, s_mousePos.y, x, y, x + kCellSize - 1, y + kCellSize - 1)) continue;
        // The cell is tested as a slot, after scrolling: with the bar at row 5 the first slot is
        // 30, so cell 65 is slot 95 and counts only when the visit has all 96 slots.
        return storageFirstVisibleSlot() + cell < s_warehouse.slotCount ? cell : -1;
    }
    return -1;
}

// A 28 by 28 pixel square whose corner must match the place where drawStorage puts kFrameGold.
bool onGoldSpot() {
    const StoragePanel& p = s_storagePanel;
    const int h7 = frameH(kFrameBackground);
    return inside(s_mousePos.x, s_mousePos.y, p.x0 + 14, p.y0 + h7 - 42, p.x0 + 41, p.y0 + h7 - 15);
}

// A null item and one with the kNoItem template both count as empty, so callers may use the item's
// data only after this returns true.
bool slotHolds(int slot) {
    const ItemInstance* item = s_warehouse.storageItem(slot);
    return item && item->templateIndex() != kNoItem;
}

// Senders call this after their dry run, which has changed nothing, so the number describes the
// state before the move. The echo is compared in the same way, before its move is applied.
uint32_t check() { return static_cast<uint32_t>(s_warehouse.checksum()); }

// Puts value into the numbered text and shows it as a question, whose answer code leads on to a
// further step, or as a plain notice.
void fmtBox(int text, int value, int answer, bool question) {
    char out[512];
    formatMessage(out, sizeof out, text, "d", value);
    if (question) openQuestionBox("", out, answer);
    else openNoticeBox("", out, answer);
}

}  // namespace

// The fee is paid from the carried gold. With a fee of 500, carrying 300 gives only a notice,
// while carrying exactly 500 is enough to be asked. Neither path sends anything yet: after a
// question the confirm goes out only with the player's answer. Without a fee it goes out at once.
void pressStorageConfirm() {
    const int fee = s_warehouse.computeWithdrawalFee();
    if (fee > 0) {
        if (s_warehouse.carriedGold < static_cast<uint32_t>(fee)) fmtBox(kTextFeeShort, fee, kAnswerNothing, false);
        else fmtBox(kTextFeeAsk, fee, kAnswerStorageConfirm, true);
        return;
    }
    confirmStorage();
}

namespace {

void updateScroll() {
    if (!hoverOwnerAllows(kHoverStorageScroll)) return;
    // The bar owns the mouse for as long as Process reports that it is in use, and gives it back
    // otherwise.
    if (s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown))
        s_hoverOwner = kHoverStorageScroll;
    else
        releaseHoverOwner(kHoverStorageScroll);
    const StoragePanel& p = s_storagePanel;
    // The wheel works anywhere over the panel, and each update moves one row whatever the size of
    // s_wheel. A negative value goes down a row, which shifts the view by 6 slots.
    if (s_wheel != 0 && inside(s_mousePos.x, s_mousePos.y, p.x0, p.y0, p.x1, p.y1))
        s_panelScrollB.SetScroll(s_panelScrollB.m_iPosition + (s_wheel < 0 ? 1 : -1));
}

// Ends a drag that began in the storage. Over the bag it becomes a withdrawal, over another
// storage slot a swap, and anywhere else nothing is sent.
void releaseGrab() {
    StoragePanel& p = s_storagePanel;
    const int grabbed = p.grabbed;
    if (classifyDropArea() == kDropBagBesideStorage) {
        if (grabbed == kStorageGoldSpot) {
            // The popup's maximum is a signed int while the gold is unsigned, so 3000000000 in
            // storage is offered as at most 2147483647 per withdrawal.
            s_countPopup.m_iMaximum = static_cast<int>(s_warehouse.storageGold() > 0x7fffffff ? 0x7fffffff
                                                                                            : s_warehouse.storageGold());
            s_countPopup.open(s_mousePos.x, s_mousePos.y, 0, nullptr, kCountWithdrawGold, 0, 0, nullptr);
        } else {
            const uint16_t cell = hitTestBagSlot();
            // The check value 0 is a placeholder, because a dry run does not compare it. The bag
            // slot is the destination and the grabbed storage slot the source, in the same order
            // as in the message.
            if (cell != kNoItemSlot && s_warehouse.withdrawItem(cell, static_cast<uint16_t>(grabbed), 0, 1))
                s_agent.sendStorageTake(s_warehouse.sessionId, cell, static_cast<uint16_t>(grabbed), check());
        }
    } else if (grabbed != kStorageGoldSpot && p.hovered != kStorageGrabNone && p.hovered != kStorageGoldSpot) {
        // The markers for no slot and for the gold spot were excluded above, so hovered is a real
        // slot number and fits the cast.
        const uint16_t target = static_cast<uint16_t>(p.hovered);
        if (s_warehouse.swapStorageSlots(static_cast<uint16_t>(grabbed), target, 0, 1))
            s_agent.sendStorageSwapSlots(s_warehouse.sessionId, static_cast<uint16_t>(grabbed), target, check());
    }
    // The drag ends whether or not a request was sent. The item is still drawn in its old cell
    // until the echo moves it.
    p.grabbed = kStorageGrabNone;
    s_hoverOwner = kHoverNone;
}

void updateGrid() {
    StoragePanel& p = s_storagePanel;
    const int cell = cellUnderMouse();
    // Stores the slot number and not the cell: at scroll row 2, cell 5 is slot 17. It is refreshed
    // before the owner test below, so drawStorage can highlight the target of an item dragged from
    // the inventory too.
    p.hovered = cell >= 0 ? storageFirstVisibleSlot() + cell : onGoldSpot() ? kStorageGoldSpot : kStorageGrabNone;
    if (cell >= 0) {
        const int x = storageCellX(cell), y = storageCellY(cell);
        // The anchor is a cell-sized box that starts 40 pixels below the cell's top, which leaves
        // the icon itself uncovered.
        s_tooltipAnchor[0] = x;
        s_tooltipAnchor[1] = y + 40;
        s_tooltipAnchor[2] = x + kCellSize;
        s_tooltipAnchor[3] = y + 74;
    }
    if (!hoverOwnerAllows(kHoverStorageGrid)) return;
    if (p.grabbed == kStorageGrabNone) {
        // The range test keeps the two marker values, 0xfffe and 0xffff, away from slotHolds. An
        // empty cell cannot be grabbed, but the gold spot can, even when no gold is stored.
        if (s_leftPressed && ((p.hovered >= 0 && p.hovered < kStorageSlots && slotHolds(p.hovered)) ||
                              p.hovered == kStorageGoldSpot)) {
            p.grabbed = p.hovered;
            s_hoverOwner = kHoverStorageGrid;
        }
    } else if (!s_leftDown) {
        // The button is up while something is still grabbed, so this is the drop. hovered was
        // updated earlier in the same call and names the place under the mouse now.
        releaseGrab();
    }
}

void showTooltip() {
    const StoragePanel& p = s_storagePanel;
    // No tip is shown during a drag, over the gold spot or over an empty slot. Once these tests
    // pass, storageItem can be dereferenced below.
    if (p.grabbed != kStorageGrabNone || p.hovered < 0 || p.hovered >= kStorageSlots || !slotHolds(p.hovered)) return;
    const ItemInstance& item = *s_warehouse.storageItem(p.hovered);
    const char* text = s_hero.buildEquipCompare(itemDescriptionFor(item), item);
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text, 1, -1);
}

void updateButtons() {
    if (!hoverOwnerAllows(kHoverStorageButtons)) return;
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
    // Holding the left button over a button claims the mouse, which also keeps showTooltip quiet,
    // as updateStorage calls it only when nobody owns the mouse.
    if (s_leftDown && s_itemPanelButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0) s_hoverOwner = kHoverStorageButtons;
    else releaseHoverOwner(kHoverStorageButtons);
    if (id == kConfirmButton) pressStorageConfirm();
}

// The inventory's views, back at the hero's own and the panel's part of any close.
void closeSteps() {
    s_hoverOwner = kHoverNone;
    closeInventory();
    endPanel(kPanelStorage);
    s_storagePanel.grabbed = kStorageGrabNone;
    s_itemPanelButtons.Reset();
    // Undoes the redirection made in openStorage. Without it the inventory would go on showing the
    // copies of a visit that is over.
    pointInventoryViewsAtHero();
}

int applyEcho(const StorageMoveRecord& m) { return applyStorageEcho(m); }

}  // namespace

// Cells count row by row: cell 8 is column 2 of row 1, so its corner lies at x0 + 92 and y0 + 54.
int storageCellX(int cell) { return s_storagePanel.x0 + 12 + kCellPitchX * (cell % kStorageColumns); }
int storageCellY(int cell) { return s_storagePanel.y0 + 16 + kCellPitchY * (cell / kStorageColumns); }
int storageFirstVisibleSlot() { return kStorageColumns * s_panelScrollB.m_iPosition; }

// Opens the panel, loads the visit, then lays out the controls. The order matters: a refused
// openPanel returns before s_warehouse is touched, the inventory views need the copies that init
// has filled, and the scroll bar and button take their positions from placePanel.
int openStorage(const uint8_t* storageRecord, uint16_t session, uint16_t slots, uint16_t fee) {
    // A new visit ends the open storage's wait for its confirm, and that storage closes
    // before the new visit is set up (its close ends its own visit).
    s_storagePanel.confirmPending = 0;
    if (!openPanel(kPanelStorage)) return 0;
    startPanelOpen();
    s_warehouse.init(storageRecord, session, slots, fee);
    // Covers all slots of the record, including those past the visit's slotCount.
    for (int i = 0; i < kStorageSlots; ++i) {
        askMissingVariantName(*s_warehouse.storageItem(i));
    }
    // No rebirth yet and a low level tell a new player.
    if (s_hero.rebirthCount() == 0 && s_hero.getLevel(0) < 3 && s_netServices.printSystemMessage)
        s_netServices.printSystemMessage(netText(kTextNewPlayerHint), kYellow);
    // From here the inventory shows the warehouse's mirrors and not the hero's own items. Moves
    // during the visit therefore appear at once in the bag, while the hero stays unchanged until
    // commitWarehouse.
    s_inventory.equipView = s_warehouse.equip;
    s_inventory.bagView = s_warehouse.bag;
    s_inventory.goldView = &s_warehouse.carriedGold;
    placePanel();
    s_storagePanel.grabbed = kStorageGrabNone;
    const int h7 = frameH(kFrameBackground);
    s_panelScrollB.SetPosition(s_storagePanel.x1 - 16, s_storagePanel.y0 + 14, h7 - 62);
    // With 16 rows, 11 of them visible, the last 5 are reached by scrolling.
    s_panelScrollB.SetRange(kStorageRows, kStorageVisibleRows);
    s_panelScrollB.SetScroll(0);
    s_itemPanelButtons.Reset();
    s_itemPanelButtons.AddButton("confirm", kConfirmButton, s_storagePanel.x0 + 197, ey() + 461, 0, 1, 1, 0xffff,
                                 0xffff, nullptr);
    s_itemPanelButtons.SetCaption(kConfirmButton, messageText(kTextConfirm) ? messageText(kTextConfirm) : "");
    s_itemPanelButtons.SetButtonPressOffset(kConfirmButton, 1, 1);
    layoutInventory();
    buildPanelCloseButton();
    return 1;
}

// Refuses while a confirm is on its way. Otherwise it tells the server only if the session is
// still alive: when the session has already ended, as through endWarehouseSession, just the panel
// is taken down and no close message is sent.
void closeStorage() {
    if (s_storagePanel.confirmPending) return;
    if (s_warehouse.sessionId != kNoStorageSession) {
        s_warehouse.endSession();
        s_agent.sendStorageClose();
    }
    closeSteps();
}

// Ends the visit when the session is lost. Unlike closeStorage it does not stop for a pending
// confirm: it clears that wait first, since the storageConfirmPending hook would otherwise go on
// holding panels open.
void endStorageSession() {
    s_storagePanel.confirmPending = 0;
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(kTextSessionLost), kWhite);
    s_warehouse.endSession();
    s_agent.sendStorageClose();
    // An echo may come late, after the player closed the storage and opened another panel:
    // that panel and its controls stay.
    if (s_currentPanel == kPanelStorage) closeSteps();
}

// Goes by the session and not by the panel on screen. The copies in s_warehouse outlive the
// session, so their contents cannot tell whether a visit is running.
int isStorageOpen() { return s_warehouse.sessionId != kNoStorageSession ? 1 : 0; }

// Paints from back to front: the dark backing, the frames, the cells with their icons, the drop
// highlight, then the controls. Later steps cover earlier ones, so their order is part of the
// look.
void drawStorage() {
    if (s_currentPanel != kPanelStorage) return;
    drawInventory();
    const StoragePanel& p = s_storagePanel;
    if (s_clientConfig.translucentPanels) halfFillRect(0, p.x0 + 8, p.y0 + 6, p.x0 + 262, p.y0 + 474);
    else fillRect(0, p.x0 + 8, p.y0 + 6, p.x0 + 262, p.y0 + 474);
    s_interfaceSprite.Put(p.x0, ey(), kFrameTop, 100, 100, kPlainEffect);
    s_interfaceSprite.Put(p.x0, p.y0, kFrameBackground, 100, 100, kPlainEffect);
    const int first = storageFirstVisibleSlot();
    for (int cell = 0; cell < kStorageVisibleCells; ++cell) {
        const int x = storageCellX(cell), y = storageCellY(cell), slot = first + cell;
        s_interfaceSprite.Put(x, y, kFrameCell, 100, 100, kPlainEffect);
        // The locked frame goes over the plain cell, and the icon is skipped for such a slot even
        // if the record holds an item there.
        if (slot >= s_warehouse.slotCount) s_interfaceSprite.Put(x, y, kFrameLockedCell, 100, 100, kPlainEffect);
        else if (slotHolds(slot)) drawItemIcon(s_warehouse.storageItem(slot), x, y, kItemCountAboveOne, 0, 0, 0);
    }
    // The target cell lights up for a drag from the storage as well as for one from the inventory.
    const bool carrying = p.grabbed != kStorageGrabNone || s_draggedItemSlot != kInventoryNoSlot;
    if (carrying && p.hovered >= first && p.hovered < first + kStorageVisibleCells) {
        // Each highlight frame lasts 8 counts and the five repeat: at counter 50, 50 / 8 is 6, 6 %
        // 5 is 1, so frame 73 is drawn. The unsigned cast keeps the remainder from going negative.
        const int frame = kFrameHoverFirst + static_cast<int>(static_cast<uint32_t>(s_frameCounter) / kHoverStepFrames %
                                                              kHoverFrames);
        s_interfaceSprite.Put(storageCellX(p.hovered - first), storageCellY(p.hovered - first), frame, 100, 100,
                              kPlainEffect);
    }
    s_panelScrollB.Draw();
    const int h7 = frameH(kFrameBackground);
    s_interfaceSprite.Put(p.x0 + 14, p.y0 + h7 - 42, kFrameGold, 100, 100, kPlainEffect);
    const uint32_t gold = s_warehouse.storageGold();
    // The formatter is an optional service. Without it, or when it returns null, the plain number
    // is printed; the largest value, 4294967295, has 10 digits and fits the 16 bytes.
    const char* amount = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(gold) : nullptr;
    char digits[16];
    if (!amount) {
        std::snprintf(digits, sizeof digits, "%u", gold);
        amount = digits;
    }
    panelMainText().Print(p.x0 + 50, p.y0 + h7 - 34, kWhite, "%s Gold", amount);
    s_itemPanelButtons.Draw();
}

void updateStorage() {
    if (s_currentPanel != kPanelStorage || s_storagePanel.confirmPending) return;
    // The session can end while the panel is still showing, for example after endWarehouseSession.
    // The next update notices it here and closes the panel.
    if (s_warehouse.sessionId == kNoStorageSession) {
        closeStorage();
        return;
    }
    placePanel();
    updateScroll();
    updateInventoryHover();
    updateInventoryItems(1);
    updateGrid();
    // Runs after the scroll bar, inventory and grid have had their chance to claim the mouse, so
    // no tip appears over a drag that has just begun.
    if (s_hoverOwner == kHoverNone) showTooltip();
    updateButtons();
}

// Gold opens a popup for the amount, which comes back through depositStorageGold. An item needs a
// usable cell under the mouse; dropped in a gap or on a locked slot, it stays where it was.
void dropOnStorage(uint16_t draggedSlot) {
    if (draggedSlot == kInventoryGoldSlot) {
        s_countPopup.m_iMaximum = static_cast<int>(s_warehouse.carriedGold > 0x7fffffff ? 0x7fffffff
                                                                                        : s_warehouse.carriedGold);
        s_countPopup.open(s_mousePos.x, s_mousePos.y, 0, nullptr, kCountDepositGold, 0, 0, nullptr);
        return;
    }
    const int cell = cellUnderMouse();
    if (cell < 0) return;
    const uint16_t slot = static_cast<uint16_t>(storageFirstVisibleSlot() + cell);
    if (s_warehouse.depositItem(draggedSlot, slot, 0, 1))
        s_agent.sendStorageDepositItem(s_warehouse.sessionId, draggedSlot, slot, check());
}

// Both slots belong to the mirrored bag, but the move still goes to the server because the bag is
// part of the state the checksum covers.
void swapBagInStorage(uint16_t draggedSlot) {
    const uint16_t target = hitTestBagSlot();
    if (target == kNoItemSlot) return;
    if (s_warehouse.swapBagSlots(draggedSlot, target, 0, 1))
        s_agent.sendStorageSwapBagSlots(s_warehouse.sessionId, draggedSlot, target, check());
}

// The dry run tests the amount when it is entered, as an echo may have changed the gold since the
// popup was opened.
void depositStorageGold(uint32_t amount) {
    if (s_warehouse.depositGold(amount, 0, 1)) s_agent.sendStorageDepositGold(s_warehouse.sessionId, amount, check());
}

void withdrawStorageGold(uint32_t amount) {
    if (s_warehouse.withdrawGold(amount, 0, 1))
        s_agent.sendStorageWithdrawGold(s_warehouse.sessionId, amount, check());
}

void confirmStorage() {
    // An answer after the visit ended has no session: its confirm would wait for ever and
    // refuse every panel close.
    if (!isStorageOpen()) return;
    // From here the panel is frozen. The flag is cleared by the server's result, a lost session, a
    // new openStorage or resetStoragePanel.
    s_storagePanel.confirmPending = 1;
    s_agent.sendStorageConfirm(s_warehouse.sessionId, check());
}

int applyStorageEcho(const StorageMoveRecord& m) {
    // A visit the player closed keeps its copies until the next one: the echo of a move sent
    // just before the close still matches them and changes nothing anyone sees, where a
    // refusal would report a lost session and close it a second time.
    cWarehouse& w = s_warehouse;
    // Each opcode maps to one move, run for real with the server's checksum. For items, a is the
    // bag or equipment slot and b the storage slot, in both directions. An unknown opcode returns
    // 0, just like a refused move.
    switch (m.opcode) {
        case 0x11be: return w.depositItem(m.a, m.b, m.check, 0);
        case 0x11bf: return w.depositGold(m.amount, m.check, 0);
        case 0x11c0: return w.withdrawItem(m.a, m.b, m.check, 0);
        case 0x11c1: return w.withdrawGold(m.amount, m.check, 0);
        case 0x11c2: return w.swapStorageSlots(m.a, m.b, m.check, 0);
        case 0x11c3: return w.swapBagSlots(m.a, m.b, m.check, 0);
        default: return 0;
    }
}

void installStoragePanel() {
    registerPanel(kPanelStorage, {nullptr, closeStorage, drawStorage, updateStorage, isStorageOpen});
    // The confirm waits for the server's result: no panel closes meanwhile.
    s_panelHooks.storageConfirmPending = [] { return s_storagePanel.confirmPending ? 1 : 0; };
    TradeStorageServices& sv = s_tradeStorageServices;
    sv.openStorage = [](const StorageOpenRecord& r) {
        return openStorage(r.record, r.sessionId, r.slotCount, r.feeRate);
    };
    // Only lifts the wait. Ending the session and writing the copies back are separate services
    // below.
    sv.storageResultArrived = [] { s_storagePanel.confirmPending = 0; };
    sv.endWarehouseSession = [] { s_warehouse.endSession(); };
    sv.commitWarehouse = [] {
        // The commit must come first: it writes the mirrored equipment into the hero, and the
        // stats are then worked out from it.
        s_warehouse.commit();
        s_hero.recomputeStats(1, 0, 1);
    };
    sv.applyStorageMove = applyEcho;
    sv.endStorageSession = endStorageSession;
}

void resetStoragePanel() {
    s_warehouse = cWarehouse{};
    // the visit's own end too: the upgrade count its unit event keeps for the answer
    s_warehouse.reset();
    s_storagePanel = StoragePanel{};
}
