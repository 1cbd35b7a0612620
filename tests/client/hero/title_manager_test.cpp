// The title table: the file from the writer, a missing or short one, the requirement
// rules, the bonus lines written from their templates and the tooltip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/hero/title_manager.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/hero/guild_title_fixture.h"

namespace {

using guildtitletest::GuildTitleTest;
using testkit::TitleDesc;

// The tests share the one s_titleManager and draw values, setJob, setMessage, setTemplates and
// loadTitles from the fixture, so each test loads its own titles before it reads any.
class Titles : public GuildTitleTest {};

TEST_F(Titles, LoadsFromTheWriterAndFailsWithoutTheFile) {
    testkit::TempDir dir;
    // s_startDir is global, so the old path is put back at the end of the test; until then
    // loadData looks in the empty temporary directory and finds no title file.
    const std::string saved = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    EXPECT_EQ(s_titleManager.loadData(), 0);
    // An assert, since back() on an empty list would be undefined.
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "error in CTitleManager::loadData");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "can not find 'data/title.dat' file.");

    // The bits of 0x9 are 0 and 3, so firstJob gives 0, servesJob(3) holds and servesJob(1) does
    // not.
    TitleDesc t{.id = 255, .rule = 1, .value = 100, .jobBits = 0x9, .name = "Warden",
                .bonuses = {{24, {values({1}), values({2, 3})}}}, .description = "Keeps the gate."};
    testkit::writeDataFile(dir.path(), "data/title.dat", testkit::writeTitleFile({t}, 3));
    EXPECT_EQ(s_titleManager.loadData(), 1);
    // The count is the 3 handed to the writer, not the number of titles described: ids without a
    // record still read as null.
    EXPECT_EQ(s_titleManager.m_count, 3u);
    const TitleRecord* r = s_titleManager.getTitle(255);
    ASSERT_NE(r, nullptr);
    char text[255];
    r->name(text);
    EXPECT_STREQ(text, "Warden");
    r->description(text);
    EXPECT_STREQ(text, "Keeps the gate.");
    EXPECT_EQ(r->firstJob(), 0);
    EXPECT_TRUE(r->servesJob(3));
    EXPECT_FALSE(r->servesJob(1));
    int32_t v[kTitleValues];
    // Entries count from 0 but levels from 1: level 2 of entry 0 is {2, 3}, so v[1] is 3.
    r->levelValues(0, 2, v);
    EXPECT_EQ(v[1], 3);
    r->levelValues(0, 11, v);
    EXPECT_EQ(v[0], 0) << "a level past the ten reads nothing";
    EXPECT_EQ(s_titleManager.getTitle(0), nullptr);
    EXPECT_EQ(s_titleManager.getTitle(256), nullptr);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
}

TEST_F(Titles, AShortFileIsRefusedWhole) {
    const testkit::Bytes f = testkit::writeTitleFile({{.id = 0, .name = "A"}, {.id = 1, .name = "B"}});
    // The length holds the first record whole and cuts the second after 100 bytes; even title 0
    // must then stay unloaded.
    EXPECT_EQ(s_titleManager.loadBytes(f.data(), 4 + kTitleRecordSize + 100), 0);
    EXPECT_EQ(s_titleManager.getTitle(0), nullptr);
    EXPECT_EQ(s_titleManager.getTitle(1), nullptr);
}

TEST_F(Titles, RequirementRules) {
    // One title for each way of working out a requirement: rule 1 multiplies the value by the
    // level, rule 2 combines the two by exclusive or, rule 0 uses the value as it is, and 7 stands
    // for an unknown rule.
    loadTitles({{.id = 1, .rule = 1, .value = 100}, {.id = 2, .rule = 2, .value = 3}, {.id = 3, .rule = 0, .value = 50},
                {.id = 4, .rule = 7, .value = 1}});
    const TitleRecord& byLevel = *s_titleManager.getTitle(1);
    // Level 2 needs 200 and level 3 needs 300, so 250 points make two of the three levels active;
    // 99 points miss even the first.
    EXPECT_EQ(byLevel.activeLevel(3, 250), 2);
    EXPECT_EQ(byLevel.activeLevel(3, 99), 0);
    EXPECT_EQ(byLevel.activeLevel(0, 1000), 0);
    const TitleRecord& xored = *s_titleManager.getTitle(2);
    // 1 xor 3 is 2, 2 xor 3 is 1 and 3 xor 3 is 0, so this requirement falls as the level rises.
    EXPECT_EQ(xored.requirement(1), 2);
    EXPECT_EQ(xored.requirement(2), 1);
    EXPECT_EQ(xored.requirement(3), 0);
    EXPECT_EQ(s_titleManager.getTitle(3)->requirement(9), 50);
    // An unknown rule asks for 0xffff, which 60000 points do not meet, so no level becomes active.
    EXPECT_EQ(s_titleManager.getTitle(4)->requirement(1), 0xffff);
    EXPECT_EQ(s_titleManager.getTitle(4)->activeLevel(10, 60000), 0);
}

TEST_F(Titles, TemplateWalk) {
    setJob(2, "Mage");
    setMessage(71, "STR");
    setMessage(76, "LUK");
    setTemplates({
        {5, "Attack [+0]"},
        {6, "[0]/[+1] of [2]"},
        {2, "[1] and [2]"},
        {15, "rate [0]"},
        {25, "cut [0], [1]"},
        {7, "bad [x] [12] [+3 [+5] [0] end ["},
        {8, "\x81\x5b" "5] [0]"},  // ー, whose second byte is a bracket, then "5]"
        {28, "%d and %d"},
        {29, "%s"},
        {23, "unused"},
        {0, "[0] of [2] for [1]"},
    });
    // Bit 2 ties the title to the job named Mage above, which the kind 0 line at the end prints.
    TitleDesc t{.id = 9, .jobBits = 1u << 2};
    t.bonuses = {{30, {values({0, 0, 0, 7, 8})}}};
    loadTitles({t});
    const TitleRecord& r = *s_titleManager.getTitle(9);
    auto line = [&](int kind, std::initializer_list<int32_t> v) {
        const std::array<int32_t, 10> a = values(v);
        // A kind without a template gives null, which must not reach the std::string constructor,
        // so it is turned into "(none)".
        const char* text = buildTitleBonusText(r, kind, a.data());
        return std::string(text ? text : "(none)");
    };
    // Keep this an aggregate filled in place: a constructor taking the list would leave v pointing
    // at an array already gone when the loop runs.
    struct Case {
        int kind;
        std::initializer_list<int32_t> v;
        const char* expected;
    };
    // The kind and the slot decide the scale. In kind 2, slot 1 turns 1234 into 12.34 while slot 2
    // turns 55 into 5.5; kind 15 shows 1234 with one decimal as 12.3; kind 25 scales only slot 0.
    // A plus sign appears only on values above zero. Kind 23 ignores its template and names the
    // stat from the messages, leaving out zero values.
    const Case cases[] = {
        {5, {15}, "Attack <c:LTYELLOW>+15<n>"},
        {5, {-5}, "Attack <c:LTYELLOW>-5<n>"},
        {5, {0}, "Attack <c:LTYELLOW>0<n>"},
        {6, {4, 2, 9}, "<c:LTYELLOW>4<n>/<c:LTYELLOW>+2<n> of <c:LTYELLOW>9<n>"},
        {2, {0, 1234, 55}, "<c:LTYELLOW>12.34<n> and <c:LTYELLOW>5.5<n>"},
        {15, {1234}, "rate <c:LTYELLOW>12.3<n>"},
        {25, {705, 3}, "cut <c:LTYELLOW>7.05<n>, <c:LTYELLOW>3<n>"},
        // What is not a whole placeholder is copied as text; the walk goes on after it.
        {7, {1, 2, 3, 4, 5, 6}, "bad [x] [12] [+3 <c:LTYELLOW>+6<n> <c:LTYELLOW>1<n> end ["},
        // The second byte of a double-byte character opens no placeholder.
        {8, {1, 2, 3, 4, 5, 6}, "\x81\x5b" "5] <c:LTYELLOW>1<n>"},
        // Kind 28 is a format of two integers: values 3 and 4 of level 1 of the first entry.
        {28, {100, 100}, "7 and 8"},
        {29, {1}, "%s"},  // only kind 28 is a format
        {23, {3, 0, 0, 0, 0, 0, 0, 0, 0}, "STR <c:LTYELLOW>+3<n> "},
        {31, {1}, "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.kind, c.v), c.expected) << "kind " << c.kind;

    // A template that is not a format of two integers is shown as it stands.
    setTemplates({{28, "%s and %n"}});
    // Handed to a formatter with two integers, %s would read one as a pointer and %n would write
    // through the other.
    EXPECT_EQ(line(28, {}), "%s and %n");
    // Kind 0: the smaller of value 0 and the mastered tier sum of the title's job (none
    // here), the job's name, and value 0 itself.
    setTemplates({{0, "[0] of [2] for [1]"}});
    // Only slot 0 is passed in; the job name for [1] and the 25 for [2] are filled in by the
    // builder.
    EXPECT_EQ(line(0, {25}), "<c:LTYELLOW>0<n> of <c:LTYELLOW>25<n> for <c:LTYELLOW>Mage<n>");
}

TEST_F(Titles, TooltipAtALowerActiveLevel) {
    setMessage(413, "Bonus");
    setMessage(416, "Level");
    setMessage(417, "Active");
    setMessage(418, "Needs");
    setMessage(86, "About");
    setMessage(414, "Needs level");
    setMessage(415, "Not active");
    setTemplates({{24, "Resist [+0]"}, {13, "Regen [+0]"}});
    // Kind 99 has no template, so its entry must leave no line at all, not an empty one, between
    // the other two.
    loadTitles({{.id = 1, .rule = 1, .value = 100, .name = "Warden",
                 .bonuses = {{24, {values({1}), values({2}), values({3})}}, {99, {values({1})}}, {13, {values({4}), values({5})}}},
                 .description = "Keeps the gate."}});
    const TitleRecord& r = *s_titleManager.getTitle(1);
    // 250 points reach level 2 of 3: the heading keeps level 3, the bonuses come from level 2 (2
    // and 5), and the need shown is that of level 3, 3 times 100.
    EXPECT_EQ(std::string(buildTitleTooltip(r, 3, 250)),
              "Warden(<c:LTGREEN>Lv 3<n>)\n\n"
              "<c:LTCYAN><Bonus><n>\n"
              "- Resist <c:LTYELLOW>+2<n>\n"
              "- Regen <c:LTYELLOW>+5<n>\n"
              "\n<c:LTCYAN><Level><n>\n"
              "- Active <c:LTYELLOW>2<n>\n"
              "- Needs <c:LTYELLOW>300<n>\n"
              "\n<c:LTCYAN><About><n>\n"
              "- Keeps the gate.");
    // With 50 points no level is active, so the bonus and level sections give way to the need of
    // level 1, which is 100.
    EXPECT_EQ(std::string(buildTitleTooltip(r, 3, 50)),
              "Warden(<c:LTGREEN>Lv 3<n>)\n\n"
              "- Needs level <c:LTYELLOW>100<n>\n"
              "<c:LTRED>- Not active<n>\n"
              "\n<c:LTCYAN><About><n>\n"
              "- Keeps the gate.");
}

TEST_F(Titles, TooltipNeverOutgrowsItsBuffer) {
    const std::string longText(600, 'W');
    for (int n = 0; n < guildtitletest::kMessages; ++n) setMessage(n, longText);
    // Each template is all placeholders: every bonus line is as long as it can be.
    std::string placeholders;
    while (placeholders.size() + 5 < 511) placeholders += "[+9]";
    setTemplates({{1, placeholders}, {23, "x"}});
    TitleDesc t{.id = 0, .name = std::string(40, 'N'), .description = std::string(300, 'D')};
    // Even entries take the long template and odd ones kind 23, whose stat names are now 600
    // characters each, so both ways of building a line are pushed to their limit.
    for (int e = 0; e < 6; ++e)
        t.bonuses.push_back({static_cast<uint16_t>(e % 2 ? 23 : 1),
                             {values({-2000000000, -2000000000, -2000000000, -2000000000, -2000000000, -2000000000,
                                      -2000000000, -2000000000, -2000000000, -2000000000})}});
    loadTitles({t});
    const char* tip = buildTitleTooltip(*s_titleManager.getTitle(0), 1, 0);
    // Equality checks both sides: the text stops one short of the buffer for its terminator, and
    // the input was long enough to reach that limit.
    EXPECT_EQ(std::strlen(tip), static_cast<size_t>(kTitleTooltipSize - 1));
}

}  // namespace
