// The panel manager: which updates run in a frame and in what order, what closing "the open
// panel" does for every kind of open id and refusal, and the server's open-by-type event.
#include "client/panels/panel_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"

namespace {

std::vector<std::string> g_calls;

void note(const std::string& what) { g_calls.push_back(what); }

template <int Id>
void updateOf() {
    note("update " + std::to_string(Id) + (s_currentPanel == Id ? " open" : ""));
}
template <int Id>
void closeOf() {
    note("close " + std::to_string(Id));
    endPanel(Id);
}
// The inventory's close leaves the id for the chain's end to clear.
void closeKeepingId() { note("close 1"); }
template <int Id>
void openOf() {
    note("open " + std::to_string(Id));
    openPanel(Id);
}
template <int Id>
void drawOf() {
    note("draw " + std::to_string(Id));
}

template <int... Ids>
void registerRecorders(std::integer_sequence<int, Ids...>) {
    (registerPanel(Ids + 1, {openOf<Ids + 1>, closeOf<Ids + 1>, drawOf<Ids + 1>, updateOf<Ids + 1>, nullptr}), ...);
}

class PanelManager : public ::testing::Test {
protected:
    void SetUp() override {
        resetPanelManager();
        resetInputDevice();
        resetButtonCapture();
        resetActorTable();
        s_pPlayerActor = nullptr;
        s_serverKind3 = 0;
        g_calls.clear();
        registerRecorders(std::make_integer_sequence<int, 45>{});
        s_panelSteps.hudInput = [] {
            note("hud");
            return 0;
        };
        s_panelSteps.itemViewsToHero = [] { note("item views"); };
        s_panelSteps.updateInventoryItems = [](int active) { note("items " + std::to_string(active)); };
        s_panelHooks.uncheckToolbar = [] { note("toolbar"); };
        s_panelHooks.resetListButtons = [] { note("list buttons"); };
    }
    void TearDown() override {
        resetPanelManager();
        resetActorTable();
        s_pPlayerActor = nullptr;
        s_serverKind3 = 0;
        resetInputDevice();
        resetButtonCapture();
    }
    void killHero() {
        s_pPlayerActor = &s_actors[1];
        s_pPlayerActor->m_wDeadTimer = 1;
    }
    // `id` opened from no panel, as the case has it; the opening's own steps are not what the
    // case records.
    void open(int id, int lock = 0) {
        resetPanelState();
        if (id != kPanelNone) {
            ASSERT_EQ(openPanel(id), 1);
        }
        g_calls.clear();
        s_panelInputLock = lock;
        setPanelRect(500, 0, 800, 600);
    }
};

// The panels' fixed update order, between the HUD's input and the close button.
const std::vector<int> kOrder = {1,  2,  8,  14, 7,  4,  10, 30, 44, 31, 36, 38, 39, 12, 13, 5,  32, 33, 34, 3, 40,
                                 41, 15, 6,  11, 27, 37, 29, 28, 45, 16, 17, 35, 18, 19, 21, 24, 25, 22, 20, 43};

std::vector<std::string> frameCalls(int openId, bool closedByButton) {
    std::vector<std::string> out;
    if (openId == kPanelNone) out.push_back("item views");
    out.push_back("hud");
    for (int id : kOrder) out.push_back("update " + std::to_string(id) + (id == openId ? " open" : ""));
    if (closedByButton) {
        for (const char* step : {"toolbar", "close 1", "list buttons"}) out.push_back(step);
        openId = kPanelNone;
    }
    out.push_back(std::string("update 42") + (openId == 42 ? " open" : ""));
    out.push_back("items 1");
    return out;
}

TEST_F(PanelManager, AFrameRunsTheHudEveryPanelInItsOrderTheCloseButtonThenTheUpgradeShopAndTheItems) {
    updatePanels();
    EXPECT_EQ(g_calls, frameCalls(kPanelNone, false));

    // The close button's hit test comes after every panel: a click on it closes the open panel
    // before the upgrade shop and the item handling run.
    g_calls.clear();
    open(kPanelInventory);
    registerPanel(kPanelInventory, {openOf<1>, closeKeepingId, drawOf<1>, updateOf<1>, nullptr});
    s_screenWidth = 800;
    initPanelWidgets();
    buildPanelCloseButton();
    s_panelCloseButton.SetButtonRect(0, 780, 0, 20, 20);
    s_mousePos = {790, 10};
    s_leftPressed = s_leftDown = 1;
    updatePanels();
    EXPECT_EQ(g_calls, frameCalls(kPanelInventory, false));
    g_calls.clear();
    s_leftPressed = s_leftDown = 0;
    updatePanels();
    EXPECT_EQ(g_calls, frameCalls(kPanelInventory, true));
    EXPECT_EQ(s_currentPanel, kPanelNone);

    // A panel that holds the mouse keeps the click from the close button.
    resetButtonCapture();
    open(kPanelInventory);
    s_hoverOwner = 40;
    for (int down : {1, 0}) {
        g_calls.clear();
        s_leftPressed = s_leftDown = down;
        updatePanels();
        EXPECT_EQ(g_calls, frameCalls(kPanelInventory, false));
    }
    EXPECT_EQ(s_currentPanel, kPanelInventory);
}

TEST_F(PanelManager, ADeadHeroGetsOnlyTheGameMenuAndALockStopsAllInput) {
    killHero();
    updatePanels();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"item views", "open 8", "toolbar", "update 8 open"}));
    g_calls.clear();
    updatePanels();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"update 8 open"}));
    // The menu cannot be closed while the hero lies dead, not even by the server.
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);

    // A panel that refuses the menu's opening keeps the screen, and its own update runs, so
    // that it can end: the chapter scene plays on.
    open(kPanelChapterScene);
    g_calls.clear();
    updatePanels();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"open 8", "update 37 open"}));
    EXPECT_EQ(s_currentPanel, kPanelChapterScene);

    // On a server of kind 3 the dead hero plays on as usual.
    s_serverKind3 = 1;
    g_calls.clear();
    open(kPanelSkillWindow);
    updatePanels();
    EXPECT_EQ(g_calls, frameCalls(kPanelSkillWindow, false));

    // The lock of a server-opened panel: no HUD, no panel, until a close releases it.
    s_pPlayerActor->m_wDeadTimer = 0;
    g_calls.clear();
    open(kPanelSkillWindow, 1);
    updatePanels();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(closeCurrentPanel(), 1);
    EXPECT_EQ(s_panelInputLock, 0);
    g_calls.clear();
    updatePanels();
    EXPECT_EQ(g_calls, frameCalls(kPanelNone, false));
}

struct CloseCase {
    const char* name;
    int open;
    void (*arrange)();
    int result;
    int openAfter;   // s_currentPanel afterwards
    std::vector<std::string> calls;
};

int g_message = 0;
uint32_t g_colour = 0;

TEST_F(PanelManager, ClosingTheOpenPanelRunsItsStepOrRefusesAsTheOpenIdAndTheHooksSay) {
    const std::vector<std::string> closed = {"toolbar", "list buttons"};
    auto plus = [&](std::vector<std::string> head) {
        head.insert(head.begin(), "toolbar");
        head.push_back("list buttons");
        return head;
    };
    const CloseCase cases[] = {
        {"nothing open", kPanelNone, nullptr, 0, kPanelNone, {"toolbar"}},
        {"inventory leaves its id", kPanelInventory, [] { registerPanel(1, {nullptr, closeKeepingId}); }, 1,
         kPanelNone, plus({"close 1"})},
        {"status window, one step", kPanelIntegratedStatus, nullptr, 1, kPanelNone, plus({"close 2"})},
        // A status close that declines runs again at its second row.
        {"status window declining", kPanelIntegratedStatus, [] { registerPanel(2, {nullptr, [] { note("close 2"); }}); },
         1, kPanelNone, plus({"close 2", "close 2"})},
        {"costume shop", kPanelCostumeShop, nullptr, 1, kPanelNone, plus({"close 45"})},
        {"guide window has no row", kPanelGuideWindow, nullptr, 1, kPanelNone, closed},
        {"item choice list has no row", kPanelItemChoiceList, nullptr, 1, kPanelNone, closed},
        {"option editor has no row", kPanelOptionEditor, nullptr, 1, kPanelNone, closed},
        {"chapter scene refuses", kPanelChapterScene, nullptr, 1, kPanelChapterScene, {}},
        {"guild emblem refuses", kPanelGuildEmblem, nullptr, 1, kPanelGuildEmblem, {}},
        {"name form refuses", kPanelNameChoiceForm, nullptr, 1, kPanelNameChoiceForm, {}},
        {"timetable refuses", kPanelGuildTimetable, nullptr, 1, kPanelGuildTimetable, {}},
        {"boss event refuses", kPanelSkillWindow, [] { s_panelHooks.bossEventPlays = [] { return 1; }; }, 1,
         kPanelSkillWindow, {}},
        {"personal shop owner refuses", kPanelPersonalShop,
         [] { s_panelHooks.personalShopOwnerView = [] { return 1; }; }, 1, kPanelPersonalShop, {}},
        {"personal shop visitor closes", kPanelPersonalShop, nullptr, 1, kPanelNone, plus({"close 11"})},
        {"storage confirm pending", kPanelStorage,
         [] {
             s_panelHooks.storageConfirmPending = [] { return 1; };
             s_panelHooks.printSystemMessage = [](int m, uint32_t c) {
                 g_message = m;
                 g_colour = c;
             };
         },
         1, kPanelStorage, {}},
        {"a minimap view hides first", kPanelInventory, [] { s_panelHooks.hideMinimapView = [] { return 1; }; }, 1,
         kPanelInventory, {}},
        {"the NPC dialogue keeps its panel", kPanelNpcShop, [] { s_panelHooks.npcDialogueKeepsPanel = [] { return 1; }; },
         0, kPanelNpcShop, {}},
        {"dead hero keeps the menu", kPanelGameMenu,
         [] {
             s_pPlayerActor = &s_actors[1];
             s_actors[1].m_wDeadTimer = 5;
         },
         1, kPanelGameMenu, {"toolbar"}},
        {"living hero closes the menu once", kPanelGameMenu, nullptr, 1, kPanelNone, plus({"close 8"})},
    };
    g_message = 0;
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        open(c.open, 7);
        if (c.arrange) c.arrange();
        EXPECT_EQ(closeCurrentPanel(), c.result);
        EXPECT_EQ(s_currentPanel, c.openAfter);
        EXPECT_EQ(g_calls, c.calls);
        if (c.result == 1 && c.openAfter == kPanelNone) {
            EXPECT_EQ(s_panelInputLock, 0);
            EXPECT_EQ(s_panelRect[2], 0);
            EXPECT_EQ(s_hoverOwner, kHoverNone);
        } else {
            // A refusal (or nothing to close) leaves everything as it was.
            EXPECT_EQ(s_panelInputLock, 7);
            EXPECT_EQ(s_panelRect[2], 800);
        }
    }
    EXPECT_EQ(g_message, kStorageConfirmPendingMessage);
    EXPECT_EQ(g_colour, 0xFFFFFFu);
}

TEST_F(PanelManager, OpenByTypeOpensTheFirstEightPanelsOnceClosesOnRequestAndKeepsTheLock) {
    struct Case {
        int open, type, close, lock;
        std::vector<std::string> calls;
        int openAfter, lockAfter;
    };
    const Case cases[] = {
        {kPanelNone, 3, 0, 1, {"open 3", "toolbar"}, 3, 1},
        {kPanelNone, 8, 0, 0, {"open 8", "toolbar"}, 8, 0},
        {kPanelNone, 1, 0, 2, {"open 1", "toolbar"}, 1, 2},
        // Already open: only the lock is stored.
        {kPanelSkillWindow, 3, 0, 5, {}, 3, 5},
        // Another open panel: the opening closes it through its close step.
        {kPanelQuestJournal, 5, 0, 0, {"open 5", "toolbar", "close 4", "list buttons"}, 5, 0},
        // A panel that refuses to close stays, with the lock it had.
        {kPanelChapterScene, 3, 0, 5, {"open 3"}, kPanelChapterScene, 3},
        {kPanelGuildTimetable, 1, 0, 5, {"open 1"}, kPanelGuildTimetable, 3},
        {kPanelNone, 0, 0, 4, {}, kPanelNone, 4},
        {kPanelNone, 9, 0, 4, {}, kPanelNone, 4},
        {kPanelNone, 0xFFFFFF, 0, 4, {}, kPanelNone, 4},
        // Close wins over the type and releases a lock.
        {kPanelSkillWindow, 1, 1, 6, {"toolbar", "close 3", "list buttons"}, kPanelNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " close " << c.close << " open " << c.open);
        SetUp();
        open(c.open, 3);
        openPanelByType(c.type, c.close, c.lock);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(s_currentPanel, c.openAfter);
        EXPECT_EQ(s_panelInputLock, c.lockAfter);
    }

    // An NPC shown in the dialogue stays on top of what the server opens.
    SetUp();
    s_panelSteps.npcDialogueShowsNpc = [] { return 1; };
    s_panelSteps.keepNpcDialogueOnTop = [] { note("dialogue on top"); };
    openPanelByType(4, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"dialogue on top", "open 4", "toolbar"}));
}

TEST_F(PanelManager, TheDrawSwitchLeavesTheTradeWindowAndTheBooksToTheirOwnDraws) {
    for (int id : {0, 14, 38, 39, 9, 23, 26}) {
        g_calls.clear();
        open(id);
        drawCurrentPanel();
        EXPECT_TRUE(g_calls.empty()) << id;
    }
    for (int id : {1, 28, 30, 45}) {
        g_calls.clear();
        open(id);
        drawCurrentPanel();
        EXPECT_EQ(g_calls, (std::vector<std::string>{"draw " + std::to_string(id)})) << id;
    }
    // Full screen: only the open full-screen panel, and the caller draws nothing else.
    g_calls.clear();
    open(kPanelBookReader);
    EXPECT_EQ(drawFullScreenPanel(), 0);
    s_fullScreenPanel = 1;
    EXPECT_EQ(drawFullScreenPanel(), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"draw 38"}));
}

}  // namespace
