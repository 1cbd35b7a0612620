#include "client/panels/panel_manager.h"

#include "client/data/text_table.h"
#include "client/effects/boss_event.h"
#include "client/field/hover_state.h"
#include "client/hud/click_tracker.h"
#include "client/hud/costume_shop.h"
#include "client/hud/drop_clean_window.h"
#include "client/hud/guide_window.h"
#include "client/hud/hud_bar.h"
#include "client/hud/minimap.h"
#include "client/hud/status_window.h"
#include "client/hud/system_log.h"
#include "client/panels/npc_shop.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
// the second storage (panel 17)
#include "client/panels/storage2_panel.h"
// the NPC dialogue box and the game menu (panel 8)
#include "client/panels/game_menu.h"
#include "client/panels/npc_dialog.h"
#include "client/panels/skill_window.h"
// The personal shop (panel 11)
#include "client/panels/personal_shop.h"
#include "engine/ui/button_group.h"
// The item-service panels (31-34, 36, 40, 42, 43)
#include "client/panels/item_service_panels.h"
// the trade's offered slots
#include "client/panels/holds.h"
#include "client/panels/inventory_items.h"
// the quest journal (panel 4)
#include "client/panels/quest_journal.h"
#include "client/panels/world_map_panel.h"
// the carrot shop (panel 30) and the priced item list (panel 12)
#include "client/panels/carrot_shop.h"
#include "client/panels/priced_item_list.h"
// the guild's list panels (13, 19-21), the name and text forms (16, 35), the duel ranking (41)
#include "client/field/form_panel_hooks.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/name_forms.h"
// the guild level tracks (panel 22) and the guild storage (panel 25)
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
// the guild timetable (panel 18) and the guild emblem editor (panel 24)
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_timetable.h"
// the chapter scene (37), the book reader (38, 39) and the help window (29)
#include "client/panels/book_reader.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/help_window.h"
// what the world input asks of the panels
#include "client/state/world_input.h"

int s_fullScreenPanel = 0;
PanelSharedSteps s_panelSteps;

namespace {

PanelEntryPoints s_panels[kPanelCount];

// The order in which the panels' updates run each frame, between the HUD's input and the close
// button. Each update returns at once unless its id is open, so at most one panel takes input.
// The upgrade shop (42) comes after the close button, then the shared item handling.
constexpr int kUpdateOrder[] = {1,  2,  8,  14, 7,  4,  10, 30, 44, 31, 36, 38, 39, 12, 13, 5,  32, 33, 34, 3, 40,
                                41, 15, 6,  11, 27, 37, 29, 28, 45, 16, 17, 35, 18, 19, 21, 24, 25, 22, 20, 43};
constexpr int kUpdateAfterCloseButton = kPanelUpgradeShop;

// Ids that the draw switch leaves alone: unused ids, the trade window (drawn by its own draw
// after the NPC dialogue) and the book reader and index book (drawn only full screen).
bool drawnOutsideSwitch(int id) {
    switch (id) {
    case 9: case 23: case 26: case kPanelTradeWindow: case kPanelBookReader: case kPanelIndexBook: return true;
    default: return false;
    }
}

bool isFullScreenId(int id) {
    return id == kPanelWorldMap || id == kPanelChapterScene || id == kPanelBookReader || id == kPanelIndexBook;
}

// The guide, help and carrot shop windows draw their own close mark: the shared button, where
// one of them builds it, answers there unseen.
bool drawsOwnCloseButton(int id) { return id == kPanelGuideWindow || id == kPanelHelp || id == kPanelCarrotShop; }

void runUpdate(int id) {
    if (s_panels[id].update) s_panels[id].update();
}

void openFromHud(int panel) {
    const PanelEntryPoints& p = panelEntryPoints(panel);
    if (p.open) p.open();
}

// The panels whose open tests the world input counts beside the NPC shop, the trade window and
// the personal shop; the guide window (28) answers through its own hook.
constexpr int kInputPanels[] = {12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 27, 29, 31, 35, 37, 38, 39, 42};

int countOpenInputPanels() {
    int open = 0;
    for (const int id : kInputPanels)
        if (s_panels[id].isOpen && s_panels[id].isOpen()) ++open;
    return open;
}

void printRefusal(int message, uint32_t colour) {
    const char* text = messageText(message);
    printSystemMessage(colour, "%s", text ? text : "");
}

}  // namespace

void registerPanel(int id, const PanelEntryPoints& entry) {
    if (id <= kPanelNone || id >= kPanelCount) return;
    s_panels[id] = entry;
    registerPanelClose(id, entry.close);
}

const PanelEntryPoints& panelEntryPoints(int id) {
    static const PanelEntryPoints none;
    return id > kPanelNone && id < kPanelCount ? s_panels[id] : none;
}

void openPanelByType(int type, int close, int lock) {
    // A panel the server opens while an NPC talks stays under the dialogue, which keeps its place.
    if (s_panelSteps.npcDialogueShowsNpc && s_panelSteps.npcDialogueShowsNpc() && s_panelSteps.keepNpcDialogueOnTop)
        s_panelSteps.keepNpcDialogueOnTop();
    if (close) {
        closeCurrentPanel();
        return;
    }
    const int lockBefore = s_panelInputLock;
    s_panelInputLock = lock;
    if (type < kPanelInventory || type > kPanelGameMenu || s_currentPanel == type) return;
    const PanelEntryPoints& p = panelEntryPoints(type);
    if (!p.open) return;
    p.open();
    // A panel that refused to close keeps the screen and the lock it had: only a close that
    // gets past the refusals releases a lock, so a lock stored under the chapter scene would
    // stop the scene's steps for good.
    if (s_currentPanel != type) s_panelInputLock = lockBefore;
}

void updatePanels() {
    // A press that the message box or the popup menu holds is no panel's.
    const PressUnderOverlay press;
    if (s_currentPanel == kPanelNone && s_panelSteps.itemViewsToHero) s_panelSteps.itemViewsToHero();
    if (deadHeroHoldsGameMenu()) {
        // The storage's wait for its confirm refuses the menu with a line: asked every frame, it
        // would print that line every frame. The menu opens once the result has come.
        const bool confirmWaits = s_panelHooks.storageConfirmPending && s_panelHooks.storageConfirmPending();
        if (s_currentPanel != kPanelGameMenu && !confirmWaits && s_panels[kPanelGameMenu].open)
            s_panels[kPanelGameMenu].open();
        // The menu's update alone; a panel that refused the menu's opening (the chapter scene
        // playing to its end, a form, the storage's confirm) runs its own until it closes.
        if (s_currentPanel > kPanelNone && s_currentPanel < kPanelCount) runUpdate(s_currentPanel);
        return;
    }
    if (s_panelInputLock) return;
    if (s_panelSteps.hudInput) s_panelSteps.hudInput();
    for (const int id : kUpdateOrder) runUpdate(id);
    processPanelCloseButton();
    runUpdate(kUpdateAfterCloseButton);
    if (s_panelSteps.updateInventoryItems) s_panelSteps.updateInventoryItems(1);
}

void drawCurrentPanel() {
    const int id = s_currentPanel;
    if (id <= kPanelNone || id >= kPanelCount || drawnOutsideSwitch(id)) return;
    if (s_panels[id].draw) s_panels[id].draw();
}

void drawPanelsOverCurrent() {
    if (s_panelSteps.drawNpcDialogue) s_panelSteps.drawNpcDialogue();
    if (s_panelSteps.drawTradeWindow) s_panelSteps.drawTradeWindow();
    if (!drawsOwnCloseButton(s_currentPanel)) drawPanelCloseButton();
}

int drawFullScreenPanel() {
    if (!s_fullScreenPanel) return 0;
    if (isFullScreenId(s_currentPanel) && s_panels[s_currentPanel].draw) s_panels[s_currentPanel].draw();
    return 1;
}

void resetPanelsForMap() {
    resetPanelState();
    s_panelInputLock = 0;
    s_fullScreenPanel = 0;
    // The storage visit and the trade end with the map; the storage's confirm with its visit,
    // or it would refuse every panel close on the new map.
    resetStoragePanel();
    s_tradeData.clear();
    // the NPC shop's rows and choice go with the map, as its panel went without its close
    resetNpcShop();
    // the second storage's list ends with the map
    s_exchangeList.clear();
    // the personal shop's listing and sign forgotten
    resetPersonalShop();
    // the skill window's pin, tab and requirement groups, and its page forgotten
    initSkillWindowButtons();
    // the guild window opens on its information page after a map change
    resetGuildWindowPage();
    // the NPC dialogue box: nothing shown or laid out on the new map
    resetNpcDialog();
    // the name form's edit box goes with its panel; the duel ranking's window is shut
    closeNameChoiceForm();
    closeDuelRanking();
}

void installPanelManager() {
    s_panelHooks.bossEventPlays = [] { return s_bossEventPlayer.playing() ? 1 : 0; };
    s_panelHooks.hideMinimapView = hideMinimapView;
    s_panelHooks.printSystemMessage = printRefusal;
    s_panelHooks.uncheckToolbar = [] { s_hudButtons.UncheckAll(); };
    s_panelHooks.resetListButtons = [] { s_panelListButtons.Reset(); };
    s_panelHooks.dropItemDrag = endPanelHolds;
    s_panelHooks.openPanelByType = openPanelByType;
    // The hero's moves leave a slot offered in the trade or the personal shop alone.
    s_panelHooks.slotOffered = isItemOffered;
    s_panelHooks.selectInventorySlot = [](uint16_t slot) { s_selectedInventorySlot = slot; };
    s_panelSteps.hudInput = updateHudInput;
    s_hudBarHooks.openPanel = openFromHud;
    s_hudBarHooks.currentPanel = [] { return s_currentPanel; };
    registerPanel(kPanelIntegratedStatus, {openIntegratedStatus, closeIntegratedStatus, drawIntegratedStatus,
                                           updateIntegratedStatus, isIntegratedStatusOpen});
    registerPanel(kPanelDropCleanWindow, {openDropCleanWindow, closeDropCleanWindow, drawDropCleanWindow,
                                          updateDropCleanWindow, isDropCleanWindowOpen});
    registerPanel(kPanelGuideWindow,
                  {openGuideWindow, closeGuideWindow, drawGuideWindow, updateGuideWindow,
                   [] { return isGuideWindowOpen() ? 1 : 0; }});
    registerPanel(kPanelCostumeShop,
                  {openCostumeShop, closeCostumeShop, drawCostumeShop, updateCostumeShop, isCostumeShopOpen});
    // The NPC shop (10) and the NPC, shop and quest messages' steps.
    installNpcShop();
    // The item-service panels (31-34, 36, 40, 42, 43) and the hooks that open them
    installItemServicePanels();
    // the party record: its messages, the relay's board entries and the field's party lookups
    installPartyInfo();
    // the party window (panel 5)
    installPartyWindow();
    // the friend list (panel 7)
    installFriendList();
    // the guild window (panel 6) and its invitation box
    installGuildWindow();
    // The storage (15) and the trade window (14).
    installStoragePanel();
    installTradeWindow();
    // the second storage (panel 17) and its list messages' steps
    installStorage2Panel();
    // the skill window (panel 3)
    installSkillWindow();
    // the personal shop (panel 11), its messages' steps and the owner view's hooks
    installPersonalShop();
    // the NPC dialogue box and the game menu (panel 8)
    installNpcDialog();
    installGameMenu();
    // the quest journal (panel 4) and the view buttons it shares with the game menu
    installQuestJournal();
    // the world map (panel 27), opened by the toolbar, the travel items, the menu and the minimap
    installWorldMapPanel();
    // the carrot shop (panel 30): the list transfer's opening, unit event 40 and 0x1242
    installCarrotShop();
    // the priced item list (panel 12), opened by 0x1219 and closed by 0x1218
    installPricedItemList();
    // the guild hall, ranking and map lists (19, 20, 21, 13), the name form (16), the text form
    // (35) and the duel ranking (41)
    installGuildHallLists();
    installNameForms();
    installDuelRanking();
    // the guild level tracks (panel 22, by the unit event) and the guild storage (panel 25)
    installGuildTrackPanel();
    installGuildStoragePanel();
    // the guild timetable (panel 18) and the guild emblem editor (panel 24), opened by the guild messages
    installGuildTimetable();
    installGuildEmblemPanel();
    // the chapter scene (37) with the unit events 78 and 91, the book reader (38) and the
    // reserved index book (39), the help window (29) the toolbar opens
    installChapterScene();
    installBookReader();
    installHelpWindow();
    // the windows the world input stands back for
    s_windowOpenHooks.npcShopOpen = isNpcShopOpen;
    s_windowOpenHooks.tradeWindowOpen = isTradeWindowOpen;
    s_windowOpenHooks.panelsOpen = countOpenInputPanels;
}

void resetPanelManager() {
    for (PanelEntryPoints& p : s_panels) p = {};
    for (int id = 1; id < kPanelCount; ++id) registerPanelClose(id, nullptr);
    s_panelSteps = {};
    s_panelHooks = {};
    // the list panels' and forms' hooks
    resetFormPanelHooks();
    s_fullScreenPanel = 0;
    s_panelInputLock = 0;
    resetPanelState();
    resetPanelWidgets();
}
