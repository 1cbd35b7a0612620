// Panel 30's data, opening, closing, purchase and compact layout (the column beside the
// inventory). The large layout is carrot_shop_large.cpp.
#include "client/panels/carrot_shop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/click_tracker.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/fs.h"

// Draws and runs the shop's compact column, and holds the opening, closing and purchase steps that
// both layouts use. Everything works on the one s_carrotShop record and the offer block
// s_carrotShopData. Opening resets the record and fixes the layout; from then on the draw and
// update entry points branch on that choice. A purchase passes through three calls:
// askCarrotShopPurchase checks the offer and remembers its indexes, confirmCarrotShopPurchase
// sends them and sets the pending flag, and onPurchaseResult clears the flag and books the
// outcome. Tab places must be laid out before any row is placed, because the number of tab rows
// decides where the rows begin and how many fit.
CarrotShop s_carrotShop;

namespace {

// The compact layout's list tab a press went down on, that a release over the same tab clicks.
ClickTracker s_tabClicks;

// The frame numbers belong to different sprites: panel, rule and cell to s_interfaceSprite, the
// strip and the tabs to s_interface2Sprite, the points icon to s_interfaceJapanSprite. Using a
// number with another sprite draws a different picture.
constexpr int kPanelFrame = 7, kRuleFrame = 9, kCellFrame = 71, kStripFrame = 67;
// Each tab state starts three frames after the one before, since PutBar3 draws a tab as left cap,
// middle and right cap.
constexpr int kTabOther = 72, kTabCurrent = 75, kTabHovered = 78;
constexpr int kPointsIcon = 6;
constexpr int kBuyButton = 1;
constexpr int kRowHeight = 40;
// Red is the low byte, so 0x00FFFF is full red and full green, which gives yellow.
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kBlack = 0;
constexpr uint32_t kFlagCarryThree = 0x80000, kFlagOneOfAKind = 0x200000;
constexpr int kCarryThreeLimit = 3;
enum : int {
    kTextBuy = 151,
    kTextPendingNotice = 157,
    kTextOk = 19,
    kTextNotEnough = 1030,
    kTextNoPoints = 1031,
    kTextBought = 1032,
    kTextQuestion = 1033,
    kTextPending = 1034,
    kTextOneOfAKind = 656,
    kTextCarryThree = 2212,
    kTextTimed = 2272,
};

CarrotShop& shop() { return s_carrotShop; }

int w7() { return s_interfaceSprite.getFrameWidth(kPanelFrame); }
int h7() { return s_interfaceSprite.getFrameHeight(kPanelFrame); }
int w72() { return s_interface2Sprite.getFrameWidth(kTabOther); }
int h72() { return s_interface2Sprite.getFrameHeight(kTabOther); }

// With s_serverKind12 set, removed lists and offers stay visible; otherwise the flag hides them.
// Drawing, hit tests and tab layout all ask here, so they agree on what is on screen.
bool listShown(int list) { return s_serverKind12 || !(carrotListFlags(list) & kCarrotListRemoved); }
bool offerShown(int list, int offer) { return s_serverKind12 || !(carrotOffer(list, offer).flags & kCarrotOfferRemoved); }

// The offers of the current list the compact rows show, by offer index.
int shownOffers(int* out) {
    // The result maps a row to an offer index in the block: with offers 0, 1 and 2 and offer 1
    // hidden, out holds 0, 2 and row 1 means offer 2. Selection and purchase keep the block index,
    // never the row. The caller's array needs room for kCarrotEntriesMax entries.
    const CarrotShop& s = shop();
    int n = 0;
    if (s.currentList < 0 || s.currentList >= carrotListCount()) return 0;
    for (int k = 0; k < carrotOfferCount(s.currentList); ++k)
        if (offerShown(s.currentList, k)) out[n++] = k;
    return n;
}

void noticeBox(int message) { openNoticeBox("", panelText(message), -1); }

// ---- compact tabs ----

// A tab's name is drawn bold, and the bold face is wider than the plain one: measured as drawn,
// so that its end never runs under the next tab.
int tabNameWidth(cTEXT& t, const char* name) {
    // The two tags take 6 bytes and the end byte 1, so the 8 spare bytes are enough for a name of
    // full length.
    char bold[kCarrotListNameBytes + 8];
    std::snprintf(bold, sizeof bold, "<b>%s<b>", name);
    return t.GetWidth(bold);
}

// Lays the tabs out: a first pass finds the rows, then every row but the last spreads its
// free width over its tabs.
struct TabPlace {
    int list, row, x, width, extra;
};
int placeTabs(TabPlace* out) {
    const CarrotShop& s = shop();
    cTEXT& t = panelMainText();
    // Positions in this function are screen coordinates, while limit is a width counted from s.x;
    // that is why s.x is subtracted in the wrap test and added again when the free width is worked
    // out.
    const int first = s.x + w72() + 10, limit = w7();
    int n = 0, row = 0, pos = first;
    for (int list = 0; list < carrotListCount(); ++list) {
        if (!listShown(list)) continue;
        char name[kCarrotListNameBytes + 1];
        carrotListName(list, name);
        const int width = tabNameWidth(t, name);
        // The first tab of a row is exempt from the wrap test, so a name too wide for the panel
        // stays where it is and does not leave an empty row before it.
        if (pos != first && pos - s.x + width + 10 >= limit) {
            ++row;
            pos = first;
        }
        out[n++] = {list, row, pos, width, 0};
        // Two cap widths are left between names, one for this tab's right cap and one for the next
        // tab's left cap.
        pos += width + 2 * w72();
    }
    // The bound is r < row, so the last row keeps its natural widths and a few leftover tabs are
    // not stretched across the panel.
    for (int r = 0; r < row; ++r) {
        int used = 0, count = 0, end = 0;
        for (int i = 0; i < n; ++i)
            if (out[i].row == r) {
                ++count;
                end = out[i].x + out[i].width + w72();
                used = end;
            }
        if (!count) continue;
        // Whole pixels only: 20 free pixels over 3 tabs give each 6 more, move the tabs by 0, 6
        // and 12, and leave 2 unused at the end. A row that already passes the limit gets 0, not a
        // negative share.
        const int extra = std::max(0, (s.x + limit - used) / count);
        int shift = 0;
        for (int i = 0; i < n; ++i)
            if (out[i].row == r) {
                out[i].x += shift;
                out[i].extra = extra;
                shift += extra;
            }
    }
    return n;
}

void layoutTabs() {
    CarrotShop& s = shop();
    TabPlace tabs[kCarrotShopLists];
    const int n = placeTabs(tabs);
    // Cleared first so that a list without a tab keeps no rectangle from an earlier layout.
    for (auto& r : s.tabRects) r[0] = r[1] = r[2] = r[3] = 0;
    s.tabRows = 0;
    for (int i = 0; i < n; ++i) {
        const int ty = s.y + 6 + tabs[i].row * (h72() + 1);
        int* r = s.tabRects[tabs[i].list];
        r[0] = tabs[i].x;
        r[1] = ty;
        // The rectangle spans the name and its share but not the caps, which PutBar3 draws outside
        // it. The hit test in updateCompact uses the same rectangle, so the caps do not react to
        // the mouse.
        r[2] = tabs[i].x + tabs[i].extra + tabs[i].width;
        r[3] = ty + h72();
        s.tabRows = std::max(s.tabRows, tabs[i].row + 1);
    }
}

void drawTabs() {
    const CarrotShop& s = shop();
    cTEXT& t = panelMainText();
    for (int list = 0; list < carrotListCount(); ++list) {
        if (!listShown(list)) continue;
        const int* r = s.tabRects[list];
        const int frame = list == s.currentList ? kTabCurrent : list == s.hoveredTab ? kTabHovered : kTabOther;
        char name[kCarrotListNameBytes + 1];
        carrotListName(list, name);
        const int width = r[2] - r[0];
        // Left cap and middle from the tab's place, the middle as wide as the name and its
        // share, then the right cap: the two cap widths between tabs keep them apart.
        s_interface2Sprite.PutBar3(r[0], r[1], frame, width, 100, 100, 7, 32);
        // The bar's surplus over the bold name is halved to centre it: a bar of 80 with a name of
        // 60 starts the text 10 pixels in.
        const int extra = width - tabNameWidth(t, name);
        t.Print(r[0] + extra / 2, r[1] + 4, kBlack, "<b>%s<b>", name);
    }
}

// ---- compact rows ----

int rowAreaTop() { return shop().y + shop().tabRows * (h72() + 1); }
// The 39 pixels are kept back from the frame height before dividing. For example, a frame 480 high
// with one tab row of 20 + 1 leaves 420, which is 10 rows with 20 pixels over. The result is 0
// when the tab rows leave no room.
int rowsThatFit() { return std::max(0, (h7() - shop().tabRows * (h72() + 1) - 39) / kRowHeight); }
}  // namespace

// The pixels left over after the whole rows are split, half going above the first row. With 20
// over and one tab row of 21, row 0 starts at s.y + 21 + 6 + 10 and row 1 follows 40 lower.
// Drawing and hit testing both take their rows from here, so a change moves them together.
int carrotCompactRowTop(int visible) {
    const int fit = rowsThatFit();
    const int spare = h7() - shop().tabRows * (h72() + 1) - 39 - fit * kRowHeight;
    return rowAreaTop() + 6 + spare / 2 + visible * kRowHeight;
}

namespace {

int rowTop(int visible) { return carrotCompactRowTop(visible); }

void drawRows() {
    CarrotShop& s = shop();
    int offers[kCarrotEntriesMax];
    const int n = shownOffers(offers);
    cTEXT& t = panelMainText();
    for (int i = 0; i < rowsThatFit(); ++i) {
        const int index = s.scroll + i;
        if (index >= n) break;
        const int k = offers[index];
        const int top = rowTop(i);
        if (k == s.selectedOffer) fillRect(packRGB(0, 100, 200), s.x + 8, top, s.x + 249, top + 38);
        ItemInstance item;
        // An offer whose item cannot be made keeps its 40-pixel slot and is left blank; the rows
        // below do not move up, which keeps them in step with rowUnderMouse.
        if (!makeCarrotOfferItem(carrotOffer(s.currentList, k), item)) continue;
        s_interfaceSprite.Put(s.x + 13, top + 4, kCellFrame);
        drawItemIcon(&item, s.x + 13, top + 4, kItemCountAboveOne, 0, kNoNewItemCounter, 0);
        const char* name = carrotItemName(item);
        if (t.GetWidth(name) <= 197) t.Print(s.x + 52, top + 6, kWhite, "%s", name);
        else {
            // Two lines must share the row's 40 pixels: no spacing between them.
            const int spacing = t.m_iLineSpacing;
            t.m_iLineSpacing = 0;
            t.PrintBox(s.x + 50, top - 5, 197, 40, 0, kWhite, 2, "%s", name);
            // The text object is shared with the other panel texts, so its spacing has to be put
            // back after the two-line name.
            t.m_iLineSpacing = spacing;
        }
        s_interfaceJapanSprite.Put(s.x + 52, top + 22, kPointsIcon);
        t.Print(s.x + 68, top + 22, kYellow, "%d", carrotOffer(s.currentList, k).price);
    }
}

int rowUnderMouse(int* visibleOut) {
    const CarrotShop& s = shop();
    int offers[kCarrotEntriesMax];
    const int n = shownOffers(offers);
    for (int i = 0; i < rowsThatFit(); ++i) {
        const int index = s.scroll + i;
        if (index >= n) break;
        const int top = rowTop(i);
        // The test area is 43 high on a pitch of 40, so neighbouring rows overlap slightly. The
        // loop runs from the top and returns the first match, so the upper row wins there.
        if (mouseIn(s.x + 8, top, s.x + 250, top + 43)) {
            if (visibleOut) *visibleOut = i;
            return offers[index];
        }
    }
    return kCarrotNone;
}

void setupCompact() {
    CarrotShop& s = shop();
    s.currentList = 0;
    // Starts on the first list without the removed flag, even where s_serverKind12 would show
    // removed ones. When every list is flagged, or there is none, list 0 stays current.
    for (int list = 0; list < carrotListCount(); ++list)
        if (!(carrotListFlags(list) & kCarrotListRemoved)) {
            s.currentList = list;
            break;
        }
    const int ey = panelTop();
    s.x = s_screenWidth - 2 * w7();
    // Taken from the inventory, so layoutInventory must have run before; openCarrotShop sees to
    // that order. The tab layout further down in turn needs both x and y.
    s.y = s_inventory.y;
    s_itemPanelButtons.Reset();
    addItemPanelButton(s_itemPanelButtons, kBuyButton, kTextBuy, s.x + 197, ey + 471);
    s_panelScrollB.SetPosition(s.x + w7() - 16, s.y + 6, h7() - 38);
    s_panelScrollB.SetScroll(0);
    layoutTabs();
    buildPanelCloseButton();
}

void drawCompact() {
    CarrotShop& s = shop();
    const int ey = panelTop();
    drawInventory();
    drawPanelBacking(s.x + 8, s.y + 6, s.x + 262, s.y + 474);
    s_interface2Sprite.Put(s.x, ey, kStripFrame);
    s_interfaceSprite.Put(s.x, s.y, kPanelFrame);
    // Laid out afresh each frame, and before the scroll range and the rows, since both depend on
    // tabRows.
    layoutTabs();
    drawTabs();
    int offers[kCarrotEntriesMax];
    s_panelScrollB.SetRange(shownOffers(offers), rowsThatFit());
    drawRows();
    s_itemPanelButtons.Draw();
    s_panelScrollB.Draw();
    s_interfaceSprite.Put(s.x + 7, ey + 463, kRuleFrame);
    s_interfaceJapanSprite.Put(s.x + 12, ey + 475, kPointsIcon);
    panelMainText().Print(s.x + 28, ey + 475, kWhite, "%d", s.balance);
}

void updateCompact() {
    CarrotShop& s = shop();
    int offers[kCarrotEntriesMax];
    s_panelScrollB.SetRange(shownOffers(offers), rowsThatFit());
    // The bar is served before the rows and holds the mouse while it is dragged or its arrow is
    // held. During that time the row and tab block below is skipped, so a drag that strays over
    // the rows selects nothing. Once let go, the owner returns to none in the same call.
    if (s_hoverOwner == kHoverNone || s_hoverOwner == kCarrotScrollOwner) {
        s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown);
        s_hoverOwner = s_panelScrollB.m_bDragging || s_panelScrollB.m_bArrowHeld ? kCarrotScrollOwner : kHoverNone;
    }
    s.scroll = std::max(0, s_panelScrollB.m_iPosition);
    updateInventoryHover();
    int tabPart = -1;
    if (s_hoverOwner == kHoverNone || s_hoverOwner == kCarrotRowsOwner) {
        int visible = 0;
        s.hoveredOffer = rowUnderMouse(&visible);
        s.hoveredTab = kCarrotNone;
        for (int list = 0; list < carrotListCount(); ++list) {
            const int* r = s.tabRects[list];
            if (listShown(list) && mouseIn(r[0], r[1], r[2], r[3])) {
                s.hoveredTab = list;
                break;
            }
        }
        if (s.hoveredOffer != kCarrotNone) {
            const int top = rowTop(visible);
            // Only the 36 by 36 area at the icon brings up the item tip; the rest of the row just
            // counts as hovered. The tip gets this area shifted by 42 and 8 pixels.
            s_tooltipAnchor[0] = s.x + 8;
            s_tooltipAnchor[1] = top;
            s_tooltipAnchor[2] = s.x + 44;
            s_tooltipAnchor[3] = top + 36;
            ItemInstance item;
            if (mouseIn(s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]) &&
                makeCarrotOfferItem(carrotOffer(s.currentList, s.hoveredOffer), item)) {
                showPanelItemTip(item, s_tooltipAnchor[0] + 42, s_tooltipAnchor[1] + 8, s_tooltipAnchor[2] + 42,
                                 s_tooltipAnchor[3] + 8, true);
            }
        }
        if (s_leftPressed && s_buttonCapture == 0 && s.hoveredOffer != kCarrotNone) s.selectedOffer = s.hoveredOffer;
        if (s.hoveredTab != kCarrotNone) tabPart = s.hoveredTab;
    }
    // A row is taken on the press, a tab only on the click (the release over the tab the press
    // went down on).
    if (const int tab = s_tabClicks.update(tabPart, s_leftPressed, s_leftDown); tab >= 0) {
        s.currentList = tab;
        // The selection is an index into the list just left and would name another offer in the
        // new one.
        s.selectedOffer = -1;
        s.scroll = 0;
        // The bar has to go back too, because the next update reads s.scroll from it again.
        s_panelScrollB.SetScroll(0);
    }
    // Without a selection the buttons are not processed at all, so the buy button does nothing
    // until a row has been chosen.
    if (s.selectedOffer >= 0 && processItemPanelButtons(s_itemPanelButtons) == kBuyButton)
        askCarrotShopPurchase(s.currentList, s.selectedOffer, true);
}

// Counts occupied slots of the bag and the extra bag, not pieces: a stack of 5 counts as 1.
// Template index 0xFFFF marks a slot without an item and is skipped before the template lookup.
int carriedWithFlag(uint32_t flag) {
    int n = 0;
    const auto count = [&](const ItemInstance& item) {
        const ItemTemplate* t = item.templateIndex() == 0xFFFF ? nullptr : getItemTemplate(item, 0);
        if (t && (t->flags() & flag)) ++n;
    };
    for (const ItemInstance& item : s_hero.m_bag) count(item);
    for (const ItemInstance& item : s_hero.m_extraBag) count(item);
    return n;
}

std::string carrotShopPath() { return installFile(kCarrotShopFile); }

}  // namespace

// The output is cleared first, so nothing of its earlier content survives a failure. If the row is
// made but has no template, the output has already been written, so callers must go by the result
// and not by the item.
int makeCarrotOfferItem(const CarrotOffer& offer, ItemInstance& out) {
    out.clear();
    if (!g_itemListing.makeItem(offer.listing, out)) return 0;
    return getItemTemplate(out, 0) ? 1 : 0;
}

const char* carrotItemName(const ItemInstance& item) {
    const ItemTemplate* t = item.templateIndex() == 0xFFFF ? nullptr : getItemTemplate(item, 0);
    return t ? t->name() : "";
}

int takeCarrotShopFileBytes(const std::vector<uint8_t>& bytes) {
    // Nothing of a file that does not fit is taken: the lists stay as they were.
    if (bytes.size() < sizeof s_carrotShopData) {
        writeLog("carrot shop: \"%s\" holds %zu of %d bytes, discarded", kCarrotShopFile, bytes.size(),
                 kCarrotShopDataBytes);
        return 0;
    }
    if (!isCarrotShopBlockSound(bytes.data())) {
        writeLog("carrot shop: \"%s\" holds more than 20 lists of 99 offers, discarded", kCarrotShopFile);
        return 0;
    }
    std::memcpy(s_carrotShopData, bytes.data(), sizeof s_carrotShopData);
    // Runs on the block after the copy, so the indexes used by tabs, rows and purchases are those
    // left after the drop.
    if (!s_serverKind12) dropRemovedCarrotEntries();
    return 1;
}

int loadCarrotShopFile() {
    std::vector<uint8_t> bytes;
    const std::string path = carrotShopPath();
    // A missing file is an ordinary case and is not logged, unlike one that exists but cannot be
    // read.
    if (!plat::fileExists(path)) return 0;
    if (!plat::readWholeFile(path, bytes)) {
        writeLog("carrot shop: \"%s\" could not be read", kCarrotShopFile);
        return 0;
    }
    return takeCarrotShopFileBytes(bytes);
}

void openCarrotShop(int balance) {
    // When the panel manager refuses, nothing of the shop's state has been touched yet.
    if (!openPanel(kPanelCarrotShop)) return;
    CarrotShop& s = shop();
    if (!s_serverKind12) dropRemovedCarrotEntries();
    s.balance = balance;
    s.selectedOffer = -1;
    s.hoveredOffer = kCarrotNone;
    s.hoveredTab = kCarrotNone;
    s.scroll = 0;
    s.currentList = 0;
    s.purchasePending = 0;
    resetPanelMarkers();
    pointInventoryViewsAtHero();
    s_tabClicks.forget();
    layoutInventory();
    // The layout is chosen here, once an opening: the draw, the update and the camera read
    // this word, not the settings word again.
    s.large = s_clientConfig.gameOption33 ? 1 : 0;
    if (s.large) setupCarrotShopLarge();
    else setupCompact();
}

void closeCarrotShop() {
    endCarrotShopSearch();
    CarrotShop& s = shop();
    // The flag guards the release, so closing a shop whose search box was never made, or closing
    // twice, releases nothing.
    if (s.searchBoxCreated) {
        s.searchBox.Release();
        s.searchBoxCreated = 0;
    }
    s_hoverOwner = kHoverNone;
    endPanel(kPanelCarrotShop);
    setPanelRect(0, 0, 0, 0);
    s.cartTotal = 0;
    // Only the count and the total are reset; the item entries keep their old content and mean
    // nothing beyond cartCount.
    s.cartCount = 0;
}

// Goes through closePanel so that the panel manager takes part; closeCarrotShop is the step
// registered with it and is not the call for closing from inside the panel.
void closeCarrotShopWhole() {
    if (isCarrotShopOpen()) closePanel(kPanelCarrotShop);
}

int isCarrotShopOpen() { return s_currentPanel == kPanelCarrotShop ? 1 : 0; }

void drawCarrotShop() {
    if (!isCarrotShopOpen()) return;
    if (shop().large) drawCarrotShopLarge();
    else drawCompact();
}

void updateCarrotShop() {
    if (!isCarrotShopOpen()) return;
    if (shop().large) updateCarrotShopLarge();
    else updateCompact();
}

int askCarrotShopPurchase(int list, int offer, bool compact) {
    CarrotShop& s = shop();
    if (s.purchasePending) {
        // The compact column reports a pending purchase as a log line. The large layout uses a
        // notice box, but only while no other message box is active, so it does not replace one.
        if (compact) printSystemMessage(kYellow, "%s", panelText(kTextPending));
        else if (!s_messageBox.m_bActive) noticeBox(kTextPending);
        return 0;
    }
    if (list < 0 || list >= carrotListCount() || offer < 0 || offer >= carrotOfferCount(list)) return 0;
    const CarrotOffer o = carrotOffer(list, offer);
    ItemInstance item;
    if (!makeCarrotOfferItem(o, item)) return 0;
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (compact) {
        // The limit looks at what is carried now: with 2 such items the question is still asked,
        // with 3 it is refused.
        if ((t->flags() & kFlagCarryThree) && carriedWithFlag(kFlagCarryThree) >= kCarryThreeLimit) {
            noticeBox(kTextCarryThree);
            return 0;
        }
        if ((t->flags() & kFlagOneOfAKind) && s_hero.findItemByTemplate(item.templateIndex(), 1)) {
            noticeBox(kTextOneOfAKind);
            return 0;
        }
    }
    char question[512];
    // The letters give the argument order: name, count, price, and a last text that is empty
    // unless the item is timed.
    formatMessage(question, sizeof question, kTextQuestion, "sdds", buildItemName(item, 1),
                  static_cast<int>(item.count()), static_cast<int>(o.price),
                  isTimedItem(item) ? panelText(kTextTimed) : "");
    // The answer comes back later without arguments, so the indexes wait here. onPurchaseResult
    // also reads them to find the count for its message.
    s.questionList = list;
    s.questionOffer = offer;
    askItemQuestion(question, kCarrotPurchaseAnswer);
    return 1;
}

// Needs an earlier question: the indexes start at -1, which would go out as 65535. The pending
// flag then blocks further questions until a result arrives or the shop is opened again.
void confirmCarrotShopPurchase() {
    CarrotShop& s = shop();
    s.purchasePending = 1;
    s_agent.sendCarrotShopBuy(static_cast<uint16_t>(s.questionList), static_cast<uint16_t>(s.questionOffer));
}

void CarrotShop::onPurchaseResult(int result, int newBalance, const ItemInstance& item) {
    purchasePending = 0;
    switch (result) {
    case 0: {
        // Worked out before the balance is overwritten: 500 before and 380 after gives 120 spent.
        const int spent = balance - newBalance;
        balance = newBalance;
        // The count comes from the listed offer, not from the item received, and stays 0 when the
        // remembered indexes no longer fit the block.
        int count = 0;
        if (questionList >= 0 && questionList < carrotListCount() && questionOffer >= 0 &&
            questionOffer < carrotOfferCount(questionList)) {
            ItemInstance listed;
            if (makeCarrotOfferItem(carrotOffer(questionList, questionOffer), listed)) count = listed.count();
        }
        char line[512];
        formatMessage(line, sizeof line, kTextBought, "sdd", carrotItemName(item), count, spent);
        printSystemMessage(kWhite, "%s", line);
        if (ItemInstance* slot = s_hero.findFreeSlot()) {
            *slot = item;
            // The statistics are recomputed after the item is in the slot, so that they include
            // it.
            s_hero.recomputeStats(1, 0, 1);
        } else {
            closeCarrotShopWhole();
        }
        return;
    }
    case 1: showCenterNotice(panelText(kTextNotEnough)); return;
    // The purchase failed, but the server's balance is still taken over, which corrects a stale
    // figure on screen.
    case 2:
        balance = newBalance;
        showCenterNotice(panelText(kTextNoPoints));
        return;
    case 3: showCenterNotice(panelText(kTextPendingNotice)); return;
    default: return;
    }
}

void installCarrotShop() {
    registerPanel(kPanelCarrotShop,
                  {nullptr, closeCarrotShop, drawCarrotShop, updateCarrotShop, isCarrotShopOpen});
    s_openCarrotShop = [](int32_t balance) { openCarrotShop(balance); };
    s_panelHooks.openCarrotShop = openCarrotShop;
    s_panelHooks.carrotPurchaseResult = [](int result, int balance, const ItemInstance& item) {
        s_carrotShop.onPurchaseResult(result, balance, item);
    };
    // The layout word keeps its value after closing, so the open test is needed or a closed shop
    // would still report the large layout.
    s_panelHooks.carrotShopLarge = [] { return isCarrotShopOpen() && s_carrotShop.large ? 1 : 0; };
    s_panelHooks.carrotShopDragging = [] {
        const CarrotShop& s = s_carrotShop;
        // In the compact layout the owner also covers a held arrow, whereas the large layout
        // reports only a dragged thumb on one of its two bars.
        const bool held = s.large ? s.gridScroll.m_bDragging || s.resultsScroll.m_bDragging : s_hoverOwner == kCarrotScrollOwner;
        return isCarrotShopOpen() && held ? 1 : 0;
    };
}

void resetCarrotShop() {
    s_tabClicks.forget();
    CarrotShop& s = shop();
    // Releases the box directly without going through the close chain, so the panel manager's
    // current panel is left as it is.
    if (s.searchBoxCreated) s.searchBox.Release();
    s.searchBoxCreated = 0;
    s.balance = 0;
    s.currentList = 0;
    s.selectedOffer = -1;
    s.hoveredOffer = s.hoveredTab = kCarrotNone;
    s.purchasePending = 0;
    s.questionList = s.questionOffer = -1;
    s.tabRows = 0;
    s.scroll = 0;
    s.large = 0;
    s.cartCount = s.cartTotal = 0;
    endCarrotShopSearch();
}
