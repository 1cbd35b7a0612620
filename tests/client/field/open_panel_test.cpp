// The open panel: closing runs the registered close step of the open id only, frees the mouse
// and clears the rectangle; a reset skips the close step. Opening answers whether the panel is
// open now: a refused close keeps the open panel, where the close answers 1 as for a close.
#include "client/field/open_panel.h"

#include <gtest/gtest.h>

#include "client/field/actor.h"
#include "client/field/hover_state.h"

namespace {

int s_closed = 0;
int s_panelSeenAtClose = -1;

// Like the status window's own close, it gives up the id it closes.
void closeStatus() {
    ++s_closed;
    s_panelSeenAtClose = s_currentPanel;
    endPanel(2);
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
        ASSERT_EQ(openPanel(id), 1);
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
    EXPECT_EQ(openPanel(kPanelCount + 5), 0);
    EXPECT_EQ(closeCurrentPanel(), 0);
    EXPECT_EQ(s_closed, 1);
}

// Each refusal of the close refuses the opening, and nothing of the open panel changes; a shown
// minimap view and the NPC talk's keep end a close (1 and 0) but not an opening, which closes
// the panel through its own step.
TEST_F(OpenPanelTest, AnOpeningAnswersWhetherThePanelOpenedWhereTheCloseAnswersOneForBoth) {
    struct Case {
        const char* name;
        int open;
        void (*arrange)();
        int closeAnswer;   // closeCurrentPanel's, in the same state
        bool opens;        // openPanel(3)
    };
    static int views = 0;
    const Case cases[] = {
        {"nothing open", kPanelNone, nullptr, 0, true},
        {"the status window", 2, nullptr, 1, true},
        {"a minimap view over the status window", 2,
         [] {
             views = 1;
             s_panelHooks.hideMinimapView = [] { return views-- > 0 ? 1 : 0; };
         },
         1, true},
        {"the NPC talk keeps the status window", 2, [] { s_panelHooks.npcDialogueKeepsPanel = [] { return 1; }; }, 0,
         true},
        {"the chapter scene", 37, nullptr, 1, false},
        {"the name form", 16, nullptr, 1, false},
        {"the guild timetable", 18, nullptr, 1, false},
        {"the guild emblem editor", 24, nullptr, 1, false},
        {"the boss scene over the status window", 2, [] { s_panelHooks.bossEventPlays = [] { return 1; }; }, 1, false},
        {"the owner's personal shop", 11, [] { s_panelHooks.personalShopOwnerView = [] { return 1; }; }, 1, false},
        {"the storage's confirm", 15, [] { s_panelHooks.storageConfirmPending = [] { return 1; }; }, 1, false},
        {"the dead hero's game menu", 8,
         [] {
             s_actors[1].m_wDeadTimer = 5;
             s_pPlayerActor = &s_actors[1];
         },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool opening : {false, true}) {
            resetPanelState();
            s_panelHooks = {};
            s_closed = 0;
            if (c.open != kPanelNone) open(c.open);
            if (c.arrange) c.arrange();
            s_panelInputLock = 7;
            if (!opening) {
                EXPECT_EQ(closeCurrentPanel(), c.closeAnswer);
                continue;
            }
            EXPECT_EQ(openPanel(3), c.opens ? 1 : 0);
            if (c.opens) {
                EXPECT_EQ(s_currentPanel, 3);
                EXPECT_EQ(s_closed, c.open == 2 ? 1 : 0) << "the panel before closed through its own step";
                if (c.open != kPanelNone) {
                    EXPECT_EQ(s_panelInputLock, 0);
                }
            } else {
                EXPECT_EQ(s_currentPanel, c.open);
                EXPECT_EQ(s_closed, 0);
                EXPECT_EQ(s_panelRect[2], 800);
                EXPECT_EQ(s_panelInputLock, 7);
            }
        }
        s_actors[1].m_wDeadTimer = 0;
        s_pPlayerActor = nullptr;
    }
    s_panelHooks = {};
    s_panelInputLock = 0;
    EXPECT_EQ(openPanel(kPanelNone), 0);
    EXPECT_EQ(openPanel(kPanelCount), 0);
}

// A panel's own close gives up only its own id.
TEST_F(OpenPanelTest, APanelsOwnCloseLeavesAnotherOpenPanel) {
    ASSERT_EQ(openPanel(3), 1);
    endPanel(2);
    EXPECT_EQ(s_currentPanel, 3);
    endPanel(3);
    EXPECT_EQ(s_currentPanel, kPanelNone);
}

}  // namespace
