// The carrot shop on a real X display, in the demo world, at 800 x 600 and 1219 x 897: after
// the entry the server's transfer is stored, saved once as "data/carrotShop.dat" and opens the
// compact column; a list tab and a row are clicked, the buy button asks, the yes sends 0x10a5
// and the answer brings the item and the new balance. Then the layout word is set, the hero
// enters the world again (0x11e4) and the server opens the shop by unit event 40 without a transfer: the
// lists come from the file read back at that world entry, in the large window; a tab, a card's
// cart button and the search with its drop-down and keys are used there. Each layout leaves a
// picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/in_game_scene.h"
#include "client/net/agent.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/ui/button_group.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/carrot_shop_writers.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_carrot_shop.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kAnswerFrames = 900;
constexpr int kPictureCount = 4;
constexpr int kKeyO = 0x18, kKeyN = 0x31;

enum Stage { kWaiting, kListChosen, kRowChosen, kAsked, kBought, kMoved, kLargeTab, kCarted, kSearched, kResult, kDone, kFailed };
Stage g_stage = kWaiting;
int g_stageFrames = 0;
uint16_t g_relayPort = 0;
int g_balanceBefore = 0;
int g_shownFrames = 0;
bool g_closedByMove = false;
std::vector<uint8_t> g_saved;  // the file as the first transfer left it
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "carrot shop scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool timedOut(const char* why) {
    if (g_stageFrames > kAnswerFrames) fail(why);
    return false;
}
void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(4); }
void clickIn(const int* r) { clickAt((r[0] + r[2]) / 2, (r[1] + r[3]) / 2); }
std::string shopFile() { return std::string(s_startDir) + "/" + kCarrotShopFile; }
bool findBoxButton(int& x, int& y) {
    const TextRect& r = s_messageBox.rect;
    for (int py = r.top - 80; py < r.bottom + 120; py += 2)
        for (int px = r.left - 80; px < r.right + 80; px += 2)
            if (s_messageBox.buttons.GetIdAt(px, py) == s_messageBox.m_buttonIds[0]) {
                x = px;
                y = py;
                return true;
            }
    return false;
}
// The compact row of a shown offer of the current list.
void clickCompactRow(int row) { clickAt(s_carrotShop.x + 120, carrotCompactRowTop(row) + 20); }

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting:
        if (!isCarrotShopOpen() || g_stageFrames < 20 || !hand().done()) return void(timedOut("the shop never opened"));
        if (s_clientConfig.gameOption33) return fail("the first opening is not the compact column");
        if (!plat::readWholeFile(shopFile(), g_saved) || g_saved.size() != static_cast<size_t>(kCarrotShopDataBytes))
            return fail("the transfer was not saved whole");
        // The removed list is gone from what the shop shows: five lists.
        if (carrotListCount() != 5) return fail("the removed list was not dropped");
        g_balanceBefore = s_carrotShop.balance;
        if (!picture(0)) return;
        clickIn(s_carrotShop.tabRects[1]);
        return next(kListChosen);
    case kListChosen:
        if (!settled(4)) return;
        if (s_carrotShop.currentList != 1) return void(timedOut("the second list's tab was not taken"));
        clickCompactRow(0);
        return next(kRowChosen);
    case kRowChosen: {
        if (!settled(4)) return;
        if (s_carrotShop.selectedOffer != 0) {
            if (hand().done() && g_stageFrames % 20 == 0) clickCompactRow(0);
            return void(timedOut("the row was not chosen"));
        }
        ButtonRect r{};
        if (!s_itemPanelButtons.GetButtonRect(1, &r)) return fail("the shop has no buy button");
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return next(kAsked);
    }
    case kAsked: {
        if (!settled(6)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kCarrotPurchaseAnswer)
            return void(timedOut("the buy button did not ask"));
        int x, y;
        if (!findBoxButton(x, y)) return fail("the box's yes is not on the screen");
        clickAt(x, y);
        return next(kBought);
    }
    case kBought:
        if (!settled(4)) return;
        if (s_carrotShop.purchasePending || s_carrotShop.balance == g_balanceBefore)
            return void(timedOut("the purchase was never answered"));
        if (!picture(1)) return;
        // The next opening in the large window; the lists only in the saved file.
        s_clientConfig.gameOption33 = 1;
        std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
        {
            // The server's "enter the world again" (0x11e4): the scene leaves and joins anew.
            const testkit::Frame again = testkit::makeFrame(0x11e4, 6);
            onEnterWorldTarget(again.data());
        }
        return next(kMoved);
    case kMoved: {
        // The map change closes the shop; the next entry opens it again.
        if (!isCarrotShopOpen()) g_closedByMove = true;
        if (!g_closedByMove || !isCarrotShopOpen()) return void(timedOut("the shop did not open again after the move"));
        if (++g_shownFrames < 20 || !hand().done()) return;
        if (!s_carrotShop.large) return fail("the layout word did not choose the large window");
        if (carrotListCount() != 5) return fail("the saved lists were not read back at the entry");
        std::vector<uint8_t> now;
        if (!plat::readWholeFile(shopFile(), now) || now != g_saved) return fail("the file was written again");
        clickIn(s_carrotShop.largeTabRects[1]);
        return next(kLargeTab);
    }
    case kLargeTab:
        if (!settled(4)) return;
        if (s_carrotShop.currentTab != 1 || s_carrotShop.cardsShown != 3)
            return void(timedOut("the featured tab did not show its three cards"));
        clickIn(s_carrotShop.cardRects[0][2]);
        return next(kCarted);
    case kCarted:
        if (!settled(4)) return;
        if (s_carrotShop.cartCount != 1) return void(timedOut("the card's cart button added nothing"));
        clickIn(s_carrotShop.largeTabRects[0]);
        hand().wait(4);
        clickIn(s_carrotShop.searchRect);
        // "on": letters that are no hot key of the HUD.
        hand().wait(6).key(kKeyO, 0, 2).wait(2).key(kKeyN, 0, 2).wait(6).key(plat::kKeyDown, 0, 2).wait(4);
        return next(kSearched);
    case kSearched:
        if (!settled(6)) return;
        if (s_carrotShop.resultCount != 5 || !s_carrotShop.dropDownShown || s_carrotShop.highlightedResult != 0)
            return void(timedOut("the search showed no drop-down"));
        if (!picture(2)) return;
        hand().key(plat::kKeyReturn, 0, 2).wait(6);
        return next(kResult);
    case kResult:
        if (!settled(4)) return;
        if (s_carrotShop.resultsInGrid != 1 || s_carrotShop.viewMode != 3 || s_carrotShop.cardsShown != 1)
            return fail("Enter did not show the highlighted result");
        if (!picture(3)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port,
                            uint16_t relayPort) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    g_relayPort = relayPort;
    script.started = [] { s_relayServerPort = g_relayPort; };
    x11test::runScriptedScene(display, folder, port, script);
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    testkit::TestServer relay;
    ASSERT_TRUE(relay.listening());
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    testkit::DemoWorld world;
    world.relayAddress = "127.0.0.1";
    testkit::serveDemoWorld(t.server, world);
    auto shop = testkit::demoCarrotShopScript();
    testkit::serveCarrotShop(t.server, shop);
    static const char* const kNames[kPictureCount] = {"compact", "bought", "large-search", "large-result"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("carrot-shop-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    x11test::expectPictures("carrot shop", g_pictures, kPictureCount);

    // One transfer, two openings, one purchase of the second list's first offer.
    EXPECT_EQ(shop->transfers, 1);
    EXPECT_EQ(shop->openings, 2);
    EXPECT_EQ(shop->refusals, 0);
    EXPECT_EQ(shop->malformed, 0);
    ASSERT_EQ(shop->bought.size(), 1u);
    const testkit::ReceivedFrame* buy = t.server.lastOf(0x10a5);
    ASSERT_NE(buy, nullptr);
    testkit::Frame expected = testkit::makeFrame(0x10a5, 10);
    writeU16LE(expected.data() + 6, 1);
    writeU16LE(expected.data() + 8, 0);
    std::copy(buy->plain.begin() + 4, buy->plain.begin() + 6, expected.begin() + 4);
    EXPECT_EQ(buy->plain, expected);
    const testkit::DemoSession* session = nullptr;
    for (const auto& [connection, s] : t.server.demoSessions)
        if (s.entered) session = &s;
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
}

class X11CarrotShop : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11CarrotShop() : DemoWorldOnDisplay(800, 600) {}
};

class X11CarrotShopLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11CarrotShopLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11CarrotShop, TheTransferIsSavedOnceReadBackAtTheNextEntryAndBothLayoutsBuy) { runScene(*this, "800"); }

TEST_F(X11CarrotShopLarge, TheTransferIsSavedOnceReadBackAtTheNextEntryAndBothLayoutsBuy) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
