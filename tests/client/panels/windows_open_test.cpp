// Which open panels make the world input stand back (isAnyWindowOpen), once the panel manager
// has installed its panels: each panel id alone, the panels whose open test reads their own
// state rather than the open id, and the guide window counted once.
#include <gtest/gtest.h>

#include <set>

#include "client/field/open_panel.h"
#include "client/hud/guide_window.h"
#include "client/panels/book_reader.h"
#include "client/panels/panel_manager.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/warehouse.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"

namespace {

class WindowsOpen : public ::testing::Test {
protected:
    void SetUp() override {
        s_windowOpenHooks = {};
        resetPanelManager();
        resetMessageBox();
        resetWorldInput();
        installPanelManager();
        installGuideWindowLinks();
    }
    void TearDown() override {
        resetPanelState();
        s_warehouse.reset();
        s_exchangeList.clear();
        s_indexBookOpen = 0;
        resetPanelManager();
        s_windowOpenHooks = {};
    }
};

TEST_F(WindowsOpen, ThePanelsThatTakeThePlayersInputCountAndTheOthersDoNot) {
    // The NPC shop, the personal shop, the trade window, the guide window and the panels with
    // their own open tests by the open id.
    const std::set<int> counted = {10, 11, 12, 13, 14, 16, 18, 19, 20, 21, 22, 24, 25, 27, 28, 29, 31, 35, 37, 38, 42};
    for (int id = kPanelInventory; id < kPanelCount; ++id) {
        SCOPED_TRACE(id);
        resetPanelState();  // the panels that refuse a close let no other open
        ASSERT_EQ(openPanel(id), 1);
        EXPECT_EQ(isAnyWindowOpen(), counted.count(id) ? 1 : 0);
    }
    resetPanelState();
    EXPECT_EQ(isAnyWindowOpen(), 0);
}

TEST_F(WindowsOpen, TheStoragesAndTheIndexBookCountByTheirOwnState) {
    // A storage visit, a second-storage list and the index book are open by their own records,
    // whatever the open id says.
    ASSERT_EQ(openPanel(kPanelStorage), 1);
    EXPECT_EQ(isAnyWindowOpen(), 0) << "no visit yet";
    s_warehouse.sessionId = 3;
    EXPECT_EQ(isAnyWindowOpen(), 1);
    s_warehouse.reset();

    ASSERT_EQ(openPanel(kPanelStorage2), 1);
    EXPECT_EQ(isAnyWindowOpen(), 0) << "no list yet";
    s_exchangeList.listId = 0x0321;
    EXPECT_EQ(isAnyWindowOpen(), 1);
    s_exchangeList.clear();

    EXPECT_EQ(closeCurrentPanel(), 1);
    s_indexBookOpen = 1;
    EXPECT_EQ(isAnyWindowOpen(), 1);
    // The count adds up: a box over the open index book makes two.
    s_messageBox.m_bActive = 1;
    EXPECT_EQ(isAnyWindowOpen(), 2);
}

}  // namespace
