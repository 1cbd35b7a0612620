#pragma once
// Panel 11, a shop a player keeps in the field. In the owner view the player lists bag items
// at prices, writes a title, picks the sign and its colour, opens the shop and is told of each
// sale; in the visitor view another player buys from an open shop. The server decides
// everything: the panel sends requests and shows what the shop messages report. Main thread
// only.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/net/messages/personal_shop_messages.h"

constexpr int kPersonalShopEntries = 12;
constexpr int kPersonalShopRows = 9;
constexpr int kPersonalShopRecordBytes = 528;  // 0x120D's shop record from +8
constexpr uint16_t kPersonalShopNoRow = 0xffff;
constexpr uint16_t kPersonalShopCurrencyTemplate = 4237;
constexpr int kPersonalShopHoverOwner = 35;
constexpr int kPersonalShopGrabOwner = 14;
constexpr int kPersonalShopCountPopupKind = 12;
constexpr int kAnswerPersonalShopLeave = 1048;
constexpr int kAnswerPersonalShopBuy = 1049;
constexpr int kAnswerPersonalShopBuyNo = 1019;

// 36 bytes, as in 0x120D: the item (owner view: only +4, the bag slot), padding, the price,
// the row it fills, the currency flag, padding.
struct PersonalShopEntry {
    uint8_t b[36];

    ItemInstance& item() { return *reinterpret_cast<ItemInstance*>(b); }
    uint16_t slot() const { return readU16LE(b + 4); }
    bool empty() const { return slot() == 0xffff; }
    uint32_t price() const { return readU32LE(b + 28); }
    uint16_t row() const { return readU16LE(b + 32); }
    uint8_t currency() const { return b[34]; }
    void clear();
};
static_assert(sizeof(PersonalShopEntry) == 36);

struct PersonalShopState {
    int hoverRow = kPersonalShopNoRow;
    int selectedRow = -1;
    int grabbedRow = kPersonalShopNoRow;
    int targetRow = 0;
    int rowToBuy = 0;
    uint16_t requestPending = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int visitor = 0;
    int open = 0;
    int ownerTab = 0;
    // From here on, as 0x120D's record lays it out (copied whole).
    uint16_t shopId = 0xffff;
    uint16_t colour = 0;
    uint16_t lookWord = 0;
    char title[62] = {};
    char ownerName[20] = {};
    PersonalShopEntry entries[kPersonalShopEntries];
    char titleBuffer[128] = {};
    // The owner's choices, sent with the open request.
    uint16_t chosenColour = 0;
    int chosenSign = 0;
    int optionA = 0;
    int optionB = 0;
    int lastHitRow = kPersonalShopNoRow;  // the row under the mouse in the previous frame
};
extern PersonalShopState s_personalShop;

// ---- Opening and closing ----
int openPersonalShopOwner(const PersonalShopFrame& message);     // 0x1204: 1 when shown
void openPersonalShopVisitor(const PersonalShopFrame& message);  // 0x120D
void closePersonalShop();
void closeRemovedPersonalShop();  // 0x120B for the open shop
void resetPersonalShop();         // the in-game reset
int isPersonalShopOpen();
// 1 while panel 11 is open in its owner view (its close is refused).
int isPersonalShopOwnerView();
// 1 while the owner view is being set up: the chat line is then the shop's title box.
int isPersonalShopTitleBoxShown();
void drawPersonalShop();
void updatePersonalShop();

// ---- The server's messages ----
void setPersonalShopEntry(const PersonalShopRowRecord& r);  // 0x1205
void removePersonalShopEntry(uint16_t entry);              // 0x1206
void swapPersonalShopEntries(uint16_t a, uint16_t b);      // 0x120F
void updatePersonalShopInfo(const PersonalShopInfoRecord& r);  // 0x1207
void onPersonalShopPurchase(const PersonalShopFrame& message);  // 0x1208, the visitor bought
void onPersonalShopSale(const PersonalShopFrame& message);      // 0x1209, the owner sold

// ---- The owner's and the visitor's actions ----
// 1 in the owner view when an entry lists that bag slot.
int isSlotListedInShop(int bagSlot);
void dropOnPersonalShop(int draggedSlot);
// The count popup's kind-12 result.
void listPersonalShopItem(int bagSlot, int64_t price, int currencyFlag);
void confirmPersonalShopPurchase();  // answer 1049
// The owner's buttons 0 and 1 (open, stop selling); 1 when the request went out.
int openPersonalShopForBusiness();
int stopPersonalShopSelling();
// Colours of the sign palette: a back-buffer pixel (RGB555) as RGB565.
uint16_t personalShopColourFromPixel(uint16_t rgb555);
// The title limit in characters: 60 with bit 0x20000 of the hero's pending flags, else 30.
int personalShopTitleLimit();

// The item row `row` shows (see the draw), null for an empty row or one out of range.
const ItemInstance* personalShopRowItem(int row);
// The owner rows' hit test: the first row below the capacity under the point, 0xffff none;
// sets s_tooltipAnchor.
int hitTestOwnerShopRow(int x, int y);
// The visitor's rows: the first of the nine under the point, 0xffff none; sets
// s_tooltipAnchor.
int hitTestVisitorShopRow(int x, int y);
// The list's place beside the inventory (being set up, visitor) or in its place (open).
void layoutPersonalShop();
// The unlock bit of owner tab button 4-7 is set (button 4: any sign kind 1-5).
int isPersonalShopTabUnlocked(int buttonId);
// A sign kind the hero may choose (0 always; 1-5 by their unlock bits).
int isPersonalShopSignUnlocked(int sign);

// Start-up: panel 11 in the panel manager, the shop message steps, the owner-view hook.
void installPersonalShop();
// Tests: the shop back to program start.
void resetPersonalShopPanel();
