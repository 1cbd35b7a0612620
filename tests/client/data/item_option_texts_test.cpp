// Option texts: the placeholder walk of option entries, fixed options and prefixes, the
// per-code value changes and the next prefix of a line, also of prefixes an item file put at
// indexes past its count.
#include "client/data/item_option_texts.h"

#include "client/data/item_file.h"
#include "engine/core/byte_order.h"

#include "tests/client/data/item_text_fixture.h"

namespace {

using testkit::Bytes;
using testkit::OptionRecordSpec;
using testkit::TemplateSpec;

class OptionTexts : public ItemTextTest {
protected:
    // Template 10 whose first option entry has `code`, reading value slots 0 and 1.
    const ItemTemplate& entryTemplate(uint16_t code) {
        ItemTemplate& t = testkit::putItemTemplate(10, TemplateSpec{.id = 10, .name = "Tonic", .kind = code});
        t.setU16(kTplOptions + 2, 0);
        t.setU16(kTplOptions + 4, 1);
        std::snprintf(reinterpret_cast<char*>(t.b + kTplDescription), 64, "the tonic's own words");
        return t;
    }
    static ItemInstance itemWith(uint8_t a, uint8_t b) {
        return testkit::makeItem(testkit::ItemSpec{.templateIndex = 10, .count = 1, .value1 = a, .value2 = b});
    }
};

TEST_F(OptionTexts, EntryPlaceholdersWriteMarksPairsAndQuotients) {
    struct Case {
        const char* text;
        uint8_t a, b;
        const char* expected;
    } cases[] = {
        {"Attack [+0]", 5, 0, "Attack <c:LTYELLOW>+5<n>"},
        {"Attack [+0]", 0, 0, "Attack <c:LTYELLOW>0<n>"},
        {"Cut [-0]", 7, 0, "Cut <c:LTYELLOW>-7<n>"},
        {"[(0-1)] and [(0+1)]", 7, 3, "<c:LTYELLOW>10<n> and <c:LTYELLOW>10<n>"},
        {"[(0*1)]", 7, 3, "<c:LTYELLOW>21<n>"},
        {"[(0/1)]", 7, 3, "<c:LTYELLOW>2<n>"},
        {"[(0/1)]", 7, 0, "<c:LTYELLOW>7<n>"},   // a zero divisor leaves the first value
        {"[(0%1)]", 7, 3, "<c:LTYELLOW>7<n>"},   // an unknown operator too
        {"[1] then [0]", 4, 9, "<c:LTYELLOW>9<n> then <c:LTYELLOW>4<n>"},
        {"Power [0 and on", 4, 0, "Power "},     // an unclosed bracket ends the walk
        {"Tail [0] [", 4, 0, "Tail <c:LTYELLOW>4<n> "},
        {"[5] none", 4, 0, "<c:LTYELLOW>0<n> none"},  // no such value word
    };
    for (const Case& c : cases) {
        optionTemplates({{60, c.text}}, {});
        const ItemTemplate& t = entryTemplate(60);
        const ItemInstance item = itemWith(c.a, c.b);
        const char* text = buildOptionEntryText(0, &item, &t);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_STREQ(text, c.expected) << c.text;
    }
}

// Japanese templates: the second byte of a double-byte character is never a bracket
// ("\x81\x5B" is the long-vowel mark, "\x81\x5D" a closing quote mark).
TEST_F(OptionTexts, DoubleByteCharactersAreNeverTakenForBrackets) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\x83\x58\x83\x73\x81\x5B\x83\x68 [+0]", "\x83\x58\x83\x73\x81\x5B\x83\x68 <c:LTYELLOW>+5<n>"},
        {"\x81\x5B[0]\x81\x5B", "\x81\x5B<c:LTYELLOW>5<n>\x81\x5B"},
        {"[0 \x81\x5D] tail", "<c:LTYELLOW>5<n> tail"},
    };
    for (const Case& c : cases) {
        optionTemplates({{60, c.text}}, {{57, c.text}});
        const ItemTemplate& t = entryTemplate(60);
        const ItemInstance item = itemWith(5, 0);
        EXPECT_STREQ(buildOptionEntryText(0, &item, &t), c.expected) << c.text;
        FixedOptionEntry e;
        e.code = 57;
        e.values[0] = 5;
        EXPECT_STREQ(buildFixedOptionText(e), c.expected) << c.text;
    }
}

TEST_F(OptionTexts, PerCodeChangesFollowThePlaceholderOrder) {
    struct Case {
        int code, n, in, out;
    } cases[] = {{336, 0, 7, 4},   {336, 1, 7, 27}, {337, 0, 15, 6}, {337, 1, 4, 12}, {338, 0, 1, 6},
                 {338, 1, 1, 1},   {339, 0, 2, 2},  {339, 1, 2, 500}, {340, 0, 3, 16}, {341, 0, 10, 6},
                 {342, 0, 4, 40},  {342, 1, 4, 5},  {343, 0, 1, 150}, {344, 0, 1, 6},  {344, 1, 1, 12},
                 {349, 0, 3, 300}, {350, 1, 3, 300}, {342, 2, 4, 4},  {100, 0, 4, 4}};
    for (const Case& c : cases) {
        int v = c.in;
        adjustOptionValue(c.code, c.n, v);
        EXPECT_EQ(v, c.out) << c.code << "/" << c.n;
    }
    // Through a template: code 342 with two placeholders of 4 writes 40 and 5.
    optionTemplates({{342, "[0] x [1]"}}, {});
    const ItemTemplate& t = entryTemplate(342);
    const ItemInstance item = itemWith(4, 4);
    EXPECT_STREQ(buildOptionEntryText(0, &item, &t), "<c:LTYELLOW>40<n> x <c:LTYELLOW>5<n>");
}

TEST_F(OptionTexts, EntryCodesWithoutATemplateRowAndTheLevelCodes) {
    optionTemplates({{127, "Up to level [0]"}}, {});
    s_itemNameHero.level = [] { return 37; };
    const ItemTemplate& t = entryTemplate(127);
    ItemInstance item = itemWith(0, 0);
    EXPECT_STREQ(buildOptionEntryText(0, &item, &t), "Up to level <c:LTYELLOW>37<n>");
    item = itemWith(12, 0);
    EXPECT_STREQ(buildOptionEntryText(0, &item, &t), "Up to level <c:LTYELLOW>12<n>");
    // A code without a row shows the template's description; without an instance too.
    const ItemTemplate& none = entryTemplate(4000);
    EXPECT_STREQ(buildOptionEntryText(0, &item, &none), "the tonic's own words");
    EXPECT_STREQ(buildOptionEntryText(0, nullptr, &none), "the tonic's own words");
    EXPECT_STREQ(buildOptionEntryText(0, &item, &entryTemplate(150)), "isWayPoint");
    EXPECT_STREQ(buildOptionEntryText(0, &item, &entryTemplate(211)), "isItemPiece");
    EXPECT_EQ(buildOptionEntryText(0, &item, &entryTemplate(3)), nullptr);
    EXPECT_EQ(buildOptionEntryText(4, &item, &t), nullptr);
}

TEST_F(OptionTexts, FixedOptionsAddFiftyToCode42AndNameTheJob) {
    optionTemplates({}, {{42, "Attack [+0] / [-1]"}, {57, "Guard [+2]"}, {103, "unused"}});
    FixedOptionEntry e;
    e.code = 42;
    e.values[0] = 10;
    e.values[1] = 5;
    EXPECT_STREQ(buildFixedOptionText(e), "Attack <c:LTYELLOW>+60<n> / <c:LTYELLOW>-55<n>");
    e.code = 57;
    e.values[2] = 0;
    EXPECT_STREQ(buildFixedOptionText(e), "Guard <c:LTYELLOW>0<n>");
    e.code = 103;
    e.values[0] = 3;
    e.values[1] = 2;
    EXPECT_STREQ(buildFixedOptionText(e), "<c:LTYELLOW>job2<n> m867 +<c:LTYELLOW>3<n>");
    e.code = 4001;  // no row
    EXPECT_EQ(buildFixedOptionText(e), nullptr);
}

TEST_F(OptionTexts, PrefixesWithAndWithoutTheirRange) {
    optionTemplates({}, {{42, "Attack [+0]"}, {58, "Guard [1] / [2]"}, {103, "unused"}});
    testkit::putOptionRecord(OptionRecordSpec{.index = 4, .code = 42, .minA = 5, .maxA = 20, .name = "Keen"});
    testkit::putOptionRecord(
        OptionRecordSpec{.index = 5, .code = 58, .minB = 1, .maxB = 9, .name = "Firm", .shownValue = 77});
    testkit::putOptionRecord(OptionRecordSpec{.index = 6, .code = 103, .minA = 1, .maxA = 3, .name = "Adept"});
    EXPECT_STREQ(buildItemOptionText(4, 10, 0, 0), "Attack <c:LTYELLOW>+60<n>");
    EXPECT_STREQ(buildItemOptionText(4, 10, 0, 1), "Attack <c:LTYELLOW>+55<n>~<c:LTYELLOW>+70<n>");
    EXPECT_STREQ(buildItemOptionText(5, 0, 4, 0), "Guard <c:LTYELLOW>4<n> / <c:LTYELLOW>77<n>");
    EXPECT_STREQ(buildItemOptionText(5, 0, 4, 1), "Guard <c:LTYELLOW>1<n>~<c:LTYELLOW>9<n> / <c:LTYELLOW>77<n>");
    EXPECT_STREQ(buildItemOptionText(6, 2, 7, 0), "<c:LTYELLOW>job7<n> m867 +<c:LTYELLOW>2<n>");
    EXPECT_STREQ(buildItemOptionText(6, 2, 7, 1), "<c:LTYELLOW>job7<n> m867 +<c:LTYELLOW>1<n>~<c:LTYELLOW>3<n>");
    // The range text takes both values at the low bytes of the maxima.
    EXPECT_STREQ(getPrefixRangeText(4), "Attack <c:LTYELLOW>+55<n>~<c:LTYELLOW>+70<n>");
    EXPECT_STREQ(getPrefixRangeText(900), "");
}

TEST_F(OptionTexts, NextPrefixOfALineByJobAndQualityClass) {
    using testkit::putOptionRecord;
    putOptionRecord(OptionRecordSpec{.index = 1, .code = 30, .jobs = {3}});
    putOptionRecord(OptionRecordSpec{.index = 2, .rank = 10000, .code = 30, .jobs = {3}});  // high-value: not in line
    putOptionRecord(OptionRecordSpec{.index = 3, .code = 30, .jobs = {3}});
    putOptionRecord(OptionRecordSpec{.index = 4, .code = 30, .jobs = {5}, .quality50 = 1});
    putOptionRecord(OptionRecordSpec{.index = 7, .code = 103, .jobs = {3}});
    putOptionRecord(OptionRecordSpec{.index = 8, .code = 103, .jobs = {3}});
    putOptionRecord(OptionRecordSpec{.index = 9, .code = 103, .jobs = {3}});
    putOptionRecord(OptionRecordSpec{.index = 10, .code = 103, .jobs = {3}});
    uint16_t next = 0;
    ASSERT_EQ(findNextPrefix(3, 1, next), 1);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(findNextPrefix(4, 1, next), 0);  // job bit 4 not set on the next
    EXPECT_EQ(findNextPrefix(5, 3, next), 0);  // the next has another quality class
    EXPECT_EQ(findNextPrefix(3, 2, next), 0);  // a high-value prefix has no line
    ASSERT_EQ(findNextPrefix(3, 7, next), 1);
    EXPECT_EQ(next, 8);
    EXPECT_EQ(findNextPrefix(3, 9, next), 0);  // the third of a job-text line ends it
}

// The item file puts each prefix at its own index, which need not run 0 .. count - 1: three
// prefixes at 2, 5 and 9 are all the file's, while the rows between them hold nothing.
TEST_F(OptionTexts, PrefixesAFileGaveAtIndexesPastItsCountKeepTheirTextAndTheirLine) {
    using testkit::optionRecord;
    optionTemplates({}, {{42, "Attack [+0]"}});
    testkit::OldItemFile f;
    Bytes record(426, 0);
    std::strcpy(reinterpret_cast<char*>(record.data() + 4), "Copper");
    f.records = {record};
    f.prefixes = {optionRecord(OptionRecordSpec{.index = 2, .code = 42, .minA = 1, .maxA = 4, .jobs = {3}}),
                  optionRecord(OptionRecordSpec{.index = 5, .code = 42, .minA = 5, .maxA = 20, .jobs = {3}}),
                  optionRecord(OptionRecordSpec{.index = 9, .code = 42, .minA = 9, .maxA = 30, .jobs = {3}})};
    f.listing = {Bytes(68, 0)};
    f.pieces = {Bytes(210, 0)};
    testkit::writeDataFile(dir.path(), "data/scenario/Demo/item.dat", testkit::writeOldItemFile(f));
    {
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadItemDatabase("Demo"), 1);
    }
    ASSERT_EQ(g_itemOptionCount, 3);

    EXPECT_STREQ(buildItemOptionText(5, 10, 0, 0), "Attack <c:LTYELLOW>+60<n>");
    EXPECT_STREQ(buildItemOptionText(9, 10, 0, 0), "Attack <c:LTYELLOW>+60<n>");
    EXPECT_STREQ(getPrefixRangeText(9), "Attack <c:LTYELLOW>+59<n>~<c:LTYELLOW>+80<n>");
    uint16_t next = 0;
    ASSERT_EQ(findNextPrefix(3, 2, next), 1);
    EXPECT_EQ(next, 5);
    ASSERT_EQ(findNextPrefix(3, 5, next), 1);
    EXPECT_EQ(next, 9);
    EXPECT_EQ(findNextPrefix(3, 9, next), 0);  // the last of its line
    // A row the file did not give is no prefix, though its index lies below the count.
    EXPECT_EQ(buildItemOptionText(1, 10, 0, 0), nullptr);
    EXPECT_STREQ(getPrefixRangeText(4), "");
    EXPECT_EQ(findNextPrefix(3, 1, next), 0);
}

TEST_F(OptionTexts, BuiltInTemplatesStartTheTablesAndTheFileOnlyAddsNewIds) {
    EXPECT_EQ(s_loadTextData.m_counts[20], kDefaultOptionTemplateCount);
    EXPECT_EQ(s_loadTextData.m_counts[19], kDefaultOptionTemplateBCount);
    EXPECT_EQ(g_optionTextTemplatesB[kDefaultOptionTemplateBCount].id, kOptionEndId);
    // The language file replaces by id and appends what is new, up to the table's room.
    optionTemplates({{12, "twelve [0]"}, {9000, "new [0]"}}, {{7, "seven [+0]"}});
    EXPECT_STREQ(findOptionTemplate(g_optionTextTemplatesB, kOptionTemplateBCapacity, 12)->text, "twelve [0]");
    EXPECT_EQ(g_optionTextTemplatesB[kDefaultOptionTemplateBCount].id, 9000u);
    EXPECT_EQ(g_optionTextTemplatesB[kDefaultOptionTemplateBCount + 1].id, kOptionEndId);
    EXPECT_STREQ(findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, 7)->text, "seven [+0]");
}

}  // namespace
