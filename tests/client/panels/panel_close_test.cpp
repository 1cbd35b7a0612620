// Every close of a panel ends the same way, whoever asks for it: each panel the openers open,
// closed by its close button, by the close Escape asks for, by another panel's opening and by
// the scene's leave, ends with no panel open, no mouse owner, no list rows and no item drag held
// (a drag left over would land, on the release, on whatever lies under the pointer then). The
// close button closes its panel at the first click, with the minimap's views shown and with the
// NPC talk kept over the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/hero/net_links.h"
#include "client/hud/costume_shop.h"
#include "client/hud/minimap.h"
#include "client/hud/tracked_quests.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/select_list.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/data/sprite_registry.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "testkit/item_writers.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/party_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/trade_storage_writers.h"
#include "testkit/test_server_panels.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/panels/panel_openers.h"

namespace {

constexpr uint16_t kNpc = 40, kOre = 60;
constexpr int kHeldSlot = 3;

enum class Way { kButton, kEscape, kOpener, kLeave };
const char* nameOf(Way w) {
    switch (w) {
    case Way::kButton: return "its close button";
    case Way::kEscape: return "Escape";
    case Way::kOpener: return "another opener";
    case Way::kLeave: return "the leave";
    }
    return "";
}

class PanelCloses : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetInventoryPanel();
        resetInventoryItems();
        resetStoragePanel();
        resetInputDevice();
        resetNpcDialog();
        std::vector<testkit::SolidFrame> frames(300, testkit::SolidFrame{1, 1, 0});
        frames[7] = {270, 478, 0};
        frames[27] = frames[28] = {16, 16, 0x7C00};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
        initPanelScrollBars();
        installPanelManager();
        installInventoryPanel();
        installInventoryItems();
        installWorldNetServices();
        installCombatServices();
        installStoragePanel();
        testkit::TemplateSpec ore;
        ore.id = kOre;
        ore.name = "Ore";
        ore.maxStack = 50;
        itemTemplateTable()[kOre] = testkit::itemTemplate(ore);
        cACTOR& npc = place(kNpc, 430, 300);
        std::strcpy(npc.m_szName, "Elder");
        npc.m_wKind = 1;
        connect();
    }
    void TearDown() override {
        resetNpcDialog();
        resetPartyWindow();
        resetPartyInfo();
        s_worldValue = 0;
        resetCostumeShop();
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetStoragePanel();
        resetInventoryItems();
        resetInventoryPanel();
        resetPanelManager();
        resetMinimapState();
        resetTrackedQuests();
        resetInputDevice();
        s_messageBox.close();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        HeroNetTest::TearDown();
    }

    // The minimap's pop-up views the keys J, N and O show, the first `count` of them.
    static void showViews(int count) {
        s_field.minimapState.questFilterShown = count > 0;
        s_trackedQuests.questListShown = count > 1;
        s_field.minimapState.largeViewShown = count > 2;
    }
    // The talk shown, and kept over the panels as the server's open-by-type keeps it.
    static void keepTalkOnTop() {
        nettest::deliverFrame(testkit::makeNpcDialog(kNpc, 0xffff, 77, 0, "Look here", {"ok"}));
        nettest::deliverFrame(testkit::makeOpenPanelByType({0, 0, 0}));
    }
    // A press held on an item of the bag starts to move: the drag the item handling starts.
    static void holdItemDrag() {
        *s_hero.getItem(kHeldSlot, 0, 1) = testkit::makeItem(testkit::itemOf(kOre, 5));
        s_hoveredBagSlot = kHeldSlot;
        s_leftDown = s_dragDone = 1;
        updateInventoryItems(1);
    }
    static void clickAt(const ButtonRect& r) { paneltest::clickThroughPanels(r); }
    static ButtonRect rectOf(cBUTTONGROUP& group, int id) {
        ButtonRect r{};
        EXPECT_EQ(group.GetButtonRect(id, &r), 1) << "button " << id;
        return r;
    }
    static void clickCloseButton() { clickAt(rectOf(s_panelCloseButton, 0)); }
    // The panels that build no shared close button: the full-screen ones, the windows that bring
    // their own close and the lists closed by their own buttons.
    static bool buildsNoCloseButton(int id) {
        switch (id) {
        case kPanelIntegratedStatus: case kPanelWorldMap: case kPanelGuideWindow: case kPanelHelp:
        case kPanelChapterScene: case kPanelBookReader: case kPanelIndexBook: case kPanelSelectList:
        case kPanelDuelRanking: case kPanelDropCleanWindow: case kPanelCostumeShop: return true;
        default: return false;
        }
    }
    static void closeBy(Way way, int id) {
        switch (way) {
        case Way::kButton: clickCloseButton(); break;
        // What Escape asks of the panels once nothing else it ends is open.
        case Way::kEscape: closeCurrentPanel(); break;
        case Way::kOpener: panelEntryPoints(id == kPanelFriendList ? kPanelSkillWindow : kPanelFriendList).open(); break;
        case Way::kLeave: closePanelForLeave(); break;
        }
    }
    // Rows whose panel refuses every shared close, and closes only through its own steps.
    static bool refusesSharedClose(const paneltest::Opener& row) {
        return row.id == kPanelNameChoiceForm || row.id == kPanelGuildTimetable || row.id == kPanelGuildEmblem ||
               row.refusalAnswer != 0;
    }
    // The openers the table runs: the openers' table, and the opener without arguments of every
    // panel the registry holds (the one the toolbar uses, which sets no lock). The drop-clean
    // window makes its profile folder as it opens: only the table's row, which points it at a
    // folder of the test's own, opens it.
    static std::vector<paneltest::Opener> openers() {
        std::vector<paneltest::Opener> rows = paneltest::panelOpeners(kHeroActor);
        // The storage opens on the server's message only (a visit ends with its own close request).
        rows.push_back({"storage (0x11A7)", kPanelStorage, [] {
                            nettest::deliverFrame(testkit::makeStorageOpened(testkit::makeStorageRecord({}), 7, 48, 0));
                        }, nullptr});
        for (int id = kPanelNone + 1; id < kPanelCount; ++id)
            if (void (*open)() = panelEntryPoints(id).open; open && id != kPanelDropCleanWindow)
                rows.push_back({"the registry's opener of panel " + std::to_string(id), id, open, nullptr});
        return rows;
    }
    void clean() {
        resetNpcDialog();
        showViews(0);
        s_panelInputLock = 0;
        paneltest::closeAnyPanel();
        resetPanelState();
        resetInventoryItems();
        resetInputDevice();
        s_messageBox.close();
    }
    testkit::TempDir dir;
};

// The panels the table cannot open here, each with why; every other panel the registry holds
// must be closed by the table, so a new panel joins it or this list.
const char* whyNotClosedHere(int id) {
    switch (id) {
    case kPanelIntegratedStatus: return "its sprite sets are the HUD's tests'";
    case kPanelNameChoiceForm: case kPanelGuildTimetable: case kPanelGuildEmblem:
        return "refuses every shared close and closes through its own steps (their own tests)";
    case kPanelPersonalShop: return "the owner's view refuses the shared close with its own request";
    case kPanelWorldMap: return "opens only with the world map's tables, which this fixture does not load";
    case kPanelGuideWindow: case kPanelHelp: return "opens only with its guide or help files";
    case kPanelChapterScene: case kPanelBookReader: case kPanelIndexBook:
        return "opens only with its chapter or book files";
    case kPanelOptionRemover: case kPanelOptionEditor:
        return "opens only on a held item with options and a service tool of its kind";
    case kPanelPieceCombiner: return "opens only with a set of pieces in the bag";
    case kPanelMarkedItemList: return "opens only with marked items in the bag";
    default: return nullptr;
    }
}

TEST_F(PanelCloses, EveryWayToCloseEveryPanelEndsItWithTheDragDropped) {
    const Way ways[] = {Way::kButton, Way::kEscape, Way::kOpener, Way::kLeave};
    int closed = 0;
    std::vector<bool> closedPanel(kPanelCount, false);
    for (const paneltest::Opener& row : openers()) {
        if (refusesSharedClose(row)) continue;
        for (const Way way : ways) {
            SCOPED_TRACE(row.name + " closed by " + nameOf(way));
            clean();
            row.open();
            if (row.undo) row.undo();
            // A registry opener that needs what this fixture does not load (the world map's
            // tables, the books) opens nothing: its panel is in the table through another row
            // or not at all.
            if (s_currentPanel != row.id && row.name.rfind("the registry's", 0) == 0) break;
            ASSERT_EQ(s_currentPanel, row.id);
            // A panel the server opened with a lock takes no click, and a panel without the shared
            // button has none to click: neither is closed by the button.
            if (way == Way::kButton && (s_panelInputLock || buildsNoCloseButton(row.id))) continue;
            if (way != Way::kButton) {
                holdItemDrag();
                ASSERT_EQ(s_draggedItemSlot, kHeldSlot);
            }
            closeBy(way, row.id);
            if (way == Way::kOpener) {
                EXPECT_NE(s_currentPanel, row.id);
            } else {
                EXPECT_EQ(s_currentPanel, kPanelNone);
                EXPECT_EQ(s_panelRect[2], 0);
                EXPECT_EQ(s_panelListButtons.m_uCount, 0);
                EXPECT_EQ(s_panelInputLock, 0);
            }
            EXPECT_EQ(s_draggedItemSlot, kInventoryNoSlot) << "the drag outlived its panel";
            EXPECT_EQ(s_hoveredBagSlot, kInventoryNoSlot);
            // The release that follows lands nowhere: no box asks to discard the item.
            s_leftDown = s_dragDone = 0;
            updateInventoryItems(1);
            EXPECT_FALSE(s_messageBox.m_bActive);
            ++closed;
            if (way == Way::kLeave) closedPanel[row.id] = true;
        }
    }
    EXPECT_GT(closed, 0);
    for (int id = kPanelNone + 1; id < kPanelCount; ++id) {
        if (!panelEntryPoints(id).close) continue;
        if (const char* why = whyNotClosedHere(id)) {
            EXPECT_FALSE(closedPanel[id]) << "panel " << id << " is closed here now: its line goes (" << why << ")";
        } else {
            EXPECT_TRUE(closedPanel[id]) << "panel " << id << " is in no row of the table";
        }
    }
    clean();
    pumpRounds(server, 5);
    EXPECT_EQ(server.countOf(0x1034), 0) << "no drag went on after its panel as a drop";
}

// The close button names its panel: one click closes it, whatever minimap views are shown (they
// stay) and with the talk kept over the panel (it stays, over no panel).
TEST_F(PanelCloses, ThePanelsButtonClosesItAtTheFirstClickWithViewsShownAndATalkOnTop) {
    int closed = 0;
    for (const paneltest::Opener& row : openers()) {
        if (refusesSharedClose(row)) continue;
        for (int views = 0; views <= 3; ++views)
            for (const bool talk : {false, true}) {
                SCOPED_TRACE(row.name + " with " + std::to_string(views) + " views" + (talk ? " and a talk" : ""));
                clean();
                if (talk) keepTalkOnTop();
                row.open();
                if (row.undo) row.undo();
                if (s_currentPanel != row.id && row.name.rfind("the registry's", 0) == 0) continue;
                ASSERT_EQ(s_currentPanel, row.id);
                if (s_panelInputLock || buildsNoCloseButton(row.id)) continue;
                // The shops' openings end the talk: nothing stands over them.
                if (talk && !isNpcDialogShown()) continue;
                if (talk) {
                    ASSERT_EQ(s_npcDialog.m_onTop, 1);
                }
                showViews(views);
                clickCloseButton();
                EXPECT_EQ(s_currentPanel, kPanelNone);
                EXPECT_EQ(s_field.minimapState.questFilterShown, views > 0 ? 1 : 0) << "a view the click did not name";
                ++closed;
            }
    }
    EXPECT_GT(closed, 0);
}

// The shared close button belongs to the panel that built it. A panel that builds none shows
// none, and a click where the last panel's button stood (the top-right corner) leaves it open.
TEST_F(PanelCloses, APanelThatBuiltNoCloseButtonIsNotClosedWhereAnotherPanelsStood) {
    int kept = 0;
    for (const paneltest::Opener& row : openers()) {
        if (refusesSharedClose(row) || !buildsNoCloseButton(row.id)) continue;
        SCOPED_TRACE(row.name);
        clean();
        openInventory();
        ASSERT_EQ(s_currentPanel, kPanelInventory);
        const ButtonRect corner = rectOf(s_panelCloseButton, 0);
        closeCurrentPanel();
        row.open();
        if (row.undo) row.undo();
        if (s_currentPanel != row.id && row.name.rfind("the registry's", 0) == 0) continue;
        ASSERT_EQ(s_currentPanel, row.id);
        if (s_panelInputLock) continue;
        clickAt(corner);
        EXPECT_EQ(s_currentPanel, row.id) << "an unseen button closed the panel";
        ++kept;
    }
    EXPECT_GT(kept, 0);
}

// A panel's own button that ends the panel closes that panel at its first click, whatever
// minimap views are shown: the select list's Cancel and OK, whose OK would send its request
// again at a second click on a list still open, the party window's leader invitation and the
// inventory's drop-clean button. The views stay, but for the one an opening hides.
TEST_F(PanelCloses, APanelsOwnEndingButtonClosesItWithViewsShown) {
    constexpr uint16_t kCommandOpcode = 0x10bf;
    struct Row {
        const char* name;
        int panel;
        std::function<void()> open;
        std::function<ButtonRect()> button;
        int panelAfter;
        int viewsLeft;
        int commands;  // requests of the list the server gets from two clicks
        bool picks = false;  // a pick by click waits after the close, holding the mouse
    };
    const auto openList = [] {
        clearSelectList();
        addSelectListRow("first", 11, -1, 0, -1);
        addSelectListRow("second", 12, 2, 0, -1);
        openSelectList(1, 0, 1);
        pickSelectListRow(1);
    };
    static const testkit::TempDir profiles;
    const Row rows[] = {
        {"the select list's Cancel", kPanelSelectList, openList, [] { return rectOf(s_itemPanelButtons, 1); },
         kPanelNone, 2, 0},
        {"the select list's OK", kPanelSelectList, openList, [] { return rectOf(s_itemPanelButtons, 0); },
         kPanelNone, 2, 1},
        {"the party window's leader invitation", kPanelPartyWindow,
         [] {
             s_worldValue = 100;
             testkit::PartyInfoFields p;
             p.name = "Lanterns";
             p.memberCount = 2;
             for (const char* n : {"Hero", "Ann"}) {
                 testkit::PartyMemberFields m;
                 m.name = n;
                 m.actorId = std::string(n) == "Hero" ? kHeroActor : 10;
                 p.members.push_back(m);
             }
             nettest::deliverFrame(testkit::makePartyInfo(p));
             openPartyWindow();
             updatePanels();
         },
         [] { return rectOf(s_partyWindow.m_buttons, kPartyButtonLeaderInvite); }, kPanelNone, 2, 0, true},
        {"the inventory's drop-clean button", kPanelInventory,
         [] {
             setDropCleanFolder(profiles.path() + "/DC");
             openInventory();
         },
         [] { return rectOf(s_dropCleanButtons.m_uCount ? s_dropCleanButtons : s_inventoryButtons, 1); },
         kPanelDropCleanWindow, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clean();
        copyTextDbcs(s_hero.m_name, "Hero", sizeof s_hero.m_name);
        row.open();
        ASSERT_EQ(s_currentPanel, row.panel);
        const int before = server.countOf(kCommandOpcode);
        showViews(2);
        const ButtonRect button = row.button();
        clickAt(button);
        EXPECT_EQ(s_currentPanel, row.panelAfter);
        EXPECT_EQ(s_field.minimapState.questFilterShown + s_trackedQuests.questListShown, row.viewsLeft)
            << "a view the click did not name";
        if (row.picks) {
            EXPECT_EQ(s_hoverOwner, kHoverPanelPick) << "the pick holds the mouse after the close";
        }
        clickAt(button);
        pumpRounds(server, 5);
        EXPECT_EQ(server.countOf(kCommandOpcode) - before, row.commands);
        clean();
        setDropCleanFolder("DC");
    }
}

// The costume shop's own close mark closes the shop at the first click too.
TEST_F(PanelCloses, TheCostumeShopsCloseMarkClosesItAtTheFirstClick) {
    for (int views = 0; views <= 3; ++views)
        for (const bool talk : {false, true}) {
            SCOPED_TRACE(std::to_string(views) + " views" + (talk ? " and a talk" : ""));
            clean();
            if (talk) keepTalkOnTop();
            openCostumeShop();
            ASSERT_EQ(isCostumeShopOpen(), 1);
            showViews(views);
            const ShopRect& c = s_costumeShop.close;
            s_mousePos = {(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
            s_leftPressed = s_leftDown = 1;
            updatePanels();
            s_leftPressed = s_leftDown = 0;
            updatePanels();
            EXPECT_EQ(isCostumeShopOpen(), 0);
            EXPECT_EQ(s_currentPanel, kPanelNone);
        }
}

}  // namespace
