#pragma once
// Item sets as the item file stores them (g_itemSetRecords): up to ten member entries and,
// for each number of members worn, up to six bonus entries. The accessors read the stored
// image by offset and refuse anything outside the table.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kItemSetMembers = 10;
constexpr int kItemSetBonusesPerCount = 6;
constexpr uint16_t kEmptyItemSetId = 4095;
constexpr int kItemSetMemberSize = 82;
constexpr int kItemSetBonusSize = 18;
constexpr int kItemSetBonusesAt = 34;
constexpr int kItemSetMembersAt = 1118;
constexpr int kItemSetMemberJobMaskAt = 74;

// One bonus entry: an effect code and its eight values.
struct ItemSetBonus {
    uint16_t code;
    int32_t values[8];
};

struct ItemSetRecord {
    const uint8_t* b;

    uint16_t id() const { return readU16LE(b); }
    // Member entry k (0..9); null outside.
    const uint8_t* getMember(int k) const;
    // Bonus k (0..5) for n members worn (1..10); 0 outside those ranges or when empty.
    int getBonus(int n, int k, ItemSetBonus& out) const;
    // Non-empty bonus entries for n members (0 when n is outside 1..10).
    int countBonuses(int n) const;
    // Member entries that name a template.
    int countMembers() const;
    // Among the first countMembers() entries, the one with that template; null when none.
    const uint8_t* findMember(uint16_t templateIndex) const;
};

// The template a member entry names (0xffff: none).
inline uint16_t itemSetMemberTemplate(const uint8_t* member) { return readU16LE(member + 4); }
inline uint32_t itemSetMemberJobMask(const uint8_t* member) { return readU32LE(member + kItemSetMemberJobMaskAt); }
int isItemSetMemberEmpty(const uint8_t* member);

// Set number n of the table; 0 when n is outside the table or the set is empty.
int findItemSet(int setNumber, ItemSetRecord& out);
// The set number of a set piece: bits 6..16 of the flags (an item with flags bits 1 and 4
// whose template allows extended data); -1 for any other item.
int itemSetNumber(const ItemInstance& item);
// The member entry of a set piece in its set; null for an item that is none.
const uint8_t* getItemSetEntry(const ItemInstance& item);
int isSetMemberItem(const ItemInstance& item);
