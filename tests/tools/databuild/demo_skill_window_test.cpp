// The demo set's skill window and mini-pet tab pictures: the window, cell, raise, pin and tab
// frames in the first interface set, the 75 mini-pet icons and the skill icons load whole.
#include <gtest/gtest.h>

#include "client/data/sprite_registry.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/skill_window_art.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoSkillWindow, ThePicturesLoadWithTheFramesTheWindowAndTheTabDraw) {
    plat::setHeadless(true);
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"sprites", "tooltip frames", "skill window pictures"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    cSPRITE interface, pets;
    ASSERT_EQ(interface.Load(dir.file("data/interface/game/interface.sd").c_str(), 1), 1);
    ASSERT_EQ(pets.Load(dir.file("data/interface/game/miniPetIcon.sd").c_str(), 1), 1);
    cSMI icons;
    ASSERT_EQ(icons.load(dir.file("data/misc/iconSkill.smi").c_str()), 1);
    EXPECT_EQ(interface.getFrameWidth(8), 272);
    EXPECT_EQ(interface.getFrameHeight(8), 480);
    for (int f : {0, 1, 2, 9, 26, 29, 71, 79, 82, 87, 104, 135, 138, 157, 162})
        EXPECT_GT(interface.getFrameWidth(f), 1) << "frame " << f;
    EXPECT_EQ(pets.m_iCount, 75);
    EXPECT_EQ(pets.getFrameWidth(47), 28);
    EXPECT_EQ(icons.m_iCount, databuild::kDemoSkillIconCount);
    EXPECT_NE(icons.GetImage16(0), nullptr);
}

}  // namespace
