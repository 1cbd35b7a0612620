// Language overlays over the data tables, from language files the testkit writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/language_overlay.h"
#include "client/data/language_table.h"
#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/app_writers.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::Bytes;
using testkit::LanguageGroupContent;

// Makes an empty overlay target: each entry is a 32-bit id followed by text that fills the rest of
// entrySize, and the id 0xffff in the first entry ends the list there. The capacity has to count
// the end marker as well as the entries.
std::vector<uint8_t> entryList(int capacity, int entrySize) {
    std::vector<uint8_t> list(static_cast<size_t>(capacity) * entrySize, 0);
    writeU32LE(list.data(), 0xffff);
    return list;
}

class LanguageOverlay : public ::testing::Test {
protected:
    // Writes the bytes into the test's own folder and returns the full path. Calls with the same
    // name overwrite the file, which the loop over frame forms relies on.
    std::string put(const Bytes& bytes, const std::string& name = "japanese.llt") {
        testkit::writeDataFile(dir.path(), name, bytes);
        return dir.file(name);
    }
    testkit::TempDir dir;
};

TEST_F(LanguageOverlay, CategoryEntriesAreReplacedAddedOrDropped) {
    LanguageGroupContent names{76, false, {{5, "Fire"}, {6, "Ice"}, {7, "Wind"}}};
    LanguageGroupContent other{77, false, {{5, "not this"}}};
    // This group has the same category 76 but is keyed, and its entry must not reach the list: the
    // counts below add up to the three plain names alone.
    LanguageGroupContent keyed{76, true, {{0, "keyed", "k"}}};
    const std::string path = put(testkit::writeLanguageFile({{names, other}, {keyed}}));
    int replaced = -1, added = -1, dropped = -1;
    // Room for three entries of 12 bytes: ids 5 and 6 take the first two, the end marker needs the
    // third, so id 7 is dropped. The result 2 is replaced plus added.
    std::vector<uint8_t> list = entryList(3, 12);
    EXPECT_EQ(readTextFrameOverlay(path.c_str(), 76, list.data(), 3, 12, &replaced, &added, &dropped), 2);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(replaced, 0);
    // Byte 12 is the id of the second entry, 16 its text and 24 the end marker that moved up
    // behind it.
    EXPECT_EQ(readU32LE(list.data() + 12), 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + 16), "Ice");
    EXPECT_EQ(readU32LE(list.data() + 24), 0xffffu);
    // Present ids are replaced, texts cut to the entry.
    std::vector<uint8_t> two = entryList(8, 7);
    // Id 7 takes the place of the end marker that entryList wrote, so a new marker has to follow
    // at the next entry, 7 bytes on.
    writeU32LE(two.data(), 7);
    std::strcpy(reinterpret_cast<char*>(two.data() + 4), "x");
    writeU32LE(two.data() + 7, 0xffff);
    // Id 7 is replaced, 5 and 6 are added, which makes three. An entry of 7 bytes leaves 3 for the
    // text, so "Wind" becomes "Wi" and a terminator.
    EXPECT_EQ(readTextFrameOverlay(path.c_str(), 76, two.data(), 8, 7, &replaced, &added, &dropped), 3);
    EXPECT_EQ(replaced, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(two.data() + 4), "Wi");
    // A null path, a capacity of one and a file of 23 bytes all give -1, which differs from 0 for
    // a file with nothing to apply. The three counters are optional and may be null.
    EXPECT_EQ(readTextFrameOverlay(nullptr, 76, two.data(), 8, 7, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(readTextFrameOverlay(path.c_str(), 76, two.data(), 1, 7, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(readTextFrameOverlay(put(Bytes(23, 0), "short.llt").c_str(), 76, two.data(), 8, 7, nullptr, nullptr,
                                   nullptr),
              -1);
}

// The overlays read the language file in every form of the text frame, and refuse with a
// line naming it a file that no form makes a language file of.
TEST_F(LanguageOverlay, EveryFrameFormIsReadAndOtherFilesAreRefused) {
    using testkit::TextFrameForm;
    const Bytes plain = testkit::writeLanguageFile({{LanguageGroupContent{76, false, {{1, "Bolt"}}}}});
    struct Case {
        const char* name;
        Bytes file;
        const char* text;  // null: refused
    } const cases[] = {
        {"form A plain", plain, "Bolt"},
        {"form A scrambled", testkit::languageFileInForm(plain, TextFrameForm::A, 0x2A7), "Bolt"},
        {"form B, first phase", testkit::languageFileInForm(plain, TextFrameForm::B, 0, 0), "Bolt"},
        {"form B, second phase", testkit::languageFileInForm(plain, TextFrameForm::B, 0, 1), "Bolt"},
        {"form C", testkit::languageFileInForm(plain, TextFrameForm::C), "Bolt"},
        {"23 bytes", Bytes(23, 1), nullptr},
        {"group header below 12", testkit::writeLanguageFile({}, false, 11), nullptr},
        {"scrambled as form B, read as plain", [&] {
             // The body stays scrambled while the 32-bit value at offset 4 is cleared, so the file
             // passes itself off as plain and its contents make no sense when read that way.
             Bytes b = testkit::languageFileInForm(plain, TextFrameForm::B, 0, 0);
             writeU32LE(b.data() + 4, 0);
             return b;
         }(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all cases, so it is emptied for each one to let the record counts
        // below stand for this case alone.
        resetTextLogs();
        const std::string path = put(c.file);
        std::vector<uint8_t> list = entryList(4, 12);
        const int n = readTextFrameOverlay(path.c_str(), 76, list.data(), 4, 12, nullptr, nullptr, nullptr);
        if (c.text) {
            EXPECT_EQ(n, 1);
            EXPECT_STREQ(reinterpret_cast<const char*>(list.data() + 4), c.text);
            EXPECT_EQ(logRecordCount(), 0);
        } else {
            EXPECT_EQ(n, -1);
            ASSERT_EQ(logRecordCount(), 1);
            // rfind with position 0 matches at the very start or not at all, so this checks the
            // beginning of the line and leaves the reason after it free.
            EXPECT_EQ(std::string(getLogRecord(0)).rfind("language file " + path + " refused: ", 0), 0u)
                << getLogRecord(0);
        }
    }
}

TEST_F(LanguageOverlay, WalkStopsAtTheEndOfTheFile) {
    Bytes file = testkit::writeLanguageFile({{LanguageGroupContent{76, false, {{1, "One"}, {2, "Two"}}}}});
    // Entry 1 is still whole and gets applied. An entry is taken only if its text lies entirely
    // within the file, so one missing byte costs all of entry 2.
    file.resize(file.size() - 1);  // the last text runs past the end
    std::vector<uint8_t> list = entryList(4, 12);
    EXPECT_EQ(readTextFrameOverlay(put(file).c_str(), 76, list.data(), 4, 12, nullptr, nullptr, nullptr), 1);
    // A group header size of 11 is below the least accepted, so the walk fails outright, unlike
    // the cut file above, which still gives its whole entries.
    Bytes bad = testkit::writeLanguageFile({}, true, 11);  // group header below 12
    std::vector<uint8_t> copy(bad.begin(), bad.end());
    EXPECT_FALSE(walkLanguageFile(copy, nullptr, nullptr));
}

// The item, skill, job and language tables are global, so they are reset before each test and
// again after it; names left by one test would otherwise show up in the next.
class TableNames : public LanguageOverlay {
protected:
    void SetUp() override {
        resetItemTables();
        resetSkillTable();
        resetJob2Table();
        resetLanguageTable();
        resetErrorBox();
        plat::setHeadless(true);
    }
    void TearDown() override {
        LanguageOverlay::TearDown();
        resetItemTables();
        resetSkillTable();
        resetJob2Table();
        resetLanguageTable();
    }
};

TEST_F(TableNames, ItemPrefixAndListingNames) {
    testkit::NewItemFile items;
    // A stored item record with its id at 0 and its name at 4. The name "Stored" has to be gone
    // after loading, which proves that the overlay ran after the item file was read.
    Bytes r(534, 0);
    writeU32LE(r.data(), 900);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4), "Stored");
    items.records = {r};
    Bytes p(128, 0);
    writeU16LE(p.data(), 0);
    items.prefixes = {p};
    Bytes l(68, 0);
    writeU16LE(l.data() + 4, 0);
    items.listing = {l};
    items.pieces = {Bytes(210, 0)};
    testkit::writeDataFile(dir.path(), "data/scenario/S/item.dat", testkit::writeNewItemFile(items));
    std::string sjis;
    // The name field runs from byte 16 to 36, which is 20 bytes with the terminator. Nine
    // characters take 18 bytes, and the tenth would leave no room for it. Cutting at 19 would
    // split a two-byte character, so the text must end at 18.
    for (int i = 0; i < 9; ++i) sjis += "\x82\xa0";  // あ x 9 = 18 bytes
    sjis += "\x82\xa2";                               // い: would end at byte 20
    // Category 67 is matched by item id, while 74 and 75 give the first and second name of a
    // prefix by its index, and 69 names a listing row. Item 901 and prefix 1 do not exist and are
    // passed over. The file lies in language/ here, not in data/language/ as in the tests below.
    testkit::writeDataFile(
        dir.path(), "language/japanese.llt",
        testkit::writeLanguageFile({{LanguageGroupContent{67, false, {{900, std::string(60, 'N')}, {901, "None"}}},
                                     LanguageGroupContent{74, false, {{0, sjis}, {1, "out of range"}}},
                                     LanguageGroupContent{75, false, {{0, "Second"}}},
                                     LanguageGroupContent{69, false, {{0, "Pack of the dawn"}}}}}));
    // The loaders open their files relative to the current folder, so it must be changed before
    // the first load.
    testkit::ScopedCurrentDir here(dir.path());
    ASSERT_EQ(loadItemDatabase("S"), 1);
    // The 60 characters are cut to 49 plus the terminator.
    EXPECT_EQ(std::string(itemTemplateTable()[0].name()), std::string(49, 'N'));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(itemOptionTable()[0].b + 16)), 18u);
    EXPECT_STREQ(reinterpret_cast<const char*>(itemOptionTable()[0].b + 36), "Second");
    EXPECT_STREQ(reinterpret_cast<const char*>(g_itemListing.rows[0].b + 22), "Pack of the dawn");
}

TEST_F(TableNames, DescriptionsByIdAndNamesIntoAnyIdRecords) {
    // Two templates by hand: ids 900 and 77 in rows 0 and 1.
    writeU32LE(itemTemplateTable()[0].b + kTplId, 900);
    writeU32LE(itemTemplateTable()[1].b + kTplId, 77);
    // The rows were written straight into the table without a loader, so the count has to be set
    // by hand as well.
    g_itemTemplateCount = 2;
    testkit::writeDataFile(
        dir.path(), "data/language/japanese.llt",
        testkit::writeLanguageFile({{LanguageGroupContent{68, false, {{77, "Long ago"}, {900, std::string(3000, 'd')}, {5, "none"}}},
                                     LanguageGroupContent{67, false, {{12, "Twelve"}, {13, std::string(60, 'n')}}}}}));
    testkit::ScopedCurrentDir here(dir.path());
    // Both templates get a text, yet the answer is 1: it says that a file was applied and does not
    // count entries. Entry 5 matches no template and is ignored.
    EXPECT_EQ(applyItemDescriptionsById(), 1);
    EXPECT_STREQ(itemTemplateTable()[1].getDescription(), "Long ago");
    EXPECT_EQ(std::string(itemTemplateTable()[0].getDescription()), std::string(2047, 'd'));

    // Records of 24 bytes (id, 20-byte name): the name never runs past its record.
    std::vector<uint8_t> records(3 * 24, 0xAA);
    // The ids are 11, 12 and 13, and the 0xAA filling makes it visible whether the name bytes of a
    // record were touched.
    for (int i = 0; i < 3; ++i) writeU32LE(records.data() + 24 * i, 11 + i);
    EXPECT_EQ(applyItemNamesToRecords(records.data(), 3, 24), 1);
    EXPECT_EQ(records[4], 0xAA);  // id 11 has no entry
    EXPECT_STREQ(reinterpret_cast<const char*>(records.data() + 24 + 4), "Twelve");
    // A record of 24 bytes less 4 for the id leaves 19 characters and the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(records.data() + 48 + 4)), std::string(19, 'n'));

    // Without a language file nothing changes and the answer is 0.
    plat::removeFile(dir.file("data/language/japanese.llt"));
    EXPECT_EQ(applyItemNamesToRecords(records.data(), 3, 24), 0);
    EXPECT_EQ(applyItemDescriptionsById(), 0);
}

TEST_F(TableNames, SkillTextsOnThePackedTable) {
    testkit::PackedSkillFile f;
    // The image is a skill record in its unpacked layout, with the index 3 at byte 0 and the name
    // at 22; packSkillRecord turns it into the form the file stores.
    Bytes image(kSkillRecordSize, 0);
    writeU16LE(image.data(), 3);
    std::strcpy(reinterpret_cast<char*>(image.data() + 22), "Stored");
    for (int k = 0; k < 10; ++k) writeU16LE(image.data() + 412 + 64 * k, 0xffff);
    writeU32LE(image.data() + 1708, 0x18000);
    f.records = {testkit::packSkillRecord(image, f.recordSize)};
    testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writePackedSkillFile(f));
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt",
                           testkit::writeLanguageFile({{LanguageGroupContent{76, false, {{3, "Spark"}, {4000, "x"}}},
                                                        LanguageGroupContent{77, false, {{3, "Sparks fly."}}},
                                                        LanguageGroupContent{78, false, {{3, ""}}}}}));
    testkit::ScopedCurrentDir here(dir.path());
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    EXPECT_STREQ(skillRecords()[3].name(), "Spark");
    EXPECT_STREQ(reinterpret_cast<const char*>(skillRecords()[3].b + 1772), "Sparks fly.");
    // The file has no record 4000, so the overlay writes names by table index whether or not a
    // record was loaded there.
    EXPECT_STREQ(skillRecords()[4000].name(), "x");
}

// The unit-kind names come from the language table the start-up loaded: the main file, then
// the custom file, whose names win.
TEST_F(TableNames, UnitKindNamesFromBothLanguageFiles) {
    std::vector<Bytes> records;
    // The records carry the indexes 2 and 3 but are looked up as entries 102 and 103 below: this
    // file's records land 100 places further on in the table.
    for (uint32_t index : {2u, 3u}) {
        Bytes r(344, 0);
        writeU32LE(r.data(), index);
        std::strcpy(reinterpret_cast<char*>(r.data() + 4), "Stored");
        records.push_back(r);
    }
    testkit::writeDataFile(dir.path(), "data/scenario/S/job2.dat", testkit::writeOldJob2File(records, false));
    // The name of unit 2 ends in a zero byte of its own inside the stored text and must still
    // compare equal to the plain name.
    testkit::writeDataFile(
        dir.path(), "data/language/japanese.llt",
        testkit::writeLanguageFile({{LanguageGroupContent{129, false, {{2, std::string("Cave Bat") + '\0'}, {3, "Old Wolf"}}}}}));
    testkit::writeDataFile(dir.path(), "data/language/japanese_custom.llt",
                           testkit::writeLanguageFile({{LanguageGroupContent{129, false, {{3, "Grey Wolf"}}}}}));
    {
        // The language table is loaded from within data/, and only the main file is named; the
        // custom file beside it is picked up by the same call. The inner scope ends this folder
        // change before the scenario folder is entered.
        testkit::ScopedCurrentDir data(dir.path() + "/data");
        ASSERT_EQ(s_languageTable.load("language/japanese.llt"), 1);
    }
    std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
    testkit::ScopedCurrentDir here(dir.path() + "/data/scenario/S");
    ASSERT_EQ(loadJobTableFromFile(), 1);
    EXPECT_STREQ(g_job2Table.entries[102].name, "Cave Bat");
    EXPECT_STREQ(g_job2Table.entries[103].name, "Grey Wolf");
}

}  // namespace
