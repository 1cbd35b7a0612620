// The demo set's HUD bar: its sets load whole, the bar lands on its row of the large screen,
// and a PNG of the drawn bar is left for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/error_box.h"
#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoHudBar, TheBarsSetsLoadAndTheBarSitsOnItsRow) {
    plat::setHeadless(true);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"text data", "sprites", "interface pictures", "hud bar pictures"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;

    setScreenLayout(true);
    testkit::UiSurface surface(1219, 897);
    testkit::useCellFontSlots();
    ASSERT_EQ(s_bottomSprite.Load(dir.file("data/interface/game/bottom.sd").c_str(), 1), 1);
    ASSERT_EQ(s_popupBoxSprite.Load(dir.file("data/interface/popupBox.sd").c_str(), 1), 1);
    ASSERT_EQ(s_interface2Sprite.Load(dir.file("data/interface/game/interface2.sd").c_str(), 1), 1);
    EXPECT_EQ(s_bottomSprite.m_iCount, 77 + 35 * 5 + 32);
    EXPECT_EQ(s_bottomSprite.getFrameWidth(0), 800);
    EXPECT_EQ(s_popupBoxSprite.getFrameWidth(2), 58);
    EXPECT_EQ(s_popupBoxSprite.getFrameHeight(2), 19);
    EXPECT_EQ(s_interface2Sprite.getFrameWidth(195), 6);

    resetTextTables();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ASSERT_EQ(s_loadTextData.load(), 1);
    EXPECT_EQ(s_loadTextData.m_counts[11], 5);
    EXPECT_STREQ(messageText(311), "Quick slot %c: drag a skill or an item here");

    resetHero();
    s_hero.resetSession(1);
    s_hero.m_level = 9;
    s_hero.m_exp = 350;
    s_hero.m_hp = 6000;
    s_hero.m_mp = 4000;
    cACTOR& a = s_actors[2];
    a.m_wId = 2;
    a.m_wState = kActorActive;
    a.m_iHP = a.m_iMaxHP = 10000;
    s_pPlayerActor = &a;
    s_frameCounter = 40;
    buildHudButtons();
    drawHudBar();
    // The bar's band starts 14 pixels into its frame, on row 297 + 494 + 14.
    const uint16_t background = 0;
    EXPECT_EQ(surface.countNot(419, 297 + 494 + 16, 1219, 897, background) > 800 * 60, true);
    EXPECT_EQ(surface.countNot(0, 0, 419, 297 + 494, background), 0);
    std::printf("bar picture: %s\n", surface.savePng("demo_hud_bar").c_str());

    resetHud();
    s_pPlayerActor = nullptr;
    resetActorTable();
    resetHero();
    resetTextTables();
    s_bottomSprite.Release();
    s_popupBoxSprite.Release();
    s_interface2Sprite.Release();
    setScreenLayout(false);
    testkit::resetUiState();
}

// The chat bar that frames the open chat box: an edged band around a window left clear for
// the box (40 pixels in, 5 down, 574 x 13), so what lies under it shows there.
TEST(DemoHudBar, TheChatBarFramesTheBoxAndLeavesItsPlaceClear) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "interface pictures", "tooltip frames"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    cSPRITE set;
    ASSERT_EQ(set.Load(dir.file("data/interface/game/interface.sd").c_str(), 1), 1);
    ASSERT_GT(set.m_iCount, 346);
    EXPECT_EQ(set.getFrameWidth(346), 620);
    EXPECT_EQ(set.getFrameHeight(346), 23);

    testkit::UiSurface surface(640, 40);
    const uint16_t under = testkit::uiPixel(0x00FF00);
    surface.clear(under);
    set.Put(0, 0, 346);
    EXPECT_EQ(surface.count(40, 5, 40 + 574, 5 + 13, under), 574 * 13);
    EXPECT_EQ(surface.count(0, 0, 620, 3, under), 0);
    EXPECT_EQ(surface.count(0, 0, 38, 23, under), 0);
    EXPECT_EQ(surface.count(620, 0, 640, 40, under), 20 * 40);
    set.Release();
    testkit::resetUiState();
}

}  // namespace
