// The NPC shop on a real X display, in the demo world, at 800 x 600 and 1219 x 897: Ysolde's
// wares open once the hero stands in the world; a row picked and bought comes into the bag;
// a stack dropped on the list is sold one piece (the count popup) for the server's gold; the
// server then lists templates, one is bought; then the pigeon post opens alone at the right
// edge, its purchase asks in the box and the yes sends the command, whose delivery closes the
// shop. Every buy and sell waits for its answer under the shop lock. The requests are compared
// whole where the server read them. Each step leaves a picture for a person. Skips itself when
// Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/net/messages/login_messages.h"
#include "client/hud/count_popup.h"
#include "client/net/agent.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/npc_shop.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/demo_inventory.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_relay.h"
#include "testkit/test_server_items.h"
#include "testkit/test_server_npc_shop.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 7;
constexpr int kSoldSlot = 1;  // Wanderer's 60 ash arrows

enum Stage { kWaiting, kBought, kSellAsked, kSold, kListed, kListBought, kPostOpen, kPostAsked, kDelivered, kDone, kFailed };
Stage g_stage = kWaiting;
std::string shopMode() { return ", mode " + std::to_string(s_npcShop.mode); }
x11test::HandScene<Stage> g_scene("npc shop", g_stage, kFailed, kPictureCount, shopMode);
int g_shownFrames = 0;  // frames the stage's shop has shown
int g_lockedFrames = 0;   // frames that began with the shop lock set
int g_locks = 0;          // times the lock was seen going on
bool g_lockWasOn = false;
uint32_t g_goldBefore = 0;
int g_arrowsBefore = 0;

void next(Stage s) {
    g_scene.next(s);
    g_shownFrames = 0;
}
int carried(uint16_t templateIndex) {
    int n = 0;
    for (int slot = 0; slot < 58; ++slot)
        if (const ItemInstance* i = s_hero.getItem(slot, 1, 0); i && i->templateIndex() == templateIndex) ++n;
    return n;
}
bool shopOpenIn(int mode) { return isNpcShopOpen() && s_npcShopList.rowCount > 0 && s_npcShop.mode == mode; }
void clickRow(int row) { g_scene.clickAt(s_npcShop.x0 + 120, s_npcShop.y0 + 7 + kNpcShopRowPitch * row + 18); }
bool pickAndBuy(int row);
// Once the shop has shown for a few frames: its picture, then the row picked, then buy
// pressed once the row shows as picked.
bool pictureThenBuy(int n, int row) {
    if (++g_shownFrames < 3 || !g_scene.hand().done()) return false;
    if (g_shownFrames == 3 && !g_scene.picture(n)) return false;
    return pickAndBuy(row);
}
bool pickAndBuy(int row) {
    if (s_npcShop.selectedRow != row) {
        if (g_scene.hand().done()) clickRow(row);
        return false;
    }
    if (!g_scene.clickButton(s_itemPanelButtons, 1)) g_scene.fail("the shop has no buy button");
    return true;
}

void watchLock() {
    const bool on = s_agent.m_npcRequestPending != 0;
    if (on) ++g_lockedFrames;
    if (on && !g_lockWasOn) ++g_locks;
    g_lockWasOn = on;
}

void stepStage() {
    g_scene.count();
    watchLock();
    switch (g_stage) {
    case kWaiting:
        if (!shopOpenIn(kNpcShopModeNpc)) return g_scene.waitFor("the merchant's wares never opened");
        if (!pictureThenBuy(0, 0)) return;
        return next(kBought);
    case kBought:
        if (!g_scene.settled(4)) return;
        if (carried(testkit::kDemoShopLantern) < 1 || s_agent.m_npcRequestPending)
            return g_scene.waitFor("the lantern bought never came");
        if (!g_scene.picture(1)) return;
        {
            const ItemInstance* arrows = s_hero.getItem(kSoldSlot, 1, 0);
            if (!arrows) return g_scene.fail("the arrows to sell are not in their cell");
            g_arrowsBefore = arrows->count();
            g_goldBefore = s_hero.m_gold;
            int x0, y0;
            x11test::centreOf(x11test::bagCell(kSoldSlot), x0, y0);
            g_scene.drag(x0, y0, s_npcShop.x0 + 120, s_npcShop.y0 + 160);
        }
        return next(kSellAsked);
    case kSellAsked:
        if (!g_scene.settled(4)) return;
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != kNpcShopCountPopupKind)
            return g_scene.fail("the stack dropped on the list did not ask how many");
        if (!g_scene.picture(2)) return;
        g_scene.hand().key(plat::kKeyReturn, 0, 2).wait(4);
        return next(kSold);
    case kSold: {
        if (!g_scene.settled(4)) return;
        const ItemInstance* arrows = s_hero.getItem(kSoldSlot, 1, 0);
        if (!arrows || arrows->count() != g_arrowsBefore - 1 || s_hero.m_gold <= g_goldBefore)
            return g_scene.waitFor("the sale was never paid");
        return next(kListed);
    }
    case kListed:
        if (!shopOpenIn(kNpcShopModeTemplates)) return g_scene.waitFor("the template list never opened");
        if (!pictureThenBuy(3, 0)) return;
        return next(kListBought);
    case kListBought:
        if (!g_scene.settled(4)) return;
        if (carried(testkit::kDemoShopCompass) < 1 || s_agent.m_npcRequestPending)
            return g_scene.waitFor("the compass bought never came");
        return next(kPostOpen);
    case kPostOpen:
        if (!shopOpenIn(kNpcShopModePost)) return g_scene.waitFor("the post shop never opened");
        if (!pictureThenBuy(4, 0)) return;
        return next(kPostAsked);
    case kPostAsked: {
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kAnswerPostShopBuy)
            return g_scene.fail("the post shop's buy did not ask");
        if (!g_scene.picture(5)) return;
        if (!g_scene.clickBoxYes()) return g_scene.fail("the box's yes is not on the screen");
        return next(kDelivered);
    }
    case kDelivered:
        if (!g_scene.settled(4)) return;
        if (carried(testkit::kDemoShopLantern) < 2 || isNpcShopOpen())
            return g_scene.waitFor("the post's delivery never came");
        if (!g_scene.steady(3)) return;
        // The buy, the sale and the list's buy each locked the shop until its answer.
        if (g_locks < 3) return g_scene.fail("the shop lock was not seen on each buy and sale");
        if (!g_scene.picture(6)) return;
        return next(kDone);
    default:
        return;
    }
}

testkit::Frame request(uint16_t opcode, std::initializer_list<uint16_t> words, const std::vector<uint8_t>& read) {
    testkit::Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + 2 * words.size()));
    int at = 6;
    for (uint16_t w : words) {
        writeU16LE(f.data() + at, w);
        at += 2;
    }
    // The check word is the connection's own.
    if (read.size() >= 6) std::copy(read.begin() + 4, read.begin() + 6, f.begin() + 4);
    return f;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server, [](testkit::DemoWorld& world) { testkit::addDemoMerchant(world, testkit::demoNpcShop()); });
    const testkit::DemoNpcShop shop = testkit::demoNpcShop();
    auto log = std::make_shared<testkit::DemoNpcShopLog>();
    log->tour = true;
    testkit::serveDemoNpcShop(t.server, shop, log, true);
    g_scene.namePictures(t.size(), "npc-shop",
                         {"wares", "bought", "sell-count", "templates", "post", "post-asked", "delivered"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();

    // Each mode opened once; nothing was refused; every request had its answer.
    EXPECT_EQ(log->opened[0], 1);
    EXPECT_EQ(log->opened[1], 1);
    EXPECT_EQ(log->opened[2], 1);
    EXPECT_EQ(log->refused, 0);
    EXPECT_EQ(log->delivered, 3);
    EXPECT_EQ(log->sold, 1);
    ASSERT_EQ(log->buys.size(), 2u);
    ASSERT_EQ(log->sells.size(), 1u);
    ASSERT_EQ(log->postBuys.size(), 1u);
    // The wares' first row, one piece, paid in gold, with the shop's flag bit.
    EXPECT_EQ(log->buys[0], request(0x1041, {shop.valueA, shop.valueB, 0, 0, 1, 0, 1}, log->buys[0]));
    // The template list: its template id, kind 1, no flag.
    EXPECT_EQ(log->buys[1], request(0x1041, {0, 0, shop.templates[0], 1, 1, 0, 0}, log->buys[1]));
    // The sale names the slot, the inventory's check word (checked by the server) and its template.
    const std::vector<uint8_t>& sale = log->sells[0];
    ASSERT_EQ(sale.size(), 20u);
    EXPECT_EQ(sale, request(0x1042, {shop.valueA, shop.valueB, kSoldSlot, readU16LE(sale.data() + 12),
                                     testkit::kDemoArrows, 1, 1},
                            sale));
    EXPECT_EQ(log->postBuys[0], request(0x10bf, {1, 0, 0, 0, 0, 0, 0}, log->postBuys[0]));

    const testkit::DemoSession* session = t.enteredSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
}

X11_SCENE_AT_BOTH_SIZES(X11NpcShop, WaresTemplatesAndThePostAreBoughtAndSoldUnderTheLock)

}  // namespace
