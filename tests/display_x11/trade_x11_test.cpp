// A partner trade on a real X display, in the demo world, at 800 x 600 and 1219 x 897: Tessel
// asks the hero once it stands in the world and the box's yes opens the trade with Tessel's
// offer; the hero drags a charm (offered at once), a stack of arrows (one piece, through the
// count popup) and its gold (one coin) onto the grid, each shown once the server echoes it;
// Ready makes both sides ready, Confirm asks and the yes completes the trade (0x1199): the bag
// and the gold end as the server says, and a move after it carries the check word of the
// server's own copy. The requests are compared whole where the server read them. Each step
// leaves a picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/count_popup.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/demo_inventory.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_npc_shop.h"
#include "testkit/test_server_relay.h"
#include "testkit/test_server_trade.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 7;
constexpr int kCharmSlot = 4, kArrowSlot = 1;  // Wanderer's lucky charm and 60 ash arrows
constexpr uint32_t kPartnerGold = 250;
constexpr int kButtonConfirm = 0, kButtonReady = 2;

enum Stage { kWaiting, kOpened, kCharmOffered, kStackAsked, kStackOffered, kGoldAsked, kGoldOffered, kReady,
             kConfirmAsked, kCompleted, kMoved, kDone, kFailed };
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("trade", g_stage, kFailed, kPictureCount);
uint32_t g_goldBefore = 0;
int g_arrowsBefore = 0;
int g_movedTo = -1;

// The own offer's drop area: right half of the window, over its own cells, which stand half the
// layout's extra height down (129 .. 393 on the standard layout).
void dropOnGrid(const ItemRect& from) {
    int x0, y0;
    x11test::centreOf(from, x0, y0);
    const int x1 = s_tradeWindow.x0 + 190, y1 = s_layoutOffsetY / 2 + 260;
    g_scene.hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(4);
}
using x11test::bagCell;
using x11test::bagCellOf;

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerTradeAccept)
            return g_scene.waitFor("Tessel's invitation never asked");
        if (!g_scene.settled(10)) return;
        if (!g_scene.picture(0)) return;
        if (!g_scene.clickBoxYes()) return g_scene.fail("the invitation's yes is not on the screen");
        return g_scene.next(kOpened);
    case kOpened:
        if (!g_scene.settled(4)) return;
        if (s_currentPanel != kPanelTradeWindow || s_tradeData.partner[1].templateIndex() == kNoItem ||
            s_tradeData.partner[2].templateIndex() != kNoItem ||
            s_tradeData.partnerGold != static_cast<int32_t>(kPartnerGold))
            return g_scene.waitFor("the trade never opened with Tessel's offer");
        if (!g_scene.picture(1)) return;
        g_goldBefore = s_hero.m_gold;
        if (const ItemInstance* a = s_hero.getItem(kArrowSlot, 1, 0)) g_arrowsBefore = a->count();
        dropOnGrid(bagCell(kCharmSlot));
        return g_scene.next(kCharmOffered);
    case kCharmOffered:
        if (!g_scene.settled(4)) return;
        if (!s_tradeData.hasOwnSlot(kCharmSlot)) return g_scene.waitFor("the charm was never offered");
        dropOnGrid(bagCell(kArrowSlot));
        return g_scene.next(kStackAsked);
    case kStackAsked:
        if (!g_scene.settled(4)) return;
        if (!g_scene.acceptCount(4, "the stack did not ask how many")) return;
        return g_scene.next(kStackOffered);
    case kStackOffered: {
        if (!g_scene.settled(4)) return;
        if (!s_tradeData.hasOwnSlot(kArrowSlot)) return g_scene.waitFor("the arrows were never offered");
        int ox, oy;
        inventoryItemsOrigin(ox, oy);
        dropOnGrid(goldSlotRect(ox, oy));
        return g_scene.next(kGoldAsked);
    }
    case kGoldAsked:
        if (!g_scene.settled(4)) return;
        if (!g_scene.acceptCount(6, "the gold did not ask how much")) return;
        return g_scene.next(kGoldOffered);
    case kGoldOffered:
        if (!g_scene.settled(4)) return;
        if (s_tradeData.ownGold != 1) return g_scene.waitFor("the gold was never offered");
        if (!g_scene.picture(2)) return;
        if (!g_scene.clickButton(s_itemPanelButtons, kButtonReady)) return g_scene.fail("the trade has no ready box");
        return g_scene.next(kReady);
    case kReady:
        if (!g_scene.settled(4)) return;
        if (s_tradeData.ownAccept != 1 || s_tradeData.partnerAccept != 1)
            return g_scene.waitFor("the sides never got ready");
        if (g_scene.frames < 12) return;
        if (!g_scene.picture(3)) return;
        if (!g_scene.clickButton(s_itemPanelButtons, kButtonConfirm)) return g_scene.fail("the trade has no confirm button");
        return g_scene.next(kConfirmAsked);
    case kConfirmAsked:
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerTradeConfirm)
            return g_scene.fail("Confirm did not ask");
        if (!g_scene.picture(4)) return;
        if (!g_scene.clickBoxYes()) return g_scene.fail("the confirm box's yes is not on the screen");
        return g_scene.next(kCompleted);
    case kCompleted: {
        if (!g_scene.settled(4)) return;
        if (s_tradeData.active || s_currentPanel != kInventoryPanel)
            return g_scene.waitFor("the trade never completed");
        const ItemInstance* arrows = s_hero.getItem(kArrowSlot, 1, 0);
        if (s_hero.m_gold != g_goldBefore + kPartnerGold - 1) return g_scene.fail("the gold is not the server's");
        if (!arrows || arrows->count() != g_arrowsBefore - 1)
            return g_scene.fail("the arrows given are still in the bag");
        if (bagCellOf(testkit::kDemoShopCrown) < 0 || bagCellOf(testkit::kDemoShopLantern) < 0)
            return g_scene.fail("Tessel's crown and lantern are not in the bag");
        if (bagCellOf(testkit::kDemoCharm) >= 0) return g_scene.fail("the charm given is still in the bag");
        if (!g_scene.picture(5)) return;
        // A move of the crown carries the bag's check word to the server's copy.
        const int from = bagCellOf(testkit::kDemoShopCrown);
        for (int c = inventoryBagSize() - 1; c > 0 && g_movedTo < 0; --c)
            if (!s_hero.getItem(c, 1, 0)) g_movedTo = c;
        if (g_movedTo < 0) return g_scene.fail("the bag has no empty cell");
        int x0, y0, x1, y1;
        x11test::centreOf(bagCell(from), x0, y0);
        x11test::centreOf(bagCell(g_movedTo), x1, y1);
        g_scene.hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(4);
        return g_scene.next(kMoved);
    }
    case kMoved:
        if (!g_scene.settled(4)) return;
        if (bagCellOf(testkit::kDemoShopCrown) != g_movedTo) return g_scene.waitFor("the crown never moved");
        if (!g_scene.picture(6)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

testkit::Frame expected(uint16_t opcode, uint16_t length, const testkit::ReceivedFrame& read,
                        std::initializer_list<std::pair<int, uint32_t>> words, bool wide = false) {
    testkit::Frame f = testkit::makeFrame(opcode, length);
    std::copy(read.plain.begin() + 4, read.plain.begin() + 6, f.begin() + 4);
    for (const auto& [at, v] : words) {
        if (wide) writeU32LE(f.data() + at, v);
        else writeU16LE(f.data() + at, static_cast<uint16_t>(v));
    }
    return f;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server);
    std::shared_ptr<testkit::TradePartnerScript> partner = testkit::demoTradePartner(w.world);
    testkit::serveTradePartner(t.server, partner);
    testkit::inviteOnEntry(t.server, partner);
    g_scene.namePictures(t.size(), "trade",
                         {"invited", "opened", "offered", "ready", "confirm-asked", "completed", "moved"});
    const x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    EXPECT_EQ(t.play(w, script), 0);
    g_scene.expectPictures();
    EXPECT_EQ(partner->completed, 1);

    // The yes names Tessel and answers 0.
    const testkit::ReceivedFrame* answer = t.server.lastOf(0x1051);
    ASSERT_NE(answer, nullptr);
    testkit::Frame yes = expected(0x1051, 26, *answer, {{24, 0}});
    std::memcpy(yes.data() + 6, "Tessel", 6);
    EXPECT_EQ(answer->plain, yes);
    // The charm at once with count 1, the arrows with the popup's one, the gold's one coin.
    std::vector<const testkit::ReceivedFrame*> offers;
    for (const testkit::ReceivedFrame& f : t.server.received())
        if (f.opcode == 0x1053) offers.push_back(&f);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0]->plain, expected(0x1053, 10, *offers[0], {{6, kCharmSlot}, {8, 1}}));
    EXPECT_EQ(offers[1]->plain, expected(0x1053, 10, *offers[1], {{6, kArrowSlot}, {8, 1}}));
    const testkit::ReceivedFrame* gold = t.server.lastOf(0x1055);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->plain, expected(0x1055, 12, *gold, {{8, 1}}, true));
    const testkit::ReceivedFrame* ready = t.server.lastOf(0x1056);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->plain, expected(0x1056, 6, *ready, {}));
    const testkit::ReceivedFrame* confirm = t.server.lastOf(0x1057);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->plain, expected(0x1057, 12, *confirm, {{8, partner->lastConfirmCheck}}, true));
    EXPECT_EQ(t.server.countOf(0x1052), 0);

    // The move after the trade carried the check word of the server's copy.
    const testkit::DemoSession* session = t.enteredSession();
    ASSERT_NE(session, nullptr);
    EXPECT_GE(t.server.countOf(0x1035), 1);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
}

using X11Trade = x11test::SmallScene;
using X11TradeLarge = x11test::LargeScene;

TEST_F(X11Trade, APartnerTradeEndsWithTheBagAndGoldTheServerSays) { runScene(*this); }
TEST_F(X11TradeLarge, APartnerTradeEndsWithTheBagAndGoldTheServerSays) { runScene(*this); }

}  // namespace
