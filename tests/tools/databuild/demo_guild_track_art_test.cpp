// The demo set's guild level tracks: the badges under the item cell frame (the track panel
// draws each badge and the cell, frame 71, over it, so the cell must leave its middle open,
// while its rim still stands around the item icons the storages draw inside it), and the
// track descriptions its tooltip shows, whose texts take every value the guild record gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/text_table.h"
#include "client/state/guild_info.h"
#include "engine/core/error_box.h"

#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

constexpr int kCell = 71;

TEST(DemoGuildTrackArt, EachBadgeShowsThroughTheCellDrawnOverIt) {
    plat::setHeadless(true);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "tooltip frames"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    cSPRITE interface;
    ASSERT_EQ(interface.Load(dir.file("data/interface/game/interface.sd").c_str(), 1), 1);
    const int w = interface.getFrameWidth(kCell), h = interface.getFrameHeight(kCell);
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 8);
    {
        testkit::UiSurface surface(64, 64);
        interface.Put(0, 0, kCell, 100, 100, 7);
        EXPECT_EQ(surface.countNot(2, 2, w - 2, h - 2, 0), 0) << "the cell's middle is drawn";
        EXPECT_GT(surface.countNot(0, 0, w, 2, 0), w / 2) << "the cell has no rim";
    }
    // The list badges of both track lists (list B's 152-155 and list A's first, 156).
    for (int badge = 152; badge <= 156; ++badge) {
        testkit::UiSurface alone(64, 64);
        interface.Put(0, 0, badge, 100, 100, 7);
        const int seen = alone.countNot(2, 2, w - 2, h - 2, 0);
        EXPECT_GT(seen, (w - 4) * (h - 4) / 3) << "badge " << badge;
        testkit::UiSurface covered(64, 64);
        interface.Put(0, 0, badge, 100, 100, 7);
        interface.Put(0, 0, kCell, 100, 100, 7);
        int same = 0;
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) same += covered.at(x, y) == alone.at(x, y);
        EXPECT_EQ(same, (w - 4) * (h - 4)) << "badge " << badge << " is hidden under the cell";
    }
    testkit::resetUiState();
}

TEST(DemoGuildTrackArt, EveryTrackDescriptionTakesItsValues) {
    plat::setHeadless(true);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    ASSERT_TRUE(databuild::runStep(ctx, "text data"));
    resetTextTables();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ASSERT_EQ(s_loadTextData.load(), 1);
    resetGuildInfo();
    // Tracks at the level bands the descriptions switch on: below 30, 60, 80, 100 and at 100.
    for (uint32_t points : {0u, 40000u, 310000u, 2000000000u}) {
        for (GuildTrack& t : g_guild.m_tracks) t.points = points;
        for (int k = 1; k <= 4; ++k) {
            for (const std::string& text : {std::string(g_guild.trackBonusTextA(k)), std::string(g_guild.trackBonusTextB(k))}) {
                EXPECT_FALSE(text.empty()) << "track " << k << " at " << points;
                EXPECT_EQ(text.find('%'), std::string::npos) << text;
                EXPECT_NE(text[0], '#') << text;
            }
        }
    }
    resetGuildInfo();
    resetTextTables();
}

}  // namespace
