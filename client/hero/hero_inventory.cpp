// The hero's item slots: which slot numbers may be used, where a received item goes, the
// repair pass that keeps every record sound, and the check word the server compares with
// its own copy of the inventory.
#include <cstring>

#include "client/data/item_names.h"
#include "client/data/item_sets.h"
#include "client/hero/extra_bag.h"
#include "client/field/open_panel.h"
#include "client/state/hero.h"

namespace {

constexpr uint32_t kTplFlagNoBareQuality = 1u << 1;  // a placed item of quality 0 is not kept
constexpr uint32_t kTplFlagCarriedBonus = 1u << 20;
constexpr uint32_t kTplDropFlagged = 1u << 0;         // bit 0 of the flag byte at 348
constexpr uint16_t kFirstBadTemplate = 0x4000;

// Held: a template, and something that makes the record count even without a stack.
bool isHeld(const ItemInstance& item) {
    if (item.templateIndex() == kNoItem) return false;
    return isSpecialItem(item, 0) || isTemplateFlag27Item(item) || item.hasNoExtendedData() || item.count() > 0;
}

const ItemTemplate* templateFor(const ItemInstance& item) { return getItemTemplate(item, 0); }

}  // namespace

void setExtraBagRows(CHero& hero, int rows) {
    const uint32_t field = static_cast<uint32_t>(rows) & 0x3fu;
    hero.m_packedFlags = (hero.m_packedFlags & ~(0x3fu << 10)) | field << 10;
}

ItemInstance* CHero::getItem(int slot, int includeOffered, int raw) {
    ItemInstance* item = nullptr;
    if (slot >= 0 && slot < kFirstExtraBagSlot) {
        if (slot < m_bagSize) item = &m_bag[slot];
    } else if (slot >= kFirstExtraBagSlot && slot < kFirstExtraBagSlot + kExtraBagSlots) {
        if (slot < kFirstExtraBagSlot + extraBagRows()) item = &m_extraBag[slot - kFirstExtraBagSlot];
    } else if (slot >= kFirstEquipSlot && slot < kFirstEquipSlot + kEquipSlots) {
        item = &m_equip[slot - kFirstEquipSlot];
    }
    if (!item || raw) return item;
    if (!isHeld(*item)) return nullptr;
    // An item offered in the open trade or personal shop stays where it is until that ends.
    if (!includeOffered && s_panelHooks.slotOffered && s_panelHooks.slotOffered(slot)) return nullptr;
    return item;
}

ItemInstance* CHero::findFreeSlot() {
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (m_bag[i].templateIndex() == kNoItem) return &m_bag[i];
    for (int i = 0; i < usableExtraBagRowCount(); ++i)
        if (m_extraBag[i].templateIndex() == kNoItem) return &m_extraBag[i];
    return nullptr;
}

void CHero::countUsedSlots() {
    int used = 0;
    for (int i = 0; i < usableBagSlotCount(); ++i) used += m_bag[i].templateIndex() != kNoItem;
    for (int i = 0; i < usableExtraBagRowCount(); ++i) used += m_extraBag[i].templateIndex() != kNoItem;
    m_usedSlotCount = static_cast<uint16_t>(used);
}

int CHero::getFreeSlotCount() {
    countUsedSlots();
    return extraBagRows() + m_bagSize - m_usedSlotCount;
}

int isSameStack(const ItemInstance& a, const ItemInstance& b) {
    if (isNonStackable(a)) return 0;
    // Template, both values, the three option entries and the flags: bytes 4-5 and 8-25.
    return a.templateIndex() == b.templateIndex() && std::memcmp(a.b + 8, b.b + 8, 18) == 0;
}

int isStackFull(const ItemInstance& item, int max) {
    const ItemTemplate* t = templateFor(item);
    if (t && t->noExtendedData()) return 1;
    if (max == 0xffff) max = t ? t->maxStack() : 0;
    return item.count() >= max;
}

ItemInstance* CHero::findMergeTarget(const ItemInstance& item) {
    auto fits = [&item](const ItemInstance& target) {
        const ItemTemplate* t = templateFor(target);
        return t && isHeld(target) && !isNonStackable(target) && isSameStack(target, item) && !t->noExtendedData() &&
               target.count() < t->maxStack();
    };
    for (int i = 0; i < usableBagSlotCount(); ++i)
        if (fits(m_bag[i])) return &m_bag[i];
    for (int i = 0; i < usableExtraBagRowCount(); ++i)
        if (fits(m_extraBag[i])) return &m_extraBag[i];
    return nullptr;
}

int CHero::receiveItem(ItemInstance& item) {
    if (item.templateIndex() == 0) {
        // Gold held to the field's range: an amount the field cannot hold is not wrapped.
        const uint64_t gold = static_cast<uint64_t>(m_gold) + item.serial();
        m_gold = gold > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(gold);
        item.clear();
        return 1;
    }
    askMissingVariantName(item);
    const uint8_t countBefore = item.count();
    const ItemTemplate* t = templateFor(item);
    if (t && t->maxStack() > 1 && !isPlainOptionedItem(item) && !isEquipmentItem(item) && !countItemOptions(item)) {
        while (ItemInstance* target = findMergeTarget(item)) {
            if (!target->mergeStack(item, 0xffff)) break;
            if (item.templateIndex() == kNoItem || item.count() == 0) {
                validateItems(0);
                return 1;
            }
        }
    }
    if (ItemInstance* slot = findFreeSlot()) {
        *slot = item;
        item.clear();
        const ItemTemplate* placed = templateFor(*slot);
        const uint32_t flags = placed ? placed->flags() : 0;
        if (slot->quality() == 0 && (flags & kTplFlagNoBareQuality)) slot->clear();
        if (flags & kTplFlagCarriedBonus) recomputeStats(1, 0, 1);
    } else if (item.count() == countBefore) {
        return 0;
    }
    validateItems(0);
    return 1;
}

void CHero::validateItems(int dropFlagged) {
    auto repair = [dropFlagged](ItemInstance& item) {
        if (item.templateIndex() == kNoItem) return;
        if (item.templateIndex() >= kFirstBadTemplate) return item.clear();
        const ItemTemplate* t = templateFor(item);
        if (dropFlagged && t && (t->b[kTplFlags2] & kTplDropFlagged)) return item.clear();
        if (isSpecialItem(item, 0) || isTemplateFlag27Item(item) || (t && t->noExtendedData())) return;
        if (item.count() == 0) return item.clear();
        if (isNonStackable(item)) item.setCount(1);
        for (int i = 0; i < 3; ++i)
            if (item.prefix(i) >= g_itemOptionCount)
                item.setPrefix(i, 0xffff, item.prefixValueA(i), item.prefixValueB(i));
        // A template the table lacks, or one without a stack size, has nothing to hold the
        // count to: cut to 0, the server's item would be emptied at the next pass.
        if (t && t->maxStack() > 0 && item.count() > t->maxStack()) item.setCount(static_cast<uint8_t>(t->maxStack()));
    };
    for (int i = 0; i < usableBagSlotCount(); ++i) repair(m_bag[i]);
    for (int i = 0; i < usableExtraBagRowCount(); ++i) repair(m_extraBag[i]);
    for (ItemInstance& worn : m_equip) {
        if (worn.templateIndex() == kNoItem) continue;
        const ItemTemplate* t = templateFor(worn);
        if (dropFlagged && t && (t->b[kTplFlags2] & kTplDropFlagged)) worn.clear();
    }
    for (ItemInstance& worn : m_equip) {
        if (worn.templateIndex() == kNoItem) continue;
        const ItemTemplate* t = templateFor(worn);
        const uint32_t f = worn.flags();
        if ((!t || !t->noExtendedData()) && (f & 0x2) && (f & 0x8)) worn.setFlags(f | 0x4);
    }
    countUsedSlots();
}

uint16_t CHero::getInventoryChecksum() {
    validateItems(0);
    // Signed 32-bit arithmetic that may wrap: kept in unsigned so the wrap is defined, the
    // remainders taken on the signed value as the server takes them.
    auto part = [](const ItemInstance& item, int divisor) {
        return static_cast<uint32_t>(static_cast<int32_t>(getItemChecksum(item)) % divisor);
    };
    uint32_t sum = static_cast<uint32_t>(extraBagRows()) + m_usedSlotCount + m_gold;
    for (int i = 0; i < kBagSlots; ++i) sum += part(m_bag[i], i + 100);
    for (int j = 0; j < kEquipSlots; ++j) sum += part(m_equip[j], j + 100);
    // The server counts the rows it sent; the client has records for 16 of them.
    for (int k = 0; k < usableExtraBagRowCount(); ++k) sum += part(m_extraBag[k], k + 100);
    return static_cast<uint16_t>(sum & 0xffff);
}
