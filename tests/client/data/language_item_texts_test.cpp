// The language file's item descriptions and option texts, laid over after the item file.
#include "client/data/language_table.h"

#include <string>

#include "client/data/item_option_texts.h"
#include "tests/client/data/item_text_fixture.h"

namespace {

using testkit::LanguageGroupContent;

class LanguageItemTexts : public ItemTextTest {
protected:
    static std::vector<uint8_t> file(const std::vector<LanguageGroupContent>& groups) {
        return testkit::writeLanguageFile({groups}, false);
    }
};

TEST_F(LanguageItemTexts, DescriptionsGoToTemplatesByIndexWithinTheCount) {
    // Row 2 becomes the last one within the count, so the entry for index 3 has nowhere to go. The
    // id 77 differs from the row, which shows that entries are matched by index and not by id.
    testkit::putItemTemplate(2, testkit::TemplateSpec{.id = 77, .name = "Lamp"});
    const std::string longText(3000, 'w');
    ASSERT_EQ(s_languageTable.loadBuffers(file({{68, false, {{2, "Lights the way."}, {3, "beyond the count"}}},
                                                {25, false, {{100, "not an item text"}}}}),
                                          file({{68, false, {{1, longText}}}})),
              1);
    // The two applied are index 2 from the main file and index 1 from the custom one.
    EXPECT_EQ(s_languageTable.applyItemDescriptions(), 2);
    EXPECT_STREQ(itemTemplateTable()[2].getDescription(), "Lights the way.");
    // One byte of the description field is kept for the terminator, so the 3000 characters are
    // cut.
    EXPECT_EQ(std::string(itemTemplateTable()[1].getDescription()), longText.substr(0, kItemDescriptionSize - 1));
    EXPECT_STREQ(itemTemplateTable()[3].getDescription(), "");
    EXPECT_STREQ(messageText(100), "m100");  // only category 68 is applied here
}

TEST_F(LanguageItemTexts, OptionTextsByIdByPositionAndAppended) {
    // The key longCount is the first position past the loaded texts, so that entry must be
    // appended, while key 0 hits an existing position.
    const int longCount = s_loadTextData.m_counts[21];
    ASSERT_GT(longCount, 0);
    const uint32_t firstLongId = g_longOptionTexts[0].id;
    ASSERT_EQ(s_languageTable.loadBuffers(
                  file({{24, false, {{0, "by position"}, {static_cast<uint32_t>(longCount), "appended by id"}}},
                        {23, false, {{5, "fixed five [+0]"}, {7000, "fixed new [0]"}}},
                        {133, false, {{3, "Face Three"}, {9, "no such face"}}}}),
                  {}),
              1);
    // Two entries of category 24, two of 23 and one font face make five; face 9 does not exist and
    // is not counted.
    EXPECT_EQ(s_languageTable.applyOptionTexts(), 5);
    // An overlay by position changes the text and leaves the stored id alone.
    EXPECT_EQ(g_longOptionTexts[0].id, firstLongId);
    EXPECT_STREQ(g_longOptionTexts[0].text, "by position");
    EXPECT_EQ(g_longOptionTexts[longCount].id, static_cast<uint32_t>(longCount));
    EXPECT_STREQ(g_longOptionTexts[longCount].text, "appended by id");
    // Appending has to move the end marker one place on, or a search by id would run past the
    // list.
    EXPECT_EQ(g_longOptionTexts[longCount + 1].id, kOptionEndId);
    EXPECT_STREQ(findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, 5)->text, "fixed five [+0]");
    EXPECT_STREQ(findOptionTemplate(g_optionTextTemplates, kOptionTemplateCapacity, 7000)->text, "fixed new [0]");
    // Font faces are numbered from one in the file, so face 3 is slot 2.
    EXPECT_STREQ(g_fontFaceNames[2], "Face Three");
    // Applied again over the counts the text loader left: nothing is appended twice.
    EXPECT_EQ(s_languageTable.applyOptionTexts(), 5);
    // The key longCount now finds its own entry and rewrites it in place; a second append would
    // have pushed the end marker to longCount + 2.
    EXPECT_EQ(g_longOptionTexts[longCount + 1].id, kOptionEndId);
}

}  // namespace
