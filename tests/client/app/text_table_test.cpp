/*
 * Exercises the client's text loading: data files are generated into a temporary folder, read
 * through the global loader, and checked in the global tables, labels and dictionary that result.
 * The shared fixture resets those globals, points the start directory at the folder and prepares a
 * complete default content. A typical test alters that content, writes it out, adds or removes
 * loose files, then calls load() and compares the results. The tests of the string table reader,
 * the file cursor and the dictionary's end condition drive those parts directly, without a full
 * load.
 */
#include "client/data/text_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/data/item_option_texts.h"
#include "client/data/text_file.h"
#include "engine/core/error_box.h"
#include "testkit/app_writers.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::TextFrameForm;

class TextTables : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextTables();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        // Each table's first text names the slot it belongs in, so a table loaded into the wrong
        // slot shows up as a wrong string.
        for (int i = 0; i < 19; ++i)
            content.tables[i] = {"slot" + std::to_string(kStoredTableSlots[i]), "second"};
        // Replaces the first table after the loop filled it. The given indexes get recognisable
        // texts; the others read "message N", which the tests rely on for 1872 and 1873.
        content.tables[0] = testkit::messageTable(1874, {{71, "STR"}, {75, "AGI"}, {72, "HEA"}, {1255, "caption"}});
    }
    void TearDown() override { resetTextTables(); }
    // Puts the current content on disk, so changes to content must come before this call, and
    // loose files that replace or extend the set come after it.
    void write(TextFrameForm form = TextFrameForm::A) { testkit::writeTextDataFolder(dir.path(), content, form); }

    testkit::TempDir dir;
    testkit::TextDataContent content;
};

TEST_F(TextTables, EachFrameFormLoadsEveryTable) {
    for (TextFrameForm form : {TextFrameForm::A, TextFrameForm::B, TextFrameForm::C}) {
        // Without this reset, texts left by the previous form could satisfy the checks for a form
        // that loaded nothing.
        resetTextTables();
        write(form);
        ASSERT_EQ(s_loadTextData.load(), 1) << static_cast<int>(form);
        EXPECT_EQ(s_loadTextData.m_counts[0], 1874);
        // The last of the 1874 messages, so the table was read through to its end.
        EXPECT_STREQ(messageText(1873), "message 1873");
        // Starts at 1 because entry 0 is the message table. The position i in the content and the
        // slot differ, and kStoredTableSlots maps one to the other.
        for (int i = 1; i < 19; ++i) {
            const int slot = kStoredTableSlots[i];
            EXPECT_EQ(s_loadTextData.m_counts[slot], 2);
            EXPECT_EQ(tableText(slot, 0), "slot" + std::to_string(slot));
        }
        EXPECT_STREQ(tableText(kNameFilterSlot, 0), "badname");
        EXPECT_STREQ(g_helpText, "help");
        EXPECT_STREQ(g_wordQuizHelpText, "word help");
        EXPECT_STREQ(g_fontFaceNames[0], "DV Fixed Cells");
        EXPECT_STREQ(g_statNameLabels[0], "STR");
        EXPECT_STREQ(g_statNameLabels[1], "AGI");  // the server's stat order, not the table's
        EXPECT_STREQ(g_statNameLabels[2], "HEA");
        EXPECT_STREQ(g_attributeCaptions[0], "caption");
        // Slot 5 holds two texts, so index 2 is the first one past the end and gives null.
        EXPECT_EQ(tableText(5, 2), nullptr);
    }
}

// The labels are taken after the language file's overlay, which frees the texts it replaces:
// they show its texts and never read a freed one (the address sanitizer sees to that).
TEST_F(TextTables, TheLabelsShowTheLanguageFilesTexts) {
    write();
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt",
                           testkit::writeLanguageFile({{{25, false, {{71, "Kraft"}, {1255, "Beschreibung"}, {1871, "Satz"}}}}}));
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_STREQ(messageText(71), "Kraft");
    ASSERT_NE(g_statNameLabels[0], nullptr);
    EXPECT_STREQ(g_statNameLabels[0], "Kraft");
    EXPECT_STREQ(g_statNameLabels[1], "AGI");
    EXPECT_STREQ(g_attributeCaptions[0], "Beschreibung");
    // The captions are not one unbroken run of messages: caption 0 comes from message 1255, but
    // caption 30 from 1871 and caption 31 from 1872.
    EXPECT_STREQ(g_attributeCaptions[30], "Satz");
    EXPECT_STREQ(g_attributeCaptions[31], "message 1872");
}

// The dictionary takes the keyed texts of both language files, the custom file's last so
// that they win; a key only the custom file names is translated too.
TEST_F(TextTables, TheDictionaryTakesTheCustomLanguageFilesTexts) {
    write();
    testkit::writeDataFile(dir.path(), "data/textData2.dat",
                           testkit::writeTextDictionary({{"warrior", "W"}, {"mage", "M"}, {"rogue", "R"}}));
    testkit::writeDataFile(dir.path(), "data/language/japanese.llt",
                           testkit::writeLanguageFile({{{1, true, {{0, "Krieger", "warrior"}, {0, "Magier", "mage"}}}}}));
    testkit::writeDataFile(dir.path(), "data/language/japanese_custom.llt",
                           testkit::writeLanguageFile({{{1, true, {{0, "Zauberer", "mage"}, {0, "Schurke", "rogue"}}}}}));
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_STREQ(s_textDictionary.find("warrior"), "Krieger");
    EXPECT_STREQ(s_textDictionary.find("mage"), "Zauberer");
    EXPECT_STREQ(s_textDictionary.find("rogue"), "Schurke");
}

TEST_F(TextTables, ALooseHelpFileReplacesTheStoredHelpText) {
    write();
    dir.write("data/help_japan.dat", "a much longer help page from a loose file");
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_STREQ(g_helpText, "a much longer help page from a loose file");
    // The loose file replaces the main help text alone; the quiz help still comes from the stored
    // data.
    EXPECT_STREQ(g_oxQuizHelpText, "ox help");
}

TEST_F(TextTables, DamagedFilesFailTheLoad) {
    struct Case {
        const char* what;
        void (*spoil)(testkit::TextDataContent&);
    };
    const Case cases[] = {
        {"no end marker", [](testkit::TextDataContent& c) { c.endMarker = false; }},
        {"empty help text", [](testkit::TextDataContent& c) { c.help.clear(); }},
    };
    for (const Case& k : cases) {
        resetTextTables();
        // Each case spoils its own copy, so the damage from one does not carry into the next.
        testkit::TextDataContent spoilt = content;
        k.spoil(spoilt);
        testkit::writeTextDataFolder(dir.path(), spoilt);
        EXPECT_EQ(s_loadTextData.load(), 0) << k.what;
    }
    // Restores an intact set first, which leaves the missing name filter as the sole reason for
    // the load to fail.
    write();
    std::remove(dir.file("data/nameFilter.dat").c_str());
    EXPECT_EQ(s_loadTextData.load(), 0);
}

// A count over the limit is treated as no records and not as a failed load: load() still returns
// 1. With no long options stored, the end id stands in the first entry.
TEST_F(TextTables, ARecordCountAboveTheLimitReadsNoRecords) {
    content.record86Count = 101;
    content.longOptions = {};
    write();
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_EQ(s_loadTextData.m_counts[18], 0);
    EXPECT_EQ(s_loadTextData.m_counts[21], 0);
    EXPECT_EQ(g_longOptionTexts[0].id, kOptionEndId);
}

TEST_F(TextTables, OptionTemplatesKeepTheFirstOfEachId) {
    // Id 7 is one of the built-in templates: the file's text for it is passed over.
    const std::string builtIn = findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, 7)->text;
    // Traced: 5007 is new and goes in right after the built-ins, 7 is already present, 5009 is
    // new, and the second 5007 is passed over. Two entries are added, so the end id sits at the
    // default count plus 2.
    content.optionTemplates = {{5007, "first"}, {7, "file text"}, {5009, "other"}, {5007, "again"}};
    content.longOptions = {{3, "long"}};
    write();
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_EQ(s_loadTextData.m_counts[20], kDefaultOptionTemplateCount + 2);
    EXPECT_EQ(findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, 7)->text, builtIn);
    EXPECT_EQ(g_optionTextTemplates[kDefaultOptionTemplateCount].id, 5007u);
    EXPECT_STREQ(g_optionTextTemplates[kDefaultOptionTemplateCount].text, "first");
    EXPECT_EQ(g_optionTextTemplates[kDefaultOptionTemplateCount + 2].id, kOptionEndId);
    EXPECT_EQ(s_loadTextData.m_counts[21], 1);
    EXPECT_STREQ(g_longOptionTexts[0].text, "long");
}

TEST_F(TextTables, AStringTableCountBeyondTheFileIsCutAndEveryTextTerminated) {
    testkit::Bytes body;
    testkit::appendStringTable(body, {"one"});
    body[0] = 0xff;  // count 255 with one text stored
    body[1] = 0xff;
    testkit::Bytes file = testkit::frameTextFile(body, TextFrameForm::C);
    TextFileReader reader;
    // The reader takes over this heap buffer, so the test does not delete it after adopt().
    auto* copy = new uint8_t[file.size()];
    std::memcpy(copy, file.data(), file.size());
    reader.adopt(copy, file.size(), 0);
    char** table = readStringTable(reader, 3);
    const int count = s_loadTextData.m_counts[3];
    EXPECT_LE(static_cast<size_t>(count), file.size() / 2);
    EXPECT_STREQ(table[0], "one");
    // Entries without a stored text must be empty strings and not null, since strlen is called on
    // each.
    for (int i = 1; i < count; ++i) EXPECT_EQ(std::strlen(table[i]), 0u);
    char buf[4];
    EXPECT_EQ(reader.read(buf, 0, 1), 0);
}

// The cursor counts from the body's start: a skip or read past the end moves nothing, a seek
// is held inside the body, and a closed reader seeks nowhere.
TEST_F(TextTables, TheReaderCursorStaysInsideTheBody) {
    constexpr size_t kHead = 16, kBody = 10;
    auto* buffer = new uint8_t[kHead + kBody];
    // Every byte holds its own index, so a read at body position p must give 16 + p.
    for (size_t i = 0; i < kHead + kBody; ++i) buffer[i] = static_cast<uint8_t>(i);
    TextFileReader reader;
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.seek(0, 0), 0);
    reader.adopt(buffer, kHead + kBody, kHead);
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.skip(3), 1);
    uint8_t b = 0;
    ASSERT_EQ(reader.read(&b, 1, 1), 1);
    EXPECT_EQ(b, kHead + 3);
    EXPECT_EQ(reader.tell(), 4u);
    EXPECT_EQ(reader.skip(7), 0);  // one byte too many: the cursor stays
    EXPECT_EQ(reader.tell(), 4u);
    struct Case {
        long offset;
        int origin;
        size_t at;
    };
    // Origins 0, 1 and 2 count from the start, the cursor and the end. The order matters, as
    // relative seeks begin where the previous case stopped: 2, then 2 + 5 = 7, then 10 - 3 = 7,
    // then 107 held to 10, then -90 held to 0. A seek that is held still returns 1.
    const Case cases[] = {{2, 0, 2}, {5, 1, 7}, {-3, 2, 7}, {100, 1, kBody}, {-100, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(reader.seek(c.offset, c.origin), 1);
        EXPECT_EQ(reader.tell(), c.at) << c.offset << " from " << c.origin;
    }
    // Moves to the end so that the rewind has something to undo.
    reader.seek(0, 2);
    reader.rewind();
    ASSERT_EQ(reader.read(&b, 1, 1), 1);
    EXPECT_EQ(b, kHead);
    reader.close();
    EXPECT_FALSE(reader.isOpen());
}

TEST_F(TextTables, FormatsAreUsedOnlyWhenTheirConversionsMatch) {
    // The second field lists the expected argument types in order, with "l" for a 64-bit integer.
    // "%%" takes no argument, while "%n", a "*" width and a lone trailing "%" are refused.
    struct Case {
        const char* format;
        const char* conversions;
        bool accepted;
    } cases[] = {
        {"%d of %s", "ds", true},       {"%5.2f%%", "f", true},    {"%I64d gold", "l", true},
        {"%s", "d", false},             {"%d %d", "d", false},     {"%n", "", false},
        {"%*d", "d", false},            {"plain", "", true},       {"cut %", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(formatAccepts(c.format, c.conversions), c.accepted) << c.format;

    // With three messages the indexes used for the labels, such as 71 and 1255, do not exist, yet
    // the load must still succeed.
    content.tables[0] = testkit::messageTable(3, {{1, "%d items for %s"}, {2, "%s broken"}});
    write();
    ASSERT_EQ(s_loadTextData.load(), 1);
    char out[64];
    formatMessage(out, sizeof out, 1, "ds", 3, "you");
    EXPECT_STREQ(out, "3 items for you");
    // Message 2 wants a string but an integer is passed, so its text comes out unformatted and the
    // integer is never read as a pointer.
    formatMessage(out, sizeof out, 2, "d", 5);
    EXPECT_STREQ(out, "%s broken");
    // Index 9 is outside the table, so the number itself is shown in place of a text.
    formatMessage(out, sizeof out, 9, "");
    EXPECT_STREQ(out, "#9");
}

// The empty value for "c" ends the list: the load succeeds with two pairs, and "d" is not found
// although it is stored in the file.
TEST_F(TextTables, TheDictionaryStopsAtAPairWithAnEmptyValue) {
    const testkit::Bytes file = testkit::writeTextDictionary({{"a", "A"}, {"b", "B"}, {"c", ""}, {"d", "D"}});
    dir.write("dict.dat", std::string(file.begin(), file.end()));
    ASSERT_EQ(s_textDictionary.load(dir.file("dict.dat").c_str()), 1);
    EXPECT_EQ(s_textDictionary.m_count, 2);
    EXPECT_STREQ(s_textDictionary.find("b"), "B");
    EXPECT_EQ(s_textDictionary.find("d"), nullptr);
}

}  // namespace
