// The guild-skill table: the file from the writer, a missing or short one, the level and
// raise rules, the guild-side values, the set rule, the mark file and the tooltip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/hero/guild_skills.h"
#include "client/state/guild_info.h"
#include "engine/core/text_log.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/hero/guild_title_fixture.h"

namespace {

using guildtitletest::GuildTitleTest;
using testkit::GuildSkillDesc;

// Holds the learned levels in one array indexed by skill number and hands them over either as a
// GuildSkillView or copied into the global guild record. googletest builds a new fixture for each
// test, so all levels start at 0.
class GuildSkills : public GuildTitleTest {
protected:
    uint8_t learned[kGuildSkillCount] = {};
    GuildSkillView guild(int level) const { return {learned, level}; }
    // The guild record holding the learned levels, at `level`.
    const GuildInfo& record(int level) const {
        // Fills the one global record and returns a reference to it, so a later call also changes
        // what an earlier reference shows. Set `learned` first, then call this afresh.
        std::memcpy(g_guild.m_bSkillLevel, learned, sizeof learned);
        g_guild.m_wGuildLevel = static_cast<uint16_t>(level);
        return g_guild;
    }
};

TEST_F(GuildSkills, LoadsFromTheWriterAndFailsWithoutTheFile) {
    testkit::TempDir dir;
    const std::string saved = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    EXPECT_EQ(s_guildSkills.loadData(), 0);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "error in CGuildSkillManager::loadData");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "can not find 'data/guildSkill.dat' file.");

    // 149 is the last number in the table and carries the second-list flag, so one skill lands in
    // each list's count. m_count comes back as the 77 given to the writer, so it is not the number
    // of defined skills.
    GuildSkillDesc a{.number = 3, .name = "Banner"}, b{.number = 149, .name = "Hall", .flags = kGuildSkillSecondList};
    testkit::writeDataFile(dir.path(), "data/guildSkill.dat", testkit::writeGuildSkillFile({a, b}, 77));
    EXPECT_EQ(s_guildSkills.loadData(), 1);
    EXPECT_EQ(s_guildSkills.m_count, 77u);
    EXPECT_EQ(s_guildSkills.m_mainCount, 1u);
    EXPECT_EQ(s_guildSkills.m_secondCount, 1u);
    char name[33];
    ASSERT_NE(s_guildSkills.getSkill(149), nullptr);
    s_guildSkills.getSkill(149)->name(name);
    EXPECT_STREQ(name, "Hall");
    EXPECT_EQ(s_guildSkills.getSkill(4), nullptr);
    // Drops anything the lookups above may have logged, so the single record expected below
    // belongs to skill 150.
    resetTextLogs();
    EXPECT_EQ(s_guildSkills.getSkill(150), nullptr);
    ASSERT_EQ(logRecordCount(), 1) << "a skill number past the table is refused and logged";
    EXPECT_NE(std::string(getLogRecord(0)).find("guild skill 150 is outside the table"), std::string::npos);
    EXPECT_EQ(s_guildSkills.getSkill(-1), nullptr);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
}

TEST_F(GuildSkills, AShortFileIsRefusedWhole) {
    const testkit::Bytes full = testkit::writeGuildSkillFile({{.number = 0, .name = "A"}, {.number = 1, .name = "B"}});
    // The file ends inside record 1: not even the whole record 0 before it is taken.
    EXPECT_EQ(s_guildSkills.loadBytes(full.data(), 4 + kGuildSkillRecordSize + 10), 0);
    EXPECT_EQ(s_guildSkills.getSkill(0), nullptr);
    EXPECT_EQ(s_guildSkills.getSkill(1), nullptr);
    EXPECT_EQ(s_guildSkills.m_mainCount, 0u);
    // A stale table from an earlier load does not survive a shorter file.
    ASSERT_EQ(s_guildSkills.loadBytes(full.data(), full.size()), 1);
    // Two bytes end inside the 4 bytes ahead of the records; the load fails and empties the table
    // filled just before.
    EXPECT_EQ(s_guildSkills.loadBytes(full.data(), 2), 0);
    EXPECT_EQ(s_guildSkills.getSkill(0), nullptr);
    EXPECT_EQ(s_guildSkills.m_count, 0u);
}

TEST_F(GuildSkills, MaximumAndEffectiveLevel) {
    // Skill 1 reaches 14 in a guild of level 5, so the guild level does not bound a rule-1
    // maximum. Skill 3 has no rule and gets 5 - 2 = 3, although its own maxLevel is 10.
    loadSkills({
        {.number = 1, .levelRule = 1, .ruleSkillA = 10, .ruleSkillB = 11, .maxLevel = 20},
        {.number = 2, .levelRule = 2, .ruleSkillA = 10, .ruleSkillB = 12, .maxLevel = 20},
        {.number = 3, .maxLevel = 10, .guildLevelOffset = 2},
        {.number = 4, .maxLevel = 0},
        {.number = 10}, {.number = 11}, {.number = 12},
    });
    learned[10] = 2;
    learned[11] = 3;
    struct Case {
        const char* what;
        int n, guildLevel, learnedLevel, maximum, level;
    };
    // The maximum does not depend on the skill's own learned level; the usable level is the
    // smaller of the two. Skill 1 learned at 18 is used at 14, while skill 2 learned at 4 stays at
    // 4 under a maximum of 29 / 5 = 5, rounded down.
    const Case cases[] = {
        {"rule 1: 10 x 2 - 5 x 3 + 9", 1, 5, 18, 14, 14},
        {"rule 2 with B unlearned: (10 x 2 + 9) / 5", 2, 5, 4, 5, 4},
        {"guild level 5 less offset 2", 3, 5, 9, 3, 3},
        {"a guild below the offset has no level to use", 3, 1, 9, 0, 0},
        {"maximum 0", 4, 5, 3, 0, 0},
        {"undefined", 5, 5, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Touches entries 1 to 5 only, so the levels of skills 10 to 12 that the rules read stay
        // fixed across the cases.
        learned[c.n] = static_cast<uint8_t>(c.learnedLevel);
        EXPECT_EQ(record(c.guildLevel).getSkillMaxLevel(c.n), c.maximum);
        EXPECT_EQ(record(c.guildLevel).getSkillLevel(c.n), c.level);
    }
    // (10 x 1 + 9) / 5 = 19 / 5, rounded down to 3.
    learned[10] = 1;
    learned[12] = 0;
    EXPECT_EQ(record(5).getSkillMaxLevel(2), 3);  // rule 2 with level(A) 1, level(B) 0
    EXPECT_EQ(record(5).getSkillMaxLevel(150), 0);
    EXPECT_EQ(record(5).getSkillLevel(150), 0);
}

TEST_F(GuildSkills, RaiseRules) {
    // Skill 5 asks for skill 6 at level 2, skill 7 at level 1, 1000 gold, a title, and guild level
    // 2, which is stored in the flags from bit 2 up.
    loadSkills({
        {.number = 5, .prerequisites = {{6, 2}, {7, 1}}, .maxLevel = 5, .gold = 1000,
         .flags = kGuildSkillNeedsTitle | (2u << 2)},
        {.number = 6}, {.number = 7},
        {.number = 8, .flags = kGuildSkillSecondList},
    });
    const GuildRaiseRights rich{1, 5000, 1};
    learned[6] = 2;
    learned[7] = 1;
    learned[5] = 4;
    // The accepted case stands right on the limits: guild level 2, prerequisites exactly met,
    // level 4 of 5. Each refused row for skill 5 changes one thing from it, so each refusal has a
    // single cause.
    ASSERT_EQ(guildSkillCanRaise(guild(2), rich, 5), 1);
    struct Case {
        const char* what;
        GuildRaiseRights rights;
        int guildLevel, learned5, learned6, n;
    };
    const Case refused[] = {
        {"no raise right", {0, 5000, 1}, 2, 4, 2, 5},
        {"too little gold", {1, 999, 1}, 2, 4, 2, 5},
        {"no kind-0 title", {1, 5000, 0}, 2, 4, 2, 5},
        {"guild level below the minimum", rich, 1, 4, 2, 5},
        {"at the maximum", rich, 2, 5, 2, 5},
        {"prerequisite below its level", rich, 2, 4, 1, 5},
        {"second list", rich, 2, 0, 2, 8},
        {"undefined", rich, 2, 0, 2, 9},
        {"past the table", rich, 2, 0, 2, 150},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        learned[5] = static_cast<uint8_t>(c.learned5);
        learned[6] = static_cast<uint8_t>(c.learned6);
        EXPECT_EQ(guildSkillCanRaise(guild(c.guildLevel), c.rights, c.n), 0);
    }
}

TEST_F(GuildSkills, GuildSideValuesAndSets) {
    // An entry adds level x value / 100: kinds 0, 1, 3 and 4 to the limit numbered one higher,
    // kinds 40 and 74 to an accumulator. Skill 1 at level 10 gives limit 4 a raise of 10 x 1000 /
    // 100 = 100, far over its cap of 7.
    std::vector<GuildSkillDesc> skills = {
        {.number = 0, .effects = {{0, {50}}, {40, {30}}}},
        {.number = 1, .effects = {{4, {100}}, {3, {1000}}}},
        {.number = 130, .effects = {{0, {100}}}},
    };
    // The set 100..104: each skill's first entry raises limit 2, its second accumulator 74.
    for (int n = 100; n < 105; ++n) skills.push_back({.number = n, .effects = {{1, {10}}, {74, {100}}}});
    loadSkills(skills);
    learned[0] = 10;
    learned[1] = 10;
    learned[130] = 10;
    GuildSkillTotals t = computeGuildSkillTotals(guild(0));
    // Skill 130 is learned at 10 as well, but its 10 x 100 / 100 = 10 is not counted here; with it
    // the limit would be 25.
    EXPECT_EQ(t.limit1, 15);  // 10 + 10 x 50 / 100
    EXPECT_EQ(t.accumulators[guildAccumulatorIndex(40)], 3);
    EXPECT_EQ(t.limit5, 0) << "no storage without a guild level";
    EXPECT_EQ(t.limit4, 7) << "held at its cap";
    EXPECT_EQ(computeGuildSkillTotals(guild(1)).limit5, 10);

    // Each of the two adds 10 x 10 / 100 = 1 to a limit 2 that starts at 1.
    learned[100] = learned[101] = 10;
    t = computeGuildSkillTotals(guild(1));
    EXPECT_EQ(t.limit2, 3) << "two of the set: first entries only";
    EXPECT_EQ(t.accumulators[guildAccumulatorIndex(74)], 0);
    // A third learned skill opens the later entries of all three: 3 x (10 x 100 / 100) = 30. The
    // three need not be neighbours, as 100, 101 and 104 show.
    learned[104] = 10;
    t = computeGuildSkillTotals(guild(1));
    EXPECT_EQ(t.limit2, 4);
    EXPECT_EQ(t.accumulators[guildAccumulatorIndex(74)], 30) << "three of the set: every entry";

    // These 38 skills add 10 each, which would bring limit 1 to 15 + 380 = 395; the 200 below is
    // its cap.
    for (int n = 2; n < 40; ++n) skills.push_back({.number = n, .effects = {{0, {100}}}});
    loadSkills(skills);
    for (int n = 2; n < 40; ++n) learned[n] = 10;
    EXPECT_EQ(computeGuildSkillTotals(guild(1)).limit1, 200);
}

// One skill's entries added onto the record's own limits and accumulators: only the first
// `entries`, and nothing for a level past the skill's maximum or an undefined skill.
TEST_F(GuildSkills, OneSkillsEntriesAddOntoTheRecord) {
    loadSkills({{.number = 0, .effects = {{0, {50}}, {40, {30}}}, .maxLevel = 10}});
    GuildInfo& g = g_guild;
    g.clear();
    // Read as the base, so the checks hold whatever clear() leaves in the limit. Each call at
    // level 10 then adds 10 x 50 / 100 = 5.
    const uint16_t limit = g.m_wLimit1;
    const int a = guildAccumulatorIndex(40);
    g.applySkillEffects(0, 10, 1);
    EXPECT_EQ(g.m_wLimit1, limit + 5);
    EXPECT_EQ(g.m_skillEffects[a], 0) << "the second entry is not among the first one";
    g.applySkillEffects(0, 10, 2);
    EXPECT_EQ(g.m_wLimit1, limit + 10) << "added to what the record holds";
    EXPECT_EQ(g.m_skillEffects[a], 3);
    for (const auto& [n, level] : {std::pair{0, 11}, std::pair{7, 1}, std::pair{150, 1}}) {
        g.applySkillEffects(n, level, 2);
        EXPECT_EQ(g.m_wLimit1, limit + 10) << "skill " << n << " at level " << level;
        EXPECT_EQ(g.m_skillEffects[a], 3) << "skill " << n << " at level " << level;
    }
}

TEST_F(GuildSkills, MarkFileClasses) {
    testkit::GuildMarkRanges ranges{};
    // A first element above the last makes a range empty, so tables not set below hold nothing.
    for (auto& table : ranges) table.fill({0xffff, 0});
    // Both ends belong to a range, and the first match wins: element 10 lies in {10, 19} and {5,
    // 30} and gets class 1, while 25 lies only in the latter and gets 2. Class 4 means no range
    // matched, and is also the answer for table -1.
    ranges[0] = {{{0, 9}, {10, 19}, {5, 30}, {40, 40}}};
    ranges[6][3] = {100, 200};
    const testkit::Bytes f = testkit::writeGuildMarkFile(ranges);
    GuildMarkTable table;
    ASSERT_EQ(parseGuildMarkInfo(table, f.data(), f.size()), 1);
    const struct {
        int table, element, cls;
    } cases[] = {{0, 0, 0}, {0, 9, 0}, {0, 10, 1}, {0, 25, 2}, {0, 40, 3}, {0, 41, 4},
                 {6, 150, 3}, {6, 99, 4},  {7, 0, 4},  {-1, 0, 4}};
    for (const auto& c : cases) EXPECT_EQ(table.classOf(c.table, c.element), c.cls) << c.table << "/" << c.element;
    // A short file is refused whole: no range holds an element.
    ASSERT_EQ(parseGuildMarkInfo(table, f.data(), 20), 0);
    // A table merely zeroed would fail here, because {0, 0} is a range that holds element 0.
    EXPECT_EQ(table.classOf(0, 0), 4);
    EXPECT_EQ(table.classOf(1, 0xffff), 4);
    EXPECT_EQ(table.classOf(6, 150), 4);

    testkit::TempDir dir;
    const std::string saved = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    EXPECT_EQ(readGuildMarkInfo(table), 0);
    testkit::writeDataFile(dir.path(), "data/guildMarkInfo.dat", f);
    EXPECT_EQ(readGuildMarkInfo(table), 1);
    EXPECT_EQ(table.classOf(6, 150), 3);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
}

TEST_F(GuildSkills, TooltipLines) {
    setMessage(92, "Level");
    setMessage(665, "Max");
    setMessage(663, "Usable");
    setMessage(67, "HP");
    setMessage(1687, "Members");
    setMessage(1677, "Track bonus");
    setMessage(661, "Needs");
    setMessage(95, "Skill");
    setMessage(1664, "Guild level");
    setMessage(86, "About");
    setJob(3, "Archer");
    setMessage(867, "skill level");
    loadSkills({
        {.number = 7, .name = "Muster", .effects = {{5, {20, 10, 5, 1}}, {0, {50}}, {40, {30}}},
         .prerequisites = {{8, 3}}, .maxLevel = 10, .guildLevelOffset = 1, .description = "More hands.",
         .flags = 2u << 2},
        {.number = 8, .name = "Rally"},
        {.number = 101, .name = "Archery", .effects = {{19, {2, 2, 2, 2}}, {40, {10}}}, .maxLevel = 5},
        {.number = 10, .name = "Haul", .effects = {{7, {150, 120, 110, 100}}}, .maxLevel = 5},
    });
    // Guild level 4 less offset 1 holds skill 7 to level 3, and the sums use that 3, not the 5 in
    // the title line: HP 3 x 20 = 60, members 3 x 50 / 100 = 1, track bonus 3 x 30 / 100 = 0, both
    // rounded down. An entry's four values are printed last to first.
    s_hero.m_guildSkillColumn = 0;
    learned[7] = 5;
    const std::string tip = buildGuildSkillTooltip(record(4), 7, 5);
    const char* expected =
        "<c:LTYELLOW>Muster<n><Lv 5>\n\n"
        "<c:LTCYAN><Level><n>\n"
        "- Max [Lv <c:LTRED>3<n>/<c:LTYELLOW>10<n>]<n>\n"
        "- Usable <c:LTYELLOW>[Lv 3]<n>\n"
        "- HP <c:LTYELLOW>+60<n> [Lv x 1 5 10 20]\n"
        "<c:WHITE>- Members <c:LTYELLOW>+1<n>\n"
        "<c:WHITE>- Track bonus <c:LTYELLOW>+0<n>\n"
        "\n"
        "<c:LTCYAN><Needs><n>\n"
        "- Skill <c:LTYELLOW>Rally<n>(<c:LTYELLOW>Lv 3<n>)\n"
        "- Guild level <c:LTYELLOW>2<n>\n"
        "\n"
        "<c:LTCYAN><About><n>\n"
        "- More hands.\n\n";
    EXPECT_EQ(tip, expected);

    // A set skill with fewer than three of its set learned: the entries after the first are
    // grey; a skill-level kind of another job shows +0.
    s_hero.m_job = 4;
    const std::string set = buildGuildSkillTooltip(record(4), 101, 2);
    EXPECT_NE(set.find("- Archer skill level <c:LTYELLOW>+0<n> [Lv / 2 2 2 2]\n"), std::string::npos) << set;
    EXPECT_NE(set.find("<c:GRAY>- Track bonus <c:GRAY>+0<n>\n"), std::string::npos) << set;

    // A percent kind writes the game's wide percent sign, not an ASCII one.
    setMessage(892, "Drop");
    s_hero.m_guildSkillColumn = 0;
    // The bonus is 2 x 150 / 100 = 3. This kind lists its values divided by 100, so 150 prints as
    // 1.5.
    learned[10] = 2;
    const std::string percent = buildGuildSkillTooltip(record(4), 10, 2);
    EXPECT_NE(percent.find("- Drop <c:LTYELLOW>+3\x81\x93<n> [Lv x 1.0 1.1 1.2 1.5]\n"), std::string::npos) << percent;

    // An undefined skill gives a null pointer, not an empty text, so callers must test the result
    // before making a std::string from it.
    EXPECT_EQ(buildGuildSkillTooltip(record(4), 9, 1), nullptr);
    EXPECT_EQ(buildGuildSkillTooltip(record(4), 150, 1), nullptr);
}

TEST_F(GuildSkills, TooltipNeverOutgrowsItsBuffer) {
    // Every text at its longest and every line present: far more than the buffer holds.
    const std::string longText(600, 'W');
    for (int n = 0; n < guildtitletest::kMessages; ++n) setMessage(n, longText);
    GuildSkillDesc big{.number = 0, .name = std::string(40, 'N'), .maxLevel = 9, .gold = 5,
                       .description = std::string(300, 'D'), .flags = 0x1e};
    for (uint16_t kind : {5, 9, 0, 40, 41, 45}) big.effects.push_back({kind, {1, 1, 1, 1}});
    for (uint16_t p = 1; p <= 6; ++p) big.prerequisites.push_back({p, 1});
    std::vector<GuildSkillDesc> skills = {big};
    for (int n = 1; n <= 6; ++n) skills.push_back({.number = n, .name = std::string(31, 'P')});
    loadSkills(skills);
    const char* tip = buildGuildSkillTooltip(record(3), 0, 1);
    ASSERT_NE(tip, nullptr);
    // The text fills the buffer up to its last byte, which holds the terminator: text that is too
    // long is cut there and the call still returns a tooltip.
    EXPECT_EQ(std::strlen(tip), static_cast<size_t>(kGuildSkillTooltipSize - 1));
    EXPECT_EQ(std::string(tip).find("<c:LTYELLOW>NNN"), 0u) << "the name is cut at its 31 characters and a terminator";
}

}  // namespace
