// The carrot shop on a real X display, in the demo world, at 800 x 600 and 1219 x 897. After
// the entry the server's list transfer is stored and saved once as "data/carrotShop.dat" (the
// server's block byte for byte) and opens the compact column: a list tab and a row are
// clicked, the buy button asks, the yes sends 0x10a5 and the answer brings the item into the
// bag with the new balance. Then the layout word is set, the hero takes the guide's teleport
// and enters the world again, and the server opens the shop by unit event 40 without a
// transfer: the lists come only from the file read back at that entry (the block was emptied
// and the file is not written again), in the large window. There the featured tab, a card's
// cart button, the search with its drop-down (two lower-case letters, the Down key, Enter) and
// the found card's buy button are used. Each view is left as a picture for a person. Skips
// itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/scene_utils.h"
#include "client/net/agent.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "testkit/carrot_shop_writers.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_carrot_shop.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
constexpr int kAnswerFrames = 900;
constexpr uint16_t kTeleportMap = 2;  // the guide's teleport to Grassland: the next world entry

enum Picture : int {
    kPicCompact,
    kPicCompactQuestion,
    kPicCompactBought,
    kPicLarge,
    kPicLargeCart,
    kPicLargeSearch,
    kPicLargeResult,
    kPicLargeBought,
    kPictureCount
};
const char* const kPictureNames[kPictureCount] = {"compact",    "compact-question", "compact-bought", "large",
                                                  "large-cart", "large-search",     "large-result",   "large-bought"};

enum Stage {
    kWaiting,
    kListChosen,
    kRowChosen,
    kAsked,
    kBought,
    kMoved,
    kLargeTab,
    kCarted,
    kSearchBox,
    kSearched,
    kResult,
    kLargeAsked,
    kLargeBought,
    kDone,
    kFailed
};
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_shownFrames = 0;
uint16_t g_relayPort = 0;
int g_balanceBefore = 0;
ino_t g_savedInode = 0;
std::vector<uint8_t> g_saved;  // the file as the transfer left it
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "carrot shop scene: %s (stage %d, frame %d, panel %d, list %d, tab %d)\n", why, g_stage,
                 s_frameCounter, s_currentPanel, s_carrotShop.currentList, s_carrotShop.currentTab);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
    g_shownFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
// The stage's state has shown for some frames (the picture is drawn a frame after the state
// changed) and no map title slides or rests over the panel.
bool shownFor(int frames) {
    if (s_mapTitleBanner.state != kBannerIdle || s_secondBanner.state != kBannerIdle) {
        g_shownFrames = 0;
        return false;
    }
    return ++g_shownFrames >= frames && hand().done();
}
bool picture(Picture p) {
    if (testkit::writeRenderTargetPng(g_pictures[p])) return true;
    fail("a picture could not be written");
    return false;
}
bool timedOut(const char* why) {
    if (g_stageFrames > kAnswerFrames) fail(why);
    return false;
}
void clickAt(int x, int y) { hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(4); }
void clickIn(const int* r) { clickAt((r[0] + r[2]) / 2, (r[1] + r[3]) / 2); }
std::string g_folder;  // the game folder the client runs in
std::string shopFile() { return g_folder + "/" + kCarrotShopFile; }
ino_t shopFileInode() {
    struct stat st {};
    return stat(shopFile().c_str(), &st) == 0 ? st.st_ino : 0;
}
// The purchase question is up: its picture when asked for, then its first button.
bool answerQuestion(int pic) {
    if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kCarrotPurchaseAnswer)
        return timedOut("the buy button did not ask");
    if (!shownFor(4)) return false;
    if (pic >= 0 && !picture(static_cast<Picture>(pic))) return false;
    int x, y;
    if (!x11test::findBoxButton(x, y)) {
        fail("the box's yes is not on the screen");
        return false;
    }
    clickAt(x, y);
    return true;
}
// The pieces of a template in the bag: a purchase adds the listing's count, as the shop's
// question and line name it.
int carried(uint16_t templateIndex) {
    int n = 0;
    for (const ItemInstance& item : s_hero.m_bag)
        if (item.count() && item.templateIndex() == templateIndex) n += item.count();
    return n;
}
int g_carriedBefore = 0;
uint16_t g_boughtTemplate = 0;
int g_listedCount = 0;
bool purchaseAnswered() {
    if (s_carrotShop.purchasePending || s_carrotShop.balance == g_balanceBefore)
        return timedOut("the purchase was never answered");
    return true;
}

void stepCompact() {
    switch (g_stage) {
    case kWaiting:
        if (!isCarrotShopOpen()) return void(timedOut("the shop never opened"));
        if (!shownFor(20)) return void(timedOut("the map title never left"));
        if (s_clientConfig.gameOption33 || s_carrotShop.large) return fail("the first opening is not the compact column");
        if (!plat::readWholeFile(shopFile(), g_saved)) return fail("the transfer was not saved");
        g_savedInode = shopFileInode();
        // The removed list is gone from what the shop shows: five lists, the first current.
        if (carrotListCount() != 5 || s_carrotShop.currentList != 0) return fail("the removed list was not dropped");
        g_balanceBefore = s_carrotShop.balance;
        if (!picture(kPicCompact)) return;
        clickIn(s_carrotShop.tabRects[1]);
        return next(kListChosen);
    case kListChosen:
        if (!settled(4)) return;
        if (s_carrotShop.currentList != 1) return void(timedOut("the second list's tab was not taken"));
        clickAt(s_carrotShop.x + 120, carrotCompactRowTop(0) + 20);
        return next(kRowChosen);
    case kRowChosen: {
        if (!settled(4)) return;
        if (s_carrotShop.selectedOffer != 0) return void(timedOut("the row was not chosen"));
        ButtonRect r{};
        if (!s_itemPanelButtons.GetButtonRect(1, &r)) return fail("the shop has no buy button");
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(1, 0), item)) return fail("the row's offer makes no item");
        g_boughtTemplate = item.templateIndex();
        g_listedCount = item.count();
        g_carriedBefore = carried(g_boughtTemplate);
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return next(kAsked);
    }
    case kAsked:
        if (!settled(6)) return;
        if (answerQuestion(kPicCompactQuestion)) next(kBought);
        return;
    case kBought:
        if (!settled(4) || !purchaseAnswered()) return;
        if (s_carrotShop.balance != g_balanceBefore - carrotOffer(1, 0).price)
            return fail("the balance is not the server's");
        if (carried(g_boughtTemplate) != g_carriedBefore + g_listedCount)
            return fail("the bought item is not in the bag as listed");
        if (!isCarrotShopOpen()) return fail("the purchase closed the shop");
        if (!shownFor(4)) return;
        if (!picture(kPicCompactBought)) return;
        // The next opening in the large window, with the lists only in the saved file.
        s_clientConfig.gameOption33 = 1;
        std::memset(s_carrotShopData, 0, sizeof s_carrotShopData);
        g_balanceBefore = s_carrotShop.balance;
        s_agent.sendItemRequestC9(kTeleportMap, 0, 0);
        return next(kMoved);
    default: return;
    }
}

void stepLarge() {
    CarrotShop& s = s_carrotShop;
    switch (g_stage) {
    case kMoved: {
        // The map change closes the shop; the server opens it again after the entry, and only
        // an opening sets the large layout up.
        if (!isCarrotShopOpen() || !s.large) return void(timedOut("the shop did not open again after the move"));
        if (g_stageFrames == 1) hand().moveTo(s_screenWidth / 2, 4);  // off the cards
        if (!shownFor(20)) return void(timedOut("the map title never left"));
        if (!s.large) return fail("the layout word did not choose the large window");
        if (carrotListCount() != 5) return fail("the saved lists were not read back at the entry");
        if (s.balance != g_balanceBefore) return fail("the unit event's balance was not taken");
        std::vector<uint8_t> now;
        if (!plat::readWholeFile(shopFile(), now) || now != g_saved || shopFileInode() != g_savedInode)
            return fail("the file was written again");
        if (s.currentTab != 0 || s.cardsShown != 12) return fail("the all-offers tab does not fill the grid");
        if (!picture(kPicLarge)) return;
        clickIn(s.largeTabRects[1]);
        return next(kLargeTab);
    }
    case kLargeTab:
        if (!settled(4)) return;
        if (s.currentTab != 1 || s.cardsShown != 3) return void(timedOut("the featured tab did not show its three cards"));
        // Featured offers in list and offer order: Sweets' first, Lights' second, Gear's third.
        if (s.cardOffers[0].list != 0 || s.cardOffers[0].offer != 0 || s.cardOffers[1].list != 1 ||
            s.cardOffers[1].offer != 1 || s.cardOffers[2].list != 2 || s.cardOffers[2].offer != 2)
            return fail("the featured cards are not in list and offer order");
        clickIn(s.cardRects[0][2]);
        return next(kCarted);
    case kCarted:
        if (!settled(4)) return;
        if (s.cartCount != 1) return void(timedOut("the card's cart button added nothing"));
        if (s.cartTotal != carrotOffer(0, 0).price) return fail("the cart's total is not the card's price");
        if (!shownFor(4)) return;
        if (!picture(kPicLargeCart)) return;
        // The all-offers tab (which closes the edit box), then a press in the search box.
        clickIn(s.largeTabRects[0]);
        hand().wait(4);
        clickIn(s.searchRect);
        return next(kSearchBox);
    case kSearchBox:
        if (!settled(4)) return;
        if (s.currentTab != 0 || !s.searchBoxCreated) return void(timedOut("the search box did not open"));
        // Two lower-case letters, searched as "ON"; then the first result highlighted.
        plat::injectTextInput("on");
        hand().wait(6).key(plat::kKeyDown, 0, 2).wait(4);
        return next(kSearched);
    case kSearched:
        if (!settled(6)) return;
        // MOON LANTERN, SPRING TONIC and EMBER STONE among the five lists: five offers.
        if (s.resultCount != 5 || !s.dropDownShown || s.highlightedResult != 0)
            return void(timedOut("the search showed no drop-down"));
        if (std::strcmp(s.typedText, "on") != 0) return fail("the box does not hold the typed text");
        if (!shownFor(4)) return;
        if (!picture(kPicLargeSearch)) return;
        hand().key(plat::kKeyReturn, 0, 2).wait(6);
        return next(kResult);
    case kResult: {
        if (!settled(4)) return;
        if (s.resultsInGrid != 1 || s.viewMode != 3 || s.cardsShown != 1 || s.dropDownShown || s.searchBoxCreated)
            return void(timedOut("Enter did not show the highlighted result"));
        const CarrotOfferRef found = s.results[0].ref;
        if (s.cardOffers[0].list != found.list || s.cardOffers[0].offer != found.offer)
            return fail("the card is not the highlighted result");
        if (!shownFor(4)) return;
        if (!picture(kPicLargeResult)) return;
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(found.list, found.offer), item)) return fail("the result makes no item");
        g_boughtTemplate = item.templateIndex();
        g_listedCount = item.count();
        g_carriedBefore = carried(g_boughtTemplate);
        g_balanceBefore = s.balance;
        clickIn(s.cardRects[0][0]);
        return next(kLargeAsked);
    }
    case kLargeAsked:
        if (!settled(6)) return;
        if (answerQuestion(-1)) next(kLargeBought);
        return;
    case kLargeBought: {
        if (!settled(4) || !purchaseAnswered()) return;
        const CarrotOfferRef found = s.results[0].ref;
        if (s.balance != g_balanceBefore - carrotOffer(found.list, found.offer).price)
            return fail("the balance is not the server's");
        if (carried(g_boughtTemplate) != g_carriedBefore + g_listedCount)
            return fail("the bought item is not in the bag as listed");
        if (!shownFor(4)) return;
        if (!picture(kPicLargeBought)) return;
        return next(kDone);
    }
    default: return;
    }
}

void stepStage() {
    ++g_stageFrames;
    if (g_stage < kMoved) stepCompact();
    else stepLarge();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port,
                            uint16_t relayPort) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    g_relayPort = relayPort;
    g_folder = folder;
    script.started = [] { s_relayServerPort = g_relayPort; };
    x11test::runScriptedScene(display, folder, port, script);
}

testkit::Frame purchase(uint16_t list, uint16_t offer, const testkit::Frame& sent) {
    testkit::Frame f = testkit::makeFrame(0x10a5, 10);
    writeU16LE(f.data() + 6, list);
    writeU16LE(f.data() + 8, offer);
    if (sent.size() == f.size()) std::copy(sent.begin() + 4, sent.begin() + 6, f.begin() + 4);  // the check word
    return f;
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
    shop->onEvent = [](const std::string& line) { std::fprintf(stderr, "server: %s\n", line.c_str()); };
    testkit::serveCarrotShop(t.server, shop);
    // The guide's teleport moves the hero: the world is entered again.
    int moves = 0;
    t.server.on(0x10c9, [&world, &moves](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        if (r.plain.size() == 12 && testkit::sendDemoMapChange(s, r.connection, world, readU16LE(r.plain.data() + 6)))
            ++moves;
    });
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("carrot-shop-") + size + "-" + kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    x11test::expectPictures("carrot shop", g_pictures, kPictureCount);

    // One transfer and one move: two openings, the second from the saved file.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(shop->transfers, 1);
    EXPECT_EQ(shop->openings, 2);
    EXPECT_EQ(shop->refusals, 0);
    EXPECT_EQ(shop->malformed, 0);
    // The file is the server's block byte for byte (removed list and offers kept as sent).
    std::vector<uint8_t> saved;
    ASSERT_TRUE(plat::readWholeFile(t.dir.path() + "/" + kCarrotShopFile, saved));
    EXPECT_EQ(saved, testkit::carrotShopBlock(shop->lists));
    // The compact row: Lights' first offer; the large card: the search's first result, Sweets'
    // second offer (SPRING TONIC).
    ASSERT_EQ(shop->bought.size(), 2u);
    std::vector<testkit::Frame> buys;
    for (const testkit::ReceivedFrame& f : t.server.received())
        if (f.opcode == 0x10a5) {
            EXPECT_TRUE(f.checkOk);
            buys.push_back(f.plain);
        }
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(buys[0], purchase(1, 0, buys[0]));
    EXPECT_EQ(buys[1], purchase(0, 1, buys[1]));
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
