#include "client/app/way_back.h"

#include "client/app/scene_utils.h"
#include "client/app/target_action.h"
#include "client/data/item_names.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/duel_timer.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hud/chat_commands.h"
#include "client/hud/chat_input.h"
#include "client/hud/costume_bag.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/hud/tracked_quests.h"
#include "client/net/agent.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/chapter_scene.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/guild_window.h"
#include "client/panels/holds.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list.h"
#include "client/panels/item_fusion.h"
#include "client/panels/marked_item_list.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/name_forms.h"
#include "client/panels/npc_shop.h"
#include "client/panels/option_editor.h"
#include "client/panels/option_remover.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_gauges.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/personal_shop.h"
#include "client/panels/piece_combiner.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/quest_journal.h"
#include "client/panels/select_list.h"
#include "client/panels/skill_window.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/boost_seconds.h"
#include "client/state/guild_info.h"
#include "client/state/guild_name_table.h"
#include "client/state/scene_context.h"
#include "client/state/unit_event_words.h"
#include "client/state/world_input.h"
#include "engine/ui/tooltip.h"

void resetForNextCharacter() {
    // The hero record whole: stats, items, titles with their shop rows and cuts, waypoints,
    // pets, the quick-slot layout, the guild's id, rank and name.
    resetHeroRecord();
    // The guild record, its skill flags and the member list's filter.
    resetGuildInfo();
    // The title and detail pages list the next character's own.
    resetStatusTitlePage();
    clearCapaValues();  // the detail pages' values; the order of their rows lasts the run
    // The pet tab's raise waiting for its answer, and the pets chosen for an item use.
    resetMiniPetTab();
    // The party, its board, the pending invitation's inviter and the instance.
    resetPartyInfo();
    // The quick slots as the bar last drew them.
    resetQuickSlotViews();
    // The bar's own words and the tracked quests of the minimap.
    resetHudWords();
    resetTrackedQuests();
    // The skill window's place, page and raise stamp, and its requirement list: the next
    // character's first raise would be timed against the last one's stamp. Its buttons are
    // made again by the map reset below.
    resetSkillWindow();
    // Every hold of the play, the panels' and the HUD's: nothing the last character held
    // is let go over the next one's screen.
    endPlayHolds();
    // No panel open, and what a map change ends: the storage visit with its confirm (which
    // would refuse every panel close of the next login), the trade, the personal shop.
    resetPanelsForMap();
    resetStoragePanel();
    resetTradeWindow();
    resetStorage2Panel();
    resetNpcShop();
    resetPricedItemList();
    resetPersonalShopPanel();
    resetFriendList();
    // The journal whole (its chosen slot and tab, view, story tree, chosen quests and filter),
    // and the timetable's chosen block: the next character's first timetable would ask the
    // server for a block it may not have, and wait on it.
    resetQuestJournalWords();
    resetGuildTimetable();
    // The guild window's invitation with its inviter, the member its pop-up opened for, its
    // hovers and scrolls; the party window's view and buttons.
    resetGuildWindow();
    resetPartyWindow();
    // The bag panel's place, its views of the items and the HUD slot under the mouse, the drag,
    // the item menu's slot and the tooltip's anchor, as the connection's end left them.
    resetInventoryWords();
    resetInventoryItems();
    // The item services' panels (item choice, option remover and editor, piece combiner,
    // marked list, fusion, select list, upgrade shop) hold the last character's bag slots,
    // rows and request stamps.
    resetItemChoiceList();
    resetOptionRemover();
    resetOptionEditor();
    resetPieceCombiner();
    resetMarkedItemList();
    resetItemFusion();
    resetSelectList();
    resetUpgradeShop();
    // The name forms' names and typed text, and the carrot shop's balance, cart, search and
    // pending purchase: the last account's.
    resetNameForms();
    resetCarrotShop();
    // The guild's panels: the emblem being drawn, the hall, ranking and map lists the server
    // sent, the level track's chosen row and offered slot, the guild storage's page: the next
    // character's guild is another.
    resetGuildEmblemPanel();
    resetGuildHallLists();
    resetGuildTrackPanel();
    resetGuildStoragePanel();
    // The duel ranking's window, and a chapter scene cut off by the connection: the next
    // character's scene would start from the last one's step and clocks.
    resetDuelRankingWindow();
    resetChapterSceneWords();
    // The party gauges' widths as last drawn: the next character's first hover test runs
    // before its first draw and would read the last character's widths.
    resetPartyGaugeWidths();
    // A count popup a panel opened: the title lends the popup out for its second password,
    // and one left from the play would stand over the title and take its clicks and keys.
    s_countPopup.close();
    // The scene: what a box or menu is about, the mouse in the world, and an item waiting
    // for its target (the lost connection's box ends it already; the way back does not lean
    // on every road passing through a box).
    resetSceneContext();
    resetWorldInput();
    cancelPendingTarget();
    // A duel cut off by the connection never gets its end: the next duel would count from
    // the old start and open no clock box of its own.
    resetDuelTimer();
    // The world controller's camera pan with its end, the last focus a server glide starts
    // from, and the mouse box: the next character's first glide would start where the last
    // one's camera stood.
    resetActorManager();
    // The point the last detour failed at: the next character's first detour there would
    // be refused.
    resetDetourMemory();
    // An operator's battle leaves the observer view on (no hover, world clicks or minimap) and
    // the view at the whole screen's height: no message ends them, and the next character,
    // an operator or not, would start inside them.
    resetViewGlobals();
    // The server's boost seconds belong to the play that received them.
    resetBoostSeconds();
    resetUnitEventWords();  // the head counters and the words the unit events set are the character's
    // The item description last built shows the last character's level, stats and job.
    resetItemNames();
    // The guild page and the friend group the last character's menus chose: a storage right
    // or a group rename typed before the next character opens a menu would act on them.
    resetChatCommandChoices();
    s_costumeBag.clear();   // the server fills the next character's bag when its inventory opens
    // The chat box's unsent line (a whisper leaves "/name " in it) is the last character's.
    resetChatInputLine();
}

void resetForNextLogin() {
    resetForNextCharacter();
    // The chests and item names waiting to be asked for are the last connection's: the next
    // login's first frame would send them to its server.
    resetRequestLists();
    // The relay is the login's: kept through a server switch that failed, it would keep the
    // last character's relay session, and the next character's relay login would never go out.
    s_agent.closeRelay();
    // The guilds' emblems the server sent: the next login may choose another server, whose
    // guild of the same id is another.
    s_guildNameTable.clear();
    // The tooltip box as the start left it: a Shift let go under the play's last box, or the
    // play's tooltip setting, would keep the title's row tips from showing.
    s_frameBox.Enable();
}
