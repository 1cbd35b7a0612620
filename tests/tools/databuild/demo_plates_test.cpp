// The name plates of the demo set's creatures: the boss of the harbour road ("Tide Lord Zin",
// a "Zin" kind) shows the boss mark, and the Reef Crawler the class that the demo hero's
// first-level Seer title reads; drawn from the demo files through the client's own loaders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/data/body_names.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/scenario_project.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hero/title_manager.h"
#include "client/state/game_mode_state.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/demo_plate_creatures.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/plate_icons.h"
#include "tools/databuild/steps.h"

namespace {

constexpr int kWidth = 240, kHeight = 320;
constexpr uint16_t kBackground = 0x7FFF;

TEST(DemoPlates, TheHarbourRoadsBossAndCrawlerShowTheirIconsOnTheirPlates) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "scenario", "title table", "party pictures", "plate icons"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    plat::setHeadless(true);
    resetErrorBox();
    const std::string saved = plat::currentFolder();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
    resetScenarioProject();
    resetItemTables();
    resetJob2Table();
    char title[128];
    ASSERT_EQ(loadScenarioProject(title, "dusk vale.rpd"), 1);
    plat::setCurrentFolder(saved);
    const Job2Entry& boss = g_job2Table.entries[testkit::kDemoTideLordKind];
    const Job2Entry& crawler = g_job2Table.entries[testkit::kDemoReefCrawlerKind];
    EXPECT_STREQ(boss.name, "Tide Lord Zin");
    EXPECT_EQ(boss.flags & 1, 1);  // the name ends in "Zin"
    EXPECT_STREQ(crawler.name, "Reef Crawler");
    EXPECT_EQ(crawler.flags & 1, 0);
    EXPECT_EQ(crawler.category, 0);

    resetSpriteRegistry();
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    // The figure bodies the two kinds wear (motions 6 and 12), as the start-up loads them.
    cANM figures[2];
    for (int k = 0; k < 2; ++k) {
        const int motion = 6 * (k + 1);
        const std::string path = std::string("data/Heros/") + bodyFileName(kHeroNameBase + motion) + ".sad";
        ASSERT_NE(figures[k].Load(dir.file(path).c_str(), 1), 0) << path;
        s_bodySprites[motion] = &figures[k];
    }
    ASSERT_EQ(s_monsterDiscernerSprite.Load(dir.file("data/interface/game/monsterDiscerner.sd").c_str(), 1), 1);
    ASSERT_EQ(s_monsterDiscernerSprite.m_iCount, databuild::kPlateIconFrames);
    for (int f = 0; f < databuild::kPlateIconFrames; ++f)
        EXPECT_EQ(s_monsterDiscernerSprite.getFrameWidth(f), databuild::kPlateIconSize) << f;
    ASSERT_EQ(s_nameBarSprite.Load(dir.file("data/interface/game/name_bar.sd").c_str(), 1), 1);
    ASSERT_EQ(s_titleManager.loadData(), 1);
    resetHero();
    for (TitleEntry& t : s_hero.m_titles) t = {255, 0};
    s_hero.m_titles[0] = {4, 1};  // the Seer at its first level, as the demo hero owns it
    s_hero.m_level = 10;

    std::vector<uint16_t> screen(kWidth * kHeight, kBackground);
    setRenderTarget(screen.data(), kWidth, kHeight);
    auto count = [&](uint16_t colour) {
        int n = 0;
        for (uint16_t p : screen) n += p == colour;
        return n;
    };
    struct Case {
        uint16_t id, kind;
        const char* name;
        int frame;         // the icon the plate shows
    } cases[] = {
        {testkit::kDemoPlateBoss, testkit::kDemoTideLordKind, "Tide Lord Zin", databuild::kPlateIconBoss},
        {testkit::kDemoPlateCrawler, testkit::kDemoReefCrawlerKind, "Reef Crawler", databuild::kPlateIconFirstClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cACTOR& a = s_actors[c.id];
        a.resetActor();
        a.m_wId = c.id;
        a.m_wState = 0;
        a.m_wKind = 2;
        a.m_wSide = 1;
        a.m_wJobEntry = c.kind;
        a.m_wJob = static_cast<uint16_t>(g_job2Table.entries[c.kind].bodySprite);
        a.computeMotion();
        a.m_iAction = kActionStand;
        a.m_wWidthPct = a.m_wHeightPct = 100;
        a.m_iHP = a.m_iMaxHP = 1000;
        a.m_wLevel = 4;
        std::snprintf(a.m_szName, sizeof a.m_szName, "%s", c.name);
        ASSERT_NE(a.getAnimationSet(), nullptr);
        ASSERT_GT(a.getAnimationSet()->m_iActionCount, kActionStand);
        screen.assign(screen.size(), kBackground);
        ++s_frameCounter;
        a.drawNamePlate(kWidth / 2, kHeight - 20);
        EXPECT_GT(count(databuild::plateIconFill(c.frame)), 0) << "plate " << a.getPlateHeight() << " above the feet, drawn "
                                                               << a.isPlateDrawn();
        EXPECT_EQ(count(databuild::plateIconFill(databuild::kPlateIconNoClass)), 0);
        if (HasFailure()) ADD_FAILURE() << testkit::dumpRenderTargetForFailure();
    }
    // An "Ex" kind shows its own icon beside the class once the discerner reaches the icon's
    // value: the crawler's icon is 2, within the first-level Seer's reach.
    g_job2Table.entries[testkit::kDemoReefCrawlerKind].flags |= 2;
    screen.assign(screen.size(), kBackground);
    ++s_frameCounter;
    s_actors[testkit::kDemoPlateCrawler].drawNamePlate(kWidth / 2, kHeight - 20);
    EXPECT_GT(count(databuild::plateIconFill(crawler.discernerIcon)), 0);
    EXPECT_EQ(crawler.discernerIcon, 2);

    setRenderTarget(nullptr, 0, 0);
    s_bodySprites[6] = s_bodySprites[12] = nullptr;
    resetRenderer();
    resetSpriteRegistry();
    resetActorTable();
    resetHero();
    s_frameCounter = 0;
}

}  // namespace
