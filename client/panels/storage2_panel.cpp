// Panel 17's list and takes: the exchange list as the server sent it, the items its entries
// make, the take request and what the server's answers do to the list and the hero.
#include "client/panels/storage2_panel.h"

#include <algorithm>
#include <cstring>

#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/extra_bag.h"
#include "client/net/agent.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/storage2_messages.h"
#include "client/net/net_services.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"

ItemExchangeList s_exchangeList;
Storage2Panel s_storage2Panel;

namespace {

constexpr int kExtraBagKind = 209;
// Template word that, when 0, makes an entry gone once taken; otherwise it can be taken again.
constexpr int kTplRetakeWord = 346;
constexpr int kTextListEnded = 539, kTextExtraBagGrown = 1027;
constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x00FF00;

void line(int text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(text), colour);
}

bool bagCellFree(uint16_t slot) {
    return slot < s_hero.usableBagSlotCount() && s_hero.m_bag[slot].templateIndex() == kNoItem;
}

}  // namespace

uint32_t exchangeValueBitsToFlags(uint32_t flags, uint32_t v) {
    return (flags & 0x7f) | (v & 0x1f) << 7 | ((v >> 6) & 0xfffff) << 12;
}

void ItemExchangeList::set(const uint8_t* entryBytes, int entryCount, uint16_t id) {
    // The panel has 48 cells; a longer list from the server would run past them.
    const int n = std::clamp(entryCount, 0, kExchangeEntries);
    if (n > 0) std::memcpy(entries, entryBytes, static_cast<size_t>(n) * kExchangeEntryBytes);
    count = static_cast<uint16_t>(n);
    listId = id;
}

void ItemExchangeList::clear() { listId = kNoExchangeList; }

ItemExchangeEntry* ItemExchangeList::getEntry(int i) { return i >= 0 && i < count ? &entries[i] : nullptr; }

int ItemExchangeList::applyToItem(ItemInstance& out, int i) const {
    if (i < 0 || i >= count) return 0;
    const int32_t row = entries[i].listing();
    if (row < 0 || row >= g_itemListing.count) return 0;
    ItemInstance item;
    item.clear();
    if (!g_itemListing.makeItem(row, item)) return 0;
    item.setFlags(exchangeValueBitsToFlags(item.flags(), entries[i].valueBits()));
    out = item;
    return 1;
}

int ItemExchangeList::checksum() const {
    int sum = 0;
    const uint8_t* p = entries[0].b;
    for (int k = 0; k < count * kExchangeEntryBytes; ++k) sum += (k % 2) ? p[k] : -static_cast<int>(p[k]);
    return sum;
}

void closeStorage2() {
    if (s_exchangeList.listId != kNoExchangeList) {
        s_exchangeList.clear();
        s_agent.sendStorage2Refresh();
    }
    // The list can end while another panel is open (a late result after the player moved on):
    // that panel is left alone, as its own close steps never ran.
    if (s_currentPanel != kPanelStorage2) return;
    s_hoverOwner = kHoverNone;
    closeInventory();
    endPanel(kPanelStorage2);
    s_storage2Panel.grabbed = kStorage2None;
    s_itemPanelButtons.Reset();
}

void closeStorage2WithNotice() {
    s_hero.m_pendingFlags &= ~kStorage2Lock;
    line(kTextListEnded, kWhite);
    s_agent.sendStorage2Refresh();
    closeStorage2();
}

int isStorage2Open() { return s_exchangeList.listId != kNoExchangeList ? 1 : 0; }

void takeStorage2Entry(int noBagCheck) {
    // The extra-bag question can outlive its list (the server ended it while the box was up):
    // a take for no list would only raise the lock with nothing to answer it.
    if (s_exchangeList.listId == kNoExchangeList) return;
    const int i = s_storage2Panel.taking;
    const ItemExchangeEntry* e = s_exchangeList.getEntry(i);
    if (!e || e->listing() == -1) return;
    uint16_t target = 0;
    if (!noBagCheck) {
        target = hitTestBagSlot();
        if (!bagCellFree(target)) return;
    }
    s_agent.sendStorage2Move(s_exchangeList.listId, static_cast<uint16_t>(i), target, static_cast<uint32_t>(s_exchangeList.checksum()));
}

void markStorage2EntryTaken(int i) {
    if (ItemExchangeEntry* e = s_exchangeList.getEntry(i)) e->setListing(-1);
}

void applyStorage2Take(uint16_t entry, uint16_t bagSlot, const ItemInstance& item) {
    ItemExchangeEntry* e = s_exchangeList.getEntry(entry);
    const bool extraBag = item.isKind(kExtraBagKind) != 0;
    // An entry not in the list, or a bag cell that does not exist, is as unusable as a taken
    // entry or an occupied cell: the server is asked for the list again.
    if (!e || e->listing() == -1 || (!extraBag && !bagCellFree(bagSlot))) {
        s_agent.sendStorage2Refresh();
        return;
    }
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || t->u16(kTplRetakeWord) == 0) e->setListing(-1);
    if (extraBag) {
        line(kTextExtraBagGrown, kGreen);
        setExtraBagRows(s_hero, s_hero.extraBagRows() + getItemPrimaryValue209(item));
    } else {
        s_hero.m_bag[bagSlot] = item;
    }
    s_hero.recomputeStats(1, 0, 1);
}

void resetStorage2Panel() {
    s_exchangeList = ItemExchangeList{};
    s_storage2Panel = Storage2Panel{};
}
