/*
 * Checks the language table from its input to its readers: a main and a custom language file go
 * in, as buffers or from disk, and their entries are laid over the text tables, font names and
 * status texts. Loading alone changes no message; applyToTextTables writes the entries out, main
 * file first and custom file second, and mends formats whose conversions do not fit the arguments.
 * Map names are the exception, as they are asked from the loaded table directly. The tables are
 * global, so the fixture loads a fresh set of base texts for each test and resets them afterwards.
 */
#include "client/data/language_table.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "client/data/language_overlay.h"
#include "client/data/status_texts.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "testkit/app_writers.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::LanguageGroupContent;

class LanguageTables : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextTables();
        resetLanguageTable();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TextDataContent content;
        // The three given texts are formats with literal percent signs or several arguments. The
        // other messages read "message N", which is what the tests look for when an entry must not
        // have been applied.
        content.tables[0] = testkit::messageTable(2300, {{312, "code %d-%d-%d-%d %s"},
                                                         {795, "%s share %d-%d: %d.%02d%% of %d.%02d%%"},
                                                         {1837, "Event: %d skill points (%d%% gain)"}});
        content.tables[5] = {"job zero", "job one"};  // stored slot 5 (job names)
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
    }
    void TearDown() override {
        resetLanguageTable();
        resetTextTables();
    }
    // Packs the groups into the bytes of one language file, for tests that pass buffers and need
    // nothing on disk.
    static std::vector<uint8_t> file(const std::vector<LanguageGroupContent>& groups) {
        return testkit::writeLanguageFile({groups}, false);
    }
    testkit::TempDir dir;
};

TEST_F(LanguageTables, TheCustomFileWinsOverTheMainOne) {
    const auto main = file({{25, false, {{100, "main hundred"}, {101, "main only"}}}, {30, false, {{1, "main job"}}}});
    const auto custom = file({{25, false, {{100, "custom hundred"}}}, {133, false, {{2, "Custom Face"}}}});
    ASSERT_EQ(s_languageTable.loadBuffers(main, custom), 1);
    // Three entries of the main file and two of the custom one are counted. Message 100 is written
    // twice, and the custom text stays because it comes later.
    EXPECT_EQ(s_languageTable.applyToTextTables(), 5);
    EXPECT_STREQ(messageText(100), "custom hundred");
    EXPECT_STREQ(messageText(101), "main only");
    EXPECT_STREQ(tableText(5, 1), "main job");
    // Faces count from one in the file, so entry 2 is slot 1.
    EXPECT_STREQ(g_fontFaceNames[1], "Custom Face");
    // With no callback the walk just counts, over both files and without merging equal keys.
    EXPECT_EQ(s_languageTable.forEachEntry(nullptr, nullptr), 5);
}

TEST_F(LanguageTables, MessageExceptionsAndOutOfRangeIndexes) {
    // Each entry tries a different rule: 543 is never overridden, 1362 takes no text without its
    // expected format, 2299 is the last valid index, 2300 is one past it, and an empty text leaves
    // the stored one in place.
    const auto main = file({{25,
                             false,
                             {{543, "never"},
                              {1362, "cut"},
                              {2299, "last"},
                              {2300, "beyond the table"},
                              {7, ""}}}});
    s_languageTable.loadBuffers(main, {});
    const std::string before543 = messageText(543);
    s_languageTable.applyToTextTables();
    EXPECT_EQ(messageText(543), before543);
    EXPECT_STREQ(messageText(1362), "message 1362");
    EXPECT_STREQ(messageText(2299), "last");
    EXPECT_STREQ(messageText(7), "message 7");

    resetLanguageTable();
    s_languageTable.loadBuffers(file({{25, false, {{1362, "Lv.%d up to %d.%d"}}}}), {});
    s_languageTable.applyToTextTables();
    // Both ".%d" parts are taken out of message 1362: "Lv.%d up to %d.%d" keeps just the one
    // conversion after "up to".
    EXPECT_STREQ(messageText(1362), "Lv up to %d");
}

TEST_F(LanguageTables, TheGuardMendsTranslatedFormats) {
    // Message 312 expects four integers and a text; message 567 one integer.
    s_languageTable.loadBuffers(file({{25, false, {{312, "%s %d %d %d %d"}, {567, "%d and %d left"}}}}), {});
    s_languageTable.applyToTextTables();
    // Conversions are corrected by position and not moved: the first %s becomes %d and the fifth
    // %d becomes %s, so the arguments are read with their right types.
    EXPECT_STREQ(messageText(312), "%d %d %d %d %s");
    // The second conversion has no argument and is removed, while the spaces on either side of it
    // stay.
    EXPECT_STREQ(messageText(567), "%d and  left");
}

TEST_F(LanguageTables, ALiteralPercentSurvivesTheGuard) {
    // Both messages are guarded whether or not the file touches them; "%% g" and "%% o" are no conversions.
    s_languageTable.loadBuffers(file({{25, false, {{100, "unrelated"}}}}), {});
    s_languageTable.applyToTextTables();
    EXPECT_STREQ(messageText(1837), "Event: %d skill points (%d%% gain)");
    EXPECT_STREQ(messageText(795), "%s share %d-%d: %d.%02d%% of %d.%02d%%");
    char out[256];
    // The string "dd" gives the type of each argument that follows, here two integers; "sdddddd"
    // below is a text and six integers.
    formatMessage(out, sizeof out, 1837, "dd", 3, 300);
    EXPECT_STREQ(out, "Event: 3 skill points (300% gain)");
    formatMessage(out, sizeof out, 795, "sdddddd", "Ash", 1, 2, 12, 5, 100, 0);
    // The 5 prints as 05 through %02d, and each "%%" gives a single percent sign.
    EXPECT_STREQ(out, "Ash share 1-2: 12.05% of 100.00%");
}

// The expected conversions are listed with '|' between them and matched in order. One of the right
// kind keeps its own width, as "%5d" does; a wrong kind is replaced and a surplus one is removed.
// Size counts too: "%lld" becomes "%d" where an int is expected, while "%I64d" already fits
// "%lld". "%%" and the "%," in "100%, then %d" are ordinary text.
TEST(FormatGuard, TableOfCases) {
    struct Case {
        const char* text;
        const char* expected;
        const char* out;  // null: left unchanged
    } cases[] = {
        {"%s then %d", "%d|%s", "%d then %s"},
        {"%s then %d", "%d", "%d then "},
        {"%d then %s", "%d|%s", "%d then %s"},
        {"%5d and %-3s", "%d|%s", "%5d and %-3s"},
        {"%lld", "%d", "%d"},
        {"%.2f", "%d", "%d"},
        {"100%, then %d", "%d", "100%, then %d"},
        {"%d%% gain", "%d", "%d%% gain"},
        {"%%%d", "%s", "%%%s"},
        {"no conversions", "%d", "no conversions"},
        {"%d", "", ""},
        {"%d", "%0123456789012345d", nullptr},
        {"%I64d", "%lld", "%I64d"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The result is true even when the text comes out the same, as for "%d then %s", so it
        // means that out was filled and not that something was mended. An expected conversion that
        // is too long gives false.
        const bool changed = formatGuard(c.text, c.expected, out);
        EXPECT_EQ(changed, c.out != nullptr) << c.text << " / " << c.expected;
        if (c.out && changed) { EXPECT_EQ(out, c.out) << c.text << " / " << c.expected; }
    }
    std::string out;
    // A text of 5000 characters is over the guard's limit and is refused, so the caller has to
    // keep what it had.
    EXPECT_FALSE(formatGuard(std::string(5000, 'a').c_str(), "%d", out));
}

TEST_F(LanguageTables, MapNamesAndPerMapNames) {
    // Category 10 is indexed by map, and 2048 is the first index out of range. Category 12 uses
    // the map as its key, and one map may have several entries.
    const auto main = file({{10, false, {{5, "Ember Road"}, {2048, "too far"}}},
                            {12, false, {{77, "first"}, {78, "other map"}, {77, "second"}}}});
    ASSERT_EQ(s_languageTable.loadBuffers(main, {}), 1);
    EXPECT_STREQ(s_languageTable.getMapName(5), "Ember Road");
    EXPECT_EQ(s_languageTable.getMapName(6), nullptr);
    EXPECT_EQ(s_languageTable.getMapName(2048), nullptr);
    // The names of map 77 go to the slots in file order, passing over map 78: "first" to slot 3
    // and "second" to slot 4000. That slot is out of range, so just one is filled.
    const int slots[] = {3, 4000};
    EXPECT_EQ(s_languageTable.fillMapSlotNames(77, slots, 2), 1);
    EXPECT_STREQ(s_languageTable.getMapSlotName(3), "first");
    EXPECT_EQ(s_languageTable.findMapName(5, 65535), nullptr);
}

TEST_F(LanguageTables, AFileCutShortGivesTheEntriesBeforeTheCut) {
    auto main = file({{25, false, {{10, "ten"}, {11, "eleven"}}}});
    // The three bytes come off the end of "eleven", so entry 11 is incomplete and only entry 10 is
    // counted and applied.
    main.resize(main.size() - 3);
    s_languageTable.loadBuffers(main, {});
    EXPECT_EQ(s_languageTable.forEachEntry(nullptr, nullptr), 1);
    s_languageTable.applyToTextTables();
    EXPECT_STREQ(messageText(10), "ten");
    EXPECT_STREQ(messageText(11), "message 11");
}

TEST_F(LanguageTables, TheLanguageFileIsReadFromTheDataFolder) {
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt",
                           testkit::writeLanguageFile({{{25, false, {{20, "from the file"}}}}}));
    testkit::writeDataFile(dir.path(), "data/language/japanese_custom.llt",
                           testkit::writeLanguageFile({{{25, false, {{21, "custom file"}}}}}));
    plat::setCurrentFolder(dir.file("data"));
    // The path is relative to the current folder, set to data just before. The custom file is
    // found from the main name, with "_custom" put before the extension.
    ASSERT_EQ(s_languageTable.load("language/japanese.llt"), 1);
    s_languageTable.applyToTextTables();
    EXPECT_STREQ(messageText(20), "from the file");
    EXPECT_STREQ(messageText(21), "custom file");
    EXPECT_EQ(s_languageTable.load("language/missing.llt"), 0);
}

// The main and the custom file load in every form of the text frame, each with any form of
// the other; the custom file's entries win.
TEST_F(LanguageTables, MainAndCustomFilesLoadInEveryFrameForm) {
    using testkit::TextFrameForm;
    const auto main = testkit::writeLanguageFile({{{25, false, {{20, "main twenty"}, {21, "main only"}}}}});
    const auto custom = testkit::writeLanguageFile({{{25, false, {{20, "custom twenty"}}}}});
    // Form A scrambled, and form B with each of its two phases.
    auto inForm = [](const testkit::Bytes& file, TextFrameForm form, uint32_t choice) {
        // For form B the choice selects the phase, so a main file uses the first and a custom file
        // the second. Adding it to 0x1F3 also gives the two files different values in form A.
        return testkit::languageFileInForm(file, form, 0x1F3 + choice, choice);
    };
    // All nine pairings are tried, since each file's form has to be recognised on its own.
    for (TextFrameForm mainForm : {TextFrameForm::A, TextFrameForm::B, TextFrameForm::C})
        for (TextFrameForm customForm : {TextFrameForm::A, TextFrameForm::B, TextFrameForm::C}) {
            SCOPED_TRACE(testing::Message() << "main " << int(mainForm) << ", custom " << int(customForm));
            testkit::writeDataFile(dir.path(), "data/language/japanese.llt", inForm(main, mainForm, 0));
            testkit::writeDataFile(dir.path(), "data/language/japanese_custom.llt", inForm(custom, customForm, 1));
            plat::setCurrentFolder(dir.file("data"));
            ASSERT_EQ(s_languageTable.load("language/japanese.llt"), 1);
            // Two main entries and one custom entry are applied, so a file silently skipped would
            // show in the count.
            EXPECT_EQ(s_languageTable.applyToTextTables(), 3);
            EXPECT_STREQ(messageText(20), "custom twenty");
            EXPECT_STREQ(messageText(21), "main only");
        }
}

// A file that no form makes a language file of is refused with a line naming it: a main
// file so refused loads nothing, a custom one leaves the main file alone.
TEST_F(LanguageTables, FilesThatNoFormAcceptsAreRefusedWithALogLine) {
    const auto good = testkit::writeLanguageFile({{{25, false, {{20, "main twenty"}}}}});
    // The entry itself is well formed; the group header size of 300 is what gets the file refused.
    const auto badHeader = testkit::writeLanguageFile({{{25, false, {{20, "never"}}}}}, true, 300);
    plat::setCurrentFolder(dir.file("data"));
    // Gives an empty text when nothing was logged, so a missing line fails the comparison instead
    // of asking for record -1.
    auto lastLog = [] { return std::string(logRecordCount() ? getLogRecord(logRecordCount() - 1) : ""); };

    resetTextLogs();
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt", badHeader);
    EXPECT_EQ(s_languageTable.load("language/japanese.llt"), 0);
    EXPECT_EQ(lastLog().rfind("language file language/japanese.llt refused: ", 0), 0u) << lastLog();

    resetTextLogs();
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt", good);
    // Twenty bytes is less than the 24 a language file needs at least.
    testkit::writeDataFile(dir.path(), "data/language/japanese_custom.llt", testkit::Bytes(20, 'x'));
    ASSERT_EQ(s_languageTable.load("language/japanese.llt"), 1);
    // The load still answers 1, as the main file decides it; the refused custom file leaves its
    // buffer empty.
    EXPECT_TRUE(s_languageTable.m_custom.empty());
    EXPECT_EQ(lastLog(), "language file language/japanese_custom.llt refused: shorter than 24 bytes");
    s_languageTable.applyToTextTables();
    EXPECT_STREQ(messageText(20), "main twenty");
}

}  // namespace

namespace {

// The status window's categories: 132 appends to three lists (the first title is kept
// apart), 71 takes only caption entries, 164 is indexed; "\n" becomes a line break and the
// guard's table 17 mends the information texts.
TEST_F(LanguageTables, StatusTextsAreAppendedIndexedAndGuarded) {
    std::vector<testkit::LanguageEntryContent> lines;
    // Eleven lines fill the information texts 0 to 10, so the format after them lands at 11, where
    // the guard expects two integers. Entries are appended to the list their key names: 72
    // information, 73 stats, 74 titles.
    for (int i = 0; i < 11; ++i) lines.push_back({72, "info " + std::to_string(i)});
    lines.push_back({72, "%s of %d"});  // information text 11 expects two integers
    lines.push_back({74, "Novice"});
    lines.push_back({74, "Veteran\\nof the vale"});
    lines.push_back({73, "STR"});
    lines.push_back({75, "no such list"});
    const auto main = file({{132, false, lines},
                            {71, false, {{0x3002, "Third tab"}, {0x3001, "not a caption"}, {0x8002, "slot 8"},
                                         {0x0002, "slot 0"}, {0x15002, "Fifth tab"}}},
                            {164, false, {{1079, "last\\nline"}, {1080, "beyond"}}}});
    ASSERT_EQ(s_languageTable.loadBuffers(main, {}), 1);
    // Category 132 gives 12 information texts, 2 titles and 1 stat, with key 75 naming no list; 71
    // gives the captions of tabs 3 and 5; 164 gives index 1079. That is 15 + 2 + 1 = 18.
    EXPECT_EQ(s_languageTable.applyToTextTables(), 18);
    EXPECT_EQ(g_statusInfoTexts[0], "info 0");
    EXPECT_EQ(g_statusInfoTexts[11], "%d of %d");
    EXPECT_EQ(g_statusInfoTexts[12], "");
    EXPECT_EQ(g_statusStatTexts[0], "STR");
    EXPECT_EQ(g_statusTitleTexts[1], "Veteran\nof the vale");
    EXPECT_EQ(g_statusTitleTexts[0], "Novice");
    EXPECT_EQ(g_statusTabTexts[3], "Third tab");
    // The key 0x3001 has slot 3 but its low bits are not 2, so it is no caption. Slots 0 and 8 are
    // refused although their low bits are right.
    EXPECT_EQ(g_statusTabTexts[1], "");
    EXPECT_EQ(g_statusTabTexts[0], "");
    // The slot is bits 12-15 of the key, for the reader as for the writer.
    EXPECT_EQ(g_statusTabTexts[5], "Fifth tab");
    // Bits above 15 are ignored: 0x15002 and 0x5002 both mean slot 5, so both find the same text.
    EXPECT_STREQ(s_languageTable.getKeyedText(kCategoryStatusTabs, 0x15002), "Fifth tab");
    EXPECT_STREQ(s_languageTable.getKeyedText(kCategoryStatusTabs, 0x5002), "Fifth tab");
    EXPECT_EQ(s_languageTable.getKeyedText(kCategoryStatusTabs, 0x5001), nullptr);
    EXPECT_EQ(g_statusDetailTexts[1079], "last\nline");

    // A second overlay appends from the start again; a full list drops what is beyond it.
    std::vector<testkit::LanguageEntryContent> many;
    // One line more than the list holds; the last one is dropped and not counted, and the 64
    // before it overwrite the earlier texts from index 0.
    for (int i = 0; i < kStatusInfoTextCount + 1; ++i) many.push_back({72, "line " + std::to_string(i)});
    ASSERT_EQ(s_languageTable.loadBuffers(file({{132, false, many}}), {}), 1);
    EXPECT_EQ(s_languageTable.applyToTextTables(), kStatusInfoTextCount);
    EXPECT_EQ(g_statusInfoTexts[0], "line 0");
    EXPECT_EQ(g_statusInfoTexts[kStatusInfoTextCount - 1], "line 63");
}

}  // namespace
