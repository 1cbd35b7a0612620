// What the hero does once the server accepts an item use: the item effect of equipment type
// 34, the consumable options, and the one use the item loses. The server decides every use;
// nothing here runs before its answer.
#include "client/hero/item_use_results.h"

#include "client/field/actor.h"
#include "client/field/field_messages.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/drop_effect_message.h"
#include "engine/core/known_id.h"

namespace {

constexpr int kFirstBeltIndex = 18;
constexpr int kBeltPositions = 5;
constexpr uint16_t kEffectItemType = 34;
constexpr uint32_t kWhiteLine = 0xffffff;

}  // namespace

const ItemTemplate* usedItemTemplate(const ItemInstance& item) { return getItemTemplate(item, 1); }

int isKeptOnUse(const ItemTemplate& t) { return (t.u16(kTplKeepOnUse) & kKeepOnUseBit) != 0; }

void CHero::spendOneUse(ItemInstance& item, int keepEmpty) {
    if (item.count() == 0) return;
    const ItemTemplate* t = usedItemTemplate(item);
    // A multi-use unit counts its uses in its quality and goes only with the last of them.
    if (t && (t->flags() & kTplFlagUsesInQuality)) {
        // A quality already at 0 has no use left to count: the unit goes now.
        const int left = item.quality() > 0 ? item.quality() - 1 : 0;
        item.setQuality(static_cast<uint8_t>(left));
        if (left != 0) return;
    }
    item.reduceCount(1, keepEmpty);
}

void CHero::onItemUseResult(int slot, int target, int fromBelt) {
    ItemInstance* item = nullptr;
    if (fromBelt) {
        if (slot >= 0 && slot < kBeltPositions && m_equip[kFirstBeltIndex + slot].templateIndex() != kNoItem)
            item = &m_equip[kFirstBeltIndex + slot];
    } else {
        item = getItem(slot, 0, 0);
    }
    // Our records no longer match the server's: ask for the whole inventory rather than
    // guess which item was meant.
    if (!item) {
        s_agent.requestInventorySync();
        return;
    }
    const ItemTemplate* own = getItemTemplate(*item, 0);
    if (own && (own->kind() == 251 || own->kind() == 202)) {
        item->clear();
        validateItems(0);
        return;
    }
    const ItemTemplate* t = usedItemTemplate(*item);
    if (!sameKnownId(m_actorIndex, target, kNoActor)) {
        if (!t || !isKeptOnUse(*t)) spendOneUse(*item, fromBelt);
        return;
    }
    if (t && t->itemClass() == kEffectItemType) {
        m_itemEffectItem = *item;
        setJoinU16(kItemEffectTimeAt, static_cast<uint16_t>(m_itemEffectItem.value(0) * 60));
        recomputeStats(1, 0, 1);
        // The effect item is spent even when its template says items of it are kept.
        if (item->count() > 0) spendOneUse(*item, fromBelt);
        return;
    }
    applyConsumable(*item, fromBelt);
}

void applyDropEffect(const DropEffectMessage& m) {
    cACTOR::showItemEffect(m.actorId, m.item);
    if (m.flags & kDropEffectApplies) {
        // The item is the giver's, not one of the hero's records: a copy takes the spent use.
        ItemInstance copy = m.item;
        s_hero.applyConsumable(copy, 1);
    }
    if (m.flags & kDropEffectNamed) fieldLog(fieldText(2039, "ss", m.giver, fieldItemName(m.item)), kWhiteLine);
}
