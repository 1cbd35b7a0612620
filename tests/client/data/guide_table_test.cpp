#include "client/data/guide_table.h"

#include <gtest/gtest.h>

#include "client/data/language_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "tools/databuild/guide_writer.h"

namespace {

using guidefile::Record;

class Guide : public ::testing::Test {
protected:
    void SetUp() override {
        resetGuideTable();
        resetLanguageTable();
        resetTextLogs();
    }
    void TearDown() override {
        resetGuideTable();
        resetLanguageTable();
    }
    int load(const guidefile::Bytes& bytes) {
        testkit::writeFile(dir.file("guide.dat"), bytes);
        return s_guideTable.load(dir.file("guide.dat").c_str());
    }
    static std::string lastLog() { return logRecordCount() ? getLogRecord(logRecordCount() - 1) : ""; }
    testkit::TempDir dir;
};

// Records without entries, as the writer lays them out: the n byte and its two bytes, the
// record count, then per record the id and the four counts.
constexpr size_t kFirstRecord = 32, kEmptyRecordSize = 18;
size_t countAt(int record, int list) { return kFirstRecord + kEmptyRecordSize * record + 2 + 4 * (list - 1); }

// An entry size of 0 lets any count pass a room check of count x size; the file is
// refused from its header before a single count is read.
TEST_F(Guide, EntrySizesBelowTheFieldsReadAreRefusedAtOnce) {
    struct Case {
        const char* name;
        int list;  // whose entry size is set
        uint16_t size;
        int records;  // each with the largest count in that list
    } const cases[] = {
        {"list 2 of size 0, one record", 2, 0, 1},
        {"list 2 of size 0, 48 records", 2, 0, 48},
        {"list 4 of size 0, 48 records", 4, 0, 48},
        {"list-3 header of size 0", 3, 0, 48},
        {"list 2 shorter than its u16 at 16", 2, 17, 1},
        {"list-3 header shorter than its u16 at 8", 3, 9, 1},
        {"list 4 shorter than its text at 80", 4, 175, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTextLogs();
        guidefile::Bytes f = guidefile::guideFile(std::vector<Record>(c.records, Record{1, 0, 0, {}, {}}));
        writeU16LE(f.data() + 20 + 2 * (c.list - 1), c.size);
        for (int r = 0; r < c.records; ++r) writeU32LE(f.data() + countAt(r, c.list), 0xFFFFFFFFu);
        EXPECT_EQ(load(f), 0);
        EXPECT_EQ(s_guideTable.m_recordCount, 0);
        EXPECT_EQ(s_guideTable.m_loaded, 0);
        EXPECT_NE(lastLog().find(dir.file("guide.dat") + " refused: list-" + std::to_string(c.list)),
                  std::string::npos)
            << lastLog();
    }
}

// Every count is held against the bytes that remain: a count the file cannot hold ends the
// reading at that record, with a line naming the file, and the records before it stay.
TEST_F(Guide, ACountBeyondTheRestOfTheFileEndsTheReadingThere) {
    for (int list = 1; list <= 4; ++list) {
        SCOPED_TRACE(list);
        resetTextLogs();
        guidefile::Bytes f = guidefile::guideFile({{1, 0, 0, {}, {}}, {10, 0, 0, {}, {}}, {20, 0, 0, {}, {}}});
        writeU32LE(f.data() + countAt(1, list), 0xFFFFFFFFu);
        ASSERT_EQ(load(f), 1);
        EXPECT_EQ(s_guideTable.m_recordCount, 1);
        EXPECT_EQ(s_guideTable.m_records[1].id, 0);
        EXPECT_EQ(lastLog(), dir.file("guide.dat") + ": record 2 is cut short in the entries of list " +
                                 std::to_string(list) + "; the records before it stay");
    }
}

TEST_F(Guide, ListsAreKeptToTheirCapacityAndReadPastWhatIsDropped) {
    Record first{1, 3, 25, {{5, 15, {100, 101}}}, {{8, 300, "Lantern Hill"}}};
    Record second{30, 21, 0, {}, {}};
    second.list3.resize(25, {1, 2, std::vector<uint16_t>(30, 9)});
    ASSERT_EQ(load(guidefile::guideFile({first, second})), 1);
    EXPECT_EQ(s_guideTable.m_version, static_cast<uint16_t>(200332));
    ASSERT_EQ(s_guideTable.m_recordCount, 2);
    const GuideRecord& a = s_guideTable.m_records[0];
    EXPECT_EQ(a.count1, 3u);
    EXPECT_EQ(a.list1[2].map, 102);
    EXPECT_EQ(a.list1[2].highLevel, 11);
    EXPECT_EQ(a.count2, 16u);
    EXPECT_EQ(a.list2[0].extra, 7);
    ASSERT_EQ(a.count3, 1u);
    EXPECT_EQ(a.list3[0].lowLevel, 5);
    EXPECT_EQ(a.list3[0].valueCount, 2);
    EXPECT_EQ(a.list3[0].maps[1], 101);
    ASSERT_EQ(a.count4, 1u);
    EXPECT_STREQ(a.list4[0].name, "Lantern Hill");
    EXPECT_EQ(a.list4[0].map, 300);
    const GuideRecord& b = s_guideTable.m_records[1];
    EXPECT_EQ(b.id, 30);
    EXPECT_EQ(b.count1, 20u);
    EXPECT_EQ(b.count3, 24u);
    EXPECT_EQ(b.list3[23].valueCount, 24);
    // List 2 of the first record; list 1 of the second; 24 list-3 entries cut in their
    // values and one beyond the 24th.
    EXPECT_EQ(s_guideTable.m_truncated, 1 + 1 + 24 + 1);
}

TEST_F(Guide, BadHeadersAndCutFiles) {
    const guidefile::Bytes good = guidefile::guideFile({{1, 1, 0, {}, {}}, {10, 1, 0, {}, {}}});
    for (int version : {200331, 200332}) EXPECT_EQ(load(guidefile::guideFile({}, version)), 1);
    EXPECT_EQ(load(guidefile::guideFile({}, 200330)), 0);
    guidefile::Bytes bad = good;
    bad[8] = 27;
    EXPECT_EQ(load(bad), 0);
    bad = good;
    bad[20] = 14;
    EXPECT_EQ(load(bad), 0);
    EXPECT_EQ(load(guidefile::Bytes(good.begin(), good.begin() + 40)), 0);
    EXPECT_EQ(s_guideTable.load(dir.file("missing.dat").c_str()), 0);
    // Cut inside the second record: the first stays.
    guidefile::Bytes twoRecords = guidefile::guideFile({{1, 1, 0, {}, {}}, {10, 3, 0, {}, {}}});
    twoRecords.resize(twoRecords.size() - 20);
    ASSERT_EQ(load(twoRecords), 1);
    EXPECT_EQ(s_guideTable.m_recordCount, 1);
}

TEST_F(Guide, FindByLevelTakesTheLastRecordNotAboveTheLevel) {
    ASSERT_EQ(load(guidefile::guideFile({{10, 0, 0, {}, {}}, {20, 0, 0, {}, {}}, {40, 0, 0, {}, {}}})), 1);
    EXPECT_EQ(s_guideTable.findBandByLevel(9), nullptr);
    EXPECT_EQ(s_guideTable.findBandByLevel(10)->id, 10);
    EXPECT_EQ(s_guideTable.findBandByLevel(39)->id, 20);
    EXPECT_EQ(s_guideTable.findBandByLevel(1000)->id, 40);
}

TEST_F(Guide, LanguageNamesAndPoolsAndFieldNames) {
    ASSERT_EQ(load(guidefile::guideFile({{1, 0, 0, {}, {}}, {5, 0, 0, {}, {}}})), 1);
    const auto language = testkit::writeLanguageFile(
        {{{10, false, {{100005, "Fifth Field"}, {7, "Seventh"}, {2048, "beyond"}}},
          {39, false, {{1, "quest text one"}, {1, "quest text two"}, {48, "no such record"}}},
          {40, false, {{1, "pool B text"}}},
          {41, false, {{0, "named text"}}},
          {10, true, {{0, "Keyed Twelve", "12"}, {0, "no digits", "x12"}}}}},
        false);
    s_languageTable.loadBuffers(language, {});
    testkit::writeFile(dir.file("fieldInfo.dat"),
                       guidefile::fieldInfoFile({{7, "[field07.rmd"}, {9, "[field09.RMD"}, {11, "[notamap.txt"}}));
    ASSERT_EQ(s_guideTable.loadFieldInfo(dir.file("fieldInfo.dat").c_str()), 1);
    s_guideTable.applyLanguage(s_languageTable);
    EXPECT_STREQ(s_guideTable.getMapName(5), "Fifth Field");
    EXPECT_STREQ(s_guideTable.getMapName(12), "Keyed Twelve");
    // The language name wins over the field name; a field name fills in where none is.
    EXPECT_STREQ(s_guideTable.getMapName(7), "Seventh");
    EXPECT_STREQ(s_guideTable.getFieldMapName(7), "[field07.rmd");
    EXPECT_STREQ(s_guideTable.getMapName(9), "[field09.RMD");
    EXPECT_EQ(s_guideTable.getMapName(11), nullptr);
    EXPECT_STREQ(s_guideTable.getTab2Text(1, 1), "quest text two");
    EXPECT_EQ(s_guideTable.getTab2Text(1, 2), nullptr);
    EXPECT_EQ(s_guideTable.getTab2Text(0, 0), nullptr);
    EXPECT_STREQ(s_guideTable.getTab3Text(0, 0), "named text");
    EXPECT_EQ(s_guideTable.getTab3Text(2, 0), nullptr);
    // The three pools stay apart: pool B holds only its own text, of the record it names.
    EXPECT_STREQ(s_guideTable.getPoolBText(1, 0), "pool B text");
    EXPECT_EQ(s_guideTable.getPoolBText(1, 1), nullptr);
    EXPECT_EQ(s_guideTable.getPoolBText(0, 0), nullptr);
    EXPECT_EQ(s_guideTable.getTab2Text(1, 2), nullptr);
}

TEST(GuideTags, ByTheLowThreeBits) {
    EXPECT_STREQ(getGuideMapTag(8), "(\x82\xa8\x8a\xa9\x82\xdf)"); /* (お勧め) */
    EXPECT_STREQ(getGuideMapTag(1), "(\x88\xd9\x8a" "E)");         /* (異界) */
    EXPECT_STREQ(getGuideMapTag(3), "(P.K)");
    EXPECT_STREQ(getGuideMapTag(2), "");
}

}  // namespace
