#pragma once
// The ways a panel opens, each with the least it needs: the server's open-by-type (unit event
// 0xf4) for the first eight panels with a lock, the fallen hero's game menu, and the openers the
// toolbar and the server's messages call. A panel that refuses to close must outlast them all.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/hud/costume_shop.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/drop_clean_window.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/duel_ranking.h"
#include "client/panels/guild_emblem_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/guild_hall_list.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/item_choice_list.h"
#include "client/panels/item_fusion.h"
#include "client/panels/name_forms.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/panels/priced_item_list.h"
#include "client/panels/select_list.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_panels.h"
#include "tests/client/net/frame_delivery.h"

namespace paneltest {

struct Opener {
    std::string name;
    int id;  // the panel it opens when nothing refuses
    std::function<void()> open;
    std::function<void()> undo;  // what the row leaves behind besides its panel, if anything
    // A session the server opened answers a refused opening with the request of its own close
    // (0 when the row sends nothing).
    uint16_t refusalAnswer = 0;
    // What the row's open answers, made ready before the refusing panel opens (the panel the
    // question is about, still open); run before each open, null when the row needs nothing.
    std::function<void()> before = nullptr;
};

// The fallen hero's menu opens through the frame's panel update, on the hero's own actor.
inline void fallHero(uint16_t heroActor) {
    s_actors[heroActor].m_wDeadTimer = 5;
    s_pPlayerActor = &s_actors[heroActor];
}

inline std::vector<Opener> panelOpeners(uint16_t heroActor) {
    static const uint8_t noEntries[30] = {};
    static const uint8_t rankingHead[10] = {};
    std::vector<Opener> rows;
    for (uint32_t type = kPanelInventory; type <= kPanelGameMenu; ++type) {
        if (type == kPanelIntegratedStatus) continue;  // its sprite sets are the HUD's tests'
        rows.push_back({"event 0xf4 type " + std::to_string(type) + " with a lock", static_cast<int>(type),
                        [type] { nettest::deliverFrame(testkit::makeOpenPanelByType({type, 0, 1})); }, nullptr});
    }
    rows.push_back({"the fallen hero's game menu", kPanelGameMenu,
                    [heroActor] {
                        fallHero(heroActor);
                        updatePanels();
                    },
                    [heroActor] { s_actors[heroActor].m_wDeadTimer = 0; }});
    rows.push_back({"select list", kPanelSelectList, [] { openSelectList(0, 0, 0); }, nullptr});
    rows.push_back({"duel ranking", kPanelDuelRanking, [] { openDuelRanking(0, "", 10, 10, 300, 200); }, nullptr});
    rows.push_back({"guild hall list", kPanelGuildHallList, [] { openGuildHallList(nullptr, 0, 0); }, nullptr});
    rows.push_back({"ranking list", kPanelRankingList, [] { openRankingList(rankingHead, sizeof rankingHead); },
                    nullptr});
    rows.push_back({"map choice list", kPanelMapChoiceList, [] { openMapChoiceList(nullptr, 0, 0); }, nullptr});
    rows.push_back({"map travel list", kPanelMapTravelList, [] { openMapTravelList(nullptr, 0); }, nullptr});
    rows.push_back({"name form", kPanelNameChoiceForm, [] { openNameChoiceForm(nullptr, 0); }, nullptr});
    rows.push_back({"text form", kPanelTextForm, [] { openTextForm(0); }, nullptr});
    rows.push_back({"guild timetable", kPanelGuildTimetable, [] { openGuildTimetable(20, 0, 60, 3); }, nullptr});
    rows.push_back({"guild emblem editor", kPanelGuildEmblem, [] { openGuildEmblem(); }, nullptr});
    rows.push_back({"guild storage", kPanelGuildStorage, [] { openGuildStorage(noEntries, 0); }, nullptr});
    rows.push_back({"guild level tracks", kPanelGuildTrackPanel, [] { openGuildTrackPanel(); }, nullptr});
    rows.push_back({"upgrade shop", kPanelUpgradeShop, [] { openUpgradeShop(); }, nullptr});
    rows.push_back({"item choice list", kPanelItemChoiceList, [] { openItemChoiceList(); }, nullptr});
    rows.push_back({"item fusion", kPanelItemFusion, [] { openItemFusion(0); }, nullptr});
    rows.push_back({"priced item list", kPanelPricedItemList, [] { openPricedItemList(0); }, nullptr});
    rows.push_back({"post shop", kPanelNpcShop, [] { openPostShop(50, 1); }, nullptr});
    rows.push_back({"trade window", kPanelTradeWindow, [heroActor] { openTradeWindow(heroActor); }, nullptr});
    rows.push_back({"second storage", kPanelStorage2, [] { openStorage2(noEntries, 1, 0); }, nullptr});
    rows.push_back({"NPC shop (0x1282)", kPanelNpcShop,
                    [] { nettest::deliverFrame(testkit::makeNpcShopTemplates({40})); }, nullptr});
    rows.push_back({"personal shop's owner view (0x1204)", kPanelPersonalShop,
                    [] { nettest::deliverFrame(testkit::makePersonalShopOwnerOpen(1, 10, 10)); }, nullptr,
                    0x1095});
    rows.push_back({"carrot shop", kPanelCarrotShop, [] { openCarrotShop(0); }, nullptr});
    rows.push_back({"costume shop", kPanelCostumeShop, [] { openCostumeShop(); }, nullptr});
    // The window makes its profile folder as it opens: in a folder of the test's own, never the
    // current one.
    rows.push_back({"drop-clean window", kPanelDropCleanWindow,
                    [] {
                        static const testkit::TempDir profiles;
                        setDropCleanFolder(profiles.path() + "/DC");
                        openDropCleanWindow();
                    },
                    [] { setDropCleanFolder("DC"); }});
    return rows;
}

// A click through the frame's panel updates: the pointer comes to the middle of r, presses, and
// is released over it.
inline void clickThroughPanels(const ButtonRect& r) {
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    updatePanels();
    s_leftPressed = s_leftDown = 1;
    updatePanels();
    s_leftPressed = s_leftDown = 0;
    updatePanels();
}

// Closes whatever a row opened, the panels that refuse the shared close through their own
// steps: their buttons' close, the server's result for the name form, the owner's close.
inline void closeAnyPanel() {
    closeGuildTimetable();
    closeGuildEmblem();
    closeNameChoiceForm();
    closePersonalShop();
    closeCurrentPanel();
}

}  // namespace paneltest
