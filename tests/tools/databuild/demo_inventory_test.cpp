// The demo set's inventory pictures: the sets load whole with the frames the panel draws,
// the background leaves its cells open, and the panel drawn with a hero carrying a full bag,
// an extra bag, locked, new, stacked and wrapped items lands right of the world at both
// screen sizes; PNGs are left for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/panels/inventory_panel.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/error_box.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/inventory_art.h"
#include "tools/databuild/steps.h"

namespace {

// Indices into the item template table. The fixture builds a template for each, and the bag items
// refer to them by these numbers.
constexpr uint16_t kArrows = 1, kRing = 2, kParcel = 3;

// SetUp runs the build steps into a temporary folder, loads the results into the client's global
// sprite sets and tables, and gives the global hero its items. The tests then only read or draw
// them. Because all this is global, TearDown has to undo it for the next test.
class DemoInventory : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
        // An ASSERT that fails here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        for (const char* step : {"text data", "sprites", "interface pictures", "tooltip frames", "inventory pictures"})
            ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
        const std::string game = dir.file("data/interface/game/");
        ASSERT_EQ(s_interfaceSprite.Load((game + "interface.sd").c_str(), 1), 1);
        ASSERT_EQ(s_interface2Sprite.Load((game + "interface2.sd").c_str(), 1), 1);
        ASSERT_EQ(s_interfaceJapanSprite.Load((game + "interface_japan.sd").c_str(), 1), 1);
        ASSERT_EQ(s_itemLockSprite.Load((game + "Itemlock.sd").c_str(), 1), 1);
        ASSERT_EQ(s_dropCleanSprite.Load(dir.file("data/interface/dropclean.sd").c_str(), 1), 1);
        ASSERT_EQ(s_itemIcons.load(dir.file("data/misc/iconItem.smi").c_str()), 1);
        ASSERT_EQ(s_itemTypeAnim.Load((game + "itemType.sad").c_str(), 1, nullptr, nullptr), 1);
        resetTextTables();
        // The loader takes no path, so the start folder must point at the built data before load()
        // is called.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        ASSERT_EQ(s_loadTextData.load(), 1);
        resetItemTables();
        itemfix::makeTemplate(kArrows, 41).setU16(146, 1);
        itemTemplateTable()[kArrows].setU16(kTplMaxStack, 100);
        itemfix::makeTemplate(kRing, 12).setU16(146, 4);
        ItemTemplate& parcel = itemfix::makeTemplate(kParcel, 41);
        parcel.setU16(146, 7);
        parcel.setU16(kTplOptions, 222);  // a wrapped item
        resetHero();
        s_hero.resetSession(1);
        s_hero.m_bagSize = 42;
        // Puts 6 in the bits from 10 up (6144), matching the six extra bag slots filled below. The
        // panel's expected left edge counts on that extra column.
        s_hero.m_packedFlags = 6u << 10;
        s_hero.m_gold = 1234567;
        s_hero.m_hp = 45600;
        s_hero.m_mp = 21000;
        // The remainders spread kinds and marks over the bag. The parcel test comes first, so slot
        // 17 (17 % 7 = 3, 17 % 4 = 1) is a parcel and not a ring. Slot 2 holds 1 + 2 * 2 = 5
        // arrows and is new; slot 13 is a ring both locked and new.
        for (int i = 0; i < kBagSlots; ++i) {
            ItemInstance& it = s_hero.m_bag[i];
            it = itemfix::makeItem(i % 7 == 3 ? kParcel : i % 4 == 1 ? kRing : kArrows);
            it.setCount(static_cast<uint8_t>(it.templateIndex() == kArrows ? 1 + i * 2 : 1));
            if (i % 9 == 4) it.b[26] = 1;      // locked
            if (i % 11 == 2) it.setFlags(1);  // new
        }
        for (int i = 0; i < 6; ++i) s_hero.m_extraBag[i] = itemfix::makeItem(kArrows, 0);
        s_hero.m_equip[1] = itemfix::makeItem(kRing);
    }
    // Also runs after a SetUp that stopped halfway, when some of these sets were never loaded.
    void TearDown() override {
        resetPanelState();
        resetInventoryPanel();
        resetHero();
        resetItemTables();
        resetTextTables();
        for (cSPRITE* s : {&s_interfaceSprite, &s_interface2Sprite, &s_interfaceJapanSprite, &s_itemLockSprite,
                           &s_dropCleanSprite})
            s->Release();
        s_itemIcons.Release();
        s_itemTypeAnim.Release();
        setScreenLayout(false);
        testkit::resetUiState();
    }
    // Outlives SetUp and TearDown, so the built files stay on disk for the whole test.
    testkit::TempDir dir;
};

// Frames are picked by number, so one picture added or dropped earlier in a set would shift the
// rest; the sizes catch such a shift where neighbours differ in size.
TEST_F(DemoInventory, SetsCarryThePanelsFrames) {
    EXPECT_EQ(s_interfaceSprite.getFrameWidth(7), 272);
    EXPECT_EQ(s_interfaceSprite.getFrameHeight(7), 480);
    EXPECT_EQ(s_interfaceSprite.getFrameWidth(46), 34);
    EXPECT_EQ(s_interfaceSprite.getFrameWidth(372), 34);
    EXPECT_EQ(s_interface2Sprite.getFrameWidth(186), 30);
    EXPECT_EQ(s_interface2Sprite.getFrameWidth(292), 34);
    EXPECT_EQ(s_interfaceJapanSprite.getFrameWidth(5), 30);
    EXPECT_EQ(s_dropCleanSprite.m_iCount, 4);
    EXPECT_EQ(s_itemIcons.m_iCount, databuild::kDemoItemIconCount);
    for (int action : {0, 1, 2, 3, 4, 5, 18, 19}) EXPECT_NE(s_itemTypeAnim.action(action), nullptr) << action;
    for (int n : {67, 68, 69, 70, 550, 551, 829, 847, 850, 952, 1247, 1253, 1802, 1968, 2203})
        EXPECT_NE(messageText(n), nullptr) << n;
}

TEST_F(DemoInventory, PanelDrawsRightOfTheWorldAtBothSizes) {
    for (bool large : {false, true}) {
        // Must come before the surface is made, which takes its size from the screen width and
        // height.
        setScreenLayout(large);
        testkit::UiSurface surface(s_screenWidth, s_screenHeight);
        testkit::useCellFontSlots();
        s_hero.m_job = large ? 5 : 4;  // an odd and an even job: the other weapon hand dimmed
        openInventory();
        ASSERT_EQ(isInventoryOpen(), 1);
        // A fixed frame count makes both sizes draw the same moment.
        s_frameCounter = 24;
        drawInventory();
        const int left = s_panelRect[0];
        // 272 is the panel's width and 102 the column's: on a screen 800 wide the left edge is
        // 426, on one 1219 wide it is 845.
        EXPECT_EQ(left, s_screenWidth - 272 - 102) << "the extra bag's column";
        // Nothing over the world but the costume tab's caption, which stands 54 pixels further left.
        EXPECT_EQ(surface.countNot(0, 0, left - 54, s_screenHeight, 0), 0);
        // The panel's frame covers 272 x 480, so asking for more than 272 x 400 drawn pixels
        // leaves room for its open cells.
        EXPECT_GT(surface.countNot(left, s_panelRect[1], s_screenWidth, s_panelRect[3], 0), 272 * 400);
        std::printf("inventory picture: %s\n", surface.savePng(large ? "demo_inventory_1219" : "demo_inventory_800").c_str());
        // Closed here so that the second size opens the panel afresh under its own layout.
        closeCurrentPanel();
        testkit::resetUiState();
    }
}

}  // namespace
