// The guild level tracks and the guild storage on a real X display, in the demo world, with
// the hand of the frame driver, at 800 x 600 and 1219 x 897. After the entry the server sends
// the guild with its vault, the tracks, a crown and a lantern for the bag and the unit event
// that opens the tracks (panel 22); the crown dragged onto the first track asks first, and the
// yes feeds it (general request 27). The server then opens the guild storage (panel 25): the
// lantern dragged onto a free cell goes in (17), the storage's arrows dragged onto an empty bag
// cell come out (18), and the bag's gold dragged onto the grid asks an amount whose ten coins
// are deposited (19). The requests are compared byte for byte; each
// panel leaves a picture for a person. Skips itself when Xvfb or the demo data builder is
// missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_storage.h"
#include "testkit/test_server_npc_shop.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 5000;
constexpr int kSelectFrames = 30;
constexpr int kAnswerFrames = 1200;
constexpr int kPictureCount = 4;
constexpr uint16_t kStoreTo = 2;  // a free cell of the demo storage's first page
constexpr uint16_t kTakeFrom = 0;  // the demo storage's arrows
constexpr int kDeposit = 10;      // the popup's third quick amount

enum Stage {
    kWaiting, kTracks, kTrackTip, kOffer, kFed, kItemTip, kStored, kTaken, kGoldAsked, kDeposited, kDone, kFailed
};
Stage g_stage = kWaiting;
std::string guildDetails() {
    char line[96];
    std::snprintf(line, sizeof line, ", usable slots %d, vault %d, guild level %d", g_guild.m_wLimit5,
                  g_guild.getSkillLevel(2), g_guild.m_wGuildLevel);
    return line;
}
x11test::HandScene<Stage> g_scene("guild storage", g_stage, kFailed, kPictureCount, guildDetails);
int g_takeTo = -1;
uint64_t g_guildGold = 0;

// The bag cell holding a template (kNoItem: the first empty one), -1 when none.
int bagCellOf(uint16_t tpl) {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (s_inventory.bagView[c].templateIndex() == tpl) return c;
    return -1;
}
// The middle of a visible storage cell, as the grid's hit test places it.
void storageCellCentre(int cell, int& x, int& y) {
    const GuildStoragePanel& p = s_guildStoragePanel;
    x = p.x + 12 + 40 * (cell % 6) + 20;
    y = p.top + 9 + s_interfaceSprite.getFrameHeight(20) + 38 * (cell / 6) + 19;
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        if (!g_scene.awaited(s_currentPanel == kPanelGuildTrackPanel, "the unit event opened no track panel")) return;
        return g_scene.next(kTracks);
    case kTracks: {
        const int crown = bagCellOf(testkit::kDemoShopCrown);
        if (!g_scene.awaited(crown >= 0, "the steward's crown never reached the bag") || !g_scene.steady(3)) return;
        if (getItemStackPoints(s_inventory.bagView[crown]) <= 0) return g_scene.fail("the crown is worth nothing to a track");
        // The second list's second track under the pointer: its description for the picture.
        const GuildTrackPanel& p = s_guildTrackPanel;
        g_scene.hand().moveTo(p.x + 120, p.top + 248 + 58 + 20).wait(6);
        return g_scene.next(kTrackTip);
    }
    case kTrackTip: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_guildTrackPanel.hoveredRow == 5, "the pointer over the track hovers no row")) return;
        if (!g_scene.steady(3) || !g_scene.picture(0)) return;
        const int crown = bagCellOf(testkit::kDemoShopCrown);
        int x0, y0;
        x11test::centreOf(x11test::bagCell(crown), x0, y0);
        const GuildTrackPanel& p = s_guildTrackPanel;
        g_scene.drag(x0, y0, p.x + 60, p.top + 36);
        return g_scene.next(kOffer);
    }
    case kOffer:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_messageBox.m_bActive && s_messageBox.m_buttonIds[0] == kAnswerGuildTrackOffer,
                             "the drop on the first track asked nothing"))
            return;
        if (!g_scene.picture(1)) return;
        g_guildGold = 0;
        if (!g_scene.clickButton(s_messageBox.buttons, kAnswerGuildTrackOffer)) return g_scene.fail("the question has no yes");
        return g_scene.next(kFed);
    case kFed: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_currentPanel == kPanelGuildStorage && bagCellOf(testkit::kDemoShopCrown) < 0,
                             "feeding the track opened no storage"))
            return;
        if (!g_scene.steady(3)) return;
        // The tonic's description under the pointer for the picture.
        int x, y;
        storageCellCentre(1, x, y);
        g_scene.hand().moveTo(x, y).wait(6);
        return g_scene.next(kItemTip);
    }
    case kItemTip: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_guildStoragePanel.hoveredSlot == 1, "the pointer over the tonic hovers no cell")) return;
        if (!g_scene.steady(3)) return;
        const int lantern = bagCellOf(testkit::kDemoShopLantern);
        if (lantern < 0) return g_scene.fail("the lantern is not in the bag");
        if (!g_scene.picture(2)) return;
        int x0, y0, x1, y1;
        x11test::centreOf(x11test::bagCell(lantern), x0, y0);
        storageCellCentre(kStoreTo, x1, y1);
        g_scene.drag(x0, y0, x1, y1);
        return g_scene.next(kStored);
    }
    case kStored: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(g_guild.m_storage[kStoreTo].templateIndex() == testkit::kDemoShopLantern,
                             "the lantern never reached the storage"))
            return;
        if (bagCellOf(testkit::kDemoShopLantern) >= 0) return g_scene.fail("the stored lantern stayed in the bag");
        if (s_currentPanel != kPanelGuildStorage) return g_scene.fail("the storage closed on the server's answer");
        g_takeTo = bagCellOf(kNoItem);
        if (g_takeTo < 0) return g_scene.fail("no empty bag cell for the withdrawal");
        int x0, y0, x1, y1;
        storageCellCentre(kTakeFrom, x0, y0);
        x11test::centreOf(x11test::bagCell(g_takeTo), x1, y1);
        g_scene.drag(x0, y0, x1, y1);
        return g_scene.next(kTaken);
    }
    case kTaken: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_inventory.bagView[g_takeTo].templateIndex() == testkit::kDemoArrows &&
                                 g_guild.m_storage[kTakeFrom].templateIndex() == kNoItem,
                             "the arrows never came out of the storage"))
            return;
        g_guildGold = g_guild.m_qMoney;
        int ox, oy, x0, y0, x1, y1;
        inventoryItemsOrigin(ox, oy);
        x11test::centreOf(goldSlotRect(ox, oy), x0, y0);
        storageCellCentre(20, x1, y1);
        g_scene.drag(x0, y0, x1, y1);
        return g_scene.next(kGoldAsked);
    }
    case kGoldAsked:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_countPopup.isOpen() && s_countPopup.m_iKind == kCountGuildGoldDeposit,
                             "the gold dropped on the storage asked no amount"))
            return;
        if (!g_scene.clickButton(s_countPopup.m_buttons, kCountQuickFirst + 2))
            return g_scene.fail("the popup has no quick amount");
        if (!g_scene.clickButton(s_countPopup.m_buttons, kCountOk)) return g_scene.fail("the popup has no OK");
        return g_scene.next(kDeposited);
    case kDeposited:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(g_guild.m_qMoney == g_guildGold + kDeposit, "the deposit never reached the guild gold")) return;
        if (!g_scene.steady(3) || !g_scene.picture(3)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

testkit::Frame command(uint16_t code, uint16_t a, uint16_t b) {
    testkit::Frame f = testkit::makeFrame(0x10bf, 20);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, a);
    writeU16LE(f.data() + 10, b);
    return f;
}

template <typename Scene>
void runScene(Scene& t) {
    // The relay keeps the quick slots the bag's changes touch, as in the real world.
    x11test::RelayedWorld w(t.server);
    auto script = testkit::demoGuildStorageScript();
    auto log = std::make_shared<testkit::DemoGuildStorageLog>();
    testkit::serveDemoGuildStorage(t.server, w.world, script, log);
    g_scene.answerFrames = kAnswerFrames;
    g_scene.namePictures(t.size(), "guild-storage", {"tracks", "track-offer", "storage", "deposited"});
    x11test::SceneScript play = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    // The system lines the client printed, for a failing run's account.
    play.started = [] { x11test::watchSystemLines(true); };
    EXPECT_EQ(t.play(w, play), 0);
    g_scene.expectPictures();

    // The feeding of track 0, the lantern into cell 2, the arrows out, ten gold deposited:
    // nothing else.
    ASSERT_EQ(log->commands.size(), 4u);
    std::vector<testkit::Frame> got;
    for (testkit::Frame f : log->commands) {
        f[4] = f[5] = 0;
        got.push_back(f);
    }
    const uint16_t crownCell = readU16LE(got[0].data() + 10), lanternCell = readU16LE(got[1].data() + 8);
    const uint16_t arrowsCell = readU16LE(got[2].data() + 8);
    EXPECT_LT(crownCell, 30);
    EXPECT_LT(lanternCell, 30);
    EXPECT_LT(arrowsCell, 30);
    EXPECT_EQ(got[0], command(27, 0, crownCell));
    EXPECT_EQ(got[1], command(17, lanternCell, kStoreTo));
    EXPECT_EQ(got[2], command(18, arrowsCell, kTakeFrom));
    EXPECT_EQ(got[3], command(19, 0, kDeposit));
}

X11_SCENE_AT_BOTH_SIZES(X11GuildStorage, ATrackIsFedThenItemsAndGoldMoveBetweenBagAndStorage)

}  // namespace
