// Quest scripts, the quest finder, chapter texts, book numbering and the unit-kind table's
// own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/data/book_table.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/quest_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "tests/client/data/quest_record_at.h"

namespace {

// Table 0 has records 0 to 2. Record 0 is named "Lantern Hunt" because the error texts checked
// below quote the quest's name.
class Quests : public ::testing::Test {
protected:
    void SetUp() override {
        resetQuestTables();
        resetItemTables();
        resetErrorBox();
        resetTextLogs();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        g_questTables[0].allocate(3);
        writeU16LE(record().b, 0);
        std::strcpy(reinterpret_cast<char*>(record().b + 2), "Lantern Hunt");
    }
    void TearDown() override {
        resetQuestTables();
        resetItemTables();
    }
    QuestRecord& record(uint32_t i = 0) { return questAt(0, i); }
};

TEST_F(Quests, ScriptKeywordsFillTheStage) {
    QuestRecord& q = record();
    // A field list runs to its semicolon, and the -1 in it is dropped. Quoted text made of digits
    // is taken as a number, so '12' fills clientNumber and leaves clientText empty.
    ASSERT_TRUE(parseQuestScript(q, 0,
                                 "field 101 102 -1 103;\n"
                                 "client 5 '12'\n"
                                 "npc 3 'Keeper' npc 4 '77'\n"
                                 "monster 9 'Bat'\n"
                                 "value 'Find it\\nsoon' checker 'Check' countDown 'Hurry'\n"
                                 "clearValue\n"));
    const QuestScript& s = q.scripts[0];
    EXPECT_EQ(s.fields, (std::vector<uint16_t>{101, 102, 103}));
    EXPECT_EQ(s.clientNpc, 5);
    EXPECT_EQ(s.clientNumber, 12);
    EXPECT_EQ(QuestScriptTable::getClientNumber(q, 0), 12);
    EXPECT_EQ(QuestScriptTable::getClientNumber(q, 5), -1);  // a stage without a script
    EXPECT_TRUE(s.clientText.empty());
    // The script holds a backslash and an n as two characters, and the parser turns them into one
    // line break.
    EXPECT_EQ(s.valueText, "Find it\nsoon");
    EXPECT_EQ(s.countDownText, "Hurry");
    // An NPC given by name matches that name in any case. One given by digits matches its number
    // whatever name is asked for, so NPC 4 is found with 77 and not with "Keeper" and 0.
    EXPECT_TRUE(QuestScriptTable::hasNpc(q, "KEEPER", 0, 3, 0));
    EXPECT_TRUE(QuestScriptTable::hasNpc(q, "anyone", 0, 4, 77));
    EXPECT_FALSE(QuestScriptTable::hasNpc(q, "Keeper", 0, 4, 0));
    EXPECT_TRUE(QuestScriptTable::hasMonster(q, "bat", 0, 9, 0));
    EXPECT_STREQ(QuestScriptTable::getTitle(q, 0, 1), "Check");
    // clearValue hides even the quest's default value text.
    std::strcpy(reinterpret_cast<char*>(q.b + 630), "Default value");
    std::strcpy(reinterpret_cast<char*>(q.b + 392), "Default client");
    // Stage 0 has a value text of its own, yet clearValue makes the result null. Its client text
    // is empty and falls back to the default at 392, and stage 1, which has no script, falls back
    // to the default value text at 630.
    EXPECT_EQ(QuestScriptTable::getValueText(q, 0), nullptr);
    EXPECT_STREQ(QuestScriptTable::getClientText(q, 0), "Default client");
    EXPECT_STREQ(QuestScriptTable::getValueText(q, 1), "Default value");
}

TEST_F(Quests, PlainTextAndErrors) {
    QuestRecord& q = record();
    // Text that does not open with a keyword is no error: it is kept whole as the stage's text. An
    // unknown word after keywords, as in the next script, stops the parse.
    ASSERT_TRUE(parseQuestScript(q, 1, "Talk to the keeper by the gate."));
    EXPECT_EQ(q.scripts[1].scriptText, "Talk to the keeper by the gate.");
    EXPECT_TRUE(q.scripts[1].fields.empty());

    // A script stopped by an error keeps its texts and flags but none of its lists.
    EXPECT_FALSE(parseQuestScript(q, 2, "field 1; client 5 'Ask Mara' npc 3 'Keeper' clearValue bogus 2"));
    EXPECT_TRUE(q.scripts[2].fields.empty());
    EXPECT_FALSE(QuestScriptTable::hasNpc(q, "Keeper", 2, 3, 0));
    EXPECT_EQ(QuestScriptTable::getClientId(q, 2), 5);
    EXPECT_STREQ(QuestScriptTable::getClientText(q, 2), "Ask Mara");
    EXPECT_EQ(q.scripts[2].flags, 2);
    EXPECT_STREQ(getLogRecord(0), "error in load Quest : is incorrect quest keyword 'bogus'");

    // Everything after the _codeEnd line is plain text, so its words are not checked as keywords,
    // and the line breaks inside it stay.
    ASSERT_TRUE(parseQuestScript(q, 3, "field 7;\n_codeEnd\nThe rest is text.\nMore."));
    EXPECT_EQ(q.scripts[3].scriptText, "The rest is text.\nMore.");

    // Items by number: an index equal to the item count is accepted, a greater one is not.
    g_itemTemplateCount = 4;
    EXPECT_TRUE(parseQuestScript(q, 4, "item 1 '4'"));
    ASSERT_EQ(q.scripts[4].items.size(), 1u);
    EXPECT_FALSE(parseQuestScript(q, 4, "item 1 '5'"));
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "can not find Item index [5] in Quest [Lantern Hunt]");
    // A number past 65535 is greater than the item count, not a wrapped index (65540 -> 4).
    EXPECT_FALSE(parseQuestScript(q, 4, "value 'Bring it' item 1 '65540'"));
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "can not find Item index [65540] in Quest [Lantern Hunt]");
    // Stage 4 held one item from the first parse. The failed one must not leave it behind, though
    // the value text read before the error is kept.
    EXPECT_TRUE(q.scripts[4].items.empty());
    EXPECT_STREQ(QuestScriptTable::getValueText(q, 4), "Bring it");
    // An unknown name is logged and the rest still read; the exempt name is not reported.
    resetTextLogs();
    // False does not mean that the lists are empty: unlike a bad item number, an unknown item name
    // lets the parse go on to field 8.
    EXPECT_FALSE(parseQuestScript(q, 5, "item 1 'Nothing' field 8;"));
    EXPECT_EQ(q.scripts[5].fields, std::vector<uint16_t>{8});
    EXPECT_STREQ(getLogRecord(0), "can not find item 'Nothing' in [quest 000 Lantern Hunt]");
    EXPECT_TRUE(parseQuestScript(q, 5,
                                 "item 1 '\x83\x68\x83\x8a\x83\x85\x81\x5b\x82\xcc\x93\xfa\x8b\x4c\x92\xa0'"));  // ドリューの日記帳
}

// Record 1 is open from 20 December 2008 to 10 January 2009, for levels 10 to 20 and the job of
// bit 3. The range crosses a year, so the month and day cannot be compared without the year:
// January is less than December, yet 5 January 2009 lies inside.
TEST_F(Quests, FinderTestsGiverDateLevelAndJob) {
    QuestRecord& q = record(1);
    std::strcpy(reinterpret_cast<char*>(q.b + 602), "Keeper");
    writeU16LE(q.b + 620, 0xffff);
    writeU16LE(q.b + 380, 2008);
    writeU16LE(q.b + 382, 12);
    writeU16LE(q.b + 384, 20);
    writeU16LE(q.b + 386, 2009);
    writeU16LE(q.b + 388, 1);
    writeU16LE(q.b + 390, 10);
    writeU16LE(q.b + 622, 10);
    writeU16LE(q.b + 624, 20);
    writeU32LE(q.b + 758, 1u << 3);
    writeU16LE(q.b + 762, 1);
    g_questServerDate = {2009, 1, 5};
    uint32_t position = 0;
    EXPECT_EQ(g_questTables[0].findNext(15, 7, 3, position, "keeper", 0), &q);
    // The position ends one past the record found, so a further call goes on from there. Each new
    // search has to set it back to 0.
    EXPECT_EQ(position, 2u);
    position = 0;
    EXPECT_EQ(g_questTables[0].findNext(21, 7, 3, position, "keeper", 0), nullptr);
    EXPECT_EQ(g_questTables[0].findNext(15, 7, 8, position = 0, "keeper", 0), nullptr);  // job 8: second form
    // One day after the last open day, with level and job still fitting, so only the date can turn
    // the quest away.
    g_questServerDate = {2009, 1, 11};
    EXPECT_EQ(g_questTables[0].findNext(15, 7, 3, position = 0, "keeper", 0), nullptr);
    // A giver named by digits is the NPC of that number, whatever name is asked for.
    uint8_t block[kQuestBlockSize] = {};
    std::strcpy(reinterpret_cast<char*>(block + 2), "Numbered");
    // Record fields from 378 on lie at 12354 in the block, so the giver's name at 602 is written
    // at 12354 + 224.
    std::strcpy(reinterpret_cast<char*>(block + 12354 + 602 - 378), "105");
    writeU16LE(block + 12354 + 620 - 378, 0xffff);
    writeU32LE(block + 12354 + 758 - 378, 0xffffffff);
    writeU16LE(block + 12354 + 762 - 378, 3);
    g_questTables[0].setRecord(2, block);
    EXPECT_EQ(record(2).numericGiver(), 105);
    // The block leaves the dates and levels of this record at 0, and it is still found for level 1
    // on 11 January 2009, so zeros there set no bound.
    EXPECT_EQ(g_questTables[0].findNext(1, 0, 9, position = 0, "someone", 105), &record(2));
    EXPECT_EQ(g_questTables[0].findByName("NUMBERED"), &record(2));
    // The index passed has a high bit set above the record number, and the lookup still reaches
    // record 2.
    EXPECT_EQ(getQuestTableRecord(0, 0x1000002), &record(2));
}

TEST(Chapters, VisibleCharactersSkipSpaces) {
    g_chapterManager.reset();
    std::vector<uint8_t> block(kChapterBlockSize, 0);
    writeU32LE(block.data(), 1);
    // Two spaces, then three double-byte characters and more.
    std::strcpy(reinterpret_cast<char*>(block.data() + 4 + 68), "  \x82\xa0\x82\xa2\x82\xa4\x82\xa6");  // あいうえ
    g_chapterManager.takeBlock(block.data());
    // Asking for 3 characters gives 2 bytes of spaces and 3 * 2 bytes of text, 8 in all. Spaces
    // are copied but not counted, and a double-byte character is never cut in half. A length of -1
    // gives the whole text.
    EXPECT_EQ(std::strlen(g_chapterManager.getTextA(0, 3)), 8u);
    EXPECT_EQ(g_chapterManager.countTextA(0), 4);
    EXPECT_STREQ(g_chapterManager.getTextA(0, -1), "  \x82\xa0\x82\xa2\x82\xa4\x82\xa6");
    EXPECT_EQ(g_chapterManager.getTextA(1, 3), nullptr);
    EXPECT_EQ(g_chapterManager.countTextB(1), 0);
    g_chapterManager.reset();
}

TEST(Books, EntryNumbersRunThroughTheSteps) {
    resetBookTable();
    g_bookTable.count = 1;
    BookRecord& b = g_bookTable.books[0];
    writeU16LE(b.b, 3);
    // The steps hold 2, 0 and 3 entries, numbered 0 to 4 through the book. Entry 2 skips the empty
    // step 1 and is the first of step 2, entry 4 is the third there, and the second entry of step
    // 2 has number 2 + 0 + 1 = 3.
    writeU32LE(b.step(0), 2);
    writeU32LE(b.step(1), 0);
    writeU32LE(b.step(2), 3);
    EXPECT_EQ(countBookEntries(0), 5);
    EXPECT_EQ(findStepOfEntry(0, 1), 0);
    EXPECT_EQ(findStepOfEntry(0, 2), 2);
    EXPECT_EQ(entryIndexInStep(0, 4), 2);
    EXPECT_EQ(entryNumber(0, 2, 1), 3);
    EXPECT_EQ(getBookEntry(0, 1, 0), nullptr);
    EXPECT_EQ(getBookStep(0, 3), nullptr);
    EXPECT_STREQ(getBookText(0), " ");  // no project file
    char out[64];
    // Each line break goes together with the spaces that follow it, and nothing is put in its
    // place, so "one" and "two" run together. Spaces within a line stay, even two in a row.
    joinTextLines("one\r\n   two\nthree  four", out);
    EXPECT_STREQ(out, "onetwothree  four");
    resetBookTable();
}

TEST(JobTable, NamesFlagsAndLanguageNames) {
    resetJob2Table();
    std::vector<uint8_t> r(344, 0);
    struct Case {
        const char* name;
        uint16_t flags;
    };
    // The ending counts only with a space before it: "AZin" and "Nex" contain the same letters but
    // get neither bit 1 nor bit 2.
    for (const Case& c : {Case{"Orc Zin", 1}, Case{"Golem ex", 2}, Case{"AZin", 0}, Case{"Nex", 0}}) {
        std::memset(r.data() + 4, 0, 32);
        std::strcpy(reinterpret_cast<char*>(r.data() + 4), c.name);
        writeU16LE(r.data() + 42, 1);
        Job2Entry e{};
        convertJob2Record(e, r.data());
        EXPECT_EQ(e.flags, c.flags | 4) << c.name;
    }
    g_job2Table.entries[105].ownKind = 105;
    std::string text;
    // The text is 80 bytes long, far more than a name can hold. It is cut to 26 bytes, which is 13
    // whole characters, so no lone lead byte is left at the end.
    for (int i = 0; i < 40; ++i) text += "\x82\xa0";  // あ
    text.push_back('\0');
    int counter = 0;
    applyJob2Names(129, 5, text.data(), static_cast<int>(text.size()), &counter);
    EXPECT_EQ(std::strlen(g_job2Table.entries[105].name), 26u);
    EXPECT_EQ(counter, 1);
    applyJob2Names(129, 6, "x", 1, &counter);  // empty entry
    // The name is passed over because of the 128, although entry 105 exists, so the counter stays
    // at 1.
    applyJob2Names(128, 5, "x", 1, &counter);
    EXPECT_EQ(counter, 1);
    // The length 5 leaves out the terminator, so the stored name has to be ended by the function
    // itself. The shorter name must also leave nothing of the long one visible.
    applyJob2Names(129, 5, "Short", 5, &counter);
    EXPECT_STREQ(g_job2Table.findByName("short")->name, "Short");
    resetJob2Table();
}

}  // namespace
