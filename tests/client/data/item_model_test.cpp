// The item accessors' arithmetic on templates and prefixes set up in the tables.
#include <gtest/gtest.h>

#include <cstring>

#include "client/data/item_model.h"
#include "engine/core/random.h"
#include "platform/clock.h"
#include "platform/crt_random.h"

namespace {

// Gives the tests below a cleared set of item tables and a clock they can set. The helpers write
// straight into the shared tables by index, so a test builds its template or prefix records first
// and then makes instances that name them by number.
class ItemModel : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        plat::useManualClock();
    }
    // The clock choice outlives the fixture, so system time is put back for whatever test runs
    // next in the same program.
    void TearDown() override { plat::useSystemClock(); }

    // Returns a reference into the table, so later writes through it change what existing
    // instances of that index read. Only id, class and option codes are set; a second call for the
    // same index keeps the other fields from the first.
    ItemTemplate& tpl(int index, uint16_t kind = 0xffff, uint16_t itemClass = 41) {
        ItemTemplate& t = itemTemplateTable()[index];
        t.setU32(kTplId, static_cast<uint32_t>(index));
        t.setU16(kTplClass, itemClass);
        // The option entries lie 10 bytes apart. They are all marked empty with 0xffff before
        // entry 0 takes the kind, so a template's kind is simply the code of its first option.
        for (int i = 0; i < 4; ++i) t.setU16(kTplOptions + 10 * i, 0xffff);
        t.setU16(kTplOptions, kind);
        return t;
    }
    // slotA and slotB are numbers of value slots in the instance, not values. With 0 and 1, the
    // option reads value(0) and value(1).
    void option(ItemTemplate& t, int entry, uint16_t code, uint16_t slotA, uint16_t slotB) {
        t.setU16(kTplOptions + 10 * entry, code);
        t.setU16(kTplOptions + 10 * entry + 2, slotA);
        t.setU16(kTplOptions + 10 * entry + 4, slotB);
    }
    ItemOptionRecord& prefix(uint16_t index) {
        ItemOptionRecord& r = itemOptionTable()[index];
        writeU16LE(r.b, index);
        return r;
    }
    // clear() has to come first, because it sets the empty marks (flags 60, prefixes 0xffff) that
    // the setters leave alone.
    ItemInstance item(uint16_t index, uint8_t count = 1) {
        ItemInstance i;
        i.clear();
        i.setTemplateIndex(index);
        i.setCount(count);
        return i;
    }
};

TEST_F(ItemModel, EmptyInstanceReadsAsNothing) {
    ItemInstance i;
    // Filled with a nonzero pattern so that a field clear() forgets shows up instead of passing as
    // a lucky zero.
    std::memset(i.b, 0x5A, sizeof i.b);
    i.clear();
    EXPECT_EQ(i.flags(), 60u);
    EXPECT_EQ(i.templateIndex(), 0xffff);
    EXPECT_EQ(i.prefix(0), 0xffff);
    // The sum is 0 although flags and index are not, so an empty item cannot be summed field by
    // field like a real one.
    EXPECT_EQ(getItemChecksum(i), 0u);
    EXPECT_EQ(getItemTemplate(i, 1), nullptr);
    EXPECT_EQ(getItemMaxStack(i), 0);
    EXPECT_FALSE(isEquipmentItem(i));
    EXPECT_FALSE(isNonStackable(i));
    EXPECT_FALSE(isSpecialItem(i, 0));
    EXPECT_EQ(getItemGrade(i), 0xffff);
    EXPECT_EQ(getItemPointRank(i), -1);
    EXPECT_TRUE(isItemRestricted(i));  // an invalid template is restricted
}

TEST_F(ItemModel, LinkedItemReadsItsTargetTemplate) {
    ItemTemplate& target = tpl(40, 5);
    target.setU16(kTplRequiredLevel, 33);
    tpl(41, 232);
    ItemInstance i = item(41);
    // Word 6 of a linked item holds the index of the template it stands for. The second argument
    // of getItemTemplate chooses between following that link (1) and staying on the item's own
    // template (0).
    i.setWord(6, 40);
    EXPECT_EQ(getItemTemplate(i, 1), &itemTemplateTable()[40]);
    EXPECT_EQ(getItemTemplate(i, 0), &itemTemplateTable()[41]);
    EXPECT_EQ(getItemRequiredLevel(i), 33);
    EXPECT_TRUE(isLinkedItem(i));
    EXPECT_TRUE(i.isKind(232));
    EXPECT_EQ(asLinkedItem(i), &i);
    EXPECT_TRUE(isNonStackable(i));
    EXPECT_TRUE(isItemRestricted(i));
}

TEST_F(ItemModel, MakingRollsValuesInsideTheirRanges) {
    ItemTemplate& t = tpl(7, 300);
    option(t, 0, 300, 0, 1);
    option(t, 1, 36, 0, 1);
    // The ranges are pairs of minimum and maximum, 4 bytes per value slot: slot 0 gets 10..30,
    // slot 1 gets 50..40.
    t.setU16(kTplValueRange, 10);
    t.setU16(kTplValueRange + 2, 30);
    t.setU16(kTplValueRange + 4, 50);
    t.setU16(kTplValueRange + 6, 40);  // max below min: the min
    t.setU16(kTplMaxStack, 20);
    struct Case {
        int percent;
        int v0, v1;
    };
    // The percentage picks a point in the range: 50 gives 10 + (30 - 10) * 50 / 100 = 20, and 150
    // is held at 100, giving 30. Slot 1 stays at 50 throughout because its range is reversed.
    for (const Case& c : {Case{0, 10, 50}, Case{100, 30, 50}, Case{50, 20, 50}, Case{150, 30, 50}}) {
        ItemInstance i = item(0xffff);
        makeItemInstance(i, 7, 4, c.percent);
        EXPECT_EQ(i.value(0), c.v0) << c.percent;
        EXPECT_EQ(i.value(1), c.v1) << c.percent;
        EXPECT_EQ(i.quality(), c.v1) << "code 36 puts slot B into the quality";
        EXPECT_EQ(i.count(), 4);
    }
    // A percentage of -1 rolls at random. The fixed seed makes a failing roll come back on the
    // next run.
    plat::crtSrand(1);
    for (int n = 0; n < 200; ++n) {
        ItemInstance i = item(0xffff);
        makeItemInstance(i, 7, 1, -1);
        EXPECT_GE(i.value(0), 10);
        EXPECT_LE(i.value(0), 30);
    }
    // Fixed quality, random quality and never-stacking.
    t.setU32(kTplFlags, 0x2 | 0x1000000);
    t.setU16(kTplQualityBase, 200);
    // This flag forces a count of 1 even though 9 are asked for below and the stack limit is 20.
    t.setU32(kTplFlags2, 0x10000000);
    ItemInstance i = item(0xffff);
    // The options from above are still in place, and code 36 alone would give a quality of 50. A
    // result in 100..148 shows that the template's quality flags win over it.
    makeItemInstance(i, 7, 9, 0);
    EXPECT_EQ(i.count(), 1);
    EXPECT_GE(i.quality(), 100);
    EXPECT_LE(i.quality(), 148);
}

TEST_F(ItemModel, MergingStacksWeighsTheQuality) {
    tpl(3).setU16(kTplMaxStack, 6);
    ItemInstance target = item(3, 3), source = item(3, 5);
    target.setQuality(60);
    source.setQuality(100);
    // 0xffff means the template's own limit, 6, so 3 of the 5 move. Only the moved ones weigh in:
    // (3 * 60 + 3 * 100) / 6 = 80, whereas weighing the whole source would give 85.
    EXPECT_EQ(target.mergeStack(source, 0xffff), 1);
    EXPECT_EQ(target.count(), 6);
    EXPECT_EQ(target.quality(), 80);
    EXPECT_EQ(source.count(), 2);
    EXPECT_EQ(target.mergeStack(source, 0xffff), 0);  // full
    // An explicit limit replaces the template's: 8 leaves room for the last 2, and a source that
    // reaches zero is cleared.
    EXPECT_EQ(target.mergeStack(source, 8), 1);
    EXPECT_EQ(target.count(), 8);
    EXPECT_EQ(source.templateIndex(), 0xffff);  // emptied
    // Special and flag-27 templates never merge; an empty source merges nothing.
    ItemTemplate& special = tpl(4);
    // The limit of 50 leaves plenty of room, so only the flag can be the reason for the refusal.
    special.setU16(kTplMaxStack, 50);
    special.setU32(kTplFlags, 0x8000000);
    ItemInstance a = item(4, 1), b = item(4, 1);
    EXPECT_EQ(a.mergeStack(b, 0xffff), 0);
    ItemInstance c = item(3, 1), d = item(3, 0);
    EXPECT_EQ(c.mergeStack(d, 0xffff), 0);
    // A limit past what one byte counts stops at 255.
    tpl(5).setU16(kTplMaxStack, 1000);
    ItemInstance big = item(5, 250), more = item(5, 20);
    // Only 5 fit below 255, leaving 15. A sum of 270 stored in one byte would wrap to 14 and lose
    // items.
    EXPECT_EQ(big.mergeStack(more, 0xffff), 1);
    EXPECT_EQ(big.count(), 255);
    EXPECT_EQ(more.count(), 15);
}

TEST_F(ItemModel, RequiredLevelAddsThePrefixLevels) {
    tpl(9).setU16(kTplRequiredLevel, 4);
    struct Case {
        int l0, l1, l2;
        bool variable;
        int expected;
    };
    // In the plain form the largest level counts in full, the next by two thirds and the last by
    // one third, each part cut to an integer: 30 + 13 + 3 = 46. In the variable form the shares
    // are 75, 25 and 5 percent, and in the last row the 40 takes the 75 although it sits in the
    // second slot.
    const Case cases[] = {
        {30, 20, 10, false, 4 + 46},  // 30 + 2*20/3 + 10/3
        {10, 30, 0, false, 4 + 36},   // M + 2A/3
        {30, 0, 0, false, 4 + 30},
        {0, 0, 0, false, 4},
        {30, 20, 10, true, 4 + 22 + 5 + 0},  // 30*75/100 + 20*25/100 + 10*5/100
        {20, 40, 0, true, 4 + 5 + 30},
    };
    for (const Case& c : cases) {
        const int levels[3] = {c.l0, c.l1, c.l2};
        ItemInstance i = item(9);
        for (int k = 0; k < 3; ++k) {
            // The same three records serve every case, so both the level at 56 and the variable
            // mark at 126 must be written each time or the previous case would leak in.
            ItemOptionRecord& r = prefix(static_cast<uint16_t>(10 + k));
            writeU16LE(r.b + 56, static_cast<uint16_t>(levels[k]));
            writeU16LE(r.b + 126, c.variable ? 1 : 0);
            i.setPrefix(k, static_cast<uint16_t>(10 + k), 0, 0);
        }
        EXPECT_EQ(getItemRequiredLevel(i), c.expected) << c.l0 << " " << c.l1 << " " << c.l2 << " " << c.variable;
    }
    // A stored level of an extended item wins.
    ItemInstance stored = item(9);
    // The stored level sits from bit 17 up. The template alone asks for 4, so 77 can only come
    // from the flags.
    stored.setFlags(0x2 | 0x10 | (77u << 17));
    EXPECT_EQ(getItemRequiredLevel(stored), 77);
    // The third argument is an allowance added to the level: 70 + 7 just reaches 77, 70 + 6 does
    // not.
    EXPECT_TRUE(meetsItemLevel(stored, 70, 7));
    EXPECT_FALSE(meetsItemLevel(stored, 70, 6));
}

TEST_F(ItemModel, MoneyValueFollowsRuleAndPrefixes) {
    ItemTemplate& t = tpl(12);
    t.setU32(kTplBaseValue, 30);
    struct Case {
        uint16_t rule;
        int64_t amount;
        int64_t expected;
    };
    // values 4 and 5, no prefixes: h = d (or 1), value = amount * h (rule 6: h).
    const Case cases[] = {{0, 2, 60}, {1, 2, 8}, {2, 1, 120}, {3, 1, 150}, {4, 1, 150}, {5, 1, 1},
                          {6, 10, 30}, {7, 1, 600}, {99, 3, 90}};
    // With base value 30, rule 2 gives 30 * 4 = 120 and rule 7 gives 30 * 4 * 5 = 600. Rule 1
    // ignores the base (4 * 2 = 8), rule 6 ignores the amount, and the unknown rule 99 behaves
    // like rule 0.
    for (const Case& c : cases) {
        t.setU16(kTplValueRule, c.rule);
        ItemInstance i = item(12);
        i.setValue(0, 4);
        i.setValue(1, 5);
        EXPECT_EQ(getItemValue(i, c.amount), c.expected) << "rule " << c.rule;
    }
    // A flat prefix adds amount x F / 100; a percent prefix multiplies by E / 100 + 1.
    t.setU16(kTplValueRule, 0);
    ItemOptionRecord& flat = prefix(1);
    // Offset 60 is the P of the prefix formula, 64 selects the formula, and 66 marks the prefix as
    // a percentage.
    writeI32LE(flat.b + 60, 3);
    writeU16LE(flat.b + 64, 2);  // v x P x 100
    ItemOptionRecord& percent = prefix(2);
    writeU16LE(percent.b + 64, 1);  // v x 100
    writeU16LE(percent.b + 66, 1);
    ItemInstance i = item(12);
    i.setPrefix(0, 1, 2, 0);
    i.setPrefix(1, 2, 3, 0);
    // Flat: 2 * 3 * 100 = 600, so 6 is added. Percent: 3 * 100 = 300, so the factor is 4. The flat
    // part goes first: (30 + 6) * 4 = 144, while the other order would give 126.
    EXPECT_EQ(getItemValue(i, 1), (30 + 600 / 100) * (300 / 100 + 1));
    // A zero divisor gives that part nothing instead of a fault.
    writeU16LE(flat.b + 64, 3);
    // Formula 3 divides by P, which is now 0. The flat part drops out, but the percent prefix
    // still multiplies by 4.
    writeI32LE(flat.b + 60, 0);
    EXPECT_EQ(getItemValue(i, 1), 30 * 4);
    // Equipment scales by its percentage.
    t.setU16(kTplClass, 0);
    t.setU16(kTplFixedOptions, 5);
    t.setU16(kTplEquipValuePercent, 50);
    ItemInstance eq = item(12);
    EXPECT_EQ(getItemValue(eq, 1), 15);
    t.setU32(kTplNoExtendedData, 1);
    EXPECT_EQ(getItemValue(eq, 1), 0);
}

TEST_F(ItemModel, ChecksumSumsTheFieldsInTheFirstLayout) {
    tpl(20);
    ItemInstance i = item(20, 3);
    i.setSerial(1000);
    i.setQuality(9);
    i.setValue(0, 1);
    i.setValue(1, 2);
    i.setPrefix(0, 5, 6, 7);
    // Each packed field goes into the sum as its own number, not the raw flags word: 1, 3, 12, 31,
    // 23 and 59.
    i.setFlags(0x1 | (3u << 7) | (12u << 12) | (31u << 16) | (23u << 21) | (59u << 26));
    // The two unused prefixes count too, each with its empty marks 0xffff, 0xff and 0xff.
    const uint32_t base = 1000 + 20 + 3 + 9 + 1 + 2 + (5 + 6 + 7) + 2 * (0xffff + 0xff + 0xff);
    EXPECT_EQ(getItemChecksum(i), base + 1 + 3 + 12 + 31 + 23 + 59);
    // Special items leave count and quality out.
    itemTemplateTable()[20].setU32(kTplFlags, 0x4000000);
    // The 12 taken off is the count 3 plus the quality 9, not the 12 held in the flags.
    EXPECT_EQ(getItemChecksum(i), base - 12 + 1 + 3 + 12 + 31 + 23 + 59);
    // Extended and marked: -1.
    i.setFlags(0x2 | 0x20);
    EXPECT_EQ(getItemChecksum(i), 0xffffffffu);
    EXPECT_TRUE(isItemMarked(i));
}

TEST_F(ItemModel, ListingLifetimeCarriesOverTheYearEnd) {
    // One hour before the year ends, so a lifetime of 90 minutes must carry through minute, hour,
    // day, month and year to 2010-01-01 00:30.
    plat::setManualCalendar({2009, 12, 31, 23, 0, 0, 4, 0});
    tpl(30);
    ItemListingEntry e{};
    writeU16LE(e.b + 4, 30);
    e.b[6] = 2;
    // A zeroed prefix number would name record 0, so the three slots are marked empty explicitly.
    for (int i = 0; i < 3; ++i) writeU16LE(e.b + 10 + 4 * i, 0xffff);
    // Offset 52 holds the lifetime in minutes.
    writeU32LE(e.b + 52, 90);
    ItemInstance out = item(0xffff);
    ASSERT_EQ(makeItemFromListing(e, out), 1);
    const uint32_t f = out.flags();
    // The expiry is unpacked field by field: years after 2000, month, day, hour and minute.
    EXPECT_EQ((f >> 7) & 0x1f, 10u);
    EXPECT_EQ((f >> 12) & 0xf, 1u);
    EXPECT_EQ((f >> 16) & 0x1f, 1u);
    EXPECT_EQ((f >> 21) & 0x1f, 0u);
    EXPECT_EQ((f >> 26) & 0x3f, 30u);
    EXPECT_EQ(out.count(), 2);
    EXPECT_TRUE(isTimedItem(out));
    // Remaining life: 90 minutes of 10 days.
    EXPECT_EQ(getItemExpiryPercent(out), 90 * 100 / 14400);
    // Returns 1 only when the condition changes, so the second call with the same clock gives 0.
    EXPECT_EQ(updateItemCondition(out), 1);
    EXPECT_EQ(out.word(6), 50);
    EXPECT_EQ(updateItemCondition(out), 0);
    // An exact copy when bit 21 is set; an empty row makes nothing.
    writeU32LE(e.b + 52, 0x200000);
    writeU32LE(e.b, 77);
    ItemInstance copy = item(0xffff);
    EXPECT_EQ(makeItemFromListing(e, copy), 1);
    EXPECT_EQ(copy.serial(), 77u);
    EXPECT_EQ(copy.flags(), 60u);
    writeU16LE(e.b + 4, 0xffff);
    EXPECT_EQ(makeItemFromListing(e, copy), 0);
    ItemListingTable table;
    EXPECT_EQ(table.makeItem(0, copy), 0);
}

TEST_F(ItemModel, ListingPrefixesTakeTheirPercent) {
    tpl(31, 300);
    ItemOptionRecord& p = prefix(4);
    writeI16LE(p.b + 6, 10);
    writeI16LE(p.b + 8, 20);
    writeI16LE(p.b + 10, 7);
    writeI16LE(p.b + 12, 3);  // max below min: the min
    ItemListingEntry e{};
    writeU16LE(e.b + 4, 31);
    writeU16LE(e.b + 10, 4);
    writeU16LE(e.b + 14, 0xffff);
    writeU16LE(e.b + 18, 0xffff);
    // Offset 62 is the percentage for the prefix values: 10 + (20 - 10) * 50 / 100 = 15.
    writeU16LE(e.b + 62, 50);
    ItemInstance out = item(0xffff);
    ASSERT_EQ(makeItemFromListing(e, out), 1);
    EXPECT_EQ(out.prefix(0), 4);
    EXPECT_EQ(out.prefixValueA(0), 15);
    EXPECT_EQ(out.prefixValueB(0), 7);
    EXPECT_EQ(out.prefix(1), 0xffff);
    EXPECT_EQ(out.countOptions(), 1);
}

TEST_F(ItemModel, KindAndFlagTests) {
    ItemTemplate& wrapper = tpl(50, 222);
    option(wrapper, 1, 226, 0, 1);
    wrapper.setU16(kTplValueRange + 2, 9);
    // Has to run after the wrapper template is written, since it searches the table for it;
    // setWrapped then turns any item into that template.
    indexSpecialItemTemplates();
    EXPECT_EQ(g_wrapperTemplateIndex, 50);
    ItemInstance w = item(1);
    const uint8_t content[16] = {9, 8, 7};
    w.setWrapped(content);
    EXPECT_EQ(w.templateIndex(), 50);
    EXPECT_EQ(w.b[10], 9);
    EXPECT_TRUE(isWrapperItem(w, 1));
    EXPECT_LE(w.value(0), 9);
    // On a wrapper the count byte doubles as a marker: 0x3e makes it a timed one.
    w.setCount(0x3e);
    EXPECT_TRUE(isTimedWrapper(w));
    EXPECT_TRUE(isTimedItem(w));

    ItemTemplate& restricted = tpl(51, 5);
    ItemInstance r = item(51);
    EXPECT_FALSE(isItemRestricted(r));
    prefix(6);
    writeU16LE(itemOptionTable()[6].b + 4, 131);
    r.setPrefix(0, 6, 0, 0);
    EXPECT_TRUE(isItemRestricted(r));
    EXPECT_TRUE(hasPrefix131(r));
    EXPECT_EQ(testItemFlag13(r), 0);
    // Kind 251 lifts the restriction although the prefix with code 131 is still on the item.
    restricted.setU16(kTplOptions, 251);
    EXPECT_FALSE(isItemRestricted(r));
    ItemInstance ext = item(51);
    ext.setFlags(0x2 | 0x4);
    // The template still has kind 251, so that kind does not excuse an item restricted by its
    // extended flags.
    EXPECT_TRUE(isItemRestricted(ext));
    EXPECT_EQ(asExtendedItem(ext), &ext);
    // A template without extended data overrules the instance's flag bits, which also ends the
    // restriction.
    restricted.setU32(kTplNoExtendedData, 1);
    EXPECT_EQ(asExtendedItem(ext), nullptr);
    EXPECT_FALSE(isItemRestricted(ext));

    ItemTemplate& lvl = tpl(52, 333);
    option(lvl, 0, 333, 1, 0);
    // The cap is stored from bit 4 up. Setting 20 still reports success but stores 12, while 5 + 4
    // = 9 stays below the cap.
    lvl.setU16(kTplLevelCapBits, 12 << 4);
    ItemInstance l = item(52);
    EXPECT_EQ(setItemLevel(l, 20), 1);
    EXPECT_EQ(getItemLevel(l), 12);
    EXPECT_EQ(setItemLevel(l, 5), 1);
    EXPECT_EQ(addItemLevel(l, 4), 1);
    EXPECT_EQ(getItemLevel(l), 9);
    EXPECT_EQ(getItemOption346First(l), 0xffff);
    ItemInstance none = item(0x4000);
    EXPECT_EQ(setItemLevel(none, 1), 0);

    EXPECT_EQ(getSlotKindForClass(18), 0);
    EXPECT_EQ(getSlotKindForClass(9), 9);
    // 65534 and 65535 are two different answers, so callers must not treat them as one "none"
    // value.
    EXPECT_EQ(getSlotKindForClass(44), 65534);
    EXPECT_EQ(getSlotKindForClass(79), 65535);
    EXPECT_EQ(getSlotKindForClass(102), 0);  // the weapons past the table's end
    EXPECT_EQ(getSlotKindForClass(133), 0);
    EXPECT_EQ(getSlotKindForClass(134), 65535);
}

// Each kind test answers for its own template kind and no other; the option test asks every
// option entry, not only the kind's.
TEST_F(ItemModel, KindTestsAnswerForTheirOwnKind) {
    struct Case {
        int (*test)(const ItemInstance&);
        uint16_t kind;
    };
    const Case cases[] = {{isPieceItem, 211},     {isItemKind202, 202}, {isItemKind227, 227}, {isItemKind230, 230},
                          {isItemKind231, 231},   {isItemKind247, 247}, {isItemKind248, 248}, {isItemKind283, 283},
                          {isItemKind284, 284}};
    for (const Case& c : cases) {
        tpl(60, c.kind);
        // The neighbouring kind is the hard case, because 230 and 231, 247 and 248, and 283 and
        // 284 are each tested by separate functions.
        tpl(61, static_cast<uint16_t>(c.kind + 1));
        EXPECT_EQ(c.test(item(60)), 1) << c.kind;
        EXPECT_EQ(c.test(item(61)), 0) << c.kind;
        EXPECT_EQ(c.test(item(0x4000)), 0) << c.kind;  // no template
    }
    ItemTemplate& optioned = tpl(62, 5);
    EXPECT_EQ(isItemKind223(item(62)), 0);
    // Placed in the last entry, so a search that stops early would miss it.
    option(optioned, 3, 223, 0, 0);
    EXPECT_EQ(isItemKind223(item(62)), 1);
}

TEST_F(ItemModel, PotionAmountsShopPriceAndPrefixValues) {
    struct Case {
        uint16_t kind, itemClass;
        int first, second;  // getPotionAmountKind31, getPotionAmountKind32
    };
    // Kind 33 counts for both functions, but only in class 41; the same kind in class 40 gives
    // nothing.
    const Case cases[] = {{31, 41, 7, 0}, {32, 41, 0, 7}, {33, 41, 7, 7}, {33, 40, 0, 0}, {34, 41, 0, 0}};
    for (const Case& c : cases) {
        tpl(70, c.kind, c.itemClass);
        ItemInstance potion = item(70);
        potion.setValue(0, 7);
        EXPECT_EQ(getPotionAmountKind31(potion), c.first) << c.kind << "/" << c.itemClass;
        EXPECT_EQ(getPotionAmountKind32(potion), c.second) << c.kind << "/" << c.itemClass;
        EXPECT_EQ(getItemShopPrice(potion), 0);
    }

    tpl(71, 5);
    ItemOptionRecord& r = prefix(9);
    writeU16LE(r.b + 6, 10);   // range A 10..4: its larger bound 10
    writeU16LE(r.b + 8, 4);
    writeU16LE(r.b + 10, 3);   // range B 3..20
    writeU16LE(r.b + 12, 20);
    ItemInstance i = item(71);
    i.setPrefix(1, 9, 0, 0);
    // A last argument of 1 only asks whether either value is still below the top of its range; 0
    // stores the values.
    EXPECT_EQ(i.setPrefixValues(1, 10, 20, 1), 0);  // both at their tops: nothing to raise
    EXPECT_EQ(i.setPrefixValues(1, 9, 20, 1), 1);
    EXPECT_EQ(i.setPrefixValues(1, 10, 19, 1), 1);
    EXPECT_EQ(i.prefixValueA(1), 0);                // the check writes nothing
    EXPECT_EQ(i.setPrefixValues(1, 5, 6, 0), 0);
    EXPECT_EQ(i.prefixValueA(1), 5);
    EXPECT_EQ(i.prefixValueB(1), 6);
    EXPECT_EQ(i.setPrefixValues(0, 5, 6, 0), 0);    // an empty prefix keeps its values
    EXPECT_EQ(i.prefixValueA(0), 0xff);
}

TEST_F(ItemModel, JobRuleAndLookLookup) {
    ItemTemplate& t = tpl(60, 5, 6);  // class 6: slot kind 7
    t.setU16(kTplLookCode, 77);
    t.setU16(kTplGenderRule, 0x10);
    t.setU32(kTplJobMask, 0xffffffff);
    // The mask admits every job here, so only the form bit 0x10 decides between jobs 3 and 8.
    EXPECT_TRUE(canJobWearTemplate(t, 3));   // first form
    EXPECT_FALSE(canJobWearTemplate(t, 8));  // second form
    EXPECT_EQ(findItemTemplateByLook(77, 3, 7), 60);
    EXPECT_EQ(findItemTemplateByLook(77, 8, 7), 0xffff);
    // Look code and job both match; the slot kind 6 instead of 7 is what rules the template out.
    EXPECT_EQ(findItemTemplateByLook(77, 3, 6), 0xffff);
    t.setU16(kTplGenderRule, 0x30);
    // Both forms are now allowed, which leaves the mask alone to decide: only bit 8 is set.
    t.setU32(kTplJobMask, 1u << 8);
    EXPECT_TRUE(canJobWearTemplate(t, 8));
    EXPECT_FALSE(canJobWearTemplate(t, 9));
    std::strcpy(reinterpret_cast<char*>(t.b + kTplName), "Old Lantern");
    // Case is ignored but the whole name must match, so a part of it finds nothing.
    EXPECT_EQ(findItemTemplateByName("old LANTERN"), 60);
    EXPECT_EQ(findItemTemplateByName("Lantern"), 0xffff);
}

TEST_F(ItemModel, GradeAndPointRank) {
    ItemTemplate& t = tpl(70, 5, 0);
    ItemInstance i = item(70);
    // A grade byte of 0 reads as no grade.
    EXPECT_EQ(getItemGrade(i), 0xffff);
    EXPECT_EQ(getItemPointRank(i), 2);
    t.b[kTplGrade] = 3;
    EXPECT_EQ(getItemGrade(i), 3);
    prefix(1).b[116] = 4;
    // 255 has remainder 0 as well, so it cannot beat the 4 or the 5 in this comparison.
    prefix(2).b[116] = 255;
    prefix(3).b[116] = 5;
    i.setPrefix(0, 1, 0, 0);
    i.setPrefix(1, 2, 0, 0);
    i.setPrefix(2, 3, 0, 0);
    EXPECT_EQ(getItemGrade(i), 5);  // 3 % 3 = 0, 4 % 3 = 1, 5 % 3 = 2
    t.setU16(kTplOptions, 253);
    EXPECT_EQ(getItemPointRank(i), 2);
    // Back to an ordinary kind, so that the class alone decides the next two ranks.
    t.setU16(kTplOptions, 5);
    t.setU16(kTplClass, 25);
    EXPECT_EQ(getItemPointRank(i), 1);
    t.setU16(kTplClass, 41);
    EXPECT_EQ(getItemPointRank(i), 3);
}

}  // namespace
