// Questions about what the hero carries (searches and counts), the new-item marks the
// inventory window draws, the inventory of another character shown in the window, and the
// question asked before a bag item is dropped.
#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/net/messages/item_messages.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"

// The slot the latest drop question or refusal was about, -1 until askDiscardItem first finds an
// item to ask about.
int s_pendingDiscardSlot = -1;

namespace {

constexpr int kMarkSlots = 4;
constexpr int kMarkLifeFrames = 64;
constexpr int kFirstBeltSlot = 118;
constexpr int kBeltSlots = 5;
constexpr uint32_t kTplFlagNotUsable = 1u << 8;
constexpr uint32_t kTplFlagNoDrop = 1u << 13;
constexpr uint32_t kTplFlagLimitedBonus = 1u << 19;

constexpr int kTextCannotDrop = 595;
constexpr int kTextLockedItem = 2828;
constexpr int kTextAskDrop = 594;

// The result can be null, so the callers here test it before they read any flags.
const ItemTemplate* templateFor(const ItemInstance& item) { return getItemTemplate(item, 0); }

// The bag slots below the bag size, then the extra-bag rows, in slot order: the first slot
// whose item passes `test`, -1 when none.
template <typename Test>
int firstCarried(CHero& hero, Test test) {
    for (int i = 0; i < hero.usableBagSlotCount(); ++i)
        if (test(hero.m_bag[i])) return i;
    // Rows are counted from 0 in m_extraBag but numbered from kFirstExtraBagSlot outside, so the
    // result is a slot number for getItem and not an array index.
    for (int i = 0; i < hero.usableExtraBagRowCount(); ++i)
        if (test(hero.m_extraBag[i])) return kFirstExtraBagSlot + i;
    return -1;
}

}  // namespace

// Returns a slot number, not an item. The bag and extra bag are searched first, so a belt item is
// found only when neither holds a match and withBelt is set. Empty records and zero counts are
// turned away before the template is looked up.
uint16_t CHero::findItemByKind(uint16_t option, int withBelt) {
    auto matches = [option](const ItemInstance& item) {
        return item.templateIndex() != kNoItem && item.count() != 0 && templateFor(item) && hasItemOption(item, option);
    };
    const int slot = firstCarried(*this, matches);
    if (slot >= 0) return static_cast<uint16_t>(slot);
    // m_equip starts at kFirstEquipSlot, so the array index is shifted while the result stays a
    // slot number, 118 to 122.
    if (withBelt)
        for (int i = 0; i < kBeltSlots; ++i)
            if (matches(m_equip[kFirstBeltSlot - kFirstEquipSlot + i])) return static_cast<uint16_t>(kFirstBeltSlot + i);
    return 0xffff;
}

// Compares template indexes alone and does not look at the count. A record holding kNoItem would
// match a search for kNoItem, so pass a real index.
ItemInstance* CHero::findItemByTemplate(uint16_t templateIndex, int allEquipment) {
    auto matches = [templateIndex](const ItemInstance& item) { return item.templateIndex() == templateIndex; };
    const int slot = firstCarried(*this, matches);
    if (slot >= 0) return getItem(slot, 1, 1);
    // Without allEquipment the search starts at belt slot 118 and leaves out the equipment before
    // it.
    for (int i = allEquipment ? 0 : kFirstBeltSlot - kFirstEquipSlot; i < kEquipSlots; ++i)
        if (matches(m_equip[i])) return &m_equip[i];
    return nullptr;
}

ItemInstance* CHero::findItemOfKind228() {
    const int slot = firstCarried(*this, [](const ItemInstance& item) { return isItemKind228(item) != 0; });
    return slot >= 0 ? getItem(slot, 1, 1) : nullptr;
}

// Gives the first match in slot order; if `item` is itself a carried record, nothing here skips
// it.
ItemInstance* CHero::findSameStack(const ItemInstance& item) {
    const int slot = firstCarried(*this, [&item](const ItemInstance& held) {
        return held.templateIndex() != kNoItem && isSameStack(held, item);
    });
    return slot >= 0 ? getItem(slot, 1, 1) : nullptr;
}

// Each flagged record adds one, whatever its stack count; worn equipment is not looked at.
int CHero::countLimitedBonusItems() {
    auto counts = [](const ItemInstance& item) {
        const ItemTemplate* t = item.templateIndex() != kNoItem ? templateFor(item) : nullptr;
        return t && (t->flags() & kTplFlagLimitedBonus) ? 1 : 0;
    };
    int n = 0;
    // Every bag record counts, whatever the bag size: a bonus item left beyond a shrunken
    // bag still counts against the three.
    for (const ItemInstance& item : m_bag) n += counts(item);
    for (int i = 0; i < usableExtraBagRowCount(); ++i) n += counts(m_extraBag[i]);
    return n;
}

int CHero::countEquippedCopies(const ItemInstance* item) {
    // Without the kNoItem test, empty equipment slots would be counted as copies of an empty item.
    if (!item || item->templateIndex() == kNoItem) return 0;
    int n = 0;
    for (const ItemInstance& worn : m_equip) n += worn.templateIndex() == item->templateIndex();
    return n;
}

// Slot numbers at and above kFirstEquipSlot are left out, so a worn item is not found here.
int CHero::findSlotWithOption(uint16_t option) {
    for (int slot = 0; slot < kFirstEquipSlot; ++slot) {
        const ItemInstance* item = getItem(slot, 0, 0);
        if (item && hasItemOption(*item, option)) return slot;
    }
    return -1;
}

ItemInstance* CHero::findItemWithOption(uint16_t option) {
    const int slot = findSlotWithOption(option);
    return slot >= 0 ? getItem(slot, 0, 0) : nullptr;
}

// The caller's array needs room for usableBagSlotCount() entries, since nothing here limits the
// writes. The count is written even when it is 0.
void CHero::listFlaggedBagSlots(int* slots, int* count) {
    int n = 0;
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (isBagItemListed(m_bag[i])) slots[n++] = i;
    *count = n;
}

int CHero::isItemUsable(int slot) {
    const ItemInstance* item = getItem(slot, 0, 0);
    if (!item) return 0;
    // A nonzero value here makes the item usable even if its template carries the not-usable flag.
    if (getItemPrimaryValue209(*item)) return 1;
    const ItemTemplate* t = templateFor(*item);
    return t && !(t->flags() & kTplFlagNotUsable) ? 1 : 0;
}

// At most four slots are marked at once. When all four entries are taken by other slots, the new
// mark is dropped and the older ones run on.
void CHero::markNewItem(int slot) {
    // This pass must finish before a free entry is taken: with entries {-1, 7, -1, -1}, marking 7
    // in a single pass would fill entry 0 and hold slot 7 twice.
    for (int i = 0; i < kMarkSlots; ++i)
        if (m_recentSlots[i] == slot) {
            m_recentSlotAges[i] = 0;
            return;
        }
    for (int i = 0; i < kMarkSlots; ++i)
        if (m_recentSlots[i] == -1) {
            m_recentSlots[i] = slot;
            m_recentSlotAges[i] = 0;
            return;
        }
}

// Gives the mark's age, 0 to 63, or -1 for none. Free entries hold -1 as their slot, hence the
// test that keeps slot -1 from matching them.
int CHero::getNewItemMark(int slot) const {
    for (int i = 0; i < kMarkSlots; ++i)
        if (m_recentSlots[i] == slot && slot != -1) return m_recentSlotAges[i];
    return -1;
}

void CHero::ageNewItemMarks() {
    for (int i = 0; i < kMarkSlots; ++i) {
        if (m_recentSlots[i] == -1) continue;
        // The 64th call after the last marking frees the entry; until then markNewItem can set the
        // age back to 0.
        if (++m_recentSlotAges[i] >= kMarkLifeFrames) {
            m_recentSlots[i] = -1;
            m_recentSlotAges[i] = 0;
        }
    }
}

void CHero::setInventoryOwner(const char* account, const char* name) {
    copyTextDbcs(m_inventoryOwnerAccount, account, sizeof m_inventoryOwnerAccount);
    copyTextDbcs(m_inventoryOwnerName, name, sizeof m_inventoryOwnerName);
    // The texts and the flag are set before the window is toggled, so its handler already finds
    // them in place.
    m_pendingFlags |= kPendingViewedInventory;
    if (s_itemServices.toggleInventoryWindow) s_itemServices.toggleInventoryWindow();
}

// Drops the flag only; the copied account and name stay in their buffers.
void CHero::clearInventoryOwner() { m_pendingFlags &= ~kPendingViewedInventory; }

// Returns 1 when a box was opened, whether question or refusal, and 0 for an equipment slot or an
// empty one.
int askDiscardItem(int slot) {
    if (slot >= kFirstEquipSlot) return 0;
    const ItemInstance* item = s_hero.getItem(slot, 0, 0);
    if (!item) return 0;
    // The question box is given an answer id but no slot, so the slot has to be kept here.
    s_pendingDiscardSlot = slot;
    const ItemTemplate* t = templateFor(*item);
    // The no-drop flag wins over the lock when both apply; 0 stands for no refusal.
    const int refusal = t && (t->flags() & kTplFlagNoDrop) ? kTextCannotDrop : item->lock() ? kTextLockedItem : 0;
    char text[512];
    if (refusal) {
        formatMessage(text, sizeof text, refusal, "");
        // One button without an id of its own: it answers 1, which asks nothing further.
        s_messageBox.open("", text, boxCaption(kCaptionOk));
        return 1;
    }
    const char* name = buildItemName(*item, 1);
    formatMessage(text, sizeof text, kTextAskDrop, "s", name ? name : "");
    openQuestionBox("", text, kAnswerDiscardItem);
    return 1;
}
