#include "client/app/name_checks.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"

namespace {

TEST(NameChecks, AccountNames) {
    struct Case {
        const char* text;
        int ok;
    } cases[] = {
        {"abc", 0},          {"abcd", 1},       {"a.b@c_9", 1},   {"ab.c", 1},
        {"ab c", 0},         {"ab-cd", 0},      {"", 0},          {"\x82\xa0\x82\xa2" /* あい */, 0},
        {"ABCDEFGH12", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(checkAccountName(c.text), c.ok) << c.text;
}

class CharacterNames : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextTables();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        testkit::TextDataContent content;
        // Texts 869 and 870: two words the server keeps for itself.
        content.tables[0] = testkit::messageTable(1874, {{869, "Admin"}, {870, "\x8a\xc7" /* 管 */}});
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
    }
    void TearDown() override { resetTextTables(); }
    testkit::TempDir dir;
};

TEST_F(CharacterNames, TableOfCases) {
    struct Case {
        const char* text;
        int ok;
    } cases[] = {
        {"abc", 0},
        {"abcd", 1},
        {"ab.c", 0},
        {"Hero_42", 1},
        {"myGMname", 0},
        {"xgmx", 0},
        {"aGmb", 0},
        {"agMb", 0},
        {"empty", 0},
        {"EMPTY", 0},
        {"Dummy!!", 0},
        {" abcd", 0},
        {"abcd ", 0},
        {"ab cd", 0},
        {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6" /* あいうえ */, 1},
        {"ab\x81\x40" "cd" /* ab　cd */, 0},
        {"theAdmin", 0},
        {"x\x8a\xc7yz" /* x管yz */, 0},
        // The trail byte 0x47 and the next 'M' are not "GM": the check steps over the
        // double-byte character.
        {"\x82\x47Mab" /* a lead byte 0x82 with trail 'G', then "Mab" */, 1},
        // A lead byte at the end has no trail.
        {"abcd\x82", 0},
        {"abc!", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(checkCharacterName(c.text), c.ok) << c.text;
}

TEST(ContainsText, StepsOverDoubleByteCharacters) {
    EXPECT_EQ(containsText("\x82\x60" "A", "\x60" "A"), 0);
    EXPECT_EQ(containsText("a\x82\x60" "A", "\x82\x60"), 1);
    EXPECT_EQ(containsText("abc", ""), 1);  // an empty part is in any non-empty text
    EXPECT_EQ(containsText("abc", nullptr), 0);
    EXPECT_EQ(containsText("abc", "bc"), 1);
}

}  // namespace
