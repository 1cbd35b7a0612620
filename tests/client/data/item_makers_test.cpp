// Every maker of an item starts from the empty item: made on storage full of a pattern byte it
// gives the same bytes as made on a cleared item (clear() plus the maker's own fields), so no
// serial, prefix, flag or lock of what the storage held before survives. A refused making
// leaves the storage alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "client/data/item_model.h"
#include "client/data/item_pieces.h"
#include "client/data/item_sets.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/item_writers.h"

namespace {

using testkit::Bytes;

// Each number is both the row in the template table and the id written into that row.
constexpr uint16_t kSword = 10, kGem = 12, kPieceTpl = 13, kShard = 14;
constexpr uint16_t kPrefix = 5;

// Fills the global tables by hand, without a file, with the least that each maker needs: four
// templates, one prefix, one set with two members, three piece records and three listing rows.
class ItemMakers : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        // A timed item depends on the current time. With the clock held still, two makings of the
        // same item can be compared byte by byte.
        plat::useManualClock();
        // At 23:00 on the last day of the year, the 90 minutes of listing row 2 end at 00:30, so
        // the time carries into the next day, month and year.
        plat::setManualCalendar({2009, 12, 31, 23, 0, 0, 4, 0});
        ItemTemplate& sword = itemTemplateTable()[kSword];
        sword = testkit::itemTemplate({.id = kSword, .name = "Sword", .itemClass = 6, .kind = 5, .fixedOption = 1});
        sword.setU16(kTplOptions + 2, 0);
        sword.setU16(kTplOptions + 4, 1);
        sword.setU16(kTplValueRange, 10);
        sword.setU16(kTplValueRange + 2, 20);
        sword.setU16(kTplQualityBase, 0x1234);
        itemTemplateTable()[kGem] = testkit::itemTemplate({.id = kGem, .name = "Gem", .kind = 203});
        itemTemplateTable()[kShard] = testkit::itemTemplate({.id = kShard, .name = "Shard", .maxStack = 50});
        itemTemplateTable()[kPieceTpl] = testkit::itemTemplate({.id = kPieceTpl, .name = "Piece", .kind = 211});
        Bytes p = testkit::optionRecord({.index = kPrefix, .code = 7, .minA = 2, .maxA = 12, .minB = 0, .maxB = 9});
        std::memcpy(itemOptionTable()[kPrefix].b, p.data(), p.size());

        // The two members take different ways through makeItem: this one is made from its template
        // with a prefix, the other is an exact image with its own serial.
        testkit::SetMemberSpec plain{.item = testkit::itemOf(kSword), .percent = 50};
        plain.item.options[0] = {kPrefix, 0, 0};
        testkit::SetMemberSpec exact{.item = testkit::itemOf(kGem), .exact = true};
        exact.item.serial = 77;
        const Bytes set = testkit::setRecordWithMembers({.id = 1}, {plain, exact});
        // The records must be allocated first, as the copy writes straight into their storage.
        allocateItemSetRecords(1);
        std::memcpy(g_itemSetRecords.data(), set.data(), kItemSetRecordSize);

        testkit::ItemSpec image = testkit::itemOf(kShard, 4);
        image.flags = 0xffffffffu;  // only the flags' low half lies in the image
        const Bytes pieces[] = {testkit::pieceRecord({}),
                                testkit::pieceRecord({.number = 1, .level = 37, .image = image}),
                                testkit::pieceRecord({.number = 2, .setLink = static_cast<uint16_t>(1u | 0u << 1)})};
        allocateItemPieceRecords(3);
        for (int i = 0; i < 3; ++i)
            std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
        // The records were copied in behind the table's back, so the index is rebuilt after the
        // last copy.
        g_itemPieceTable.rebuildIndex();

        g_itemListing.count = 3;
        g_itemListing.rows.assign(3, ItemListingEntry{});
        listingRow(0, kSword, 0, 0);              // plain, one prefix at 50 %
        listingRow(1, kShard, 0x200000, 99);      // exactly its first 22 bytes
        listingRow(2, kGem, 90, 0);               // lasts 90 minutes
    }
    // The clock and the tables are shared by the whole test program, so later tests must not find
    // them changed.
    void TearDown() override {
        g_itemListing = ItemListingTable{};
        resetItemTables();
        plat::useSystemClock();
    }

    // Writes a row in its loaded layout, with a 32-bit life at 52, and gives a prefix to row 0
    // alone. The rows must already be there, as the index is not checked.
    static void listingRow(int row, uint16_t tpl, uint32_t life, uint32_t serial) {
        ItemListingEntry& e = g_itemListing.rows[static_cast<size_t>(row)];
        writeU32LE(e.b, serial);
        writeU16LE(e.b + 4, tpl);
        e.b[6] = 3;
        writeU16LE(e.b + 10, row == 0 ? kPrefix : 0xffff);
        writeU16LE(e.b + 14, 0xffff);
        writeU16LE(e.b + 18, 0xffff);
        writeU32LE(e.b + 52, life);
        writeU16LE(e.b + 60, 40);
        writeU16LE(e.b + 62, 50);
    }
    // Makes the item that refers to a piece record: the record number sits in the flags from bit 6
    // up, so number 1 gives 0x2 + 0x40 = 0x42.
    static ItemInstance piece(int number) {
        testkit::ItemSpec form = testkit::itemOf(kPieceTpl);
        form.flags = 0x2u | static_cast<uint32_t>(number) << 6;
        return testkit::makeItem(form);
    }
};

// Brings makers with different signatures to one call, so a single loop can run them all.
struct Maker {
    const char* name;
    std::function<int(ItemInstance&)> make;  // 1 when it made an item
};

TEST_F(ItemMakers, EveryMakerStartsFromTheEmptyItem) {
    const Maker makers[] = {
        {"makeItemInstance", [](ItemInstance& o) { makeItemInstance(o, kSword, 2, 100); return 1; }},
        {"makeItemInstance, a stack", [](ItemInstance& o) { makeItemInstance(o, kShard, 9, 0); return 1; }},
        {"makeItemFromListing", [](ItemInstance& o) { return makeItemFromListing(g_itemListing.rows[0], o); }},
        {"listing row, exact bytes", [](ItemInstance& o) { return g_itemListing.makeItem(1, o); }},
        {"listing row, timed", [](ItemInstance& o) { return g_itemListing.makeItem(2, o); }},
        {"set member", [](ItemInstance& o) {
             // If the set is not found the lambda returns 0, and the test stops at its ASSERT
             // instead of using an unfilled record.
             ItemSetRecord set;
             return findItemSet(0, set) ? ItemSetMember{set.getMember(0)}.makeItem(o, 3) : 0;
         }},
        {"set member, exact image", [](ItemInstance& o) {
             ItemSetRecord set;
             return findItemSet(0, set) ? ItemSetMember{set.getMember(1)}.makeItem(o, 3) : 0;
         }},
        {"piece record, image", [](ItemInstance& o) { return findItemPiece(1).makeItem(o); }},
        {"piece record, set link", [](ItemInstance& o) { return findItemPiece(2).makeItem(o); }},
        {"makeItemFromPiece", [](ItemInstance& o) { return makeItemFromPiece(piece(1), o); }},
    };
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        ItemInstance fromEmpty;
        fromEmpty.clear();
        ASSERT_EQ(m.make(fromEmpty), 1);
        // Different patterns expose different leftovers: a prefix word that is not written stays 0
        // under 0x00 but would pass for empty under 0xFF, where a stale lock or serial shows
        // instead.
        for (const uint8_t pattern : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
            SCOPED_TRACE(static_cast<int>(pattern));
            ItemInstance leftover;
            std::memset(leftover.b, pattern, sizeof leftover.b);
            ASSERT_EQ(m.make(leftover), 1);
            EXPECT_EQ(std::memcmp(leftover.b, fromEmpty.b, sizeof leftover.b), 0);
        }
        EXPECT_EQ(fromEmpty.lock(), 0);
        // Option places behind the last one in use must hold 0xffff, since 0 would be a prefix
        // index.
        for (int i = fromEmpty.countOptions(); i < 3; ++i) EXPECT_EQ(fromEmpty.prefix(i), 0xffff) << i;
    }
}

// Tries a template, a listing row and a piece that give no item, all on the same storage; one
// compare at the end covers the four calls.
TEST_F(ItemMakers, ARefusedMakingLeavesTheStorageAlone) {
    ItemInstance kept = testkit::makeItem(testkit::itemOf(kShard, 5));
    kept.setSerial(4321);
    const ItemInstance before = kept;
    ItemListingEntry none{};
    // A zeroed entry would name template 0, so the missing template has to be written as 0xffff.
    writeU16LE(none.b + 4, 0xffff);
    makeItemInstance(kept, 0xffff, 1, 0);
    EXPECT_EQ(makeItemFromListing(none, kept), 0);
    // The listing has rows 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(g_itemListing.makeItem(3, kept), 0);
    EXPECT_EQ(makeItemFromPiece(piece(0), kept), 0);
    EXPECT_EQ(std::memcmp(kept.b, before.b, sizeof kept.b), 0);
}

}  // namespace
