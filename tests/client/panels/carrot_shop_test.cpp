// The carrot shop (panel 30) and the priced item list (panel 12): the list block's drop of
// removed lists and offers, the shop file read back (and refused when it does not fit), the
// transfer from a server on loopback saved once and opened, the purchase question and 0x10a5
// byte for byte, every 0x1242 result, the carried-item refusals, unit event 40, the large
// layout's tabs, grid range, search and cart; panel 12 opened by 0x1219 and closed by 0x1218.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/hud/event_channel_actions.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/system_log.h"
#include "client/net/messages/carrot_shop_messages.h"
#include "client/panels/carrot_shop.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_choice_list_widgets.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/priced_item_list.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/ui_edit_session.h"
#include "testkit/carrot_shop_writers.h"
#include "testkit/event_channel_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/panels/panel_open_steps.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::CarrotListSpec;
using testkit::CarrotOfferSpec;
constexpr uint16_t kFeatured = testkit::kCarrotWriterFeatured, kRemoved = testkit::kCarrotWriterRemoved;
constexpr uint16_t kCake = 300, kLamp = 301, kCompass = 302, kCrown = 303;

std::vector<uint8_t> block() { return {s_carrotShopData, s_carrotShopData + kCarrotShopDataBytes}; }
void setBlock(const std::vector<uint8_t>& b) { std::memcpy(s_carrotShopData, b.data(), kCarrotShopDataBytes); }

// ---- The block ----

TEST(CarrotShopData, RemovedListsAndOffersAreDroppedAndTheirPlacesZeroed) {
    resetCarrotShopData();
    setBlock(testkit::carrotShopBlock({
        {"Gone1", 1, 1, {{5, 0, 1}}},
        {"Gone2", 1, 2, {{6, 0, 1}}},  // two removed lists in a row
        {"Kept", 0, 3, {{7, kRemoved, 1}, {8, kRemoved, 2}, {9, kFeatured, 3}, {10, kRemoved, 4}}},
        {"Last", 0, 4, {{11, 0, 5}}},
    }));
    dropRemovedCarrotEntries();
    ASSERT_EQ(carrotListCount(), 2);
    char name[kCarrotListNameBytes + 1];
    carrotListName(0, name);
    EXPECT_STREQ(name, "Kept");
    ASSERT_EQ(carrotOfferCount(0), 1);
    EXPECT_EQ(carrotOffer(0, 0).listing, 9);
    EXPECT_EQ(carrotOffer(0, 0).flags, kFeatured);
    EXPECT_EQ(carrotOffer(0, 1).listing, 0);  // the offers freed at the end
    carrotListName(1, name);
    EXPECT_STREQ(name, "Last");
    EXPECT_EQ(readU16LE(carrotList(1) + kCarrotListValueAt), 4);
    // The places the moved lists left are zero.
    for (int i = 0; i < kCarrotListBytes; ++i) ASSERT_EQ(carrotList(2)[i], 0) << i;
    resetCarrotShopData();
}

class CarrotShopFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetCarrotShopData();
        dir.write("data/.keep", "");
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        s_serverKind12 = 0;
    }
    void TearDown() override {
        s_startDir[0] = 0;
        s_serverKind12 = 0;
        resetCarrotShopData();
    }
    void writeFile(const std::vector<uint8_t>& bytes) {
        dir.write(kCarrotShopFile, std::string(bytes.begin(), bytes.end()));
    }
    testkit::TempDir dir;
};

TEST_F(CarrotShopFile, AFileThatDoesNotFitIsDiscardedAndTheListsStay) {
    const std::vector<uint8_t> before = testkit::carrotShopBlock({{"Old", 0, 0, {{1, 0, 10}}}});
    std::vector<CarrotListSpec> many(20, CarrotListSpec{"L", 0, 0, {{2, 0, 5}}});
    CarrotListSpec tooMany{"Big", 0, 0, {{3, 0, 5}}};
    tooMany.announcedOffers = 100;
    std::vector<uint8_t> shortFile = testkit::carrotShopBlock({{"New", 0, 0, {{4, 0, 1}}}});
    shortFile.pop_back();
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"one byte short", shortFile},
        {"21 lists", testkit::carrotShopBlock(many, 21)},
        {"an offer count of 100", testkit::carrotShopBlock({tooMany})},
    };
    for (const auto& c : cases) {
        setBlock(before);
        writeFile(c.file);
        EXPECT_EQ(loadCarrotShopFile(), 0) << c.what;
        EXPECT_EQ(block(), before) << c.what;
    }
    // No file at all leaves the lists too.
    std::remove(dir.file(kCarrotShopFile).c_str());
    EXPECT_EQ(loadCarrotShopFile(), 0);
    EXPECT_EQ(block(), before);
    // Twenty lists of 99 offers fit.
    std::vector<CarrotListSpec> full(20, CarrotListSpec{"Full", 0, 0, std::vector<CarrotOfferSpec>(99, {2, 0, 5})});
    writeFile(testkit::carrotShopBlock(full));
    EXPECT_EQ(loadCarrotShopFile(), 1);
    EXPECT_EQ(carrotListCount(), 20);
    EXPECT_EQ(carrotOfferCount(19), 99);
}

TEST_F(CarrotShopFile, ReadingDropsTheRemovedUnlessTheServerKindFlagIsSet) {
    const std::vector<CarrotListSpec> lists = {{"Gone", 1, 0, {{1, 0, 1}}}, {"Here", 0, 0, {{2, kRemoved, 1}, {3, 0, 1}}}};
    writeFile(testkit::carrotShopBlock(lists));
    ASSERT_EQ(loadCarrotShopFile(), 1);
    EXPECT_EQ(carrotListCount(), 1);
    EXPECT_EQ(carrotOfferCount(0), 1);
    s_serverKind12 = 1;
    ASSERT_EQ(loadCarrotShopFile(), 1);
    EXPECT_EQ(block(), testkit::carrotShopBlock(lists));
}

// ---- The panel on loopback ----

class CarrotShopPanel : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetClientConfig();
        setScreenLayout(false);
        resetHero();
        resetItemTables();
        resetHoverState();
        resetInventoryItems();
        resetInputDevice();
        resetPanelManager();
        resetCarrotShopData();
        resetCarrotShop();
        resetPricedItemList();
        resetMessageBox();
        s_centerNotice = {};
        s_serverKind12 = 0;
        testkit::useCellFontSlots();
        logText.SetFont(0, 1);
        resetSystemLog();
        setUpSystemLog(0, &logText);
        std::memset(s_texts, 0, sizeof s_texts);
        const std::pair<int, const char*> texts[] = {
            {19, "OK"}, {26, "Yes"}, {27, "No"}, {121, "resync"}, {151, "Buy"}, {157, "n157"}, {656, "n656"},
            {880, "empty"}, {1030, "n1030"}, {1031, "n1031"}, {1032, "got %s x%d for %d"},
            {1033, "buy %s x%d for %d?%s"}, {1034, "pending"}, {2212, "n2212"}, {2222, "Try: "},
            {2224, "cart full"}, {2272, " timed"},
        };
        for (const auto& [n, t] : texts) s_texts[n] = const_cast<char*>(t);
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        one.assign(170, testkit::SolidFrame{1, 1, 0});
        one[0] = one[1] = {52, 20, 0x0210};
        one[7] = {272, 480, 0x0C63};
        one[13] = one[18] = one[24] = {272, 20, 0x1084};
        one[71] = {34, 34, 0x2000};
        one[87] = one[165] = {16, 16, 0x3000};
        two.assign(278, testkit::SolidFrame{1, 1, 0});
        for (int f = 72; f <= 80; ++f) two[f] = {8, 18, 0x6318};
        two[244] = {600, 17, 0x1111};
        two[245] = {600, 477, 0x2222};
        two[246] = {588, 2, 0x3333};
        two[247] = {51, 18, 0x4444};
        two[248] = {170, 18, 0x5555};
        two[249] = {170, 89, 0x6666};
        for (int f = 251; f <= 253; ++f) two[f] = {80, 18, 0x0101};
        for (int f = 259; f <= 261; ++f) two[f] = {56, 18, 0x0202};
        two[263] = two[264] = {40, 14, 0x0303};
        two[267] = two[268] = {56, 14, 0x0404};
        two[271] = {176, 64, 0x0505};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1.sd"), one));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two));
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceJapanSprite, dir.file("ij.sd"),
                                             std::vector<testkit::SolidFrame>(7, testkit::SolidFrame{12, 12, 0x7000})));
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        initPanelWidgets();
        initPanelScrollBars();
        installCarrotShop();
        installPricedItemList();
        installEventChannelActions();
        for (uint16_t t : {kCake, kLamp, kCompass, kCrown}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = t == kCake ? "CARROT CAKE" : t == kLamp ? "MOON LAMP" : t == kCompass ? "STAR COMPASS" : "ZEN CROWN";
            s.maxStack = 10;
            s.jobMask = 0xFFFFFFFF;
            if (t == kCompass) s.flags = 0x80000;
            if (t == kCrown) s.flags = 0x200000;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
            if (t >= g_itemTemplateCount) g_itemTemplateCount = t + 1;
        }
        g_itemListing.rows = {listingRow(kCake, 3), listingRow(kLamp, 1), listingRow(kCompass, 1),
                              listingRow(kCrown, 1), listingRow(0xffff, 0)};
        g_itemListing.count = 5;
        dir.write("data/.keep", "");
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        s_hero.m_bagSize = 42;
        ASSERT_TRUE(connectTo(game));
        game.clearReceived();
    }
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_startDir[0] = 0;
        s_messageBox.close();
        resetCarrotShop();
        resetCarrotShopData();
        resetPricedItemList();
        resetPanelManager();
        resetInventoryItems();
        resetInputDevice();
        resetHero();
        resetItemTables();
        resetClientConfig();
        resetSystemLog();
        s_serverKind12 = 0;
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        s_interfaceJapanSprite.Release();
        NetTest::TearDown();
    }
    static ItemListingEntry listingRow(uint16_t tpl, uint8_t count) {
        ItemListingEntry e{};
        writeU16LE(e.b + 4, tpl);
        e.b[6] = count;
        writeU16LE(e.b + 10, 0xffff);
        return e;
    }
    bool until(const std::function<bool()>& done) {
        return pumpUntil(game, [&] {
            s_agent.dispatchPackets();
            return done();
        });
    }
    void deliver(const testkit::Frame& f) {
        game.send(game.lastConnection(), f);
        pumpRounds(game, 3);
        until([] { return true; });
        for (int i = 0; i < 20; ++i) {
            pumpRounds(game, 1);
            s_agent.dispatchPackets();
        }
    }
    static std::string lastLine() {
        const char* t = s_systemLog.m_iCount ? s_systemLog.GetColumn(s_systemLog.m_iCount - 1, 0) : nullptr;
        return t ? t : "";
    }
    // A press and its release at (x, y), each in its own update of the shop.
    static void press(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        updateCarrotShop();
        s_leftPressed = s_leftDown = 0;
        updateCarrotShop();
    }
    // The large layout of one list of thirty offers, the search box pressed open and "ca"
    // typed: every offer a result.
    static void searchThirtyOffers() {
        setBlock(testkit::carrotShopBlock({{"Many", 0, 0, std::vector<CarrotOfferSpec>(30, {0, 0, 5})}}));
        openCarrotShop(1);
        const int* box = s_carrotShop.searchRect;
        s_mousePos = {box[0] + 2, box[1] + 2};
        s_leftPressed = s_leftDown = 1;
        updateCarrotShop();
        s_leftPressed = s_leftDown = 0;
        ASSERT_EQ(s_carrotShop.searchBoxCreated, 1);
        s_carrotShop.searchBox.SetText(0, "ca");
        updateCarrotShop();
        ASSERT_EQ(s_carrotShop.resultCount, 30);
    }
    // Lists 0 (cake featured, lamp) and 1 (compass, crown).
    void openWith(int balance) {
        setBlock(testkit::carrotShopBlock({{"Sweets", 0, 0, {{0, kFeatured, 120}, {1, 0, 300}}},
                                            {"Gear", 0, 0, {{2, 0, 40}, {3, 0, 2500}}}}));
        paneltest::holdOpenStepWords();
        openCarrotShop(balance);
        ASSERT_EQ(isCarrotShopOpen(), 1);
        paneltest::expectOpenStepsRan();
    }
    testkit::TempDir dir;
    // The frames of the two interface sets (a test may change one and load them again).
    std::vector<testkit::SolidFrame> one, two;
    cTEXT logText;
    testkit::TestServer game;
    static constexpr int kTexts = 2400;
    static inline char* s_texts[kTexts];
};

TEST_F(CarrotShopPanel, ATransferIsStoredSavedOnceAtItsEndOpensTheShopAndIsReadBack) {
    const std::vector<CarrotListSpec> lists = {
        {"Sweets", 0, 7, {{0, kFeatured, 120}, {1, 0, 300}}},
        {"Gear", 0, 8, {{2, 0, 40}}},
        {"Old", 0, 9, {{3, 0, 2500}}},
    };
    const std::vector<testkit::Frame> transfer = testkit::makeCarrotShopTransfer(lists, 700);
    ASSERT_EQ(transfer.size(), 4u);
    for (size_t i = 0; i + 1 < transfer.size(); ++i) deliver(transfer[i]);
    // The parts store; nothing is written before the end.
    EXPECT_FALSE(plat::fileExists(dir.file(kCarrotShopFile)));
    EXPECT_EQ(isCarrotShopOpen(), 0);
    deliver(transfer.back());
    ASSERT_TRUE(until([] { return isCarrotShopOpen() == 1; }));
    EXPECT_EQ(s_carrotShop.balance, 700);
    EXPECT_EQ(s_carrotShop.currentList, 0);
    const std::vector<uint8_t> expected = testkit::carrotShopBlock(lists);
    EXPECT_EQ(block(), expected);
    const std::string file = dir.read(kCarrotShopFile);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected);
    // The next world entry reads it back.
    resetCarrotShopData();
    ASSERT_EQ(loadCarrotShopFile(), 1);
    EXPECT_EQ(block(), expected);
}

TEST_F(CarrotShopPanel, TheQuestionSendsThePurchaseOnceAndRefusesASecondWhilePending) {
    openWith(1000);
    ASSERT_EQ(askCarrotShopPurchase(0, 0, true), 1);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_NE(std::strstr(s_messageBox.m_text, "CARROT CAKE"), nullptr) << s_messageBox.m_text;
    EXPECT_NE(std::strstr(s_messageBox.m_text, " x3 for 120?"), nullptr) << s_messageBox.m_text;
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kCarrotPurchaseAnswer);
    s_messageBox.close();
    runSceneAnswer(kCarrotPurchaseAnswer);
    EXPECT_EQ(s_carrotShop.purchasePending, 1);
    ASSERT_TRUE(until([&] { return game.countOf(0x10a5) == 1; }));
    const testkit::Frame& f = game.lastOf(0x10a5)->plain;
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(readU16LE(f.data() + 2), 0x10a5);
    EXPECT_EQ(readU16LE(f.data() + 6), 0);
    EXPECT_EQ(readU16LE(f.data() + 8), 0);
    // Pending: the compact layout prints message 1034, the large one shows a box; nothing asked.
    EXPECT_EQ(askCarrotShopPurchase(1, 1, true), 0);
    EXPECT_EQ(lastLine(), "pending");
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_EQ(askCarrotShopPurchase(1, 1, false), 0);
    EXPECT_STREQ(s_messageBox.m_text, "pending");
    pumpRounds(game, 10);
    EXPECT_EQ(game.countOf(0x10a5), 1);
}

TEST_F(CarrotShopPanel, TheCarriedItemTestsRefuseOnlyInTheCompactLayout) {
    openWith(5000);
    for (int slot = 0; slot < 3; ++slot) s_hero.m_bag[slot] = testkit::makeItem(testkit::itemOf(kCompass));
    s_hero.m_bag[5] = testkit::makeItem(testkit::itemOf(kCrown));
    const struct {
        int offer;
        const char* box;
    } cases[] = {{0, "n2212"}, {1, "n656"}};
    for (const auto& c : cases) {
        s_messageBox.close();
        s_carrotShop.questionList = -1;
        EXPECT_EQ(askCarrotShopPurchase(1, c.offer, true), 0);
        EXPECT_STREQ(s_messageBox.m_text, c.box);
        EXPECT_EQ(s_carrotShop.questionList, -1);
        s_messageBox.close();
        EXPECT_EQ(askCarrotShopPurchase(1, c.offer, false), 1);
    }
    // Two compasses carried: the third may be bought.
    s_hero.m_bag[2].clear();
    s_messageBox.close();
    EXPECT_EQ(askCarrotShopPurchase(1, 0, true), 1);
}

TEST_F(CarrotShopPanel, EveryPurchaseResultClearsThePendingFlag) {
    const struct {
        uint16_t result;
        int balanceAfter;
        const char* notice;
    } cases[] = {{1, 1000, "n1030"}, {2, 640, "n1031"}, {3, 1000, "n157"}, {9, 1000, ""}};
    for (const auto& c : cases) {
        openWith(1000);
        s_carrotShop.purchasePending = 1;
        s_centerNotice = {};
        deliver(testkit::makeCarrotPurchase(c.result, 640, std::vector<uint8_t>(27, 0)));
        EXPECT_EQ(s_carrotShop.purchasePending, 0) << c.result;
        EXPECT_EQ(s_carrotShop.balance, c.balanceAfter) << c.result;
        EXPECT_STREQ(s_centerNotice.text, c.notice) << c.result;
        EXPECT_EQ(isCarrotShopOpen(), 1) << c.result;
    }
}

TEST_F(CarrotShopPanel, ASuccessPutsTheItemInTheFirstFreeSlotOrClosesTheShopWhenNoneIsFree) {
    openWith(1000);
    askCarrotShopPurchase(0, 0, true);
    s_hero.m_bag[0] = testkit::makeItem(testkit::itemOf(kLamp));
    const testkit::Bytes cake = testkit::itemBytes(testkit::itemOf(kCake, 3));
    deliver(testkit::makeCarrotPurchase(0, 880, std::vector<uint8_t>(cake.begin(), cake.end())));
    EXPECT_EQ(s_carrotShop.balance, 880);
    EXPECT_EQ(lastLine(), "got CARROT CAKE x3 for 120");
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kCake);
    EXPECT_EQ(s_hero.m_bag[1].count(), 3);
    EXPECT_EQ(isCarrotShopOpen(), 1);
    // Bag and extra bag full: the balance and the line still come, the panel closes.
    for (ItemInstance& item : s_hero.m_bag) item = testkit::makeItem(testkit::itemOf(kLamp));
    deliver(testkit::makeCarrotPurchase(0, 760, std::vector<uint8_t>(cake.begin(), cake.end())));
    EXPECT_EQ(s_carrotShop.balance, 760);
    EXPECT_EQ(lastLine(), "got CARROT CAKE x3 for 120");
    EXPECT_EQ(isCarrotShopOpen(), 0);
    EXPECT_EQ(s_panelRect[2], 0);
}

TEST_F(CarrotShopPanel, UnitEvent40OpensWithTheBalanceOfItsTwoValues) {
    setBlock(testkit::carrotShopBlock({{"Sweets", 0, 0, {{0, 0, 120}}}}));
    deliver(testkit::makeUnitEvent(40, {1, 0x2345}));
    ASSERT_EQ(isCarrotShopOpen(), 1);
    EXPECT_EQ(s_carrotShop.balance, 0x12345);
}

TEST_F(CarrotShopPanel, TheCompactColumnSwitchesListsBySelectsRowsAndAsksByItsButton) {
    // A whole-traded item has only a coloured name: the question must still name it.
    itemTemplateTable()[kCrown].setU32(kTplNoExtendedData, 1);
    openWith(1000);
    const int* gear = s_carrotShop.tabRects[1];
    ASSERT_GT(gear[2], gear[0]);
    s_mousePos = {gear[0] + 2, gear[1] + 2};
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = s_leftDown = 0;
    EXPECT_EQ(s_carrotShop.currentList, 0) << "a tab switches on the click, not on the press";
    // Let go a pixel or two away, still on the tab.
    s_mousePos = {gear[0] + 4, gear[1] + 3};
    updateCarrotShop();
    EXPECT_EQ(s_carrotShop.currentList, 1);
    EXPECT_EQ(s_carrotShop.selectedOffer, -1);
    // The second row.
    s_mousePos = {s_carrotShop.x + 100, carrotCompactRowTop(1) + 20};
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = s_leftDown = 0;
    updateCarrotShop();
    ASSERT_EQ(s_carrotShop.selectedOffer, 1);
    s_mousePos = {s_carrotShop.x + 197 + 5, panelTop() + 471 + 5};
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = 0;
    s_leftDown = 0;
    updateCarrotShop();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_carrotShop.questionList, 1);
    EXPECT_EQ(s_carrotShop.questionOffer, 1);
    EXPECT_NE(std::strstr(s_messageBox.m_text, "ZEN CROWN"), nullptr) << s_messageBox.m_text;
}

TEST_F(CarrotShopPanel, CompactTabsMakeRoomForTheirNamesAsTheyAreDrawnInBold) {
    // A bold face wider than the plain one (slot 1 is the bold of the shop's text): a tab
    // measured plain lets its name's end run under the next tab.
    createFontSlot(0, 16, plat::kFixedCellFace, 1, 700);
    const char* const names[] = {"Sweets", "Lights", "Charms"};
    std::vector<CarrotListSpec> lists;
    for (const char* n : names) lists.push_back({n, 0, 0, {{0, 0, 1}}});
    setBlock(testkit::carrotShopBlock(lists));
    openCarrotShop(1);
    cTEXT& t = hudText();
    for (int list = 0; list < 3; ++list) {
        const std::string bold = std::string("<b>") + names[list] + "<b>";
        ASSERT_GT(t.GetWidth(bold.c_str()), t.GetWidth(names[list]));
        const int* r = s_carrotShop.tabRects[list];
        EXPECT_GE(r[2] - r[0], t.GetWidth(bold.c_str())) << names[list];
    }
}

TEST_F(CarrotShopPanel, ACompactTabsBarRunsFromItsPlaceToItsRightCap) {
    testkit::UiSurface surface(800, 600);
    // The caps and the long middle told apart, for every state's three frames.
    constexpr uint16_t kLeft = 0x4210, kMiddle = 0x5294, kRight = 0x6318;
    for (int f = 72; f <= 78; f += 3) {
        two[f] = {8, 18, kLeft};
        two[f + 1] = {400, 18, kMiddle};
        two[f + 2] = {8, 18, kRight};
    }
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2.sd"), two));
    openWith(1000);
    drawCarrotShop();
    // The middle is laid from the tab's place over the left cap, the right cap at the end of
    // the name and its share; the next tab starts two cap widths on, with the panel between.
    const auto bar = [&](int x, int y) {
        const uint16_t p = surface.at(x, y);
        return p == kLeft || p == kMiddle || p == kRight;
    };
    for (int list = 0; list < 2; ++list) {
        const int* r = s_carrotShop.tabRects[list];
        const int y = r[1] + 1;
        EXPECT_FALSE(bar(r[0] - 1, y)) << "list " << list << surface.savePng("carrot-tabs");
        EXPECT_EQ(surface.at(r[0], y), kMiddle) << "list " << list;
        EXPECT_EQ(surface.at(r[2] - 1, y), kMiddle) << "list " << list;
        EXPECT_EQ(surface.at(r[2], y), kRight) << "list " << list;
        EXPECT_FALSE(bar(r[2] + 8, y)) << "list " << list;
    }
}

TEST_F(CarrotShopPanel, TheCompactBuyButtonIsDrawnBeforeARowIsChosen) {
    testkit::UiSurface surface(800, 600);
    openWith(1000);
    ASSERT_EQ(s_carrotShop.selectedOffer, -1);
    // The pixel the button's frame 0 leaves.
    s_interfaceSprite.Put(0, 0, 0);
    const uint16_t button = surface.at(1, 1);
    surface.clear();
    drawCarrotShop();
    ButtonRect r{};
    ASSERT_TRUE(s_itemPanelButtons.GetButtonRect(1, &r));
    // The frame fills the button but for its caption.
    EXPECT_GT(surface.count(r.left, r.top, r.right, r.bottom, button), (r.right - r.left) * (r.bottom - r.top) / 2)
        << surface.savePng("carrot-shop-buy");
}

TEST_F(CarrotShopPanel, ANameOfTwoLinesKeepsThemTogetherInItsRow) {
    testkit::UiSurface surface(800, 600);
    testkit::TemplateSpec cake;
    cake.id = kCake;
    cake.name = "GOLDEN CARROT CAKE OF THE HIGH MOON VALLEY";
    cake.maxStack = 10;
    cake.jobMask = 0xFFFFFFFF;
    itemTemplateTable()[kCake] = testkit::itemTemplate(cake);
    openWith(1000);
    cTEXT& t = hudText();
    ASSERT_GT(t.GetWidth(cake.name.c_str()), 197) << "the name must wrap";
    const int spacing = t.m_iLineSpacing;
    static std::vector<std::pair<std::string, int>> drawn;
    drawn.clear();
    plat::observeDrawnText([](const plat::DrawnText& d) { drawn.emplace_back(std::string(d.text, d.length), d.top); });
    drawCarrotShop();
    plat::observeDrawnText(nullptr);
    // The tops of the name's lines, in the first row.
    std::vector<int> tops;
    const int rowTop = carrotCompactRowTop(0);
    for (const auto& [text, top] : drawn) {
        if (text.empty() || cake.name.find(text) == std::string::npos || top < rowTop - 5 || top > rowTop + 35) continue;
        if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    std::sort(tops.begin(), tops.end());
    ASSERT_GE(tops.size(), 2u);
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i] - tops[i - 1], t.m_iFontHeight) << "line " << i;
    EXPECT_EQ(t.m_iLineSpacing, spacing) << "the spacing is given back";
}

// ---- The large layout ----

TEST_F(CarrotShopPanel, LargeTabsPutFeaturedOffersFirstAndRowsFollowTheListCount) {
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    CarrotOfferRef refs[8];
    ASSERT_EQ(carrotTabOffers(0, refs, 8), 4);
    EXPECT_EQ(refs[0].list, 0);
    EXPECT_EQ(refs[0].offer, 0);  // the featured cake first
    EXPECT_EQ(refs[1].offer, 1);
    EXPECT_EQ(refs[3].list, 1);
    EXPECT_EQ(carrotTabOffers(1, refs, 8), 1);
    EXPECT_EQ(carrotTabOffers(3, refs, 8), 2);
    EXPECT_EQ(refs[1].offer, 1);
    // Five lists make one tab row, six two: the grid's scroll bar moves down one row.
    std::vector<CarrotListSpec> lists(5, CarrotListSpec{"L", 0, 0, {{0, 0, 1}}});
    setBlock(testkit::carrotShopBlock(lists));
    openCarrotShop(1);
    const int oneRow = s_carrotShop.gridScroll.m_iY;
    EXPECT_EQ(s_carrotShop.largeTabRects[6][1], s_carrotShop.largeTabRects[0][1]);
    lists.push_back(lists.back());
    setBlock(testkit::carrotShopBlock(lists));
    openCarrotShop(1);
    EXPECT_EQ(s_carrotShop.gridScroll.m_iY, oneRow + 18 + 4);
    EXPECT_GT(s_carrotShop.largeTabRects[7][1], s_carrotShop.largeTabRects[0][1]);
}

// The layout is chosen once, at the opening: the update, the draw and the camera's question
// all follow that choice while the shop stays open, whatever the settings word says later.
TEST_F(CarrotShopPanel, TheLayoutChosenAtTheOpeningRunsUntilTheClose) {
    testkit::UiSurface surface(800, 600);
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1b.sd"), one));
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2b.sd"), two));
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    s_clientConfig.gameOption33 = 0;
    const int* tab = s_carrotShop.largeTabRects[1];
    press(tab[0] + 2, tab[1] + 2);
    EXPECT_EQ(s_carrotShop.currentTab, 1) << "the large window's tabs still take the press";
    ASSERT_NE(s_panelHooks.carrotShopLarge, nullptr);
    EXPECT_EQ(s_panelHooks.carrotShopLarge(), 1);
    surface.clear(0);
    drawCarrotShop();
    EXPECT_GT(surface.count(0, 0, 800, 600, 0x1111), 0) << "the large window is drawn";
    closeCarrotShop();
}

TEST_F(CarrotShopPanel, TheIdleCloseMarkStandsWhereTheHoveredOneDoes) {
    testkit::UiSurface surface(800, 600);
    one[27] = {12, 12, 0x0707};
    two[277] = {20, 10, 0x0777};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("i1b.sd"), one));
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("i2b.sd"), two));
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    s_mousePos = {0, 0};
    surface.clear();
    drawCarrotShop();
    // Window x + 600 - the hovered frame's 12 - 2: the idle frame runs from x + 586 to x + 605.
    const int x = s_panelRect[0], y = s_panelRect[1];
    EXPECT_EQ(surface.at(x + 586, y + 2), 0x0777) << surface.savePng("carrot-shop-close-mark");
    EXPECT_EQ(surface.at(x + 605, y + 2), 0x0777);
    EXPECT_NE(surface.at(x + 585, y + 2), 0x0777);
}

TEST_F(CarrotShopPanel, ATabOfTwelveOffersDoesNotScrollAndOneOfThirteenHasFiveRows) {
    s_clientConfig.gameOption33 = 1;
    for (const auto& [offers, range] : {std::pair{12, 0}, std::pair{13, 5}}) {
        setBlock(testkit::carrotShopBlock({{"Many", 0, 0, std::vector<CarrotOfferSpec>(offers, {0, 0, 5})}}));
        openCarrotShop(1);
        const int* tab = s_carrotShop.largeTabRects[2];
        s_mousePos = {tab[0] + 2, tab[1] + 2};
        s_leftPressed = s_leftDown = 1;
        updateCarrotShop();
        s_leftPressed = s_leftDown = 0;
        EXPECT_EQ(s_carrotShop.currentTab, 2);
        EXPECT_EQ(s_carrotShop.gridScroll.m_iTotal, range) << offers;
    }
}

TEST_F(CarrotShopPanel, TheWheelMovesTheGridOneRowPerNotch) {
    s_clientConfig.gameOption33 = 1;
    // Thirty offers: ten rows, four shown, so the first shown row runs from 0 to 6.
    setBlock(testkit::carrotShopBlock({{"Many", 0, 0, std::vector<CarrotOfferSpec>(30, {0, 0, 5})}}));
    openCarrotShop(1);
    s_mousePos = {s_panelRect[0] + 100, s_panelRect[1] + 200};
    const struct {
        int wheel, position;
    } turns[] = {{-240, 2}, {-120, 3}, {360, 0}, {-40, 1}, {-1200, 6}};
    for (const auto& t : turns) {
        s_wheel = t.wheel;
        updateCarrotShop();
        s_wheel = 0;
        EXPECT_EQ(s_carrotShop.gridScroll.m_iPosition, t.position) << "after " << t.wheel;
    }
}

TEST_F(CarrotShopPanel, SearchUpperCasesTwoOrMoreCharactersInTheTabsScope) {
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    const struct {
        const char* typed;
        int results;
    } cases[] = {{"ca", 1}, {"CA", 1}, {"o", 0}, {"ze", 1}, {"r ", 1}, {"xx", 0}, {"o", 0}};
    for (const auto& c : cases) {
        s_carrotShop.resultCount = 0;
        takeCarrotSearchText(c.typed);
        EXPECT_EQ(s_carrotShop.resultCount, c.results) << c.typed;
        EXPECT_EQ(s_carrotShop.dropDownShown, c.results > 0 ? 1 : 0) << c.typed;
    }
    // Scope: the featured tab holds only the cake.
    s_carrotShop.currentTab = 1;
    EXPECT_EQ(searchCarrotShop("MO"), 0);
    EXPECT_EQ(searchCarrotShop("CA"), 1);
    // Two results in the all-offers tab: Down highlights the first, Enter shows it alone.
    s_carrotShop.currentTab = 0;
    ASSERT_EQ(takeCarrotSearchText("m"), 0);
    ASSERT_EQ(takeCarrotSearchText("a"), 0);
    takeCarrotSearchText("r");
    EXPECT_EQ(takeCarrotSearchText("ar"), 1);
    ASSERT_EQ(s_carrotShop.resultCount, 2);  // CARROT CAKE, STAR COMPASS
    takeCarrotSearchKeys(false, true, false);
    EXPECT_EQ(s_carrotShop.highlightedResult, 0);
    takeCarrotSearchKeys(false, true, false);
    takeCarrotSearchKeys(false, true, false);  // no third result
    EXPECT_EQ(s_carrotShop.highlightedResult, 1);
    takeCarrotSearchKeys(true, false, false);
    takeCarrotSearchKeys(true, false, false);  // up from the first clears
    EXPECT_EQ(s_carrotShop.highlightedResult, kCarrotNone);
    EXPECT_EQ(takeCarrotSearchKeys(false, false, true), 1);
    EXPECT_EQ(s_carrotShop.viewMode, 2);
    EXPECT_EQ(s_carrotShop.resultsInGrid, 1);
    EXPECT_EQ(s_carrotShop.cardsShown, 2);
    EXPECT_EQ(s_carrotShop.dropDownShown, 0);
}

// Thirty results: Down walks the highlight past the fifth shown row and the list and its scroll
// bar follow, so the highlight stays in view and Enter shows the result the player saw.
TEST_F(CarrotShopPanel, DownWalksPastTheFifthResultAndTheListFollows) {
    s_clientConfig.gameOption33 = 1;
    // A window for the search's edit box.
    std::unique_ptr<testkit::EditSession> session = testkit::openHeadlessEditSession();
    ASSERT_TRUE(session->ok());
    s_inputWindow = session->main();
    ASSERT_NO_FATAL_FAILURE(searchThirtyOffers());
    s_mousePos = {2, 2};  // the pointer off the results
    for (int i = 0; i < 7; ++i) {
        s_keyPressed[plat::kKeyDown] = 1;
        updateCarrotShop();
        s_keyPressed[plat::kKeyDown] = 0;
        updateCarrotShop();
    }
    EXPECT_EQ(s_carrotShop.highlightedResult, 6);
    EXPECT_EQ(s_carrotShop.firstShownResult, 2);
    EXPECT_EQ(s_carrotShop.resultsScroll.m_iPosition, 2);
    // Up from the first shown row scrolls back one.
    for (int i = 0; i < 5; ++i) {
        s_keyPressed[plat::kKeyUp] = 1;
        updateCarrotShop();
        s_keyPressed[plat::kKeyUp] = 0;
    }
    EXPECT_EQ(s_carrotShop.highlightedResult, 1);
    EXPECT_EQ(s_carrotShop.firstShownResult, 1);
    EXPECT_EQ(s_carrotShop.resultsScroll.m_iPosition, 1);
    closeCarrotShop();
    s_inputWindow = 0;
    testkit::closeHeadlessEditSession(session);
}

// The results' scroll bar belongs to the shown results: a press on it scrolls them and keeps
// the search, so the next press on a result still chooses it.
TEST_F(CarrotShopPanel, APressOnTheResultsBarKeepsTheSearchAndAResultStillChosen) {
    s_clientConfig.gameOption33 = 1;
    std::unique_ptr<testkit::EditSession> session = testkit::openHeadlessEditSession();
    ASSERT_TRUE(session->ok());
    s_inputWindow = session->main();
    ASSERT_NO_FATAL_FAILURE(searchThirtyOffers());
    const cSCROLLBAR& bar = s_carrotShop.resultsScroll;
    // On the bar beside the drop-down, low on its track.
    press(bar.m_iX + 1, bar.m_iY + bar.m_iTrackLength + 1);
    EXPECT_EQ(s_carrotShop.searchBoxCreated, 1);
    EXPECT_EQ(s_carrotShop.dropDownShown, 1);
    const int first = s_carrotShop.firstShownResult;
    EXPECT_GT(first, 0) << "the bar scrolled the results";
    // The first shown row now holds a later result; a press on it shows it in the grid.
    const int* r = s_carrotShop.dropDownRect;
    press(r[0] + 4, r[1] + 4);
    EXPECT_EQ(s_carrotShop.viewMode, 3);
    EXPECT_EQ(s_carrotShop.chosenResult, first);
    EXPECT_EQ(s_carrotShop.resultsInGrid, 1);
    EXPECT_EQ(s_carrotShop.dropDownShown, 0);
    closeCarrotShop();
    s_inputWindow = 0;
    testkit::closeHeadlessEditSession(session);
}

// A result chosen from the drop-down stands alone in the grid, which then does not scroll; a
// top button ends the search and gives the grid back its tab's offers, all of them in reach.
TEST_F(CarrotShopPanel, ATopButtonAfterAChosenResultLetsTheTabsOffersScrollAgain) {
    s_clientConfig.gameOption33 = 1;
    std::unique_ptr<testkit::EditSession> session = testkit::openHeadlessEditSession();
    ASSERT_TRUE(session->ok());
    s_inputWindow = session->main();
    ASSERT_NO_FATAL_FAILURE(searchThirtyOffers());
    s_mousePos = {2, 2};
    updateCarrotShop();  // the drop-down takes its place
    const int* r = s_carrotShop.dropDownRect;
    press(r[0] + 4, r[1] + 4);
    ASSERT_EQ(s_carrotShop.viewMode, 3);
    ASSERT_EQ(s_carrotShop.cardsShown, 1);
    const int* top = s_carrotShop.topButtonRects[0];
    press(top[0] + 2, top[1] + 2);
    EXPECT_EQ(s_carrotShop.resultsInGrid, 0);
    EXPECT_EQ(s_carrotShop.cardsShown, kCarrotCardsShown);
    // Thirty offers: ten rows, four shown.
    EXPECT_EQ(s_carrotShop.gridScroll.m_iTotal, 10);
    s_mousePos = {s_panelRect[0] + 100, s_panelRect[1] + 200};
    s_wheel = -120;
    updateCarrotShop();
    s_wheel = 0;
    EXPECT_EQ(s_carrotShop.gridScroll.m_iPosition, 1);
    closeCarrotShop();
    s_inputWindow = 0;
    testkit::closeHeadlessEditSession(session);
}

// The grid's range follows what the grid shows by every road: after a chosen result, a
// refinement that matches nothing and a box emptied in one step, the tab's thirty offers
// are back with their ten rows, and the wheel reaches past the fourth.
TEST_F(CarrotShopPanel, TheGridsRangeFollowsItsCardsWhenTheSearchBoxIsEmptiedAfterANoMatch) {
    s_clientConfig.gameOption33 = 1;
    std::unique_ptr<testkit::EditSession> session = testkit::openHeadlessEditSession();
    ASSERT_TRUE(session->ok());
    s_inputWindow = session->main();
    ASSERT_NO_FATAL_FAILURE(searchThirtyOffers());
    s_mousePos = {2, 2};
    updateCarrotShop();  // the drop-down takes its place
    const int* r = s_carrotShop.dropDownRect;
    press(r[0] + 4, r[1] + 4);
    ASSERT_EQ(s_carrotShop.viewMode, 3);
    ASSERT_EQ(s_carrotShop.gridScroll.m_iTotal, 0);
    ASSERT_EQ(s_carrotShop.searchBoxCreated, 1);
    s_mousePos = {2, 2};
    s_carrotShop.searchBox.SetText(0, "caq");  // matches nothing
    updateCarrotShop();
    ASSERT_EQ(s_carrotShop.resultCount, 0);
    EXPECT_EQ(s_carrotShop.cardsShown, 0);
    s_carrotShop.searchBox.SetText(0, "");  // Ctrl+A, Delete
    updateCarrotShop();
    EXPECT_EQ(s_carrotShop.resultsInGrid, 0);
    EXPECT_EQ(s_carrotShop.cardsShown, kCarrotCardsShown);
    EXPECT_EQ(s_carrotShop.gridScroll.m_iTotal, 10);
    s_mousePos = {s_panelRect[0] + 100, s_panelRect[1] + 200};
    s_wheel = -120;
    updateCarrotShop();
    s_wheel = 0;
    EXPECT_EQ(s_carrotShop.gridScroll.m_iPosition, 1);
    closeCarrotShop();
    s_inputWindow = 0;
    testkit::closeHeadlessEditSession(session);
}

// The close mark takes a click: a press on it that is let go elsewhere closes nothing.
TEST_F(CarrotShopPanel, TheCloseMarkClosesOnTheReleaseOverIt) {
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    const int* mark = s_carrotShop.closeRect;
    s_mousePos = {mark[0] + 1, mark[1] + 1};
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = 0;
    EXPECT_EQ(isCarrotShopOpen(), 1) << "a press alone";
    s_mousePos = {mark[0] - 60, mark[1] + 60};
    s_leftDown = 0;
    updateCarrotShop();
    EXPECT_EQ(isCarrotShopOpen(), 1) << "let go away from the mark";
    s_mousePos = {mark[0] + 1, mark[1] + 1};
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = s_leftDown = 0;
    updateCarrotShop();
    EXPECT_EQ(isCarrotShopOpen(), 0);
    // A press on the mark that the shop's close took away from its release belongs to no
    // later opening: the release over the mark leaves the new window open.
    openWith(1000);
    s_leftPressed = s_leftDown = 1;
    updateCarrotShop();
    s_leftPressed = 0;
    ASSERT_EQ(closeCurrentPanel(), 1);
    openWith(1000);
    s_leftDown = 0;
    updateCarrotShop();
    EXPECT_EQ(isCarrotShopOpen(), 1) << "a press from before the opening";
}

// With no list the large window is not drawn: it makes no search box and its places take no
// press (the close mark, a top button, the cart's emptying button, the search box). Only the
// close chain closes it.
TEST_F(CarrotShopPanel, TheLargeWindowWithNoListMakesNoSearchBoxAndTakesNoPress) {
    s_clientConfig.gameOption33 = 1;
    setBlock(testkit::carrotShopBlock({}));
    deliver(testkit::makeUnitEvent(40, {0, 5}));
    ASSERT_EQ(isCarrotShopOpen(), 1);
    ASSERT_EQ(carrotListCount(), 0);
    EXPECT_EQ(s_carrotShop.searchBoxCreated, 0);
    const struct {
        const char* what;
        const int* rect;
    } places[] = {{"close mark", s_carrotShop.closeRect},
                  {"top button 1", s_carrotShop.topButtonRects[1]},
                  {"cart button 2", s_carrotShop.cartButtonRects[2]},
                  {"search box", s_carrotShop.searchRect}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        // Each place on a window of its own, so that one that closed it fails alone.
        s_messageBox.close();
        if (!isCarrotShopOpen()) deliver(testkit::makeUnitEvent(40, {0, 5}));
        s_carrotShop.cartCount = 1;
        s_mousePos = {p.rect[0] + 1, p.rect[1] + 1};
        updateCarrotShop();
        s_leftPressed = s_leftDown = 1;
        updateCarrotShop();
        s_leftPressed = s_leftDown = 0;
        updateCarrotShop();
        EXPECT_EQ(isCarrotShopOpen(), 1);
        EXPECT_EQ(s_messageBox.m_bActive, 0);
        EXPECT_EQ(s_carrotShop.cartCount, 1);
        EXPECT_EQ(s_carrotShop.searchBoxCreated, 0);
    }
    s_carrotShop.cartCount = 0;
    closeCurrentPanel();
    EXPECT_EQ(isCarrotShopOpen(), 0);
}

// A card's tooltip ends above the HUD bar: a long description from the lowest row moves up.
TEST_F(CarrotShopPanel, ALowCardsTooltipEndsAboveTheHudBar) {
    constexpr int kHudHeight = 360;  // a tall bar, so the short test description reaches it
    ASSERT_TRUE(testkit::loadSolidSprite(s_hudSprites, dir.file("hud.sd"), {{800, kHudHeight, 0x0842}}));
    cTEXT tipText;
    tipText.SetFont(0, 1);
    testkit::useBareFrameBox(&tipText);
    s_clientConfig.gameOption33 = 1;
    setBlock(testkit::carrotShopBlock({{"Many", 0, 0, std::vector<CarrotOfferSpec>(12, {0, 0, 5})}}));
    openCarrotShop(1);
    ASSERT_EQ(s_carrotShop.cardsShown, 12);
    const int* cell = s_carrotShop.cardRects[11][3];  // the item cell of the last card
    s_mousePos = {cell[0] + 2, cell[1] + 2};
    updateCarrotShop();
    ASSERT_EQ(s_frameBox.m_bActive, 1);
    testkit::UiSurface surface(800, 600);
    s_frameBox.Draw();
    const int hudTop = 600 - kHudHeight;
    EXPECT_GT(cell[1] + s_frameBox.m_iBoxHeight, hudTop) << "the description must be long enough to reach the bar";
    EXPECT_LE(s_frameBox.m_iBottom, hudTop);
    EXPECT_EQ(s_frameBox.m_iBottom - s_frameBox.m_iY, s_frameBox.m_iBoxHeight);
    s_frameBox.Release();
    s_hudSprites.Release();
}

TEST_F(CarrotShopPanel, TheCartHoldsTenAndRefusesTheEleventh) {
    s_clientConfig.gameOption33 = 1;
    openWith(1000);
    for (int i = 0; i < kCarrotCartSize; ++i) ASSERT_EQ(addToCarrotCart({0, i % 2}), 1);
    EXPECT_EQ(s_carrotShop.cartTotal, 5 * 120 + 5 * 300);
    EXPECT_EQ(addToCarrotCart({1, 0}), 0);
    EXPECT_EQ(s_carrotShop.cartCount, kCarrotCartSize);
    EXPECT_EQ(lastLine(), "cart full");
    EXPECT_STREQ(s_messageBox.m_text, "cart full");
    removeFromCarrotCart(0);
    EXPECT_EQ(s_carrotShop.cartCount, 9);
    EXPECT_EQ(s_carrotShop.cartTotal, 4 * 120 + 5 * 300);
    EXPECT_EQ(s_carrotShop.cartItems[0].templateIndex(), kLamp);
    // The cart's three buttons stand 20 pixels below the cells' top.
    for (const auto& b : s_carrotShop.cartButtonRects) EXPECT_EQ(b[1], s_carrotShop.cartItemRects[0][1] + 20);
    // Closing empties the cart.
    closeCarrotShopWhole();
    EXPECT_EQ(s_carrotShop.cartTotal, 0);
    EXPECT_EQ(isCarrotShopOpen(), 0);
}

// ---- Panel 12 ----

TEST_F(CarrotShopPanel, ThePricedItemListOpensEmptyAndClosesByItsResults) {
    const struct {
        uint16_t result;
        bool closes, resync;
    } cases[] = {{122, true, true}, {123, true, false}, {5, false, false}};
    for (const auto& c : cases) {
        game.clearReceived();
        deliver(testkit::makeItemPriceList(0x0304));
        ASSERT_EQ(isPricedItemListOpen(), 1);
        EXPECT_EQ(s_panel12.openingValue, 0x0304);
        EXPECT_EQ(s_panel12.selectedIndex, -1);
        updatePricedItemList();
        EXPECT_EQ(s_panel12.listCount, 0);
        deliver(testkit::makeItemPriceListResult(c.result));
        EXPECT_EQ(isPricedItemListOpen(), c.closes ? 0 : 1) << c.result;
        pumpRounds(game, 10);
        EXPECT_EQ(game.countOf(0x1031), c.resync ? 1 : 0) << c.result;
    }
    // Button 2 closes it.
    deliver(testkit::makeItemPriceList(1));
    s_mousePos = {s_panel12.x0 + 196 + 5, panelTop() + 471 + 5};
    s_leftPressed = s_leftDown = 1;
    updatePricedItemList();
    s_leftPressed = s_leftDown = 0;
    updatePricedItemList();
    EXPECT_EQ(isPricedItemListOpen(), 0);
}

}  // namespace
