// Guild skills and titles on the hero: the guild-rank column, the per-kind additions and
// their caps, the set rule, the title kinds and their hero value, and the recompute that
// applies both.
#include <gtest/gtest.h>

#include <cstring>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero_bonuses.h"
#include "client/state/guild_info.h"
#include "tests/client/hero/guild_title_fixture.h"

namespace {

using guildtitletest::GuildTitleTest;
using testkit::GuildSkillDesc;
using testkit::TitleDesc;

// Drives the hero's guild-skill and title steps with small hand-made tables and reads the results
// back from the hero's fields. A test loads a skill or title table, fills the learned levels or
// title slots, runs one step or the whole recompute, then compares. The hero, guild and field
// objects are globals that outlive a test, so the fixture sets a baseline before each test, and
// tests clear the slots and modifiers they depend on. Skill steps add to what is already there, so
// a reset has to come before each repeated application.
class HeroBonuses : public GuildTitleTest {
protected:
    void SetUp() override {
        // The base fixture runs first, so the hero values set below are the ones the test sees.
        GuildTitleTest::SetUp();
        s_hero.m_guildId = 12;
        s_hero.m_guildRank = 6;
        s_hero.m_job = 2;
        s_hero.m_level = 250;
        s_hero.resetModifiers();
        s_field.mapFlags = 0;
    }
    void TearDown() override {
        // One test switches the map mode through these flags; clearing them here keeps that out of
        // whatever runs next.
        s_field.mapFlags = 0;
        GuildTitleTest::TearDown();
    }
    // Indexed by skill number. GoogleTest builds a new fixture object per test, so levels start at
    // zero, but they stay set between applyGuild calls inside one test.
    uint8_t learned[kGuildSkillCount] = {};
    void applyGuild() {
        std::memcpy(g_guild.m_bSkillLevel, learned, sizeof learned);
        g_guild.m_wGuildLevel = 3;
        // Without this reset a second call in the same test would add its bonuses on top of the
        // first call's.
        s_hero.resetModifiers();
        s_hero.applyGuildSkillsOf(g_guild);
    }
};

TEST_F(HeroBonuses, RankPicksTheColumn) {
    // The second entry's own column is all zero, so any strength gained can only have come from
    // the first entry's column.
    loadSkills({{.number = 0, .effects = {{5, {40, 30, 20, 10}}, {9, {0}}}}});
    learned[0] = 2;
    const struct {
        int rank, hpFlat, strength;
    } cases[] = {{6, 80, 80}, {4, 60, 60}, {5, 40, 40}, {3, 40, 40}, {2, 40, 40}, {1, 20, 20}, {0, 0, 0}, {7, 0, 0}};
    for (const auto& c : cases) {
        s_hero.m_guildRank = static_cast<uint16_t>(c.rank);
        applyGuild();
        // The kind-9 entry in second place still takes the first entry's column value.
        EXPECT_EQ(s_hero.m_hpFlat, c.hpFlat) << "rank " << c.rank;
        EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, c.strength) << "rank " << c.rank;
    }
    // The rank goes back to one that pays 80, so the zero below is due to the guild id alone.
    s_hero.m_guildRank = 6;
    s_hero.m_guildId = 0xffff;
    applyGuild();
    EXPECT_EQ(s_hero.m_hpFlat, 0) << "no guild";
}

TEST_F(HeroBonuses, KindsOnTheModifierBlock) {
    struct Case {
        const char* what;
        std::vector<testkit::GuildSkillEffectDesc> effects;
        int level;
        // A plain function pointer is enough because the lambdas capture nothing and read the
        // global hero.
        int (*read)();
    };
    const Case cases[] = {
        {"5: HP flat L x Vc", {{5, {7}}}, 3, [] { return int{s_hero.m_hpFlat}; }},
        {"6: MP flat", {{6, {7}}}, 3, [] { return int{s_hero.m_mpFlat}; }},
        {"7: bonus 3, L x Vc / 100", {{7, {250}}}, 4, [] { return int{s_hero.m_modBonus[2].permanent}; }},
        {"15: luck", {{15, {2}}}, 5, [] { return int{s_hero.m_modStats[kGrowLuck].permanent}; }},
        {"18: skill level of the own job (2)", {{18, {2}}}, 4, [] { return int{s_hero.m_modSkillLevel.permanent}; }},
        {"17: skill level of another job", {{17, {2}}}, 4, [] { return int{s_hero.m_modSkillLevel.permanent}; }},
        {"18 with a column value of 0 adds nothing", {{18, {0}}}, 4, [] { return int{s_hero.m_modSkillLevel.permanent}; }},
        {"18 with a negative column value takes levels", {{18, {-2}}}, 4, [] { return int{s_hero.m_modSkillLevel.permanent}; }},
        {"32: guild byte 1, x = L x E / 100, cap 200", {{32, {9000}}}, 3, [] { return int{s_hero.m_optionCounters.guildBytes[0]}; }},
        {"50: resist 2", {{50, {150}}}, 2, [] { return int{s_hero.m_modResist[2].permanent}; }},
        {"64 ends the skill", {{64, {100}}, {5, {5}}}, 3, [] { return s_hero.m_optionBytes3[kGuildOptionByte] * 1000 + s_hero.m_hpFlat; }},
        {"65: bonus3 2nd word", {{65, {100}}}, 3, [] { return int{s_hero.m_modBonus3[1].permanent}; }},
        {"68: boosts capped at 120", {{68, {5000}}}, 3, [] { return s_hero.m_attackPercent * 1000 + s_hero.m_modBoost[5].permanent; }},
        {"73: bonus 4", {{73, {100}}}, 3, [] { return int{s_hero.m_modBonus[3].permanent}; }},
        {"45: guild side only", {{45, {100}}}, 3, [] { return int{s_hero.m_hpFlat} + s_hero.m_modBonus[0].permanent; }},
    };
    // Matched to the cases by position, so a new case needs its value at the same index. Kind 32
    // gives 3 x 9000 / 100 = 270, cut to 200. Kind 68 packs two fields: attack percent 150 is not
    // cut, the boost is cut to 120, hence 150120. Kind 18 adds its column value as it stands, not
    // times the level.
    const int expected[] = {21, 21, 10, 10, 2, 0, 0, -2, 200, 3, 3000, 3, 150120, 3, 0};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        loadSkills({{.number = 0, .effects = cases[i].effects}});
        learned[0] = static_cast<uint8_t>(cases[i].level);
        applyGuild();
        EXPECT_EQ(cases[i].read(), expected[i]);
    }
    // The query form answers without adding; a skill-level kind of another job is 0xffff.
    loadSkills({{.number = 0, .effects = {{17, {2}}}}, {.number = 1, .effects = {{45, {1}}, {5, {7}}}}});
    // Clears what the last case left, so the zero HP checked at the end shows that the queries
    // added nothing.
    s_hero.resetModifiers();
    EXPECT_EQ(s_hero.applyGuildSkill(0, 4, 1, 6), 0xffff);
    // Its value takes the column value of the skill's first entry (1), not its own.
    EXPECT_EQ(s_hero.applyGuildSkill(1, 3, 1, 6), 3);
    EXPECT_EQ(s_hero.m_hpFlat, 0);
}

TEST_F(HeroBonuses, SetsAndTransformation) {
    std::vector<GuildSkillDesc> skills;
    for (int n = 100; n < 105; ++n) skills.push_back({.number = n, .effects = {{5, {1}}, {6, {1}}}});
    skills.push_back({.number = 130, .effects = {{5, {100}}}});
    loadSkills(skills);
    learned[100] = learned[101] = 2;
    // Skill 130 would add 2 x 100 = 200 HP if it counted; the totals below leave no room for it.
    learned[130] = 2;
    applyGuild();
    EXPECT_EQ(s_hero.m_hpFlat, 4);
    EXPECT_EQ(s_hero.m_mpFlat, 0) << "two of the set: first entries only";
    // A third learned skill of the five switches on the second entries, though 102 is skipped: 3
    // skills x level 2 x 1 = 6 for both HP and MP.
    learned[103] = 2;
    applyGuild();
    EXPECT_EQ(s_hero.m_hpFlat, 6);
    EXPECT_EQ(s_hero.m_mpFlat, 6);
    // The learned levels are unchanged, so only the running transformation can bring the bonus to
    // zero.
    s_hero.setJoinU16(kTransformTimeAt, 30);
    applyGuild();
    EXPECT_EQ(s_hero.m_hpFlat, 0) << "transformed: no guild bonus";
}

TEST_F(HeroBonuses, TitleKinds) {
    loadTitles({
        {.id = 1, .rule = 1, .value = 100, .bonuses = {{23, {values({1, 2, 3, 4, 5, 6, 7, 8, 9}), values({10, 20, 30, 40, 50, 60, 70, 80, 90})}}}},
        {.id = 2, .rule = 0, .value = 300, .bonuses = {{1, {values({36})}}}},
        {.id = 3, .rule = 0, .value = 600, .bonuses = {{13, {values({25})}}, {24, {values({1, 2, 3, 4, 5, 6})}}}},
        {.id = 4, .jobBits = 1u << 5, .bonuses = {{15, {values({7})}}}},
        {.id = 5, .bonuses = {{12, {values({9})}}, {9, {values({3})}}}},
    });
    // Titles are looked up across all slots, so leftovers from another test would add their own
    // bonuses.
    for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
    s_hero.m_titles[0] = {1, 3};  // level 3 needs 300: level 2 is active at 250
    s_hero.m_titles[1] = {2, 1};  // title 2 compares the stored level
    s_hero.m_titles[2] = {3, 1};
    s_hero.m_titles[3] = {4, 1};  // another job's title
    s_hero.m_titles[4] = {5, 1};
    s_hero.m_bagSize = 30;
    s_hero.m_regenPercent = 100;
    s_hero.applyTitles();
    // Level 2 of title 1 selects the row of tens: strength takes its first value, knowledge the
    // third and health the seventh. The eighth, 80, reaches the HP base times 100.
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 10);
    EXPECT_EQ(s_hero.m_modStats[kGrowHealth].permanent, 70);
    EXPECT_EQ(s_hero.m_modStats[kGrowKnowledge].permanent, 30);
    EXPECT_EQ(s_hero.m_hpBase, 8000);
    EXPECT_EQ(s_hero.m_bagSize, 30) << "title 2 compares the stored level, 250";
    EXPECT_EQ(s_hero.m_regenPercent, 100) << "600 not reached";
    EXPECT_EQ(s_hero.m_shopPriceCut, 0);
    EXPECT_EQ(s_hero.m_modBonus[1].permanent, 0) << "kind 12 only on maps of mode 2";
    EXPECT_EQ(s_hero.m_titleMoveValue, 3);

    // A reborn hero below 601 counts as 600; on a mode-2 map kind 12 adds.
    s_hero.m_bagSize = 30;
    // applyTitles adds to the modifiers, so the first pass has to be cleared before the second.
    s_hero.resetModifiers();
    s_hero.m_level = 300;
    // Bit 24 marks the hero as reborn. Title 3 then sees 600 and just meets its requirement, while
    // title 2 still sees the stored 300, which just meets its own.
    s_hero.m_statUpgrades = 1u << 24;
    s_field.mapFlags = 0x12;
    s_hero.applyTitles();
    // Kind 1 brings the bag to 36 instead of adding 36 to the 30 already there; kind 13 does add,
    // 100 + 25.
    EXPECT_EQ(s_hero.m_bagSize, 36);
    EXPECT_EQ(s_hero.m_regenPercent, 125);
    EXPECT_EQ(s_hero.m_modResist[5].permanent, 6);
    EXPECT_EQ(s_hero.m_modBonus[1].permanent, 9);
    EXPECT_EQ(s_hero.titleHeroValue(7), 600);
}

TEST_F(HeroBonuses, OwnedTitleQuestionsAndInsight) {
    loadTitles({{.id = 4, .bonuses = {{8, {values({1})}}}},
                {.id = 7, .bonuses = {{3, {values({1})}}, {14, {values({10, 1}), values({20, 2}), values({30, 3}), values({40, 4}), values({50, 5})}}}}});
    for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
    int amount = 0, flags = 0, value = 0;
    EXPECT_EQ(s_hero.getInsightInfo(&amount, &flags, &value), 0);
    // The slots differ from the title ids, so a lookup that used the id as an index would fail
    // here.
    s_hero.m_titles[2] = {4, 2};
    s_hero.m_titles[5] = {7, 5};
    EXPECT_EQ(s_hero.findTitle(7), &s_hero.m_titles[5]);
    EXPECT_EQ(s_hero.findTitle(255), nullptr);
    EXPECT_EQ(s_hero.getTitleLevel(4), 2);
    EXPECT_EQ(s_hero.getTitleLevel(9), 0);
    EXPECT_EQ(s_hero.findTitleWithBonus(14), &s_hero.m_titles[5]);
    EXPECT_EQ(s_hero.findTitleWithBonus(99), nullptr);
    ASSERT_EQ(s_hero.getInsightInfo(&amount, &flags, &value), 1);
    // Level 5 selects the row {50, 5}: the first number is a percentage of the hero's level,
    // giving 125, and the second comes back as the value.
    EXPECT_EQ(amount, 50 * 250 / 100);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(flags, 25);

    cACTOR monster{};
    monster.m_wKind = 2;
    // 125 is exactly the reach worked out above and is still shown; 126 is one past it and reads
    // as -1.
    monster.m_wLevel = 125;
    int level = 0, cls = 0, typeValue = 0;
    s_hero.getInsight(monster, &level, &cls, &typeValue);
    EXPECT_EQ(level, 125);
    monster.m_wLevel = 126;
    s_hero.getInsight(monster, &level, &cls, &typeValue);
    EXPECT_EQ(level, -1);
    monster.m_wKind = 1;
    // Level 1 is well within reach, so the -1 comes from the actor's kind.
    monster.m_wLevel = 1;
    s_hero.getInsight(monster, &level, &cls, &typeValue);
    EXPECT_EQ(level, -1) << "only monsters";
}

TEST_F(HeroBonuses, TheRecomputeAppliesTitlesAndTheGuildsSkills) {
    loadTitles({{.id = 1, .bonuses = {{23, {values({5})}}}}});
    loadSkills({{.number = 0, .effects = {{9, {3}}}}});
    for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
    s_hero.m_titles[0] = {1, 1};
    s_hero.m_baseStats[kStatStrength] = 20;
    resetGuildInfo();
    // Written straight into the guild instead of through applyGuild, since the recompute must do
    // the resetting and applying itself.
    g_guild.m_bSkillLevel[0] = 2;
    g_guild.m_wGuildLevel = 4;
    s_hero.recomputeStats(0, 0, 0);
    // Base 20, plus 5 from the title, plus guild skill level 2 x 3 = 6.
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 20 + 5 + 6);
    EXPECT_EQ(s_hero.m_guildLevel, 4);
    s_hero.recomputeStats(0, 0, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].permanent, 31) << "rebuilt, not added twice";
    resetGuildInfo();
}

// Each kind that sets a word of the title step's own, and the word with its value without
// the title: the title is lost, the recompute runs again, and nothing of it stays.
TEST_F(HeroBonuses, ALostTitleLeavesNoneOfItsWordsAtTheNextRecompute) {
    struct Row {
        uint16_t kind;
        // A pointer to member lets one loop check a different field of the hero for each row.
        uint16_t CHero::*word;
        uint16_t withTitle;
        uint16_t without;
    };
    const Row rows[] = {
        {4, &CHero::m_shopRows, 7, 0},          {8, &CHero::m_titleValue8, 7, 0},
        {9, &CHero::m_titleMoveValue, 7, 0},    {13, &CHero::m_regenPercent, 107, 100},
        {15, &CHero::m_shopPriceCut, 7, 0},     {21, &CHero::m_resistPenaltyCut, 7, 0},
        {22, &CHero::m_titleValue22, 7, 0},     {11, &CHero::m_titleHpRestoreValue, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The value is repeated so that a kind reading the first, second or third position gets
        // the same 7.
        loadTitles({{.id = 1, .bonuses = {{row.kind, {values({7, 7, 7})}}}}});
        for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
        s_hero.m_titles[0] = {1, 1};
        s_hero.recomputeStats(0, 0, 0);
        EXPECT_EQ(s_hero.*row.word, row.withTitle);
        // Only the slot is emptied; the word still holds the title's value until the recompute
        // puts it back.
        s_hero.m_titles[0] = {kEmptyTitleEntry, 0};
        s_hero.recomputeStats(0, 0, 0);
        EXPECT_EQ(s_hero.*row.word, row.without);
    }
}

}  // namespace
