// The open panel: closing runs the registered close step of the open id only, frees the mouse
// and clears the rectangle; a reset skips the close step.
#include "client/field/open_panel.h"

#include <gtest/gtest.h>

#include "client/field/hover_state.h"

namespace {

int s_closed = 0;
int s_panelSeenAtClose = -1;

// Like the status window's own close, it gives up the id it closes.
void closeStatus() {
    ++s_closed;
    s_panelSeenAtClose = s_currentPanel;
    if (s_currentPanel == 2) s_currentPanel = kPanelNone;
}

class OpenPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_closed = 0;
        registerPanelClose(2, closeStatus);
    }
    void TearDown() override {
        registerPanelClose(2, nullptr);
        resetPanelState();
    }
    static void open(int id) {
        s_currentPanel = id;
        setPanelRect(433, 17, 800, 617);
        s_hoverOwner = kHoverHudBar;
    }
};

TEST_F(OpenPanelTest, ClosingRunsTheOpenPanelsStepAndClearsTheRest) {
    EXPECT_EQ(closeCurrentPanel(), 0);
    EXPECT_EQ(s_closed, 0);

    open(2);
    EXPECT_EQ(isPointInPanel(433, 17), 1);
    EXPECT_EQ(isPointInPanel(800, 300), 0);
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_closed, 1);
    EXPECT_EQ(s_panelSeenAtClose, 2);  // the step still sees its own id
    EXPECT_EQ(s_currentPanel, kPanelNone);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(isPointInPanel(500, 100), 0);
    for (int32_t v : s_panelRect) EXPECT_EQ(v, 0);

    open(44);  // nothing registered for it: still closed
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_closed, 1);
    EXPECT_EQ(s_currentPanel, kPanelNone);

    open(2);
    resetPanelState();
    EXPECT_EQ(s_closed, 1);
    EXPECT_EQ(s_currentPanel, kPanelNone);

    registerPanelClose(0, closeStatus);  // ids outside the table are ignored
    registerPanelClose(kPanelCount, closeStatus);
    open(kPanelCount + 5);
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_closed, 1);
}

}  // namespace
