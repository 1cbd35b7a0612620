// Set members and item pieces made into items, piece prices, the piece index, the rules that
// look at set membership, and the set texts read back from the item file.
#include "client/data/item_pieces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "client/data/item_sets.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/data_writers.h"
#include "testkit/item_writers.h"

namespace {

using testkit::Bytes;

// Each number is both the row in itemTemplateTable() and the id written into that row, so a test
// can use one constant to build an item and to check templateIndex().
constexpr uint16_t kSword = 10, kRing = 11, kGem = 12, kPieceTpl = 13, kShard = 14;
// The row of itemOptionTable() that SetUp fills. Items name a prefix by this row number, and an
// empty prefix slot reads 0xffff.
constexpr uint16_t kPrefix = 5;

// Fills the global template and prefix tables with a small known world before each test. Sets and
// pieces are left to the tests, which write them with setTable and pieceTable. The tables are
// process-wide state, so they are reset on both sides of a test.
class ItemPieces : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        // A sword (equipment, two rolled slots 10..20 and 0..255), a ring whose first option
        // puts slot B in the quality, a variant gem, the piece template and a carried shard.
        ItemTemplate& sword = put(kSword, {.id = kSword, .name = "Sword", .itemClass = 6, .kind = 5,
                                           .fixedOption = 1, .requiredLevel = 30});
        // Entry 0 has code 5 and reads value slots 0 and 1, which ties the two ranges below to the
        // values a made item gets.
        option(sword, 0, 5, 0, 1);
        // The value range is four 16-bit words: minimum and maximum of slot 0, then minimum and
        // maximum of slot 1.
        sword.setU16(kTplValueRange, 10);
        sword.setU16(kTplValueRange + 2, 20);
        sword.setU16(kTplValueRange + 4, 0);
        sword.setU16(kTplValueRange + 6, 255);
        // Wider than a byte on purpose: an item's quality holds 0x34, the low byte, and the set
        // member test checks that.
        sword.setU16(kTplQualityBase, 0x1234);
        sword.setU16(kTplBasePrice, 100);
        ItemTemplate& ring = put(kRing, {.id = kRing, .name = "Ring", .itemClass = 12, .kind = 36});
        option(ring, 0, 36, 0, 1);
        ring.setU16(kTplValueRange + 4, 40);
        ring.setU16(kTplValueRange + 6, 30);  // a maximum below the minimum reads as the minimum
        put(kGem, {.id = kGem, .name = "Gem", .kind = 203});
        put(kPieceTpl, {.id = kPieceTpl, .name = "Piece", .kind = 211});
        ItemTemplate& shard = put(kShard, {.id = kShard, .name = "Shard", .maxStack = 50, .requiredLevel = 40});
        // This base price makes the price test sensitive to the width of the exponent: 1319 ^ 1.4
        // truncates to 23352 in single precision and to 23353 in double.
        shard.setU16(kTplBasePrice, 1319);
        // The ranges count both ends, so A (2..12) has 11 possible values and B (0..9) has 10. The
        // prefix test relies on these spans.
        testkit::OptionRecordSpec prefix{.index = kPrefix, .code = 7, .minA = 2, .maxA = 12, .minB = 0, .maxB = 9};
        Bytes p = testkit::optionRecord(prefix);
        std::memcpy(itemOptionTable()[kPrefix].b, p.data(), p.size());
    }
    void TearDown() override { resetItemTables(); }

    // Overwrites the whole row, so nothing of an earlier template in it survives. The returned
    // reference is the live table row, and later setU16 calls on it change what the code under
    // test reads.
    static ItemTemplate& put(uint16_t index, const testkit::TemplateSpec& form) {
        ItemTemplate& t = itemTemplateTable()[index];
        t = testkit::itemTemplate(form);
        return t;
    }
    // Option entries are 10 bytes apart. The first three words are the code and the two value slot
    // numbers; the remaining four bytes stay as the template writer left them.
    static void option(ItemTemplate& t, int entry, uint16_t code, uint16_t slotA, uint16_t slotB) {
        t.setU16(kTplOptions + 10 * entry, code);
        t.setU16(kTplOptions + 10 * entry + 2, slotA);
        t.setU16(kTplOptions + 10 * entry + 4, slotB);
    }
    // Replaces the set table. The position in the list becomes the set index that findItemSet and
    // the piece links use, which is separate from the id inside the record. Each image must hold
    // at least kItemSetRecordSize bytes, because the copy takes that many without a check.
    static void setTable(const std::vector<Bytes>& sets) {
        allocateItemSetRecords(static_cast<int>(sets.size()));
        for (size_t s = 0; s < sets.size(); ++s)
            std::memcpy(g_itemSetRecords.data() + s * kItemSetRecordSize, sets[s].data(), kItemSetRecordSize);
    }
    // Replaces the piece records in list order, so a record's number should equal its position. It
    // does not rebuild the index; a test that depends on record 0 being emptied or on the defined
    // count must call rebuildIndex() itself.
    static void pieceTable(const std::vector<Bytes>& pieces) {
        allocateItemPieceRecords(static_cast<int>(pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i)
            std::memcpy(g_itemPieceRecords.data() + i * kItemPieceRecordSize, pieces[i].data(), kItemPieceRecordSize);
    }
    // Gives a cleared item as the target of makeItem. Tests take a fresh one between calls so that
    // a value left by the previous item cannot satisfy a check.
    static ItemInstance blank() {
        ItemInstance out;
        out.clear();
        return out;
    }
    // Bit 0x2 marks the extended form and the piece number starts at bit 6, so piece 1 has flags
    // 0x42. The variant, which selects the price word, travels in the first value.
    static ItemInstance pieceItem(int number, uint8_t variant = 0) {
        testkit::ItemSpec form = testkit::itemOf(kPieceTpl);
        form.value1 = variant;
        form.flags = 0x2u | static_cast<uint32_t>(number) << 6;
        return testkit::makeItem(form);
    }
    // The percent is 16 bits wide because for a variant template its low byte is the variant
    // rather than a roll.
    static testkit::SetMemberSpec member(uint16_t tpl, uint16_t percent) {
        testkit::SetMemberSpec m;
        m.item = testkit::itemOf(tpl);
        m.percent = percent;
        return m;
    }
};

// The expected values follow minimum + span x percent / 100, in whole numbers and held at the
// maximum, where the span counts both ends. For 10..20 the span is 11: 50 percent gives 10 + 5 =
// 15, and 100 percent gives 21, held at 20. For 0..255 the span is 256: 99 percent gives 253.
TEST_F(ItemPieces, SetMembersRollTheirValuesByPercentWithBothEndsCounted) {
    struct Case {
        uint16_t percent;
        uint8_t slot0, slot1;
    } cases[] = {{100, 20, 255}, {0, 10, 0}, {50, 15, 128}, {99, 20, 253}};
    for (const Case& c : cases) {
        setTable({testkit::setRecordWithMembers({.id = 1, .name = "Dusk"}, {member(kSword, c.percent)})});
        ItemSetRecord set;
        // The argument is the position in the table, so 0 finds the set whose id is 1.
        ASSERT_TRUE(findItemSet(0, set));
        ItemInstance out = blank();
        ASSERT_TRUE(ItemSetMember{set.getMember(0)}.makeItem(out, 0)) << c.percent;
        EXPECT_EQ(out.templateIndex(), kSword);
        EXPECT_EQ(out.quality(), 0x34) << "the low byte of the quality base";
        EXPECT_EQ(out.value(0), c.slot0) << c.percent;
        EXPECT_EQ(out.value(1), c.slot1) << c.percent;
    }
}

TEST_F(ItemPieces, SetMemberPrefixesQualityVariantsAndExactImages) {
    testkit::SetMemberSpec withPrefix = member(kSword, 0);
    withPrefix.item.options[0] = {kPrefix, 0, 0};
    withPrefix.prefixPercent[0] = 50;
    testkit::SetMemberSpec ring = member(kRing, 100);
    testkit::SetMemberSpec gem = member(kGem, 0x1f7);  // the low byte is the variant
    // An exact member is copied rather than rolled. Its value 3 lies below the sword's range of
    // 10..20, so a roll could not have produced it.
    testkit::SetMemberSpec exact = member(kSword, 0);
    exact.exact = true;
    exact.item.serial = 77;
    exact.item.value1 = 3;
    // The last member is a default one that names no item; makeItem must refuse it at the end of
    // the test.
    setTable({testkit::setRecordWithMembers({.id = 1}, {withPrefix, ring, gem, exact, testkit::SetMemberSpec{}})});
    ItemSetRecord set;
    ASSERT_TRUE(findItemSet(0, set));

    ItemInstance out = blank();
    ASSERT_TRUE(ItemSetMember{set.getMember(0)}.makeItem(out, 0));
    EXPECT_EQ(out.prefix(0), kPrefix);
    EXPECT_EQ(out.prefixValueA(0), 7);  // 2 + 11 x 50 / 100
    EXPECT_EQ(out.prefixValueB(0), 5);  // 0 + 10 x 50 / 100
    EXPECT_EQ(out.prefix(1), 0xffff);

    out = blank();
    ASSERT_TRUE(ItemSetMember{set.getMember(1)}.makeItem(out, 0));
    EXPECT_EQ(out.quality(), 40) << "code 36 puts slot B, here the minimum, into the quality";

    out = blank();
    ASSERT_TRUE(ItemSetMember{set.getMember(2)}.makeItem(out, 0));
    EXPECT_EQ(out.value(0), 0xf7);

    // The exact image names the set; the flags it keeps are the empty item's, not what the
    // storage held.
    out = blank();
    // Starts with all the flag bits set, so a bit that leaks from the old storage into the result
    // shows up in the flags check.
    out.setFlags(0xffffffffu);
    // The set number has 11 bits, from bit 6 up to the piece level's place at bit 17. 2049 is 2048
    // + 1, so the top bit drops and 1 is stored; 0x12 marks an extended item that is a set member.
    ASSERT_TRUE(ItemSetMember{set.getMember(3)}.makeItem(out, 2049));
    EXPECT_EQ(out.serial(), 77u);
    EXPECT_EQ(out.value(0), 3);
    EXPECT_EQ(out.flags(), 1u << 6 | 0x12u);

    EXPECT_FALSE(ItemSetMember{set.getMember(4)}.makeItem(out, 0));
}

TEST_F(ItemPieces, PiecesMakeTheirImageOrTheSetMemberTheyStandFor) {
    testkit::SetMemberSpec sword = member(kSword, 100);
    setTable({testkit::setRecordWithMembers({.id = 1}, {member(kRing, 0)}),
              testkit::setRecordWithMembers({.id = 2}, {sword, member(kGem, 9)}),
              testkit::setRecord({.id = kEmptyItemSetId})});
    testkit::ItemSpec image = testkit::itemOf(kShard, 4);
    image.flags = 0xffffffffu;  // only the low half of the flags is in the image
    // In a set link bit 0 says that the link is present, the set index starts at bit 1 and the
    // member index at bit 12. Record 2 therefore stands for set 1, member 1, the gem with variant
    // 9.
    pieceTable({
        testkit::pieceRecord({.number = 0, .image = testkit::itemOf(kShard)}),
        testkit::pieceRecord({.number = 1, .level = 37, .image = image}),
        testkit::pieceRecord({.number = 2, .setLink = static_cast<uint16_t>(1u | 1u << 1 | 1u << 12)}),
        testkit::pieceRecord({.number = 3, .setLink = static_cast<uint16_t>(1u | 2u << 1)}),  // empty set
        testkit::pieceRecord({.number = 4, .setLink = static_cast<uint16_t>(1u | 9u << 1)}),  // beyond
        testkit::pieceRecord({.number = 5}),                                                  // no template
        testkit::pieceRecord({}),                                                             // empty record
    });
    g_itemPieceTable.rebuildIndex();

    ItemInstance out = blank();
    // Sets bits 27 and 30 beforehand, which must be gone from the result.
    out.setFlags(0x48000000u);
    ASSERT_TRUE(makeItemFromPiece(pieceItem(1), out));
    EXPECT_EQ(out.templateIndex(), kShard);
    EXPECT_EQ(out.count(), 4);
    // The piece number 1 goes to bit 6 and the level 37 to bit 17, giving 0x4A0042. The set bits
    // of the image's own flags do not come through.
    EXPECT_EQ(out.flags(), 0x2u | 1u << 6 | 37u << 17) << "bits 27..31 are the empty item's";

    out = blank();
    ASSERT_TRUE(makeItemFromPiece(pieceItem(2), out));
    EXPECT_EQ(out.templateIndex(), kGem);
    EXPECT_EQ(out.value(0), 9);

    // Record 0 is emptied by rebuildIndex() although it was given an image, and 7 is one past the
    // last record. The others fail for the reasons noted at their records.
    for (int n : {0, 3, 4, 5, 6, 7}) EXPECT_FALSE(makeItemFromPiece(pieceItem(n), out)) << n;
    // Only an extended piece of kind 211 names a record.
    ItemInstance plain = pieceItem(1);
    // Keeps the number but drops the extended bit 0x2, so the number must no longer be read as a
    // piece.
    plain.setFlags(1u << 6);
    EXPECT_FALSE(getItemPieceRecord(plain));
    ItemInstance notPiece = testkit::makeItem(testkit::itemOf(kShard));
    notPiece.setFlags(0x2u | 1u << 6);
    EXPECT_FALSE(getItemPieceRecord(notPiece));
    EXPECT_EQ(getItemPieceRecord(pieceItem(1)).countWord(), 0);
}

TEST_F(ItemPieces, PricesUseTheSinglePrecisionExponent) {
    testkit::SetMemberSpec sword = member(kSword, 100);
    setTable({testkit::setRecordWithMembers({.id = 1}, {sword})});
    pieceTable({
        testkit::pieceRecord({}),
        testkit::pieceRecord({.number = 1, .image = testkit::itemOf(kSword), .prices = {5, 250}}),
        testkit::pieceRecord({.number = 2, .image = testkit::itemOf(kShard), .setLink = 1}),
        testkit::pieceRecord({.number = 3, .image = testkit::itemOf(kShard)}),
        testkit::pieceRecord({.number = 4}),
    });
    // A price is factor x truncated power x 100, with factor 15 for equipment, 5 for a set link
    // and 1 otherwise. The truncation comes before the multiplication: 630.9 becomes 630, so piece
    // 1 costs 945000. Piece 2 links to a set whose member is the sword, yet its price uses the
    // base price of its own image, the shard.
    struct Case {
        int piece;
        int64_t price;
    } cases[] = {
        {1, 15 * 630 * 100},  // equipment: 100 ^ 1.4 = 630.9..
        {2, 5 * 23352 * 100},  // a set link: 1319 ^ 1.4f = 23352.99.. (the double exponent gives 23353)
        {3, 1 * 23352 * 100},
        {4, 0},                // no template
    };
    for (const Case& c : cases) EXPECT_EQ(findItemPiece(c.piece).getPrice(), c.price) << c.piece;

    // The bag price of a piece is its variant's price word x 100; other items their base price.
    EXPECT_EQ(getItemPrice(pieceItem(1, 1)), 25000);
    // Variant 0 is a real variant with its own price word, here 5, and does not mean that no
    // variant was chosen.
    EXPECT_EQ(getItemPrice(pieceItem(1, 0)), 500);
    EXPECT_EQ(getItemPrice(pieceItem(1, 30)), 0) << "no variant 30";
    EXPECT_EQ(getItemPrice(testkit::makeItem(testkit::itemOf(kShard))), 131900);
    EXPECT_EQ(getItemPrice(testkit::makeItem(testkit::itemOf(0x4000))), 0);
}

TEST_F(ItemPieces, RecordZeroIsEmptyAfterTheIndexIsRebuilt) {
    pieceTable({testkit::pieceRecord({.number = 0, .image = testkit::itemOf(kShard)}),
                testkit::pieceRecord({.number = 1, .image = testkit::itemOf(kShard)}), testkit::pieceRecord({}),
                testkit::pieceRecord({.number = 3, .image = testkit::itemOf(kShard)})});
    g_itemPieceTable.rebuildIndex();
    // Records 1 and 3 count. Record 0 held a shard before the rebuild but is cleared by it, so it
    // becomes the first empty record.
    EXPECT_EQ(g_itemPieceTable.defined, 2);
    EXPECT_EQ(g_itemPieceTable.firstEmpty, 0);
    EXPECT_FALSE(findItemPiece(0));
    pieceTable({testkit::pieceRecord({}), testkit::pieceRecord({.number = 1}), testkit::pieceRecord({})});
    g_itemPieceTable.rebuildIndex();
    // Record 1 has a number but no image, and still counts as defined.
    EXPECT_EQ(g_itemPieceTable.defined, 1);
    EXPECT_EQ(g_itemPieceTable.firstEmpty, 0);
    // Release drops the records as well as the index, so a lookup of a number that was defined a
    // moment ago must fail.
    g_itemPieceTable.release();
    EXPECT_EQ(g_itemPieceCount, 0);
    EXPECT_EQ(g_itemPieceTable.defined, 0);
    EXPECT_FALSE(findItemPiece(1));
}

TEST_F(ItemPieces, JobsPointsAndPlainPrefixesLookAtSetMembership) {
    ItemTemplate& sword = itemTemplateTable()[kSword];
    sword.setU32(kTplJobMask, 0xffffffffu);
    sword.setU16(kTplGenderRule, 0x30);
    testkit::SetMemberSpec restricted = member(kSword, 100);
    // The member's own job mask allows job 3 alone, while the sword's template allows every job
    // bit. The two masks differ so that the checks show which one was used.
    restricted.jobMask = 1u << 3;
    setTable({testkit::setRecordWithMembers({.id = 1}, {restricted})});
    testkit::ItemSpec form = testkit::itemOf(kSword);
    form.options[0] = {kPrefix, 1, 1};
    const ItemInstance loose = testkit::makeItem(form);
    // The set number from bit 6 up is 0, which makes this a member of the first set. The item is
    // otherwise the same as the loose one, so differing results come from membership.
    form.flags = 0x12;  // a member of set 0
    const ItemInstance worn = testkit::makeItem(form);

    EXPECT_TRUE(canJobWearItem(loose, 2));
    EXPECT_FALSE(isJobRestrictedItem(loose));
    EXPECT_FALSE(canJobWearItem(worn, 2));
    EXPECT_TRUE(canJobWearItem(worn, 3));
    EXPECT_TRUE(isJobRestrictedItem(worn));
    sword.setU16(kTplGenderRule, 0x10);  // the first form only
    EXPECT_TRUE(isJobRestrictedItem(loose));
    sword.setU16(kTplGenderRule, 0x30);
    // Bits 1 to 25 are set and bit 0 is clear. With the gender rule back at 0x30, the mask alone
    // makes the loose sword restricted.
    sword.setU32(kTplJobMask, 0x3fffffe);
    EXPECT_TRUE(isJobRestrictedItem(loose));

    EXPECT_TRUE(isPlainOptionedItem(loose));
    EXPECT_FALSE(isPlainOptionedItem(worn));
    // Required level 30, doubled for the plain prefix, x 20 for equipment; members count none.
    EXPECT_EQ(getItemPoints(loose), 30 * 2 * 20);
    EXPECT_EQ(getItemPoints(worn), 0);
    EXPECT_EQ(getItemStackPoints(loose), 0) << "equipment";

    // Stack points fit level x filled percent / 1000. With level 40, 25 of 50 is 50 percent and
    // gives 2, and 1 of 1 is 100 percent and gives 4. A maximum of 0 gives 0 instead of dividing
    // by it. Item points go the other way: a stackable item has none, while a maximum of 0 or 1
    // counts the level, 40.
    struct Case {
        uint16_t maxStack;
        uint8_t count;
        int stackPoints, points;
    } stacks[] = {{50, 25, 40 * 50 / 1000, 0}, {50, 0, 0, 0}, {1, 1, 4, 40}, {0, 1, 0, 40}};
    ItemTemplate& shard = itemTemplateTable()[kShard];
    shard.setU16(kTplClass, 18);  // worn, but no fixed option: not equipment
    for (const Case& c : stacks) {
        shard.setU16(kTplMaxStack, c.maxStack);
        const ItemInstance item = testkit::makeItem(testkit::itemOf(kShard, c.count));
        EXPECT_EQ(getItemStackPoints(item), c.stackPoints) << c.maxStack << "/" << int{c.count};
        EXPECT_EQ(getItemPoints(item), c.points) << c.maxStack << "/" << int{c.count};
    }
    shard.setU16(kTplClass, 43);  // carried: no points
    EXPECT_EQ(getItemStackPoints(testkit::makeItem(testkit::itemOf(kShard, 1))), 0);
    put(kGem, {.id = kGem, .kind = 253});
    testkit::ItemSpec pointItem = testkit::itemOf(kGem);
    pointItem.value1 = 2;
    pointItem.value2 = 7;
    // A kind 253 item carries its points in its two values, with a factor of 255 and not 256: 2 x
    // 255 + 7 = 517.
    EXPECT_EQ(getItemPoints(testkit::makeItem(pointItem)), 2 * 255 + 7);
}

// Adds a temporary start folder with an item file in it, since set texts are read from disk on
// request while the records hold offsets. The start folder and the current folder belong to the
// whole process and must be put back.
class ItemSetTexts : public ItemPieces {
protected:
    void SetUp() override {
        ItemPieces::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        m_root = std::filesystem::temp_directory_path() / ("item_set_texts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        // Must be saved before the next line overwrites the buffer; TearDown restores from this
        // copy.
        m_savedStart = s_startDir;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", m_root.string().c_str());
        plat::setCurrentFolder(s_startDir);
    }
    // The current folder moves back before the temporary one is deleted, so the process is not
    // left inside a removed folder. The tables of the base fixture are reset last.
    void TearDown() override {
        setItemTextScenario(nullptr);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", m_savedStart.c_str());
        plat::setCurrentFolder(s_startDir);
        std::filesystem::remove_all(m_root);
        ItemPieces::TearDown();
    }
    // An old-form file is not needed to hold texts: only the base at offset 8 and the texts.
    void writeTexts(uint32_t base, const std::vector<std::pair<uint32_t, std::string>>& texts, size_t size) {
        // Each text is a 16-bit length followed by its bytes, placed at base + offset. The size
        // must cover the longest of them and also base + 98, because the bad length word is
        // written at base + 96 without a check.
        Bytes file(size, 0);
        writeU32LE(file.data() + 8, base);
        for (const auto& [offset, text] : texts) {
            writeU16LE(file.data() + base + offset, static_cast<uint16_t>(text.size()));
            std::memcpy(file.data() + base + offset + 2, text.data(), text.size());
        }
        // With base 100 and size 200 the length word sits at 196 and the text would start at 198,
        // so 10 bytes would reach past the end at 200.
        writeU16LE(file.data() + base + 96, 10);  // a text that would run past the end
        testkit::writeDataFile(m_root.string(), "data/scenario/Vale/item.dat", file);
    }
    std::filesystem::path m_root;
    std::string m_savedStart;
};

TEST_F(ItemSetTexts, TextsComeFromTheItemFileAndStayInside) {
    // The set's own text lies at offset 0 and the member's at 40. The text at 80 has no owner and
    // is read directly by offset.
    writeTexts(100, {{0, "Worn at dusk."}, {40, "The blade of the set."}, {80, "x\x82"}}, 200);
    testkit::SetMemberSpec sword = member(kSword, 100);
    sword.name = "Dusk Blade";
    sword.descriptionOffset = 40;
    setTable({testkit::setRecordWithMembers({.id = 1, .name = "Dusk Set"}, {sword}, 0)});
    ItemSetRecord set;
    ASSERT_TRUE(findItemSet(0, set));
    const ItemSetMember blade{set.getMember(0)};
    // The table already holds a valid offset here, so the null result comes from the scenario not
    // being set.
    EXPECT_EQ(set.readDescription(), nullptr) << "no item file named yet";
    setItemTextScenario("Vale");
    // Reading a text must leave the current folder as it was, because other relative paths in the
    // process depend on it.
    const std::string before = plat::currentFolder();
    EXPECT_STREQ(set.readDescription(), "Worn at dusk.");
    EXPECT_EQ(plat::currentFolder(), before) << "the start folder is current again";
    EXPECT_STREQ(blade.readDescription(), "The blade of the set.");
    EXPECT_STREQ(readItemSetText(80), "x") << "a lead byte without its trail byte is dropped";
    EXPECT_EQ(readItemSetText(96), nullptr) << "the length runs past the file";
    // Added to the base of 100 in 32 bits, this offset wraps round to 84, which lies inside the
    // 200-byte file. The bounds check must not accept the wrapped sum.
    EXPECT_EQ(readItemSetText(0xfffffff0u), nullptr);
    char name[31];
    set.copyName(name, sizeof name);
    EXPECT_STREQ(name, "Dusk Set");
    // The limit counts the terminator, so 5 leaves room for the four letters of \"Dusk\" out of
    // \"Dusk Blade\".
    blade.copyName(name, 5);
    EXPECT_STREQ(name, "Dusk");

    // The load word of every member goes back to 0.
    resetSetMemberWords();
    EXPECT_EQ(readU32LE(set.getMember(0) + kItemSetMemberLoadWordAt), 0u);
}

}  // namespace
