#include "client/app/way_back.h"

#include "client/app/target_action.h"
#include "client/data/item_names.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/duel_timer.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/quick_slots.h"
#include "client/hud/costume_bag.h"
#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/hud/tracked_quests.h"
#include "client/net/agent.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/guild_window.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/personal_shop.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/quest_journal.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_window.h"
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
    s_costumeBag.clear();   // the server fills the next character's bag when its inventory opens
}

void resetForNextLogin() {
    resetForNextCharacter();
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
