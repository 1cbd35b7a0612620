// The party's demo pictures and sound: the name gauges the HUD stretches, the window's frames
// in both interface sets at the numbers the window draws, and the leader's call as a bell
// that the client's Ogg reader plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/sprite/sprite.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoParty, GaugesWindowFramesAndTheLeadersCall) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "interface pictures", "tooltip frames", "party pictures"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;

    cSPRITE bar;
    ASSERT_EQ(bar.Load(dir.file("data/interface/game/name_bar.sd").c_str(), 1), 1);
    EXPECT_EQ(bar.m_iCount, 15);
    EXPECT_EQ(bar.getFrameWidth(2), 96);  // the middle a member gauge stretches to 96 pixels
    EXPECT_GT(bar.getFrameWidth(6), 96);  // a present member's bar covers the gauge

    cSPRITE first, second;
    ASSERT_EQ(first.Load(dir.file("data/interface/game/interface.sd").c_str(), 1), 1);
    ASSERT_GE(first.m_iCount, 328);
    // the badge holds the icon room (30) and a bar; the bars are as wide as the badge
    EXPECT_GT(first.getFrameWidth(323), 30);
    for (int f = 316; f <= 322; ++f) EXPECT_EQ(first.getFrameWidth(f), first.getFrameWidth(323)) << f;
    EXPECT_GT(first.getFrameHeight(14), 1);
    ASSERT_EQ(second.Load(dir.file("data/interface/game/interface2.sd").c_str(), 1), 1);
    ASSERT_GE(second.m_iCount, 294);
    for (int f : {118, 132, 134, 135, 205, 206, 293}) EXPECT_GT(second.getFrameWidth(f), 1) << f;

    const std::vector<int16_t> bell = testkit::decodeOggVorbisFile(dir.file("data/sound/leaders_bell.ogg"));
    ASSERT_GT(bell.size(), 22050u);
    int loudest = 0;
    for (int16_t s : bell) loudest = std::max(loudest, std::abs(int{s}));
    EXPECT_GT(loudest, 3000);
}

}  // namespace
