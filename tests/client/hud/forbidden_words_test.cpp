#include "client/hud/forbidden_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/text_table.h"

namespace {

struct WordCase {
    const char* text;
    const char* word;
    int expected;
};

// "\x82\xa0" is あ, "\x82\xa2" い: two-byte characters whose second bytes are trail bytes.
const WordCase kWordCases[] = {
    {"ab", "ab", 1},
    {"A B", "ab", 1},
    {"a   b", "ab", 1},
    {"xxAbyy", "ab", 1},
    {"AB", "AB", 0},          // a stored capital can never match
    {"a b", "a b", 0},        // nor a stored space
    {"hello", "", 1},         // an empty word is in any text
    {"", "", 0},              // but not in an empty one
    {"", "a", 0},
    {"ba", "ab", 0},
    {"a", "ab", 0},           // the word runs past the text's end
    {"\x82\xa0\x82\xa2", "\x82\xa2", 1},
    {"\x82\xa0\x82\xa2", "\xa0\x82", 0},  // second byte + next lead byte: no match across characters
    {"\x82" "A", "\x82" "A", 1},          // a pair is copied as it is, its second byte not lowered
    {"\x82" "A", "\x82" "a", 0},
    {"x\x82", "x\x82", 1},                 // a trailing lead byte is kept
    {"\x82" "b", "b", 0},                   // found only as a pair's second byte
    {"\x82" "bb", "b", 1},                  // and again past the pair
};

TEST(ForbiddenWordsTest, NormalisedTextAgainstStoredWords) {
    for (const WordCase& c : kWordCases) {
        const char* words[] = {"zz", c.word};
        EXPECT_EQ(containsForbiddenWord(c.text, words, 2), c.expected) << "text \"" << c.text << "\" word \""
                                                                       << c.word << "\"";
    }
}

TEST(ForbiddenWordsTest, CountLimitsTheList) {
    const char* words[] = {"zz", "ab"};
    EXPECT_EQ(containsForbiddenWord("ab", words, 1), 0);
    EXPECT_EQ(containsForbiddenWord("ab", words, 0), 0);
    EXPECT_EQ(containsForbiddenWord("ab", words, -3), 0);
    EXPECT_EQ(containsForbiddenWord(nullptr, words, 2), 0);
}

TEST(ForbiddenWordsTest, TrailingLeadByteStopsAtTheTerminator) {
    // The byte after the terminator must not be read as the lead byte's partner: a word made
    // of the lead byte and what follows in memory never matches.
    char buffer[4] = {'x', '\x82', 0, 'q'};
    const char* words[] = {"\x82q"};
    EXPECT_EQ(containsForbiddenWord(buffer, words, 1), 0);
    const char* alone[] = {"\x82"};
    EXPECT_EQ(containsForbiddenWord(buffer, alone, 1), 1);
}

TEST(ForbiddenWordsTest, LongTextIsTestedOnItsFirst511Bytes) {
    std::string text(600, 'a');
    text.replace(505, 2, "xy");
    text.replace(560, 2, "zw");
    const char* early[] = {"xy"};
    const char* late[] = {"zw"};
    EXPECT_EQ(containsForbiddenWord(text.c_str(), early, 1), 1);
    EXPECT_EQ(containsForbiddenWord(text.c_str(), late, 1), 0);
}

TEST(ForbiddenWordsTest, TableWordsComeFromTheLoadedTable) {
    std::vector<char*> words = {const_cast<char*>("badword")};
    g_textTables[kForbiddenWordSlot] = words.data();
    s_loadTextData.m_counts[kForbiddenWordSlot] = 1;
    EXPECT_EQ(containsTableWord("a Bad Word here", kForbiddenWordSlot), 1);
    EXPECT_EQ(containsTableWord("a good one", kForbiddenWordSlot), 0);
    EXPECT_EQ(containsTableWord("a Bad Word here", kNameFilterSlot), 0);  // not loaded
    EXPECT_EQ(containsTableWord("a Bad Word here", 99), 0);
    g_textTables[kForbiddenWordSlot] = nullptr;
    s_loadTextData.m_counts[kForbiddenWordSlot] = 0;
}

TEST(ContainsTextTest, PlainSubstringOnCharacterBoundaries) {
    const WordCase cases[] = {
        {"GameMaster", "GM", 0}, {"xGMx", "GM", 1}, {"gm", "GM", 0},  // case counts
        {"a b", "ab", 0},                                             // spaces count
        {"abc", "", 1},          {"", "", 0},
        {"\x82\xa0\x82\xa2", "\xa0\x82", 0},
        {"x\xa1\xa1y", "\xa1\xa1", 1},  // the Korean full-width space is two single bytes here
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(containsText(c.text, c.word), c.expected) << "text \"" << c.text << "\" part \"" << c.word << "\"";
}

}  // namespace
