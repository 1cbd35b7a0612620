#pragma once
// The set-up the item name, description and option text tests share: the text tables read
// from a written "textData.dat" (messages as "mN" unless a test gives a format), option
// templates laid over through a written language file, and empty item tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "client/data/item_names.h"
#include "client/data/item_names_hero.h"
#include "client/data/language_table.h"
#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "testkit/app_writers.h"
#include "testkit/data_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"

class ItemTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextTables();
        resetLanguageTable();
        resetItemTables();
        resetItemNames();
        resetItemNameHeroServices();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        std::vector<std::pair<int, std::string>> texts;
        for (int n = 0; n < 2300; ++n) texts.emplace_back(n, "m" + std::to_string(n));
        for (const auto& f : formats()) texts[static_cast<size_t>(f.first)].second = f.second;
        testkit::TextDataContent content;
        content.tables[0] = testkit::messageTable(2300, texts);
        content.tables[2] = {"Level", "Strength", "Agility", "Health", "Charisma", "Knowledge", "Wisdom", "Luck"};
        for (int j = 0; j < 26; ++j) content.tables[5].push_back("job" + std::to_string(j));
        content.longOptions = {{40, "long forty"}, {41, "long forty-one"}};
        testkit::writeTextDataFolder(dir.path(), content);
        ASSERT_EQ(s_loadTextData.load(), 1);
    }
    void TearDown() override {
        resetItemNameHeroServices();
        resetItemNames();
        resetItemTables();
        resetLanguageTable();
        resetTextTables();
    }
    // Message texts used as formats.
    static std::vector<std::pair<int, std::string>> formats() {
        return {{468, "%d/%d/%d %d:%02d"}, {555, " at %s (%d,%d)"}, {1243, "of %d\n"}, {1250, "counter %d"},
                {1313, "%s %d"},           {1338, "%d%%"},          {1351, "a%d\n"},   {1357, "g%d\n"}};
    }
    // Lays option templates over the tables: category 22 option entries, 23 fixed options
    // and prefixes (by id).
    void optionTemplates(const std::vector<std::pair<uint32_t, std::string>>& entries,
                         const std::vector<std::pair<uint32_t, std::string>>& fixed) {
        testkit::LanguageGroupContent b{22, false, {}}, a{23, false, {}};
        for (const auto& e : entries) b.entries.push_back({e.first, e.second, ""});
        for (const auto& e : fixed) a.entries.push_back({e.first, e.second, ""});
        ASSERT_EQ(s_languageTable.loadBuffers(testkit::writeLanguageFile({{b, a}}, false), {}), 1);
        s_languageTable.applyOptionTexts();
    }
    testkit::TempDir dir;
};
