// What the mouse carries in the in-game scene: where each kind of carried thing is drawn (the
// pixels at the mouse), which of them keep the tooltip box empty, and that a box and the map
// reset drop all of them.
#include "client/app/held_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/panels/skill_window.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/skill_window_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr uint16_t kItemBlue = 0x001F, kSkillGreen = 0x03E0, kFrameRed = 0x7C00, kGoldYellow = 0x7FE0;
constexpr uint16_t kBackground = 0;
constexpr int kTemplateIconAt = 146;
constexpr uint16_t kPlainTpl = 5;
constexpr int kMouseX = 100, kMouseY = 60;
constexpr int kSkillId = 40, kSkillSlot = 6;

class HeldItem : public ::testing::Test {
protected:
    void SetUp() override {
        surface = std::make_unique<testkit::UiSurface>(200, 120);
        testkit::useCellFontSlots();
        resetItemTables();
        resetHero();
        resetSkillTable();
        resetMessageBox();
        dropEverything();
        testkit::SmiSpec items;
        items.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, kItemBlue), {}});
        testkit::writeFile(dir.file("items.smi"), testkit::buildImageSetFile(items));
        ASSERT_TRUE(s_itemIcons.load(dir.file("items.smi").c_str()));
        testkit::SmiSpec skills;
        skills.images.push_back({34, 34, std::vector<uint16_t>(34 * 34, kSkillGreen), {}});
        testkit::writeFile(dir.file("skills.smi"), testkit::buildImageSetFile(skills));
        ASSERT_TRUE(s_skillIcons.load(dir.file("skills.smi").c_str()));
        std::vector<testkit::SolidFrame> frames(230, testkit::SolidFrame{1, 1, 0});
        frames[71] = {38, 38, kFrameRed};
        frames[227] = {28, 28, kGoldYellow};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        itemfix::makeTemplate(kPlainTpl, 60).setU16(kTemplateIconAt, 0);
        s_hero.m_bagSize = kBagSlots;
        s_hero.m_bag[4] = itemfix::makeItem(kPlainTpl);
        s_hero.m_equip[2] = itemfix::makeItem(kPlainTpl);
        s_hero.m_gold = 500;
        testkit::defineWindowSkill(testkit::WindowSkill{kSkillId, "Ember Bolt"});
        s_hero.m_skills[kSkillSlot] = SkillRef{kSkillId, 1};
        s_mousePos = {kMouseX, kMouseY};
        surface->clear(kBackground);
    }
    void TearDown() override {
        dropEverything();
        s_itemIcons.Release();
        s_skillIcons.Release();
        s_interfaceSprite.Release();
        resetItemTables();
        resetSkillTable();
        resetHero();
        resetMessageBox();
        surface.reset();
        testkit::resetUiState();
    }
    static void dropEverything() {
        resetHudSelection();
        resetTradeWindow();
        s_tradeData.clear();
        resetStoragePanel();
        resetStorage2Panel();
        resetPersonalShopPanel();
        resetUpgradeShop();
        resetGuildStoragePanel();
        g_guild.m_storage[12].clear();
        s_dragFromQuickSlot = 0;
        resetPanelState();
    }
    // The pixels of a colour inside [x0, x1) x [y0, y1), and anywhere on the surface.
    int inside(int x0, int y0, int x1, int y1, uint16_t p) const { return surface->count(x0, y0, x1, y1, p); }
    int anywhere(uint16_t p) const { return surface->count(0, 0, surface->width(), surface->height(), p); }
    // A 34 x 34 item icon with its top left 17 pixels up and left of the mouse, and nothing else.
    void expectItemAtMouse() {
        EXPECT_EQ(inside(kMouseX - 17, kMouseY - 17, kMouseX + 17, kMouseY + 17, kItemBlue), 34 * 34);
        EXPECT_EQ(anywhere(kItemBlue), 34 * 34);
    }
    void expectGoldAtMouse() {
        EXPECT_EQ(inside(kMouseX - 14, kMouseY - 14, kMouseX + 14, kMouseY + 14, kGoldYellow), 28 * 28);
        EXPECT_EQ(anywhere(kGoldYellow), 28 * 28);
    }

    std::unique_ptr<testkit::UiSurface> surface;
    testkit::TempDir dir;
};

TEST_F(HeldItem, EachCarriedItemIsDrawnAtTheMouse) {
    // The inventory's drags: a bag slot, an equipment slot; the trade window's own offer of
    // bag slot 4; the storage's grabbed slot, the upgrade shop's dragged cell and the guild
    // storage's dragged slot while open: the scene draws them over every panel and menu.
    const struct Case {
        const char* what;
        void (*hold)();
    } cases[] = {
        {"bag slot", [] { s_draggedItemSlot = 4; }},
        {"equipment slot", [] { s_draggedItemSlot = 102; }},
        {"trade offer",
         [] {
             s_tradeData.init(7, "Birch", 8, "Ash");
             s_tradeData.addOwnItem(makeOwnTradeEntry(s_hero.m_bag[4], 4, 1));
             s_tradeWindow.grabbed = 0;
         }},
        {"storage slot",
         [] {
             openPanel(kPanelStorage);
             *s_warehouse.storageItem(9) = itemfix::makeItem(kPlainTpl);
             s_storagePanel.grabbed = 9;
         }},
        {"upgrade shop cell",
         [] {
             openPanel(kPanelUpgradeShop);
             s_upgradeShop.draggedCell = 4;
         }},
        {"guild storage slot",
         [] {
             openPanel(kPanelGuildStorage);
             g_guild.m_storage[12] = itemfix::makeItem(kPlainTpl);
             s_guildStoragePanel.dragged = 12;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropEverything();
        surface->clear(kBackground);
        c.hold();
        drawHeldItem();
        expectItemAtMouse();
    }
}

TEST_F(HeldItem, GoldIsItsOwnPictureAndASkillSitsInItsFrame) {
    s_draggedItemSlot = kInventoryGoldSlot;
    drawHeldItem();
    expectGoldAtMouse();
    EXPECT_EQ(anywhere(kItemBlue), 0);

    // The storage's and the guild storage's own gold spots are the same picture.
    for (int panel : {kPanelStorage, kPanelGuildStorage}) {
        SCOPED_TRACE(panel);
        dropEverything();
        surface->clear(kBackground);
        resetPanelState();
        ASSERT_EQ(openPanel(panel), 1);
        s_storagePanel.grabbed = kStorageGoldSpot;
        s_guildStoragePanel.dragged = kGuildStorageGold;
        drawHeldItem();
        expectGoldAtMouse();
    }

    // A skill from the window, and the same skill from the HUD's left ability slot: the
    // 38 x 38 frame and over it the icon, both from 17 pixels up and left of the mouse.
    for (uint16_t dragged : {static_cast<uint16_t>(kSkillSlot), static_cast<uint16_t>(kSkillDragFromHud + 0)}) {
        SCOPED_TRACE(dragged);
        dropEverything();
        surface->clear(kBackground);
        s_hero.m_abilities[0] = kSkillSlot;
        s_draggedSkill = dragged;
        drawHeldItem();
        EXPECT_EQ(inside(kMouseX - 17, kMouseY - 17, kMouseX + 17, kMouseY + 17, kSkillGreen), 34 * 34);
        EXPECT_EQ(inside(kMouseX - 17, kMouseY - 17, kMouseX + 21, kMouseY + 21, kFrameRed), 38 * 38 - 34 * 34);
        EXPECT_EQ(anywhere(kFrameRed), 38 * 38 - 34 * 34);
    }
}

TEST_F(HeldItem, NothingCarriedOrNothingBehindTheDragDrawsNothing) {
    const struct Case {
        const char* what;
        void (*hold)();
    } cases[] = {
        {"nothing", [] {}},
        {"an empty bag slot", [] { s_draggedItemSlot = 5; }},
        {"a trade entry whose slot left the offer", [] { s_tradeWindow.grabbed = 3; }},
        {"a skill slot without a skill", [] { s_draggedSkill = 7; }},
        {"a HUD slot without a skill", [] { s_draggedSkill = kSkillDragFromHud + 2; }},
        // A panel's pick counts only while that panel is the open one.
        {"the storage's grab with the storage closed", [] { s_storagePanel.grabbed = kStorageGoldSpot; }},
        {"an upgrade cell with the shop closed", [] { s_upgradeShop.draggedCell = 4; }},
        {"a guild storage slot without an item", [] {
             openPanel(kPanelGuildStorage);
             s_guildStoragePanel.dragged = 12;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropEverything();
        surface->clear(kBackground);
        c.hold();
        drawHeldItem();
        EXPECT_EQ(surface->countNot(0, 0, surface->width(), surface->height(), kBackground), 0);
    }
}

TEST_F(HeldItem, TheTooltipBoxWaitsWhileSomethingIsCarried) {
    const struct Case {
        const char* what;
        void (*hold)();
        int held;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"an inventory item", [] { s_draggedItemSlot = 4; }, 1},
        {"a skill", [] { s_draggedSkill = kSkillSlot; }, 1},
        {"the trade window's entry", [] { s_tradeWindow.grabbed = 0; }, 1},
        {"the personal shop's row", [] {
             openPanel(kPanelPersonalShop);
             s_personalShop.grabbedRow = 2;
         }, 1},
        {"the storage's slot", [] {
             openPanel(kPanelStorage);
             s_storagePanel.grabbed = 9;
         }, 1},
        {"the second storage's entry", [] {
             openPanel(kPanelStorage2);
             s_storage2Panel.grabbed = 0;
         }, 1},
        {"a second-storage grab left from a closed panel", [] { s_storage2Panel.grabbed = 0; }, 0},
        // The upgrade shop's drag shows its item but leaves the tooltip box alone.
        {"the upgrade shop's cell", [] {
             openPanel(kPanelUpgradeShop);
             s_upgradeShop.draggedCell = 4;
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropEverything();
        c.hold();
        EXPECT_EQ(isItemOrSkillHeld(), c.held);
    }
}

TEST_F(HeldItem, ABoxAndTheMapResetDropWhatTheMouseCarries) {
    const auto carry = [] {
        s_draggedItemSlot = 4;
        s_dragFromQuickSlot = 1;
        s_draggedSkill = kSkillSlot;
        s_tradeWindow.grabbed = 2;
    };
    const auto expectDropped = [] {
        EXPECT_EQ(s_draggedItemSlot, kInventoryNoSlot);
        EXPECT_EQ(s_dragFromQuickSlot, 0) << "a later drag would be taken for a quick slot's";
        EXPECT_EQ(s_draggedSkill, kNoSkillSlot);
        EXPECT_EQ(s_tradeWindow.grabbed, kTradeNoEntry);
    };
    // No box this frame: the carried things stay.
    carry();
    s_boxWasActive = 0;
    handleMessageBoxAnswer();
    EXPECT_EQ(s_draggedItemSlot, 4);
    EXPECT_EQ(s_draggedSkill, kSkillSlot);
    EXPECT_EQ(s_tradeWindow.grabbed, 2);

    // A box up and not answered yet: everything is dropped where it was, nothing is sent.
    s_messageBox.open("", "question", "yes");
    s_boxWasActive = 1;
    handleMessageBoxAnswer();
    expectDropped();
    EXPECT_EQ(s_hoverOwner, kHoverMessageBox);
    s_boxWasActive = 0;
    resetMessageBox();

    carry();
    resetMapScene();
    expectDropped();
}

}  // namespace
