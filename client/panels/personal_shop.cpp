// Panel 11's state and steps: opening either view, closing, the shop messages applied, the
// owner's listing and buttons, the visitor's purchase. Drawing and the per-frame update are
// personal_shop_frame.cpp.
#include "client/panels/personal_shop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_messages.h"
#include "client/field/field_object_list.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_input.h"
#include "client/hud/count_popup.h"
#include "client/hud/forbidden_words.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/sprite/pixel_convert.h"

// Runs one shop record that serves both the player's own shop and a visited one: visitor tells the
// two apart, and open tells selling from setting up. The player's actions here only send requests
// through s_agent; entries, gold and bag items change when the server's messages arrive through
// the callbacks that installPersonalShop registers. Opening claims the panel first, then fills the
// record, lays it out and builds the buttons, and closing empties the record again. An owner's
// entry holds a bag slot, while a visitor's entry holds the item itself.
PersonalShopState s_personalShop;

// Zeroing alone is not enough: slot() would read 0, a real bag slot, while empty() looks for
// 0xffff. The item's own clear therefore has to run after the memset.
void PersonalShopEntry::clear() {
    std::memset(b, 0, sizeof b);
    item().clear();
}

namespace {

constexpr uint32_t kYellow = 0x00FFFF, kGreen = 0x00FF00;
// Drops the sign kind in bits 0-3 and the two option bits 8 and 9, the same bits that
// updatePersonalShopInfo writes; the other bits of the look word survive.
constexpr uint16_t kLookKeptOnClear = static_cast<uint16_t>(~(0xfu | 0x100u | 0x200u));
constexpr int kShopAction = 7;
constexpr int kShopFacing = 4;
constexpr uint32_t kPendingLongTitle = 0x20000;
constexpr int kTitleShort = 30, kTitleLong = 60;
// m_pendingFlags bits that unlock sign kinds 1-5, then tab buttons 5, 6, 7.
constexpr uint32_t kSignUnlockBits[6] = {0, 0x200, 0x400, 0x800, 0x1000, 0x2000};
// Entry 0 belongs to button 4 and joins the five sign bits, 0x3e00 together, so one unlocked sign
// kind is enough. A sign bit added above has to be added here too.
constexpr uint32_t kTabUnlockBits[4] = {0x200 | 0x400 | 0x800 | 0x1000 | 0x2000, 0x8000, 0x10000, 0x40000};
enum : int {
    kTextTitleGreeting = 821,
    kTextShopGone = 825,
    kTextEmptyShop = 826,
    kTextTitleShort = 827,
    kTextAlreadyOpen = 828,
    kTextSold = 832,
    kTextBought = 833,
    kTextLastSold = 856,
    kTextEquipment = 265,
    kTextForbidden = 362,
    kTextRestricted = 1040,
    kTextPriceTooHigh = 2081,
    kTextSoldCurrency = 2083,
    kTextBoughtCurrency = 2084,
};

const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

void printLine(int n, uint32_t colour) { fieldLog(fieldText(n), colour); }

// A notice's button must carry an id of its own to close the box; 1019 answers nothing.
void noticeBox(const char* line) { fieldBox(line, kAnswerPersonalShopBuyNo); }

// The fallback writes into one static buffer, so its text lasts until the next call; two amounts
// in one message would show the same digits.
const char* amountText(uint32_t amount) {
    static char digits[16];
    const char* a = s_netServices.formatLargeAmount ? s_netServices.formatLargeAmount(amount) : nullptr;
    if (a) return a;
    std::snprintf(digits, sizeof digits, "%u", amount);
    return digits;
}

void emptyEntries() {
    for (PersonalShopEntry& e : s_personalShop.entries) e.clear();
}

// Range check for entry numbers that come from messages. Out of range gives a log line and null,
// so callers have to test the result before using it.
PersonalShopEntry* entryAt(uint16_t entry, const char* what) {
    if (entry >= kPersonalShopEntries) {
        writeLog("personal shop: %s names entry %u of %d", what, entry, kPersonalShopEntries);
        return nullptr;
    }
    return &s_personalShop.entries[entry];
}

bool anyEntryListed() {
    for (const PersonalShopEntry& e : s_personalShop.entries)
        if (!e.empty()) return true;
    return false;
}

bool isCurrent() { return s_currentPanel == kPanelPersonalShop; }

// The bag item an owner entry names, null when the slot holds none.
ItemInstance* listedItem(const PersonalShopEntry& e) {
    if (e.empty()) return nullptr;
    ItemInstance* item = s_hero.getItem(e.slot(), 1, 0);
    // A bag cell can be there and still hold nothing, which its template kNoItem tells.
    return item && item->templateIndex() != kNoItem ? item : nullptr;
}

const char* nameOf(const ItemInstance& item) {
    const char* name = buildItemName(item, 1);
    return name ? name : "";
}

// Adds to the carried gold, held at the u32 range.
void addGold(int64_t amount) {
    // Added in 64 bits so that neither end wraps: 100 gold less 300 gives -200 and is held at 0,
    // and a sum above 4294967295 stays at that value.
    const int64_t gold = static_cast<int64_t>(s_hero.m_gold) + amount;
    s_hero.m_gold = static_cast<uint32_t>(std::clamp<int64_t>(gold, 0, 0xffffffffll));
}

// The sale's currency paid as items of the currency template, in stacks of its limit. False
// when a stack found no free slot (the rest is not written).
bool payInCurrencyStacks(uint32_t price) {
    ItemInstance probe;
    // The template is looked up through an item, so a throwaway one is built just to read the
    // stack limit.
    makeItemInstance(probe, kPersonalShopCurrencyTemplate, 1, 0);
    const ItemTemplate* tpl = getItemTemplate(probe, 0);
    const int limit = tpl ? std::min<int>(tpl->maxStack(), 0xff) : 0;
    if (limit <= 0) {
        // Without a stack size no stack can be made: the server's copy is asked for instead.
        writeLog("personal shop: currency template %u has no stack limit", kPersonalShopCurrencyTemplate);
        s_agent.requestInventorySync();
        return false;
    }
    uint32_t left = price;
    // A price of 250 with a limit of 100 fills three slots with 100, 100 and 50. Each stack is
    // written before the next search, so the search can't hand out the same slot twice. Stacks
    // already placed stay in the bag when a later one finds no room.
    while (left > 0) {
        const int count = static_cast<int>(std::min<uint32_t>(left, static_cast<uint32_t>(limit)));
        ItemInstance* free = s_hero.findFreeSlot();
        if (!free) return false;
        makeItemInstance(*free, kPersonalShopCurrencyTemplate, count, 0);
        left -= static_cast<uint32_t>(count);
    }
    return true;
}

void setUpOwnerButtons();
void setUpVisitorButtons();

}  // namespace

// ---- Queries ----

int isPersonalShopOpen() { return isCurrent() ? 1 : 0; }
int isPersonalShopOwnerView() { return isCurrent() && !s_personalShop.visitor ? 1 : 0; }
int isPersonalShopTitleBoxShown() { return isPersonalShopOwnerView() && !s_personalShop.open ? 1 : 0; }

int isSlotListedInShop(int bagSlot) {
    // A visitor's entries hold the seller's items, so their bytes at offset 4 must not be compared
    // with the hero's own bag slots.
    if (s_personalShop.visitor) return 0;
    for (const PersonalShopEntry& e : s_personalShop.entries)
        if (!e.empty() && e.slot() == bagSlot) return 1;
    return 0;
}

int personalShopTitleLimit() { return (s_hero.m_pendingFlags & kPendingLongTitle) ? kTitleLong : kTitleShort; }

int isPersonalShopTabUnlocked(int buttonId) {
    if (buttonId < 4 || buttonId > 7) return 0;
    // Button 4 maps to table entry 0, so button 6 tests entry 2, bit 0x10000.
    return (s_hero.m_pendingFlags & kTabUnlockBits[buttonId - 4]) ? 1 : 0;
}

int isPersonalShopSignUnlocked(int sign) {
    // Kind 0 needs no unlock. Its table entry is 0, so the mask test below would report it as
    // locked.
    if (sign == 0) return 1;
    if (sign < 0 || sign > 5) return 0;
    return (s_hero.m_pendingFlags & kSignUnlockBits[sign]) ? 1 : 0;
}

uint16_t personalShopColourFromPixel(uint16_t rgb555) { return rgb555To565(rgb555); }

// ---- Opening and closing ----

int openPersonalShopOwner(const PersonalShopFrame& message) {
    PersonalShopOwnerOpenRecord r;
    if (!decodePersonalShopOwnerOpen(message.frame, r)) return 0;
    // The open pattern's close comes first: closing a visitor view still open would empty the
    // shop set up here.
    if (!openPanel(kPanelPersonalShop)) {
        // Refused by the owner's own view of this very shop: the shop is still shown.
        const PersonalShopState& open = s_personalShop;
        // A repeated message for the shop already on screen answers 1 and leaves its rows, title
        // and buttons untouched; another shop's id answers 0.
        return s_currentPanel == kPanelPersonalShop && !open.visitor && open.shopId == r.shopId ? 1 : 0;
    }
    pointInventoryViewsAtHero();
    startPanelOpen();
    PersonalShopState& s = s_personalShop;
    s.optionA = s.optionB = 0;
    s.requestPending = 0;
    s.ownerTab = 0;
    s.chosenColour = 0;
    s.chosenSign = 0;
    s.lookWord &= kLookKeptOnClear;
    s.grabbedRow = kPersonalShopNoRow;
    s.lastHitRow = kPersonalShopNoRow;
    s.hoverRow = kPersonalShopNoRow;
    emptyEntries();
    s.shopId = r.shopId;
    // The own sign names no owning actor: a zero flags word would name actor 0, binding the
    // sign to whoever stands in that slot (or asking the server about it).
    s_fieldObjects.set(FieldObjectRecord{static_cast<uint16_t>(r.shopId & 0x3ff), 0, kFieldObjectNoOwner, r.x, r.y},
                       " ");
    if (s_pPlayerActor) {
        s_pPlayerActor->startAction(s_pPlayerActor->m_iX, s_pPlayerActor->m_iY, kShopAction, 0xffff);
        s_pPlayerActor->setDirection(kShopFacing, 1);
    }
    s.visitor = 0;
    s.open = 0;
    // Has to follow the two flags above, since the list's place depends on them, and precede
    // setUpOwnerButtons, which places its buttons from s.x0.
    layoutPersonalShop();
    // The chat line becomes the title box: an open one (the player was chatting) takes the
    // title's limit and the focus too, or it would keep the chat's 108 characters.
    openChatInput(0, personalShopTitleLimit());
    char greeting[256];
    formatMessage(greeting, sizeof greeting, kTextTitleGreeting, "s", s_hero.m_name);
    setChatInputText(greeting);
    // The title checks and the open request read titleBuffer rather than the chat line, so the
    // greeting goes into both and serves as the title if the owner types nothing.
    copyTextDbcs(s.titleBuffer, greeting, sizeof s.titleBuffer);
    layoutInventory();
    setUpOwnerButtons();
    return 1;
}

void openPersonalShopVisitor(const PersonalShopFrame& message) {
    static PersonalShopContentsRecord r;
    if (!decodePersonalShopContents(message.frame, r)) return;
    // As for the owner: a shop viewed before is closed before this one fills the record.
    if (!openPanel(kPanelPersonalShop)) return;
    pointInventoryViewsAtHero();
    startPanelOpen();
    PersonalShopState& s = s_personalShop;
    s.requestPending = 0;
    s.grabbedRow = kPersonalShopNoRow;
    s.hoverRow = kPersonalShopNoRow;
    s.shopId = r.shopId;
    s.colour = r.colour;
    s.lookWord = r.lookWord;
    // Both copies take the size of the destination, so the decoded record must hold at least 62
    // bytes of title and 20 of owner name.
    std::memcpy(s.title, r.title, sizeof s.title);
    std::memcpy(s.ownerName, r.owner, sizeof s.ownerName);
    emptyEntries();
    // Each listed entry fills the row it names, whatever its place in the record.
    const int listed = std::min(r.listed(), kPersonalShopEntries);
    for (int k = 0; k < listed; ++k) {
        PersonalShopEntry listedEntry;
        std::memcpy(listedEntry.b, r.entries[k], sizeof listedEntry.b);
        // An entry naming row 12 or above is logged and dropped instead of being written past the
        // array. When two entries name the same row, the later one stays.
        if (PersonalShopEntry* e = entryAt(listedEntry.row(), "the visited shop")) *e = listedEntry;
    }
    s.visitor = 1;
    // This flag tracks the player's own shop only, so it is 0 here although the visited shop is
    // selling.
    s.open = 0;
    s.selectedRow = -1;
    layoutPersonalShop();
    layoutInventory();
    buildPanelCloseButton();
    setUpVisitorButtons();
}

// Works in two parts. The panel, its buttons and the chat line are undone only while the shop is
// the current panel; the record is emptied on every call, so calling this with the panel closed
// sends nothing and still leaves no stale entries.
void closePersonalShop() {
    PersonalShopState& s = s_personalShop;
    if (isCurrent()) {
        if (!s.visitor) {
            // Must go out before shopId is reset below. A visitor view closes without sending
            // anything from here.
            s_agent.sendPersonalShopClose(s.shopId);
            // A shop being set up held its title in the line: the next chat line starts empty.
            // Open for business the line is the owner's own chat again, and keeps what is typed.
            if (!s.open) setChatInputText("");
        }
        s_hoverOwner = kHoverNone;
        closeInventory();
        endPanel(kPanelPersonalShop);
        s_closeChatInput = 1;
        // The shared buttons leave the inventory's place with the shop.
        s_itemPanelButtons.SetGroupOffset(0, 0);
    }
    s.shopId = 0xffff;
    s.colour = 0;
    s.lookWord &= kLookKeptOnClear;
    s.grabbedRow = kPersonalShopNoRow;
    emptyEntries();
}

void closeRemovedPersonalShop() {
    if (!isCurrent()) return;
    printLine(kTextShopGone, kYellow);
    closePersonalShop();
}

// Drops the shop's data only: unlike closePersonalShop it doesn't end the panel, send a close or
// touch the chat line, and visitor and open keep their values.
void resetPersonalShop() {
    PersonalShopState& s = s_personalShop;
    s.shopId = 0xffff;
    s.lookWord &= kLookKeptOnClear;
    emptyEntries();
}

// ---- The server's messages ----

void setPersonalShopEntry(const PersonalShopRowRecord& r) {
    PersonalShopEntry* e = entryAt(r.row, "a listing");
    if (!e) return;
    // These offsets are the ones slot(), price() and currency() read back. The row field at offset
    // 32 is left alone, because the owner's entries are found by their index. A value of 0xffff
    // makes the entry count as empty.
    writeU16LE(e->b + 4, r.value);
    writeU32LE(e->b + 28, r.amount);
    e->b[34] = r.byteValue;
}

void removePersonalShopEntry(uint16_t entry) {
    if (PersonalShopEntry* e = entryAt(entry, "a removal")) e->clear();
}

void swapPersonalShopEntries(uint16_t a, uint16_t b) {
    PersonalShopEntry* ea = entryAt(a, "a swap");
    PersonalShopEntry* eb = entryAt(b, "a swap");
    // Both numbers are checked before anything moves, so one bad number leaves the other entry as
    // it was.
    if (ea && eb) std::swap(*ea, *eb);
}

void updatePersonalShopInfo(const PersonalShopInfoRecord& r) {
    PersonalShopState& s = s_personalShop;
    // Taken before s.open is overwritten below. It separates the report that opens the shop from
    // one for a shop already selling, and only the first may clear the chat line.
    const bool titleBoxShown = !s.visitor && !s.open;
    s.open = r.kind;
    s.colour = r.value;
    // Replaces the sign kind and the two options and keeps the rest. With an old word of 0x4205,
    // flag set, optionB clear and sign 3, the result is 0x4000 | 0x100 | 3 = 0x4103.
    s.lookWord = static_cast<uint16_t>((s.lookWord & ~0x30fu) | (r.flag ? 0x100u : 0u) | (r.optionB ? 0x200u : 0u) |
                                       (r.signKind & 0xfu));
    // The decoder already turned every '<' into '['.
    if (s.visitor) {
        copyTextDbcs(s.title, r.object.title, sizeof s.title);
        // For a visitor such a report ends the visit, whatever its kind.
        closePersonalShop();
        return;
    }
    s.requestPending = 0;
    // Kind 0 brings the shop back to being set up: the open button replaces the stop button, the
    // unlocked tabs work again and the chat line becomes the title box, holding the reported
    // title.
    if (r.kind == 0) {
        s_itemPanelButtons.ShowButton(0);
        s_itemPanelButtons.HideButton(1);
        for (int id = 4; id <= 7; ++id) {
            if (isPersonalShopTabUnlocked(id)) s_itemPanelButtons.EnableButton(id);
            else s_itemPanelButtons.DisableButton(id);
        }
        openChatInput(0, personalShopTitleLimit());
        setChatInputText(r.object.title);
        copyTextDbcs(s.titleBuffer, r.object.title, sizeof s.titleBuffer);
    } else {
        s_itemPanelButtons.ShowButton(1);
        s_itemPanelButtons.HideButton(0);
        // The title box gives way to the chat line, which starts empty (the sign keeps the title);
        // a report for a shop already open leaves the owner's chat as it is.
        s_closeChatInput = 1;
        if (titleBoxShown) setChatInputText("");
        for (int id = 4; id <= 7; ++id) s_itemPanelButtons.DisableButton(id);
        copyTextDbcs(s.title, r.object.title, sizeof s.title);
    }
    // Runs last because the list's place changes with s.open.
    layoutPersonalShop();
}

// Books a purchase the server has already decided, so neither the price nor the hero's gold is
// checked again. It is ignored unless a visitor view is showing.
void onPersonalShopPurchase(const PersonalShopFrame& message) {
    if (!isCurrent() || !s_personalShop.visitor) return;
    PersonalShopPurchaseRecord r;
    if (!decodePersonalShopPurchase(message.frame, r)) return;
    PersonalShopState& s = s_personalShop;
    s_chatHistory.startTradeCapture(s_hero.m_name, r.seller, 1);
    char line[512];
    if (r.currency)
        formatMessage(line, sizeof line, kTextBoughtCurrency, "sds", s.ownerName, static_cast<int>(r.price), nameOf(r.item));
    else formatMessage(line, sizeof line, kTextBought, "sss", s.ownerName, amountText(r.price), nameOf(r.item));
    noticeBox(line);
    if (PersonalShopEntry* e = entryAt(r.entry, "a purchase")) e->clear();
    if (ItemInstance* free = s_hero.findFreeSlot()) *free = r.item;
    if (!r.currency) addGold(-static_cast<int64_t>(r.price));
}

void onPersonalShopSale(const PersonalShopFrame& message) {
    if (!isCurrent() || s_personalShop.visitor) return;
    PersonalShopSaleRecord r;
    if (!decodePersonalShopSale(message.frame, r)) return;
    PersonalShopEntry* e = entryAt(r.entry, "a sale");
    // Looked up first because the entry is the only link to the bag item: once e->clear() has run,
    // the slot number is gone. The notice is likewise built before sold->clear(), while the item
    // can still be named. If no item is found, the name stays empty and the payment is still
    // booked.
    ItemInstance* sold = e ? listedItem(*e) : nullptr;
    s_chatHistory.startTradeCapture(s_hero.m_name, r.buyer, 1);
    char line[512];
    const char* name = sold ? nameOf(*sold) : "";
    if (r.currency) formatMessage(line, sizeof line, kTextSoldCurrency, "sds", r.buyer, static_cast<int>(r.price), name);
    else formatMessage(line, sizeof line, kTextSold, "sss", r.buyer, amountText(r.price), name);
    noticeBox(line);
    if (e) e->clear();
    // Cleared before the payment, so the slot the sold item leaves is free for a currency stack.
    if (sold) sold->clear();
    // When the currency stacks can't all be written, the function ends here and the shop stays
    // open, even if this was its last entry.
    if (!r.currency) addGold(r.price);
    else if (!payInCurrencyStacks(r.price)) return;
    // A shop with nothing left to sell closes itself, which also sends the close to the server,
    // and the owner gets a second notice.
    if (anyEntryListed()) return;
    closePersonalShop();
    noticeBox(fieldText(kTextLastSold));
}

// ---- The owner's and the visitor's actions ----

void dropOnPersonalShop(int draggedSlot) {
    PersonalShopState& s = s_personalShop;
    if (s.hoverRow == kPersonalShopNoRow || s.visitor) return;
    // The goods are fixed while the shop is selling; the owner has to stop before listing another
    // item.
    if (s.open) {
        noticeBox(fieldText(kTextAlreadyOpen));
        return;
    }
    if (draggedSlot == kInventoryGoldSlot) return;
    if (draggedSlot >= kInventoryFirstEquipSlot) {
        printLine(kTextEquipment, kGreen);
        return;
    }
    ItemInstance* item = s_hero.getItem(draggedSlot, 1, 0);
    if (!item || item->templateIndex() == kNoItem) return;
    if (isItemRestricted(*item)) {
        if (s_pPlayerActor) s_pPlayerActor->showNotice(text(kTextRestricted));
        return;
    }
    s_countPopup.open(s_mousePos.x, s_mousePos.y, draggedSlot, item, kPersonalShopCountPopupKind,
                      s_npcShopList.sellValue, 0xffff, nullptr);
    // Kept apart from hoverRow, which follows the mouse while the popup waits for an answer.
    // listPersonalShopItem later sends this row.
    s.targetRow = s.hoverRow;
    s_hoverOwner = kHoverCountPopup;
}

// Takes the popup's answer and only asks the server; the row itself is filled when
// setPersonalShopEntry is called. The price limit holds for gold alone, as a currency price skips
// it.
void listPersonalShopItem(int bagSlot, int64_t price, int currencyFlag) {
    if (price < 0) return;
    if (price > kShopPriceLimit && !currencyFlag) {
        printLine(kTextPriceTooHigh, kGreen);
        return;
    }
    // The slot is narrowed to 16 bits below, where -1 would turn into 0xffff, the mark of an empty
    // entry.
    if (bagSlot < 0 || bagSlot >= s_hero.m_bagSize) return;
    // Caps the price at what the message can carry: 5000000000 goes out as 4294967295 instead of
    // wrapping to a small number.
    const uint32_t sent = static_cast<uint32_t>(std::min<int64_t>(price, 0xffffffffll));
    s_agent.sendPersonalShopListItem(s_personalShop.shopId, static_cast<uint16_t>(bagSlot),
                                     static_cast<uint16_t>(s_personalShop.targetRow), sent, currencyFlag ? 1 : 0);
}

void confirmPersonalShopPurchase() {
    PersonalShopState& s = s_personalShop;
    if (s.rowToBuy < 0 || s.rowToBuy >= kPersonalShopEntries) return;
    PersonalShopEntry& e = s.entries[s.rowToBuy];
    // The row may have been emptied by a removal message between the question and the answer.
    if (e.item().templateIndex() == kNoItem) return;
    s_agent.sendPersonalShopBuy(s.shopId, static_cast<uint16_t>(s.rowToBuy), e.item(), e.price(), e.currency());
    // Stays set until shopAnswered runs, an info report reaches the owner view or either view is
    // opened anew.
    s.requestPending = 1;
}

// Tests the title, the goods and the forbidden words in that order, and the first failure prints
// its line and sends nothing. Success doesn't set s.open: the shop counts as selling only once
// updatePersonalShopInfo reports it.
int openPersonalShopForBusiness() {
    PersonalShopState& s = s_personalShop;
    // The length is in bytes, so a single double-byte character is long enough.
    if (std::strlen(s.titleBuffer) < 2) {
        printLine(kTextTitleShort, kYellow);
        return 0;
    }
    if (!anyEntryListed()) {
        printLine(kTextEmptyShop, kYellow);
        return 0;
    }
    if (containsTableWord(s.titleBuffer, kForbiddenWordSlot)) {
        printLine(kTextForbidden, kYellow);
        return 0;
    }
    s_agent.sendPersonalShopSettings(s.shopId, s.chosenColour, s.optionA, s.optionB, 1,
                                     static_cast<uint16_t>(s.chosenSign), s.titleBuffer);
    s.requestPending = 1;
    return 1;
}

int stopPersonalShopSelling() {
    PersonalShopState& s = s_personalShop;
    // Sends back the settings last reported by the server, not the owner's pending choices, with 0
    // in the place where opening sends 1. A look word of 0x203 unpacks to option A 0, option B 1
    // and sign 3.
    s_agent.sendPersonalShopSettings(s.shopId, s.colour, (s.lookWord >> 8) & 1, (s.lookWord >> 9) & 1, 0,
                                     s.lookWord & 0xf, s.title);
    s.requestPending = 1;
    return 1;
}

// ---- Start-up ----

namespace {

// The ids of the owner's and the visitor's buttons and the option widgets.
enum : int {
    kButtonOpen = 0,
    kButtonStop = 1,
    kButtonLeave = 2,
    kButtonBuy = 3,
    kButtonSignTab = 4,
    kOptionB = 8,
    kOptionAOff = 9,
    kOptionAOn = 10,
};

void addButton(int id, int x, int y, int normal, int hover, int pressed, int disabled, const char* caption,
               const char* tooltip) {
    s_itemPanelButtons.AddButton("", id, x, y, normal, hover, pressed, 0xffff, disabled, tooltip);
    // The tabs pass null here and show their picture alone.
    if (caption) s_itemPanelButtons.SetCaption(id, caption);
    s_itemPanelButtons.SetButtonPressOffsets(id, 1, 1);
    s_itemPanelButtons.SetButtonTextStyle(id, 0, 0);
}

// A locked tab's tooltip carries the lock line under its own.
const char* tabTooltip(int id) {
    // One buffer for each tab, so building one tooltip doesn't overwrite another. The id must be 4
    // to 7, as it indexes the array unchecked.
    static char tips[4][256];
    char* out = tips[id - kButtonSignTab];
    // The tabs' texts are numbered in button order: button 6 reads text 844.
    const char* own = text(842 + id - kButtonSignTab);
    if (isPersonalShopTabUnlocked(id)) std::snprintf(out, 256, "%s", own);
    else std::snprintf(out, 256, "%s\n<c:LTRED>%s<n>", own, text(841));
    return out;
}

// Rebuilds the three button groups from the record, so the layout and both options have to be set
// before the call.
void setUpOwnerButtons() {
    const PersonalShopState& s = s_personalShop;
    const int x0 = s.x0, ey = s_layoutOffsetY / 2;
    s_itemPanelButtons.Reset();
    addButton(kButtonOpen, x0 + 130, ey + 472, 0, 1, 1, 0xffff, text(798), nullptr);
    // Shares its place with the open button, so only one of the two may show. Stop is hidden
    // below, and updatePersonalShopInfo swaps them when the shop opens or stops.
    addButton(kButtonStop, x0 + 130, ey + 472, 0, 1, 1, 0xffff, text(799), nullptr);
    addButton(kButtonLeave, x0 + 200, ey + 472, 0, 1, 1, 0xffff, text(677), nullptr);
    // Each tab owns four frames in a row, counted from first: tab 5 uses 332 normal, 333 hover,
    // 334 pressed and 335 disabled.
    static constexpr struct {
        int id, dx, first;
    } kTabs[] = {{4, 14, 328}, {5, 49, 332}, {6, 85, 336}, {7, 120, 340}};
    for (const auto& t : kTabs)
        addButton(t.id, x0 + t.dx, ey + 59, t.first, t.first + 1, t.first + 2, t.first + 3, nullptr, tabTooltip(t.id));
    for (const auto& t : kTabs)
        if (!isPersonalShopTabUnlocked(t.id)) s_itemPanelButtons.DisableButton(t.id);
    s_itemPanelButtons.HideButton(kButtonStop);
    s_panelTabGroup.Reset();
    s_panelTabGroup.AddButton("", kOptionAOff, x0 + 19, ey + 96, 189, 189, 189, 190, 0xffff, nullptr);
    s_panelTabGroup.SetCaption(kOptionAOff, text(815));
    s_panelTabGroup.AddButton("", kOptionAOn, x0 + 99, ey + 96, 189, 189, 189, 190, 0xffff, nullptr);
    s_panelTabGroup.SetCaption(kOptionAOn, text(814));
    // The two widgets act as one choice for option A: exactly one is checked, and both start
    // hidden.
    s_panelTabGroup.CheckOnly(s.optionA ? kOptionAOn : kOptionAOff, kOptionAOff, kOptionAOn);
    s_panelTabGroup.HideButton(kOptionAOff);
    s_panelTabGroup.HideButton(kOptionAOn);
    s_checkButtons.Reset();
    s_checkButtons.AddButton("", kOptionB, x0 + 160, ey + 64, 187, 187, 187, 188, 0xffff, nullptr);
    s_checkButtons.SetCaption(kOptionB, text(849));
    s_checkButtons.SetCheck(kOptionB, s.optionB);
}

// A visitor gets only buy and leave; the tab and check groups are not touched here.
void setUpVisitorButtons() {
    const int x0 = s_personalShop.x0, ey = s_layoutOffsetY / 2;
    s_itemPanelButtons.Reset();
    addButton(kButtonBuy, x0 + 130, ey + 468, 0, 1, 1, 0xffff, text(151), nullptr);
    addButton(kButtonLeave, x0 + 200, ey + 468, 0, 1, 1, 0xffff, text(677), nullptr);
}

}  // namespace

// Connects the panel manager, the window hooks and the message steps to this shop through function
// pointers.
void installPersonalShop() {
    registerPanel(kPanelPersonalShop,
                  {nullptr, closePersonalShop, drawPersonalShop, updatePersonalShop, isPersonalShopOpen});
    s_panelHooks.personalShopOwnerView = isPersonalShopOwnerView;
    s_panelHooks.personalShopTitleBox = isPersonalShopTitleBoxShown;
    s_windowOpenHooks.personalShopOpen = isPersonalShopOpen;
    PersonalShopServices& sv = s_personalShopServices;
    // The messages name a shop by its sign's index, the id's low ten bits.
    sv.openShopId = [] {
        // The full id is compared with 0xffff before masking, because the masked value would be
        // 0x3ff and look like a real sign index. 0xffff is also the answer when the panel is
        // closed.
        return isCurrent() && s_personalShop.shopId != 0xffff ? static_cast<uint16_t>(s_personalShop.shopId & 0x3ff)
                                                              : static_cast<uint16_t>(0xffff);
    };
    sv.shopInfo = updatePersonalShopInfo;
    sv.closeShop = closePersonalShop;
    sv.closeRemovedShop = closeRemovedPersonalShop;
    sv.openOwner = openPersonalShopOwner;
    sv.openVisitor = openPersonalShopVisitor;
    sv.rowChanged = setPersonalShopEntry;
    sv.rowRemoved = removePersonalShopEntry;
    sv.rowsSwapped = swapPersonalShopEntries;
    sv.purchase = onPersonalShopPurchase;
    sv.sale = onPersonalShopSale;
    sv.shopAnswered = [] { s_personalShop.requestPending = 0; };
}

void resetPersonalShopPanel() {
    s_personalShop = PersonalShopState{};
    // A freshly built state has zeroed entries, which would count as listing bag slot 0, so they
    // are cleared once more.
    emptyEntries();
}
