#pragma once
// Item sets as the item file stores them (g_itemSetRecords): up to ten member entries and,
// for each number of members worn, up to six bonus entries. The accessors read the stored
// image by offset and refuse anything outside the table.
#include <cstddef>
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
constexpr int kItemSetNameAt = 4;
constexpr int kItemSetNameSize = 30;
constexpr int kItemSetDescriptionAt = 1114;
constexpr int kItemSetMemberNameAt = 38;
constexpr int kItemSetMemberDescriptionAt = 68;
constexpr int kItemSetMemberLoadWordAt = 78;
// The texts of sets and members are at most this long (with the terminator).
constexpr int kItemSetTextSize = 2048;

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
    // The bonuses for n members in entry order, an empty entry passed over, not taken for the
    // row's end: what the pieces give and what the tooltip lists are one walk.
    template <typename Each>
    void forEachBonus(int n, Each&& each) const {
        for (int k = 0, left = countBonuses(n); k < kItemSetBonusesPerCount && left > 0; ++k) {
            ItemSetBonus bonus{};
            if (!getBonus(n, k, bonus)) continue;
            --left;
            each(bonus);
        }
    }
    // Member entries that name a template.
    int countMembers() const;
    // Among the first countMembers() entries, the one with that template; null when none.
    const uint8_t* findMember(uint16_t templateIndex) const;
    // The set's name (30 stored bytes) into out, cut on a character boundary.
    void copyName(char* out, size_t size) const;
    uint32_t descriptionOffset() const { return readU32LE(b + kItemSetDescriptionAt); }
    // The set's text from the old item file, or null (see readItemSetText).
    const char* readDescription() const;
};

// One member entry of a set.
struct ItemSetMember {
    const uint8_t* b;

    uint16_t templateIndex() const { return readU16LE(b + 4); }
    // The member item is exactly the first 22 bytes of the entry.
    int isExactImage() const { return b[22] & 1; }
    // The percent placing the template's values in their ranges (its low byte is value
    // slot 0 of the variant kinds), and the percent of each prefix.
    uint16_t percent() const { return readU16LE(b + 30); }
    uint16_t prefixPercent(int i) const { return readU16LE(b + 32 + 2 * i); }
    void copyName(char* out, size_t size) const;
    uint32_t descriptionOffset() const { return readU32LE(b + kItemSetMemberDescriptionAt); }
    uint32_t jobMask() const { return readU32LE(b + kItemSetMemberJobMaskAt); }
    // 0/1: the member made as an item of set setNumber; 0 (and a log line) for a member that
    // names no template.
    int makeItem(ItemInstance& out, int setNumber) const;
    const char* readDescription() const;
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
// Zeroes the load word of every member of every set (after every load).
void resetSetMemberWords();

// The texts of sets and members live in the old item file, past a base the file keeps at
// offset 8. The item loader names the scenario whose "item.dat" they are read from.
void setItemTextScenario(const char* scenario);
// The text at `offset` past that base, in one shared 2048-byte buffer (valid until the next
// read); null when the file does not open or the text lies outside it.
const char* readItemSetText(uint32_t offset);
// The same over the bytes of an item file in memory.
const char* readItemSetTextFrom(const uint8_t* data, size_t size, uint32_t offset);

// ---- Item rules that depend on set membership ----
// The member entry's job mask bit when that mask is nonzero, else the job rule on the
// redirected template.
int canJobWearItem(const ItemInstance& item, int job);
// A member job mask, or a template job mask missing one of jobs 0..25, or a template worn by
// only one of the two forms.
int isJobRestrictedItem(const ItemInstance& item);
// Prefixed, not a set member, and not all prefixes of the high-value class.
int isPlainOptionedItem(const ItemInstance& item);
// The points an item counts for (single items and point items).
int getItemPoints(const ItemInstance& item);
// The points of a stack by how full it is.
int getItemStackPoints(const ItemInstance& item);
