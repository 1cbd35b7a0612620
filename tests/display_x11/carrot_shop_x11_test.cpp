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
#include "tests/display_x11/hand_scene.h"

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
std::string shopDetails() {
    return ", list " + std::to_string(s_carrotShop.currentList) + ", tab " + std::to_string(s_carrotShop.currentTab);
}
x11test::HandScene<Stage> g_scene("carrot shop", g_stage, kFailed, kPictureCount, shopDetails);
int g_shownFrames = 0;
int g_balanceBefore = 0;
ino_t g_savedInode = 0;
std::vector<uint8_t> g_saved;  // the file as the transfer left it

void next(Stage s) {
    g_scene.next(s);
    g_shownFrames = 0;
}
// The stage's state has shown for some frames (the picture is drawn a frame after the state
// changed) and no map title slides or rests over the panel. The title slides in, rests and
// slides out at each entry, some 400 frames; the pictures are of the shop under it, so the
// scene puts it away rather than waiting it out.
bool shownFor(int frames) {
    if (s_mapTitleBanner.state != kBannerIdle || s_secondBanner.state != kBannerIdle) {
        s_mapTitleBanner.state = s_secondBanner.state = kBannerIdle;
        g_shownFrames = 0;
        return false;
    }
    return ++g_shownFrames >= frames && g_scene.hand().done();
}
bool timedOut(const char* why) {
    g_scene.waitFor(why);
    return false;
}
void clickIn(const int* r) { g_scene.clickAt((r[0] + r[2]) / 2, (r[1] + r[3]) / 2); }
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
    if (pic >= 0 && !g_scene.picture(pic)) return false;
    if (g_scene.clickBoxYes()) return true;
    g_scene.fail("the box's yes is not on the screen");
    return false;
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
        if (!shownFor(4)) return;
        if (s_clientConfig.gameOption33 || s_carrotShop.large) return g_scene.fail("the first opening is not the compact column");
        if (!plat::readWholeFile(shopFile(), g_saved)) return g_scene.fail("the transfer was not saved");
        g_savedInode = shopFileInode();
        // The removed list is gone from what the shop shows: five lists, the first current.
        if (carrotListCount() != 5 || s_carrotShop.currentList != 0) return g_scene.fail("the removed list was not dropped");
        g_balanceBefore = s_carrotShop.balance;
        if (!g_scene.picture(kPicCompact)) return;
        clickIn(s_carrotShop.tabRects[1]);
        return next(kListChosen);
    case kListChosen:
        if (!g_scene.settled(4)) return;
        if (s_carrotShop.currentList != 1) return void(timedOut("the second list's tab was not taken"));
        g_scene.clickAt(s_carrotShop.x + 120, carrotCompactRowTop(0) + 20);
        return next(kRowChosen);
    case kRowChosen: {
        if (!g_scene.settled(4)) return;
        if (s_carrotShop.selectedOffer != 0) return void(timedOut("the row was not chosen"));
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(1, 0), item)) return g_scene.fail("the row's offer makes no item");
        g_boughtTemplate = item.templateIndex();
        g_listedCount = item.count();
        g_carriedBefore = carried(g_boughtTemplate);
        if (!g_scene.clickButton(s_itemPanelButtons, 1)) return g_scene.fail("the shop has no buy button");
        return next(kAsked);
    }
    case kAsked:
        if (!g_scene.settled(6)) return;
        if (answerQuestion(kPicCompactQuestion)) next(kBought);
        return;
    case kBought:
        if (!g_scene.settled(4) || !purchaseAnswered()) return;
        if (s_carrotShop.balance != g_balanceBefore - carrotOffer(1, 0).price)
            return g_scene.fail("the balance is not the server's");
        if (carried(g_boughtTemplate) != g_carriedBefore + g_listedCount)
            return g_scene.fail("the bought item is not in the bag as listed");
        if (!isCarrotShopOpen()) return g_scene.fail("the purchase closed the shop");
        if (!shownFor(4)) return;
        if (!g_scene.picture(kPicCompactBought)) return;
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
        if (g_scene.frames == 1) g_scene.hand().moveTo(s_screenWidth / 2, 4);  // off the cards
        if (!shownFor(4)) return;
        if (!s.large) return g_scene.fail("the layout word did not choose the large window");
        if (carrotListCount() != 5) return g_scene.fail("the saved lists were not read back at the entry");
        if (s.balance != g_balanceBefore) return g_scene.fail("the unit event's balance was not taken");
        std::vector<uint8_t> now;
        if (!plat::readWholeFile(shopFile(), now) || now != g_saved || shopFileInode() != g_savedInode)
            return g_scene.fail("the file was written again");
        if (s.currentTab != 0 || s.cardsShown != 12) return g_scene.fail("the all-offers tab does not fill the grid");
        if (!g_scene.picture(kPicLarge)) return;
        clickIn(s.largeTabRects[1]);
        return next(kLargeTab);
    }
    case kLargeTab:
        if (!g_scene.settled(4)) return;
        if (s.currentTab != 1 || s.cardsShown != 3) return void(timedOut("the featured tab did not show its three cards"));
        // Featured offers in list and offer order: Sweets' first, Lights' second, Gear's third.
        if (s.cardOffers[0].list != 0 || s.cardOffers[0].offer != 0 || s.cardOffers[1].list != 1 ||
            s.cardOffers[1].offer != 1 || s.cardOffers[2].list != 2 || s.cardOffers[2].offer != 2)
            return g_scene.fail("the featured cards are not in list and offer order");
        clickIn(s.cardRects[0][2]);
        return next(kCarted);
    case kCarted:
        if (!g_scene.settled(4)) return;
        if (s.cartCount != 1) return void(timedOut("the card's cart button added nothing"));
        if (s.cartTotal != carrotOffer(0, 0).price) return g_scene.fail("the cart's total is not the card's price");
        if (!shownFor(4)) return;
        if (!g_scene.picture(kPicLargeCart)) return;
        // The all-offers tab (which closes the edit box), then a press in the search box.
        clickIn(s.largeTabRects[0]);
        g_scene.hand().wait(4);
        clickIn(s.searchRect);
        return next(kSearchBox);
    case kSearchBox:
        if (!g_scene.settled(4)) return;
        if (s.currentTab != 0 || !s.searchBoxCreated) return void(timedOut("the search box did not open"));
        // Two lower-case letters, searched as "ON"; then the first result highlighted.
        plat::injectTextInput("on");
        g_scene.hand().wait(6).key(plat::kKeyDown, 0, 2).wait(4);
        return next(kSearched);
    case kSearched:
        if (!g_scene.settled(6)) return;
        // MOON LANTERN, SPRING TONIC and EMBER STONE among the five lists: five offers.
        if (s.resultCount != 5 || !s.dropDownShown || s.highlightedResult != 0)
            return void(timedOut("the search showed no drop-down"));
        if (std::strcmp(s.typedText, "on") != 0) return g_scene.fail("the box does not hold the typed text");
        if (!shownFor(4)) return;
        if (!g_scene.picture(kPicLargeSearch)) return;
        g_scene.hand().key(plat::kKeyReturn, 0, 2).wait(6);
        return next(kResult);
    case kResult: {
        if (!g_scene.settled(4)) return;
        if (s.resultsInGrid != 1 || s.viewMode != 3 || s.cardsShown != 1 || s.dropDownShown || s.searchBoxCreated)
            return void(timedOut("Enter did not show the highlighted result"));
        const CarrotOfferRef found = s.results[0].ref;
        if (s.cardOffers[0].list != found.list || s.cardOffers[0].offer != found.offer)
            return g_scene.fail("the card is not the highlighted result");
        if (!shownFor(4)) return;
        if (!g_scene.picture(kPicLargeResult)) return;
        ItemInstance item;
        if (!makeCarrotOfferItem(carrotOffer(found.list, found.offer), item)) return g_scene.fail("the result makes no item");
        g_boughtTemplate = item.templateIndex();
        g_listedCount = item.count();
        g_carriedBefore = carried(g_boughtTemplate);
        g_balanceBefore = s.balance;
        clickIn(s.cardRects[0][0]);
        return next(kLargeAsked);
    }
    case kLargeAsked:
        if (!g_scene.settled(6)) return;
        if (answerQuestion(-1)) next(kLargeBought);
        return;
    case kLargeBought: {
        if (!g_scene.settled(4) || !purchaseAnswered()) return;
        const CarrotOfferRef found = s.results[0].ref;
        if (s.balance != g_balanceBefore - carrotOffer(found.list, found.offer).price)
            return g_scene.fail("the balance is not the server's");
        if (carried(g_boughtTemplate) != g_carriedBefore + g_listedCount)
            return g_scene.fail("the bought item is not in the bag as listed");
        if (!shownFor(4)) return;
        if (!g_scene.picture(kPicLargeBought)) return;
        return next(kDone);
    }
    default: return;
    }
}

void stepStage() {
    g_scene.count();
    if (g_stage < kMoved) stepCompact();
    else stepLarge();
}

testkit::Frame purchase(uint16_t list, uint16_t offer, const testkit::Frame& sent) {
    testkit::Frame f = testkit::makeFrame(0x10a5, 10);
    writeU16LE(f.data() + 6, list);
    writeU16LE(f.data() + 8, offer);
    if (sent.size() == f.size()) std::copy(sent.begin() + 4, sent.begin() + 6, f.begin() + 4);  // the check word
    return f;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server);
    auto shop = testkit::demoCarrotShopScript();
    shop->onEvent = [](const std::string& line) { std::fprintf(stderr, "server: %s\n", line.c_str()); };
    testkit::serveCarrotShop(t.server, shop);
    // The guide's teleport moves the hero: the world is entered again.
    int moves = 0;
    t.server.on(0x10c9, [&w, &moves](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        if (r.plain.size() == 12 && testkit::sendDemoMapChange(s, r.connection, w.world, readU16LE(r.plain.data() + 6)))
            ++moves;
    });
    g_folder = t.dir.path();
    g_scene.answerFrames = kAnswerFrames;
    for (int i = 0; i < kPictureCount; ++i)
        g_scene.pictures[i] = testkit::failurePngPath(std::string("carrot-shop-") + t.size() + "-" + kPictureNames[i]);
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();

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
    const testkit::DemoSession* session = t.enteredSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->inventory.checksumsWrong.empty());
}

X11_SCENE_AT_BOTH_SIZES(X11CarrotShop, TheTransferIsSavedOnceReadBackAtTheNextEntryAndBothLayoutsBuy)

}  // namespace
