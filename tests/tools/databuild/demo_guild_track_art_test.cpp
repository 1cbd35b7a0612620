// The demo set's guild level track badges under the item cell frame: the track panel draws
// each badge and the cell (frame 71) over it, so the cell must leave its middle open, while
// its rim still stands around the item icons the storages draw inside it.
#include <gtest/gtest.h>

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

}  // namespace
