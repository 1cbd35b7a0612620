#include "client/data/item_sets.h"

const uint8_t* ItemSetRecord::getMember(int k) const {
    if (k < 0 || k >= kItemSetMembers) return nullptr;
    return b + kItemSetMembersAt + kItemSetMemberSize * k;
}

int ItemSetRecord::getBonus(int n, int k, ItemSetBonus& out) const {
    if (n < 1 || n > kItemSetMembers || k < 0 || k >= kItemSetBonusesPerCount) return 0;
    const uint8_t* e = b + kItemSetBonusesAt + (n - 1) * kItemSetBonusesPerCount * kItemSetBonusSize + k * kItemSetBonusSize;
    out.code = readU16LE(e);
    if (out.code == 0xffff) return 0;
    for (int v = 0; v < 8; ++v) out.values[v] = readU16LE(e + 2 + 2 * v);
    return 1;
}

int ItemSetRecord::countBonuses(int n) const {
    int count = 0;
    ItemSetBonus bonus;
    for (int k = 0; k < kItemSetBonusesPerCount; ++k) count += getBonus(n, k, bonus);
    return count;
}

int isItemSetMemberEmpty(const uint8_t* member) {
    const uint16_t t = itemSetMemberTemplate(member);
    return t == 0xffff;
}

int ItemSetRecord::countMembers() const {
    int count = 0;
    for (int k = 0; k < kItemSetMembers; ++k) count += !isItemSetMemberEmpty(getMember(k));
    return count;
}

const uint8_t* ItemSetRecord::findMember(uint16_t templateIndex) const {
    const int n = countMembers();
    for (int k = 0; k < n; ++k)
        if (itemSetMemberTemplate(getMember(k)) == templateIndex) return getMember(k);
    return nullptr;
}

int findItemSet(int setNumber, ItemSetRecord& out) {
    if (setNumber < 0 || setNumber >= g_itemSetCount) return 0;
    const size_t at = static_cast<size_t>(setNumber) * kItemSetRecordSize;
    if (at + kItemSetRecordSize > g_itemSetRecords.size()) return 0;
    out.b = g_itemSetRecords.data() + at;
    return out.id() != kEmptyItemSetId;
}

int itemSetNumber(const ItemInstance& item) {
    const uint32_t flags = item.flags();
    if ((flags & 0x12) != 0x12) return -1;
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || t->noExtendedData() != 0) return -1;
    return static_cast<int>((flags >> 6) & 0x7ff);
}

const uint8_t* getItemSetEntry(const ItemInstance& item) {
    ItemSetRecord set;
    if (!findItemSet(itemSetNumber(item), set)) return nullptr;
    for (int k = 0; k < kItemSetMembers; ++k)
        if (itemSetMemberTemplate(set.getMember(k)) == item.templateIndex()) return set.getMember(k);
    return nullptr;
}

int isSetMemberItem(const ItemInstance& item) { return getItemSetEntry(item) != nullptr; }
