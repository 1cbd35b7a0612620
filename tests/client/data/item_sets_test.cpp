// Item sets as the item file stores them: bonuses by pieces worn, members, and the set a
// piece belongs to.
#include "client/data/item_sets.h"

#include <gtest/gtest.h>

#include "engine/core/byte_order.h"

namespace {

// The two set records are built by hand in the global table rather than read from a file. Set 0 is
// usable with nothing filled in, and set 1 is marked empty, so each test writes just the bonuses
// and members it needs.
class ItemSets : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        allocateItemSetRecords(2);
        g_itemSetCount = 2;
        for (int s = 0; s < 2; ++s) {
            uint8_t* set = g_itemSetRecords.data() + s * kItemSetRecordSize;
            // Ten rows of 108 bytes, one per number of pieces worn, each hold six bonus entries of
            // 18 bytes. A code of 0xffff marks an entry as unused.
            for (int n = 0; n < 10; ++n)
                for (int k = 0; k < 6; ++k) writeU16LE(set + kItemSetBonusesAt + n * 108 + k * 18, 0xffff);
            for (int k = 0; k < kItemSetMembers; ++k) writeU16LE(member(s, k) + 4, 0xffff);
        }
        writeU16LE(g_itemSetRecords.data() + kItemSetRecordSize, kEmptyItemSetId);
    }
    void TearDown() override { resetItemTables(); }
    static uint8_t* member(int set, int k) {
        return g_itemSetRecords.data() + set * kItemSetRecordSize + kItemSetMembersAt + kItemSetMemberSize * k;
    }
};

TEST_F(ItemSets, BonusesByPiecesWornAndMembersUpToTheFirstGap) {
    ItemSetRecord set;
    ASSERT_TRUE(findItemSet(0, set));
    EXPECT_FALSE(findItemSet(1, set));   // empty
    EXPECT_FALSE(findItemSet(2, set));   // beyond the table
    EXPECT_FALSE(findItemSet(-1, set));
    ASSERT_TRUE(findItemSet(0, set));
    // Rows start at one piece, so three pieces is row 2: 2 * 108 + 5 * 18 = 306 bytes into the
    // bonuses. The set was fetched before these writes and still sees them, so it reads the table
    // and not a copy.
    uint8_t* e = g_itemSetRecords.data() + kItemSetBonusesAt + 2 * 108 + 5 * 18;  // three pieces, entry 5
    writeU16LE(e, 21);
    writeU16LE(e + 2, 7);
    // Value k lies at 2 + 2 * k, so offset 16 is values[7], the last of the 18 bytes.
    writeU16LE(e + 16, 9);
    ItemSetBonus bonus;
    ASSERT_TRUE(set.getBonus(3, 5, bonus));
    EXPECT_EQ(bonus.code, 21);
    EXPECT_EQ(bonus.values[0], 7);
    EXPECT_EQ(bonus.values[7], 9);
    EXPECT_EQ(set.countBonuses(3), 1);
    // Piece counts outside 1 to 10 and entries outside 0 to 5 are refused; {3, 4} is in range but
    // still holds 0xffff.
    for (auto nk : {std::pair{0, 0}, {11, 0}, {3, 6}, {3, -1}, {3, 4}}) EXPECT_FALSE(set.getBonus(nk.first, nk.second, bonus));
    EXPECT_EQ(set.countBonuses(0), 0);
    EXPECT_EQ(set.countBonuses(11), 0);
    // Members at 0, 1 and 3: three counted, and the search stops before entry 3.
    writeU16LE(member(0, 0) + 4, 50);
    writeU16LE(member(0, 1) + 4, 51);
    writeU16LE(member(0, 3) + 4, 53);
    EXPECT_EQ(set.countMembers(), 3);
    EXPECT_EQ(set.findMember(51), member(0, 1));
    EXPECT_EQ(set.findMember(53), nullptr);
    EXPECT_EQ(set.getMember(10), nullptr);
}

TEST_F(ItemSets, APieceNamesItsSetInItsFlags) {
    ItemTemplate& t = itemTemplateTable()[51];
    t.setU32(kTplId, 51);
    writeU16LE(member(0, 1) + 4, 51);
    ItemInstance piece;
    piece.clear();
    piece.setTemplateIndex(51);
    // 0x12 has bit 4 set and nothing from bit 6 up, which names set 0. Adding 1 << 6 below names
    // set 1.
    piece.setFlags(0x12);
    EXPECT_EQ(getItemSetEntry(piece), member(0, 1));
    piece.setFlags(0x02);  // bit 4 missing
    EXPECT_EQ(getItemSetEntry(piece), nullptr);
    piece.setFlags(0x12 | (1u << 6));  // set 1, which is empty
    EXPECT_EQ(getItemSetEntry(piece), nullptr);
    piece.setFlags(0x12);
    // This template field overrules the flags: the same piece that found its entry above now finds
    // none.
    t.setU32(kTplNoExtendedData, 1);
    EXPECT_EQ(getItemSetEntry(piece), nullptr);
}

}  // namespace
