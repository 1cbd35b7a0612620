// Panel 14, the trade window, and the trade messages' steps into CTradeData.
#include "client/panels/trade_window.h"

#include <cstdio>
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_history.h"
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
#include "client/panels/trade_data.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"
#include "engine/core/known_id.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

// Shows both offers of a trade beside the inventory and turns the player's clicks, drags and popup
// amounts into messages to the server. Those input paths do not change the offers themselves:
// s_tradeData follows when the server's message arrives through the steps set in
// installTradeWindow, and the next draw shows it. s_tradeWindow carries what has to last between
// frames, such as the grabbed entry, the popup's slot and the inviter's name. s_hoverOwner decides
// which area may use the mouse, so an interaction that claims it must also let it go.
TradeWindowState s_tradeWindow;

namespace {

constexpr int kFrameBackground = 7, kFrameTitle = 20, kFrameGrid = 195, kFrameEmptyCell = 77;
constexpr int kFrameReadyFirst = 206, kReadyFrames = 7, kReadyStepFrames = 8;
constexpr int kCellSize = 34, kCellPitchX = 39, kCellPitchY = 38;
enum : int { kButtonConfirm = 0, kButtonCancel = 1, kButtonOwnReady = 2, kButtonPartnerReady = 3 };
constexpr int kHoverTradeButtons = 11, kHoverTradeGrid = 13;
constexpr int kCountOfferItem = 4, kCountOfferMore = 5, kCountOfferGold = 6;
constexpr int kTextConfirmAsk = 573, kTextRequestTitle = 317, kTextRequestAsk = 316;
constexpr int kTextNotReady = 319, kTextOwnConfirmed = 330, kTextPartnerConfirmed = 329, kTextBothReady = 320;
constexpr int kTextNameLine = 321, kTextFriendMark = 393, kTextRestricted = 1040;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF;
constexpr int kPlainEffect = 7;

int ey() { return s_layoutOffsetY / 2; }
int frameW(int f) { return s_interfaceSprite.getFrameWidth(f); }
int frameH(int f) { return s_interfaceSprite.getFrameHeight(f); }
const char* text(int n) { return netText(n); }

// Needed before buttons are added, cells drawn or the mouse tested, as they take x0 from here. The
// cell rows do not use y0; they count from ey() directly.
void placeWindow() {
    const int w = frameW(kFrameBackground);
    TradeWindowState& t = s_tradeWindow;
    t.x0 = s_screenWidth - 2 * w;
    t.y0 = ey() + frameH(kFrameTitle);
}

// Three columns by six rows, partner on the left and own side on the right. Entry 7 is column 1 of
// row 2: x0 + 54 for the partner, x0 + 181 for the hero, both at ey() + 243.
int partnerCellX(int i) { return s_tradeWindow.x0 + 15 + kCellPitchX * (i % 3); }
int ownCellX(int i) { return s_tradeWindow.x0 + 142 + kCellPitchX * (i % 3); }
int cellY(int i) { return ey() + 167 + kCellPitchY * (i / 3); }

// The right and lower edges are left out, so a cell is exactly 34 pixels each way and the gaps
// between cells belong to none.
bool inCell(int x, int y) {
    return s_mousePos.x >= x && s_mousePos.x < x + kCellSize && s_mousePos.y >= y && s_mousePos.y < y + kCellSize;
}

void heroNotice(int n) {
    if (s_pPlayerActor) s_pPlayerActor->showNotice(text(n));
}

// The hero's item of an own entry, with the count the trade offers.
bool ownShownItem(int i, ItemInstance& out) {
    return s_tradeData.getOfferedItem(s_tradeData.own[i].templateIndex(), out) != 0;
}

// A secondAnswer of 0 means that refusing needs no action: the second button gets id -1 and the
// box has no title.
void ask(int textNumber, const char* name, int answer, int secondAnswer) {
    char out[512];
    formatMessage(out, sizeof out, textNumber, "s", name);
    s_messageBox.open(secondAnswer ? text(kTextRequestTitle) : "", out, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(answer, secondAnswer ? secondAnswer : -1, -1);
}

// The confirm question is the one box the trade window words in its small text.
void askConfirm() {
    ask(kTextConfirmAsk, s_tradeData.partnerName, kAnswerTradeConfirm, 0);
    // Set after ask, on the box that ask has just opened.
    s_messageBox.textFontOverride = &panelSecondText();
}

void updateButtons() {
    // The ready button only sends the accept; its mark appears once the server reports it back.
    // The partner's ready box has no case here because it is a display, disabled at opening.
    const int id = s_itemPanelButtons.Process(s_mousePos.x, s_mousePos.y, nullptr, s_leftPressed, s_leftDown, 1);
    switch (id) {
        case kButtonConfirm: askConfirm(); break;
        case kButtonCancel: s_agent.sendTradeCancel(); break;
        case kButtonOwnReady: s_agent.sendTradeAccept(); break;
        default: break;
    }
}

void updateGrid() {
    TradeWindowState& t = s_tradeWindow;
    if (!hoverOwnerAllows(kHoverTradeGrid)) return;
    const int hit = hitTestTradeSlot();
    if (t.grabbed == kTradeNoEntry) {
        // Hits from 100 up are the partner's entries and 0xffff is no entry, so only the hero's
        // own offers can be dragged.
        if (s_leftPressed && hit >= 0 && hit < kTradeSides) {
            t.grabbed = static_cast<uint16_t>(hit);
            s_hoverOwner = kHoverTradeGrid;
        }
    } else if (!s_leftDown) {
        releaseTradeGrab();
    }
}

void showTooltip() {
    const int hit = hitTestTradeSlot();
    // This must be ruled out first, since 0xffff would otherwise be taken for a partner entry and
    // index far outside the array.
    if (hit == 0xffff) return;
    ItemInstance item;
    if (hit < kTradeSides) {
        // An own entry has a bag slot in its template word, so the tip describes the item lying in
        // the bag. The partner's entry is a full item and is used directly.
        const ItemInstance* held = s_hero.getItem(s_tradeData.own[hit].templateIndex());
        if (!held) return;
        item = *held;
    } else {
        item = s_tradeData.partner[hit - 100];
    }
    const char* tip = s_hero.buildEquipCompare(itemDescriptionFor(item), item);
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelSecondText(), kWhite, tip, 1, -1);
}

// Returns either the service's string or the caller's buffer, so digits must live as long as the
// result is used. The cast undoes the signed storage: a stored -1 prints as 4294967295, ten
// digits, which fits the callers' 16 bytes.
const char* amountText(int32_t gold, char* digits, size_t size) {
    const char* a = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(static_cast<uint32_t>(gold)) : nullptr;
    if (a) return a;
    std::snprintf(digits, size, "%u", static_cast<uint32_t>(gold));
    return digits;
}

void drawStatusAndNames() {
    const TradeWindowState& t = s_tradeWindow;
    const CTradeData& d = s_tradeData;
    char line[512];
    // The order of the tests matters. A side at 0 blocks confirming whatever the other has done;
    // next, an own state of 2 disables the button so the hero does not confirm twice. Only then
    // does a partner at 2, or both at 1, enable it. With own 1 and partner 2 the button is live.
    if (d.ownAccept == 0 || d.partnerAccept == 0) {
        std::snprintf(line, sizeof line, "%s", text(kTextNotReady));
        s_itemPanelButtons.DisableButton(kButtonConfirm);
    } else if (d.ownAccept == 2) {
        formatMessage(line, sizeof line, kTextOwnConfirmed, "s", d.partnerName);
        s_itemPanelButtons.DisableButton(kButtonConfirm);
    } else if (d.partnerAccept == 2) {
        formatMessage(line, sizeof line, kTextPartnerConfirmed, "s", d.ownName);
        s_itemPanelButtons.EnableButton(kButtonConfirm);
    } else {
        formatMessage(line, sizeof line, kTextBothReady, "s", d.partnerName);
        s_itemPanelButtons.EnableButton(kButtonConfirm);
    }
    cTEXT& tx = panelMainText();
    tx.PrintBox(t.x0 + 10, ey() + 26, 250, 40, 0, kWhite, 3, "%s", line);
    // Only the partner's name can get the friend mark; the hero's line uses the same text with an
    // empty one.
    const char* mark = s_hero.isFriend(d.partnerName) ? text(kTextFriendMark) : "";
    formatMessage(line, sizeof line, kTextNameLine, "ss", mark, d.partnerName);
    tx.PrintBox(t.x0 + 14, ey() + 75, 114, 44, 0, kWhite, 3, "%s", line);
    formatMessage(line, sizeof line, kTextNameLine, "ss", "", d.ownName);
    tx.PrintBox(t.x0 + 140, ey() + 75, 114, 44, 0, kWhite, 3, "%s", line);
}

void drawReadyMarks() {
    const TradeWindowState& t = s_tradeWindow;
    // The mark advances every 8 frames. At frame counter 80 the step is 10, so the own side shows
    // 206 + 10 % 7 = 209, while the partner, 3 steps ahead, shows 212; the two marks do not move
    // in unison.
    const uint32_t step = static_cast<uint32_t>(s_frameCounter) / kReadyStepFrames;
    if (s_tradeData.ownAccept) {
        s_interfaceSprite.Put(t.x0 + 142, ey() + 401, kFrameReadyFirst + static_cast<int>(step % kReadyFrames), 100,
                              100, kPlainEffect);
        // Follows the accept state on every draw, so the button comes back by itself when a
        // changed offer clears the state.
        s_itemPanelButtons.DisableButton(kButtonOwnReady);
    } else {
        s_itemPanelButtons.EnableButton(kButtonOwnReady);
    }
    if (s_tradeData.partnerAccept)
        s_interfaceSprite.Put(t.x0 + 15, ey() + 401,
                              kFrameReadyFirst + static_cast<int>((step + kReadyFrames / 2) % kReadyFrames), 100, 100,
                              kPlainEffect);
}

// The count popup's slot and entry, and how much of the item one popup may offer.
void openCount(int kind, uint16_t slot, int entry, int maximum) {
    // Kept here because tradePopupResult is given only the kind and the amount and has to find out
    // what they apply to.
    s_tradeWindow.popupSlot = slot;
    s_tradeWindow.popupEntry = entry;
    s_countPopup.m_iMaximum = maximum;
    s_countPopup.open(s_mousePos.x, s_mousePos.y, slot, nullptr, kind, 0, entry, nullptr);
}

// The trade messages' steps, applied to the trade data with the hero's bag behind them.
// A change of the offer clears both accept states before anything is tested, so one that
// names an empty bag slot clears them too.
bool bagSlotHeld(uint16_t slot, const ItemInstance*& held) {
    // held is written on failure too and may be null then, so callers must look at the result
    // before using it.
    held = s_hero.getItem(slot);
    if (held && held->templateIndex() != kNoItem) return true;
    s_tradeData.ownAccept = s_tradeData.partnerAccept = 0;
    return false;
}

int ownItemAdded(uint16_t slot, uint16_t count) {
    const ItemInstance* held = nullptr;
    if (!bagSlotHeld(slot, held)) return 0;
    // The message names only a slot and a count; the entry is made from the item the bag holds
    // there now.
    return s_tradeData.addOwnItem(makeOwnTradeEntry(*held, slot, count));
}

int ownCountChanged(const TradeOwnCountRecord& r) {
    const ItemInstance* held = nullptr;
    if (!bagSlotHeld(r.bagSlot, held)) return 0;
    // Built again only to carry the slot and the count: setOwnCount compares the slot with the
    // stored entry and copies the count.
    ItemInstance entry = makeOwnTradeEntry(*held, r.bagSlot, r.count);
    return s_tradeData.setOwnCount(r.tradeSlot, entry);
}

int partnerCountChanged(const TradePartnerItemRecord& r) {
    // Counted even if the change below is refused. A value other than 0 makes offerTradeItem
    // decline a gold offer for the rest of this trade.
    ++s_tradeWindow.partnerCountChanges;
    return s_tradeData.setPartnerCount(r.tradeSlot, r.item);
}

int acceptChanged(uint16_t unitId, int level) {
    // Level 2 is a confirm; any other level is taken as ready.
    return level == 2 ? s_tradeData.setConfirmed(unitId) : s_tradeData.setReady(unitId);
}

int openFromMessage(const TradeOpenRecord& r) { return openTradeWindow(r.partnerIndex); }

// Takes the given stacks out of the hero's bag; false when a slot is not there.
bool removeGiven(const TradeCompletedRecord& done) {
    for (int i = 0; i < done.givenCount; ++i) {
        ItemInstance* item = s_hero.getItem(done.given[i].bagSlot);
        // Stacks handled before this point are already gone from the bag; the caller answers a
        // false by asking the server for the inventory again.
        if (!item) return false;
        // Items of these kinds leave the bag whole, whatever count the message gives.
        const bool whole = isSpecialItem(*item, 0) || isTemplateFlag27Item(*item) || item->hasNoExtendedData() ||
                           isNonStackable(*item);
        // With 20 held and 5 given, 15 stay. Giving 20, or more than is held, leaves 0 or less and
        // clears the slot.
        const int left = whole ? 0 : item->count() - done.given[i].count;
        if (left <= 0) item->clear();
        else item->setCount(static_cast<uint8_t>(left));
    }
    return true;
}

bool addReceived(const TradeCompletedRecord& done) {
    for (int i = 0; i < done.receivedCount; ++i) {
        // Looked up again for each item, after the one before has been stored, so two items do not
        // land in the same slot. A full bag ends the loop with false.
        ItemInstance* free = s_hero.findFreeSlot();
        if (!free) return false;
        *free = done.received[i];
        askMissingVariantName(*free);
    }
    return true;
}

}  // namespace

int openTradeWindow(uint16_t partnerIndex) {
    // A refusal by openPanel returns before the trade data or the window state is touched.
    if (!openPanel(kPanelTradeWindow)) return 0;
    TradeWindowState& t = s_tradeWindow;
    // Starts at 0 for each trade, which makes gold offers possible again.
    t.partnerCountChanges = 0;
    pointInventoryViewsAtHero();
    startPanelOpen();
    t.grabbed = kTradeNoEntry;
    placeWindow();
    // An index outside the actor table falls back to actor 0, so the read stays within the array.
    const cACTOR& partner = s_actors[partnerIndex < kActorCount ? partnerIndex : 0];
    // This makes the trade active. From here closeTradeWindow would send a cancel.
    s_tradeData.init(partner.m_wId, partner.m_szName, s_hero.m_actorIndex, s_hero.m_name);
    layoutInventory();
    s_itemPanelButtons.Reset();
    s_itemPanelButtons.AddButton("confirm", kButtonConfirm, t.x0 + 45, ey() + 444, 196, 198, 197, 0xffff, 199, nullptr);
    s_itemPanelButtons.AddButton("cancel", kButtonCancel, t.x0 + 171, ey() + 444, 200, 202, 201, 0xffff, 0xffff, nullptr);
    s_itemPanelButtons.AddButton("partner", kButtonPartnerReady, t.x0 + 15, ey() + 401, 203, 205, 204, 0xffff, 203,
                                 nullptr);
    s_itemPanelButtons.AddButton("ready", kButtonOwnReady, t.x0 + 142, ey() + 401, 203, 205, 204, 0xffff, 203, nullptr);
    s_itemPanelButtons.SetCaption(kButtonConfirm, text(331));
    s_itemPanelButtons.SetCaption(kButtonCancel, text(334));
    s_itemPanelButtons.SetCaption(kButtonPartnerReady, text(318));
    s_itemPanelButtons.SetCaption(kButtonOwnReady, text(318));
    // The ready captions stand right of their check box.
    for (int id : {kButtonPartnerReady, kButtonOwnReady}) s_itemPanelButtons.SetButtonCaptionPos(id, frameW(203) + 4, 1);
    // Only the partner can change this state, so the box takes no clicks.
    s_itemPanelButtons.DisableButton(kButtonPartnerReady);
    buildPanelCloseButton();
    return 1;
}

void closeTradeWindow() {
    // Must come before the clear below, which resets active. A trade that was already cleared,
    // such as a completed one, sends no cancel.
    if (s_tradeData.active) s_agent.sendTradeCancel();
    s_hoverOwner = kHoverNone;
    s_tradeData.clear();
    closeInventory();
    endPanel(kPanelTradeWindow);
    s_tradeWindow.grabbed = kTradeNoEntry;
    s_itemPanelButtons.Reset();
}

int isTradeWindowOpen() { return s_currentPanel == kPanelTradeWindow ? 1 : 0; }

void drawTradeWindow() {
    if (s_currentPanel != kPanelTradeWindow) return;
    // The inventory is drawn first, so the trade window lies above it.
    drawInventory();
    const TradeWindowState& t = s_tradeWindow;
    if (s_clientConfig.translucentPanels) halfFillRect(0, t.x0 + 8, t.y0 + 6, t.x0 + 262, t.y0 + 474);
    else fillRect(0, t.x0 + 8, t.y0 + 6, t.x0 + 262, t.y0 + 474);
    s_interfaceSprite.Put(t.x0 + 7, t.y0 + 50, kFrameGrid, 100, 100, kPlainEffect);
    s_interfaceSprite.Put(t.x0 + 6 + frameW(kFrameGrid), t.y0 + 50, kFrameGrid, 100, 100, kPlainEffect);
    s_interfaceSprite.Put(t.x0, ey(), kFrameTitle, 100, 100, kPlainEffect);
    char digits[16];
    cTEXT& gold = panelSecondText();
    gold.Print(t.x0 + 44, ey() + 140, kYellow, "%s Gold", amountText(s_tradeData.partnerGold, digits, sizeof digits));
    gold.Print(t.x0 + 172, ey() + 140, kYellow, "%s Gold", amountText(s_tradeData.ownGold, digits, sizeof digits));
    cTEXT& tx = panelMainText();
    // The two captions centred on the buttons' picture (a caption's place counts from its
    // button).
    const int bw = frameW(196);
    // Half of the width left over goes to each side: a caption of 30 pixels on an 80 pixel button
    // starts at 25.
    s_itemPanelButtons.SetButtonCaptionPos(kButtonConfirm, (bw - tx.GetWidth(text(331))) / 2, 5);
    s_itemPanelButtons.SetButtonCaptionPos(kButtonCancel, (bw - tx.GetWidth(text(334))) / 2, 5);
    s_itemPanelButtons.Draw();
    for (int i = 0; i < kTradeSides; ++i) {
        ItemInstance* p = &s_tradeData.partner[i];
        if (p->templateIndex() == kNoItem) s_interfaceSprite.Put(partnerCellX(i), cellY(i), kFrameEmptyCell, 100, 100, kPlainEffect);
        else drawItemIcon(p, partnerCellX(i), cellY(i), kItemCountAboveOne, 0, 0, 0);
        ItemInstance own;
        // An own entry whose bag slot no longer gives an item is shown as an empty cell.
        if (s_tradeData.own[i].templateIndex() == kTradeNoEntry || !ownShownItem(i, own))
            s_interfaceSprite.Put(ownCellX(i), cellY(i), kFrameEmptyCell, 100, 100, kPlainEffect);
        else drawItemIcon(&own, ownCellX(i), cellY(i), kItemCountAboveOne, 0, 0, 0);
    }
    // The frame goes over the cells and the dark background, after both sides have been drawn.
    s_interfaceSprite.Put(t.x0, t.y0, kFrameBackground, 100, 100, kPlainEffect);
    // The status line and the ready marks stand over the frame; the buttons they enable or
    // disable show it from the next frame on.
    drawStatusAndNames();
    drawReadyMarks();
}

void updateTradeWindow() {
    // Without an active trade the window takes no input, even while it is still the current panel.
    if (s_currentPanel != kPanelTradeWindow || !s_tradeData.active) return;
    placeWindow();
    if (hoverOwnerAllows(kHoverTradeButtons)) {
        updateButtons();
        // A press held on a button claims the mouse and ends the update here, so neither the
        // inventory nor the grid reacts to the same press.
        if (s_leftDown && s_itemPanelButtons.HitTest(s_mousePos.x, s_mousePos.y) >= 0) {
            s_hoverOwner = kHoverTradeButtons;
            return;
        }
        releaseHoverOwner(kHoverTradeButtons);
    }
    updateInventoryHover();
    updateInventoryItems(1);
    updateGrid();
    // A tip shows only when nobody holds the mouse, which excludes a running drag and an open
    // count popup.
    if (s_hoverOwner == kHoverNone) showTooltip();
}

// Returns 0 to 17 for an own entry, 100 to 117 for a partner's and 0xffff for none; free cells do
// not count. A hit also moves s_tooltipAnchor to that cell, which showTooltip relies on.
int hitTestTradeSlot() {
    for (int i = 0; i < kTradeSides; ++i) {
        const struct {
            int x;
            bool used;
            int id;
        } cells[2] = {{ownCellX(i), s_tradeData.own[i].templateIndex() != kTradeNoEntry, i},
                      {partnerCellX(i), s_tradeData.partner[i].templateIndex() != kNoItem, 100 + i}};
        for (const auto& c : cells) {
            if (!c.used || !inCell(c.x, cellY(i))) continue;
            s_tooltipAnchor[0] = c.x;
            s_tooltipAnchor[1] = cellY(i);
            s_tooltipAnchor[2] = c.x + kCellSize;
            s_tooltipAnchor[3] = cellY(i) + kCellSize;
            return c.id;
        }
    }
    return 0xffff;
}

void offerTradeItem(uint16_t slot) {
    if (!s_tradeData.active) return;
    if (slot == kInventoryGoldSlot) {
        // Once the partner has changed a count, the gold offer stands.
        if (s_tradeWindow.partnerCountChanges != 0 || s_hero.m_gold == 0) return;
        // The popup's maximum is an int, so a hero with 3000000000 gold can enter at most
        // 2147483647 in one go. Gold has no entry, hence kTradeNoEntry.
        openCount(kCountOfferGold, slot, kTradeNoEntry, s_hero.m_gold > 0x7fffffff ? 0x7fffffff : static_cast<int>(s_hero.m_gold));
    } else {
        ItemInstance* item = s_hero.getItem(slot);
        if (!item || item->templateIndex() == kNoItem) return;
        const uint16_t entry = s_tradeData.findOwnEntry(slot);
        // An item marked as offered that has no entry in this trade is turned down. One that does
        // have an entry passes, so its count can be changed.
        if (isItemOffered(slot) && entry == kTradeNoEntry) return;
        if (isItemRestricted(*item)) {
            heroNotice(kTextRestricted);
            return;
        }
        // Single items and the kinds that are not split need no amount, so they are sent with a
        // count of 1.
        if (item->count() < 2 || isSpecialItem(*item, 0) || item->hasNoExtendedData()) {
            // Offered at once: no popup opens, so the mouse stays free (holding it for the
            // popup's number would leave it held with nothing to let it go).
            s_agent.sendTradeAddItem(slot, 1);
            return;
        } else {
            // A slot not yet offered opens the popup that adds an item; one already offered opens
            // the popup that changes its count. If bag slot 5 is own entry 2, the popup gets kind
            // 5 and entry 2.
            openCount(entry == kTradeNoEntry ? kCountOfferItem : kCountOfferMore, slot, entry, item->count());
        }
    }
    // Reached only when a popup was opened, as the other paths have returned by now. The popup
    // then owns the mouse.
    s_hoverOwner = kHoverCountPopup;
}

void releaseTradeGrab() {
    TradeWindowState& t = s_tradeWindow;
    if (t.grabbed == kTradeNoEntry) return;
    int ix = 0, iy = 0;
    inventoryItemsOrigin(ix, iy);
    // Only the trade that is still open takes its entry back; one that ended took the grab
    // with it, and a release after it names an entry of no trade.
    const bool tradeOpen = s_tradeData.active && isTradeWindowOpen();
    // The drop counts when it falls within the inventory's item area, edges included. The entry
    // stays in the window until the server's itemRemoved message takes it out.
    if (tradeOpen && s_mousePos.x >= ix + 18 && s_mousePos.x <= ix + 252 && s_mousePos.y >= iy && s_mousePos.y <= iy + 468)
        s_agent.sendTradeSlotClick(t.grabbed);
    // The grab ends wherever the drop fell, so an entry let go outside the bag simply stays
    // offered.
    t.grabbed = kTradeNoEntry;
    s_hoverOwner = kHoverNone;
}

void onTradeRequest(const TradeRequestRecord& request) {
    // With a window open the request is dropped without a question and without an answer to the
    // server.
    if (isAnyWindowOpen()) return;
    // The name is copied because the player answers later, and answerTradeRequest sends it back
    // with the answer.
    std::memcpy(s_tradeWindow.inviter, request.name, kTradeNameBytes);
    ask(kTextRequestAsk, s_tradeWindow.inviter, kAnswerTradeAccept, kAnswerTradeRefuse);
}

void onTradeCompleted(const TradeCompletedRecord& done) {
    // Needs both names, so it has to run before the trade data is cleared.
    s_chatHistory.startTradeCapture(s_tradeData.ownName, s_tradeData.partnerName, 0);
    // Worked out in 64 bits so that neither direction wraps, then held to the range of uint32_t:
    // 4000000000 plus 500000000 becomes 4294967295, and a negative result becomes 0.
    const int64_t gold = static_cast<int64_t>(s_hero.m_gold) + done.goldReceived - done.goldGiven;
    s_hero.m_gold = gold < 0 ? 0 : gold > 0xffffffffll ? 0xffffffffu : static_cast<uint32_t>(gold);
    const bool ownFirst = sameKnownId(s_hero.m_actorIndex, done.unitId, kNoActor);
    // The order decides which slots are free for the received items: when the message names the
    // hero's unit, the given stacks leave first and make room. If the first half fails, the second
    // is not run.
    const bool applied = ownFirst ? removeGiven(done) && addReceived(done) : addReceived(done) && removeGiven(done);
    if (!applied) {
        // Steps already carried out are not undone here; the bag's contents are requested from the
        // server instead.
        s_agent.requestInventorySync();
        return;
    }
    s_hero.recomputeStats(1, 0, 1);
    // Cleared before the window ends, so that no cancel is sent for a trade that has gone through.
    s_tradeData.clear();
    // The window a player opened since the trade closed (a cancel crossing the exchange) stays.
    if (!isTradeWindowOpen()) return;
    s_hoverOwner = kHoverNone;
    closeInventory();
    endPanel(kPanelTradeWindow);
    // The inventory closed along with the trade window, so it is opened again on its own and the
    // player sees the new items.
    openInventory();
}

// The message counts the other way round: 0 accepts and 1 refuses.
void answerTradeRequest(int accept) { s_agent.sendTradeRequestAnswer(s_tradeWindow.inviter, accept ? 0 : 1); }

int inviteToTrade(const char* name) {
    if (s_tradeData.active || !name || !*name) return 0;
    const cACTOR* actor = s_actorManager.findActorByName(name);
    // A character that findActorByName does not find is still invited by name, with 0 as the unit
    // id.
    s_agent.sendTradeInvite(name, actor ? actor->m_wId : 0);
    return 1;
}

void confirmTrade() {
    // The question can outlive the trade (the partner cancelled while it was up): a confirm
    // then would carry the check value of no trade.
    if (!s_tradeData.active) return;
    s_agent.sendTradeConfirm(static_cast<uint32_t>(s_tradeData.checksum()));
}

void tradePopupResult(int kind, uint32_t amount) {
    // A popup can be answered after its trade has ended; that result is dropped, as is an amount
    // of 0.
    if (!s_tradeData.active || amount == 0) return;
    const TradeWindowState& t = s_tradeWindow;
    switch (kind) {
        case kCountOfferItem: s_agent.sendTradeAddItem(static_cast<uint16_t>(t.popupSlot), static_cast<uint16_t>(amount)); break;
        case kCountOfferMore:
            // Sends the entry and slot noted when the popup opened, and the amount as the new
            // count.
            s_agent.sendTradeSetCount(static_cast<uint16_t>(t.popupEntry), static_cast<uint16_t>(t.popupSlot),
                                      static_cast<uint16_t>(amount));
            break;
        case kCountOfferGold: s_agent.sendTradeGold(amount); break;
        default: break;
    }
}

void installTradeWindow() {
    // The draw place stays empty because drawing is reached through s_panelSteps.drawTradeWindow,
    // set on the next line.
    registerPanel(kPanelTradeWindow, {nullptr, closeTradeWindow, nullptr, updateTradeWindow, isTradeWindowOpen});
    s_panelSteps.drawTradeWindow = drawTradeWindow;
    TradeStorageServices& sv = s_tradeStorageServices;
    sv.tradeActive = [] { return s_tradeData.active != 0; };
    // The HUD asks the same question through its own hook, which returns an int where the service
    // returns a bool.
    s_hudBarHooks.tradeActive = [] { return s_tradeData.active ? 1 : 0; };
    sv.actorName = [](uint16_t index) -> const char* { return s_actors[index].m_szName; };
    sv.tradeRequest = onTradeRequest;
    sv.openTrade = openFromMessage;
    sv.ownItemAdded = ownItemAdded;
    sv.partnerItemAdded = [](const ItemInstance& item) { return s_tradeData.addPartnerItem(item); };
    sv.goldChanged = [](uint16_t id, uint32_t gold) { return s_tradeData.setGold(id, gold); };
    sv.itemRemoved = [](uint16_t id, uint16_t slot) { return s_tradeData.removeEntry(id, slot); };
    sv.acceptChanged = acceptChanged;
    sv.ownCountChanged = ownCountChanged;
    sv.partnerCountChanged = partnerCountChanged;
    sv.tradeCompleted = onTradeCompleted;
    sv.tradeWindowOpen = isTradeWindowOpen;
    sv.closeTradeWindow = closeTradeWindow;
}

void resetTradeWindow() {
    // Puts the window state back to its defaults and drops the trade without telling the server,
    // unlike closeTradeWindow.
    s_tradeWindow = TradeWindowState{};
    s_tradeData.clear();
}
