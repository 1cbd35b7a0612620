#include "client/net/net_services.h"
#include "client/state/hero.h"

ItemInstance* CHero::getItem(int slot) {
    if (slot >= 0 && slot < kFirstExtraBagSlot) return &m_bag[slot];
    if (slot >= kFirstExtraBagSlot && slot < kFirstExtraBagSlot + kExtraBagSlots)
        return &m_extraBag[slot - kFirstExtraBagSlot];
    if (slot >= kFirstEquipSlot && slot < kFirstEquipSlot + kEquipSlots) return &m_equip[slot - kFirstEquipSlot];
    return nullptr;
}

void CHero::spendFromSlot(uint16_t slot, int count) {
    if (slot == kGoldSlot) {
        // The server's count may exceed what the client shows (a stale view); the gold
        // then ends at 0 instead of wrapping round to four thousand million.
        const int64_t gold = static_cast<int64_t>(m_gold) - count;
        m_gold = gold < 0 ? 0 : gold > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(gold);
        return;
    }
    ItemInstance* item = getItem(slot);
    if (!item || item->templateIndex() == kNoItem) return;
    item->reduceCount(count, 0);
    // Equipment carries stats: what it gave goes with it.
    if (slot >= kFirstEquipSlot && s_netServices.recomputeHeroStats) s_netServices.recomputeHeroStats();
    // The inventory window keeps no copy of the hero's slots (it reads them at every draw), so
    // the new count shows on the next frame without a refresh step.
}
