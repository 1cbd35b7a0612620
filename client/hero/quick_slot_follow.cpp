// A quick slot follows its item across an equip or unequip: the request remembers which
// quick slots showed the item and the slot it goes to, and the server's answer moves them.
#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/hero/quick_slots.h"

namespace {

constexpr int32_t kNoFollow = kNoEquipSlot;

// A follow entry takes its new value when both are real: the entry a quick slot and the
// value a usable inventory slot.
void moveEntry(CHero& hero, int32_t entry, int inventorySlot) {
    if (entry < 0 || entry >= kQuickSlotEntries || !hero.getItem(inventorySlot, 0, 1)) return;
    storeQuickSlot(hero, entry, static_cast<uint16_t>(inventorySlot + kQuickSlotItemBase));
    if (ItemInstance* item = hero.getItem(inventorySlot, 0, 0)) fillItemView(hero, s_quickSlotViews[entry], *item);
}

// The first empty slot of the usable bag, then of the usable extra bag; kNoFollow when none.
int firstEmptyBagSlot(CHero& hero, bool bagFirst) {
    if (bagFirst)
        for (int i = 0; i < hero.usableBagSlotCount(); ++i)
            if (hero.m_bag[i].templateIndex() == kNoItem) return i;
    for (int i = 0; i < hero.usableExtraBagRowCount(); ++i)
        if (hero.m_extraBag[i].templateIndex() == kNoItem) return kFirstExtraBagSlot + i;
    return kNoFollow;
}

// Bit 11 of the second template flags (the u16 at 374): usable only when worn.
constexpr uint16_t kSecondFlagUseWhenWorn = 1u << 11;

}  // namespace

void endQuickSlotFollow(CHero& hero) { hero.m_followFromEntry = hero.m_followToEntry = hero.m_followBagSlot = kNoFollow; }

void CHero::followEquip(int equipIndex, int bagSlot) {
    if (equipIndex >= 0 && equipIndex < kEquipSlots) moveEntry(*this, m_followFromEntry, kFirstEquipSlot + equipIndex);
    if (bagSlot >= 0 && bagSlot < kFirstExtraBagSlot + kExtraBagSlots) moveEntry(*this, m_followToEntry, bagSlot);
    endQuickSlotFollow(*this);
}

void CHero::followUnequip() {
    moveEntry(*this, m_followToEntry, m_followBagSlot);
    endQuickSlotFollow(*this);
}

// The follow is written only once its request has gone out: one that does not go out (the
// item-request gate holds another, the key of what is worn already) leaves standing the
// follow of the request still awaited, whose answer moves its quick slots.
void CHero::unequipFollowingQuickSlot(int equipmentSlot) {
    if (equipmentSlot < kFirstEquipSlot || equipmentSlot >= kFirstEquipSlot + kEquipSlots) return;
    m_quickSlotItemBusy = 1;
    const int32_t to = findQuickSlotOfItem(equipmentSlot);
    if (!s_agent.sendUnequip(static_cast<uint16_t>(equipmentSlot - kFirstEquipSlot))) {
        m_quickSlotItemBusy = 0;
        return;
    }
    m_followToEntry = to;
    m_followBagSlot = firstEmptyBagSlot(*this, to != kNoFollow);
}

int CHero::useQuickSlotItem(int inventorySlot, int n, int fromQuickSlot) {
    m_quickSlotItemBusy = 1;
    ItemInstance* item = getItem(inventorySlot, 0, 0);
    const ItemTemplate* t = item ? getItemTemplate(*item, 1) : nullptr;
    if (!t) return 0;
    int32_t e = getEquipSlotOfItemClass(t->itemClass());
    if (t->u16(kTplLevelCapBits) & kSecondFlagUseWhenWorn) {
        if (inventorySlot >= kFirstEquipSlot && canEquip(item, 0, 0)) {
            useItem(inventorySlot);
            return 1;
        }
        if (e == kNoFollow) return 0;
    }
    if (e == kNoFollow) {
        if (requestEquip(inventorySlot, fromQuickSlot ? kNoFollow : n, 0))
            m_followFromEntry = m_followToEntry = kNoFollow;
        return 0;
    }
    const int32_t from = findQuickSlotOfItem(inventorySlot);
    int32_t to = kNoFollow;
    int32_t expected = kNoFollow;
    if (canEquip(item, 0, 0)) {
        if (e == 0) e = weaponIndexOfJob(m_job);
        to = findQuickSlotOfItem(kFirstEquipSlot + e);
        expected = kQuickSlotFirstEquipValue + e;
    }
    int target = e;
    if (!fromQuickSlot) {
        target = n;
    } else if (from != kNoFollow && n >= 0 && n < kQuickSlotsPerPage) {
        const int page = m_userData.m_wQuickSlotPage < kQuickSlotPages ? m_userData.m_wQuickSlotPage : 0;
        if (m_userData.m_wQuickSlots[page][n][form()] == expected) {
            m_quickSlotItemBusy = 0;  // worn already: nothing goes out
            return 0;
        }
    }
    if (!requestEquip(inventorySlot, target, 0)) return 0;
    m_followFromEntry = from;
    m_followToEntry = to;
    return 1;
}
