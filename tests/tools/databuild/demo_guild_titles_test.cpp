// The demo titles and guild skills load in the client and every tooltip line they make
// reads a real text of the demo set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/data/text_table.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/title_manager.h"
#include "client/state/guild_info.h"
#include "engine/core/error_box.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// Loads the texts, titles, guild skills and mark classes of a fresh demo build, then makes the
// tooltip of each title and skill present and searches it for signs of a text that is not real.
// The tables, hero and guild are globals and are cleared at the end.
TEST(DemoGuildTitles, TooltipsOfTheDemoSetReadRealTexts) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"text data", "title table", "guild skills"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    const std::string saved = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetTextTables();
    ASSERT_EQ(s_loadTextData.load(), 1);
    ASSERT_EQ(s_titleManager.loadData(), 1);
    ASSERT_EQ(s_guildSkills.loadData(), 1);
    GuildMarkTable marks{};
    ASSERT_EQ(readGuildMarkInfo(marks), 1);
    // The badge frames, base shapes and patterns have locked classes; the palettes are free.
    EXPECT_EQ(marks.classOf(kMarkTableBadge, 90), 3);
    EXPECT_EQ(marks.classOf(kMarkTableShape, 4), 1);
    EXPECT_EQ(marks.classOf(kMarkTableShape, 9), 4);
    EXPECT_EQ(marks.classOf(kMarkTablePattern, 25), 2);
    EXPECT_EQ(marks.classOf(kMarkTableOutline, 29), 0);

    resetHero();
    // Set after resetHero, which would otherwise undo it, and equal to the level handed to the
    // tooltip builder below.
    s_hero.m_level = 60;
    int titles = 0;
    for (int id = 0; id < kTitleCount; ++id) {
        const TitleRecord* r = s_titleManager.getTitle(id);
        // Title ids may have gaps; an empty one is skipped and not counted.
        if (!r) continue;
        ++titles;
        for (int level = 1; level <= 3; ++level) {
            const std::string tip = buildTitleTooltip(*r, level, 60);
            // The demo set's filler texts read like "message 5", so finding "message " means that
            // the tooltip uses a number without a real text.
            EXPECT_EQ(tip.find("message "), std::string::npos) << tip;
            EXPECT_EQ(tip.find('['), std::string::npos) << "every placeholder filled: " << tip;
        }
    }
    EXPECT_GE(titles, 5);

    resetGuildInfo();
    // Points into the guild record itself, so the levels written next are the ones the tooltips
    // and the applied effects see. The reset has to come first.
    uint8_t* learned = g_guild.m_bSkillLevel;
    for (int n : {0, 1, 2, 100, 101, 102}) learned[n] = 2;
    g_guild.m_wGuildLevel = 3;
    int skills = 0;
    for (int n = 0; n < kGuildSkillCount; ++n) {
        if (!s_guildSkills.getSkill(n)) continue;
        ++skills;
        // Skills outside the six set above get a tooltip too, at the level the reset left them.
        const std::string tip = buildGuildSkillTooltip(g_guild, n, learned[n]);
        EXPECT_EQ(tip.find("message "), std::string::npos) << tip;
    }
    EXPECT_EQ(skills, 9);  // three of the guild's own, the five banners and the hall skill
    EXPECT_EQ(s_guildSkills.m_secondCount, 1u);
    // The banners raised are 100, 101 and 102, given level 2 above.
    EXPECT_EQ(guildSkillEntriesApplied(guildSkillViewOf(g_guild), 100), kGuildSkillEffects) << "three banners raised";

    // The start folder goes back to the saved path, so later tests do not look in the temporary
    // folder.
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
    s_titleManager.clear();
    s_guildSkills.clear();
    resetTextTables();
    resetHero();
    resetGuildInfo();
}

}  // namespace
