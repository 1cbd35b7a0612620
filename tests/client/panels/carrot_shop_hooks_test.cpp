// What the carrot shop tells the world below it: its large layout (the camera centres on the
// whole screen) and its own drag (the world stays blocked), only while it is the open panel.
#include <gtest/gtest.h>

#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/panel_manager.h"

namespace {

// Both hooks answer from globals (the open panel, s_hoverOwner and s_carrotShop), so the fixture
// resets these before and after the test to keep one run's values out of the next.
class CarrotShopHooks : public ::testing::Test {
protected:
    void SetUp() override {
        resetPanelManager();
        resetCarrotShop();
        resetHoverState();
        installCarrotShop();
    }
    void TearDown() override {
        resetCarrotShop();
        resetPanelManager();
        resetHoverState();
        resetPanelState();
        // An empty hook table keeps later tests in this process from calling into the shop.
        s_panelHooks = PanelHooks{};
    }
};

TEST_F(CarrotShopHooks, LayoutAndDragAreReportedOnlyWhileTheShopIsOpen) {
    // The drag answer has a different source in each layout: compact counts only
    // kCarrotScrollOwner, large only the two scroll bars' flags. So large with kCarrotScrollOwner
    // and both flags 0 expects 0.
    const struct {
        const char* what;
        int panel, large, owner, gridDrag, resultsDrag;
        int largeAnswer, dragAnswer;
    } cases[] = {
        {"compact, idle", kCarrotShopPanel, 0, kHoverNone, 0, 0, 0, 0},
        {"compact, its scroll bar held", kCarrotShopPanel, 0, kCarrotScrollOwner, 0, 0, 0, 1},
        {"compact, the rows own the mouse", kCarrotShopPanel, 0, kCarrotRowsOwner, 0, 0, 0, 0},
        {"large, idle", kCarrotShopPanel, 1, kHoverNone, 0, 0, 1, 0},
        {"large, the grid dragged", kCarrotShopPanel, 1, kHoverNone, 1, 0, 1, 1},
        {"large, the results dragged", kCarrotShopPanel, 1, kHoverNone, 0, 1, 1, 1},
        {"large, a compact owner left", kCarrotShopPanel, 1, kCarrotScrollOwner, 0, 0, 1, 0},
        {"closed, large and dragged", kPanelNone, 1, kCarrotScrollOwner, 1, 1, 0, 0},
    };
    // Fatal checks, since the loop calls through both pointers.
    ASSERT_NE(s_panelHooks.carrotShopLarge, nullptr);
    ASSERT_NE(s_panelHooks.carrotShopDragging, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the panel the previous case opened, so the last case really runs with none open.
        resetPanelState();
        if (c.panel != kPanelNone) {
            ASSERT_EQ(openPanel(c.panel), 1);
        }
        // Written for the closed case too, so its two zeros must come from the panel test and not
        // from idle fields.
        s_carrotShop.large = c.large;
        s_hoverOwner = c.owner;
        s_carrotShop.gridScroll.m_bDragging = c.gridDrag;
        s_carrotShop.resultsScroll.m_bDragging = c.resultsDrag;
        EXPECT_EQ(s_panelHooks.carrotShopLarge(), c.largeAnswer);
        EXPECT_EQ(s_panelHooks.carrotShopDragging(), c.dragAnswer);
    }
}

}  // namespace
