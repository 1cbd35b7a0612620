// A quick slot follows its item across an equip or unequip: the request remembers which
// quick slots showed the item and the slot it goes to, and the server's answer moves them.
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hero/relay_senders.h"

namespace {

constexpr int32_t kNoFollow = 0xffff;

// A follow entry takes its new value when both are real: the entry a quick slot and the
// value an inventory slot the server may name.
void moveEntry(CHero& hero, int32_t entry, int inventorySlot) {
    if (entry < 0 || entry >= kQuickSlotEntries || !hero.getItem(inventorySlot)) return;
    const int page = entry / 20, slot = (entry / 2) % 10, form = entry % 2;
    const uint16_t value = static_cast<uint16_t>(inventorySlot + kQuickSlotItemBase);
    hero.m_userData.m_wQuickSlots[page][slot][form] = value;
    sendRelaySlotChange(kRelaySlotQuick, static_cast<uint16_t>(page), static_cast<uint16_t>(slot),
                        static_cast<uint16_t>(form), value);
    ItemInstance* item = hero.getItem(inventorySlot);
    if (item->templateIndex() != kNoItem) fillItemView(hero, s_quickSlotViews[entry], *item);
}

void endFollow(CHero& hero) { hero.m_followFromEntry = hero.m_followToEntry = hero.m_followBagSlot = kNoFollow; }

}  // namespace

void CHero::followEquip(int equipIndex, int bagSlot) {
    if (equipIndex >= 0 && equipIndex < kEquipSlots) moveEntry(*this, m_followFromEntry, kFirstEquipSlot + equipIndex);
    if (bagSlot >= 0 && bagSlot < kFirstExtraBagSlot + kExtraBagSlots) moveEntry(*this, m_followToEntry, bagSlot);
    endFollow(*this);
}

void CHero::followUnequip() {
    moveEntry(*this, m_followToEntry, m_followBagSlot);
    endFollow(*this);
}
