// Every hold ends with its owner, by every road: each hold of the holds' registry is taken in
// its owner panel, then the owner is ended by each road a player or a server takes (its own
// close, the close chain, the server's end of the panel, a map change, the leave of a lost
// connection, the next character). After each road no hold stands without its owner, and a
// hold whose owner went is gone. A hold added to the registry without a line here fails the
// table's first check.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "client/app/way_back.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/panel_ids.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/holds.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/panels/skill_window.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/hero/hero.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/app/play_frame.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

struct Take {
    int panel;
    std::function<void()> hold;  // the hold taken once its panel is open
};

// How each hold of the registry is taken, by its registry name.
std::map<std::string, Take> takes() {
    return {
        {"trade entry grab",
         {kPanelTradeWindow,
          [] {
              s_tradeData.init(7, "Birch", 8, "Ash");
              s_tradeData.addOwnItem(makeOwnTradeEntry(s_hero.m_bag[4], 4, 1));
              s_tradeWindow.grabbed = 0;
              s_hoverOwner = 13;
          }}},
        {"personal shop row grab",
         {kPanelPersonalShop,
          [] {
              s_personalShop.visitor = 0;
              s_personalShop.open = 0;
              s_personalShop.grabbedRow = 1;
              s_hoverOwner = kPersonalShopGrabOwner;
          }}},
        {"storage grab", {kPanelStorage, [] { s_storagePanel.grabbed = 9; }}},
        {"second storage grab", {kPanelStorage2, [] { s_storage2Panel.grabbed = 2; }}},
        {"upgrade shop drag", {kPanelUpgradeShop, [] { s_upgradeShop.draggedCell = 4; }}},
        {"guild storage drag", {kPanelGuildStorage, [] { s_guildStoragePanel.dragged = 12; }}},
        {"skill window drag",
         {kPanelSkillWindow,
          [] {
              s_draggedSkill = 6;
              s_hoverOwner = kSkillDragHoverOwner;
          }}},
        {"panel item drag", {kPanelInventory, [] { s_draggedItemSlot = 4; }}},
        {"panel mouse owner", {kPanelStorage, [] { s_hoverOwner = 15; }}},
    };
}

struct Road {
    const char* name;
    void (*end)(int panel);
};

const Road kRoads[] = {
    {"own close", [](int panel) { closePanel(panel); }},
    {"close chain", [](int) { closeCurrentPanel(); }},
    {"server's end", [](int panel) { endPanel(panel); }},
    {"map change", [](int) { resetPanelsForMap(); }},
    {"lost connection's leave", [](int) { closePanelForLeave(); }},
    {"next character", [](int) { resetForNextCharacter(); }},
};

class Holds : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetPanelManager();
        installPanelManager();
        resetForNextCharacter();
        s_hero.m_bagSize = kBagSlots;
        itemfix::makeTemplate(5, 60);
        s_hero.m_bag[4] = itemfix::makeItem(5);
    }
    void TearDown() override {
        resetForNextCharacter();
        resetPanelManager();
        resetHero();
    }
};

TEST_F(Holds, EveryHoldEndsWithItsOwnerByEveryRoad) {
    int count = 0;
    const HoldRow* rows = holdRows(count);
    const auto table = takes();
    for (int i = 0; i < count; ++i) {
        const HoldRow& row = rows[i];
        const auto take = table.find(row.name);
        ASSERT_NE(take, table.end()) << "no way to take the hold " << row.name;
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(row.name) + " by " + road.name);
            resetForNextCharacter();
            ASSERT_EQ(openPanel(take->second.panel), 1);
            take->second.hold();
            ASSERT_EQ(row.held(), 1);
            ASSERT_EQ(row.ownerOpen(), 1);
            ASSERT_EQ(holdWithoutOwner(), nullptr);
            road.end(take->second.panel);
            EXPECT_EQ(holdWithoutOwner(), nullptr);
            if (!row.ownerOpen()) {
                EXPECT_EQ(row.held(), 0);
            }
        }
    }
}

// A box's answer drops whatever the mouse carried, every hold of the registry, while the panel
// that owned it stays open: a row of the shop left grabbed under the box would be let go where
// the answer's press went down, and sent as a move or a removal.
TEST_F(Holds, ABoxsAnswerDropsEveryHoldOfTheRegistry) {
    int count = 0;
    const HoldRow* rows = holdRows(count);
    const auto table = takes();
    for (int i = 0; i < count; ++i) {
        const HoldRow& row = rows[i];
        SCOPED_TRACE(row.name);
        resetForNextCharacter();
        ASSERT_EQ(openPanel(table.at(row.name).panel), 1);
        table.at(row.name).hold();
        ASSERT_EQ(row.held(), 1);
        s_boxWasActive = 1;  // the frame's word while a box is up
        handleMessageBoxAnswer();
        s_boxWasActive = 0;
        EXPECT_EQ(row.held(), 0);
        EXPECT_EQ(s_hoverOwner, kHoverMessageBox);
    }
}

}  // namespace
