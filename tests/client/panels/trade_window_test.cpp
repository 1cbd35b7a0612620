// The trade window on loopback against the test server's trade partner: an invitation opens
// the trade with the partner's offer, the hero's offer and gold come back from the server, both
// get ready, the confirm carries the trade's check value, and the completion leaves the bag and
// the gold as the server says. Also the invitation box, the count popup's kinds, and the gold
// that may not be offered once the partner changed a count.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor_manager.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/trade_storage_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/state/hero.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/item_writers.h"
#include "testkit/trade_storage_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/panels/drawn_texts.h"
#include "testkit/test_server_trade.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

constexpr uint16_t kOre = 50, kBlade = 51;
constexpr uint16_t kPartnerActor = 12;

testkit::TradeItemBytes bytesOf(const ItemInstance& item) {
    testkit::TradeItemBytes b;
    std::memcpy(b.data(), item.b, b.size());
    return b;
}

class TradeWindowTest : public herotest::HeroNetTest {
protected:
    // Pumps the server and the socket, and hands the frames in to their handlers as the
    // game's frame does, until the condition holds.
    bool until(const std::function<bool()>& done) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return done();
        });
    }
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetInventoryPanel();
        resetTradeWindow();
        resetInputDevice();
        for (uint16_t t : {kOre, kBlade}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.maxStack = t == kOre ? 50 : 1;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        std::strcpy(s_hero.m_name, "Hero");
        s_actors[kHeroActor].m_szName[0] = 0;
        std::strcpy(place(kPartnerActor, 420, 300).m_szName, "Mira");
        s_actorManager.rebuildActiveList();
        s_netServices.actorLive = [](uint16_t index) { return index == kPartnerActor || index == kHeroActor; };
        installTradeWindow();
        script = std::make_shared<testkit::TradePartnerScript>();
        script->partnerId = kPartnerActor;
        script->partnerName = "Mira";
        script->heroId = kHeroActor;
        testkit::serveTradePartner(server, script);
        connect();
    }
    void TearDown() override {
        setScreenLayout(false);
        resetTradeWindow();
        resetTradeStorageServices();
        resetPanelManager();
        resetInventoryPanel();
        resetInputDevice();
        s_countPopup.close();
        HeroNetTest::TearDown();
    }
    static ItemInstance item(uint16_t tpl, uint8_t count, uint32_t serial) {
        testkit::ItemSpec s = testkit::itemOf(tpl, count);
        s.serial = serial;
        return testkit::makeItem(s);
    }
    void openTrade() {
        inviteToTrade("Mira");
        ASSERT_TRUE(until([] { return s_currentPanel == kPanelTradeWindow; }));
        const testkit::ReceivedFrame* r = server.lastOf(0x1050);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(readU16LE(r->plain.data() + 6), kPartnerActor);
        EXPECT_STREQ(reinterpret_cast<const char*>(r->plain.data() + 8), "Mira");
    }
    std::shared_ptr<testkit::TradePartnerScript> script;
};

TEST_F(TradeWindowTest, APartnerTradeEndsWithTheBagAndGoldTheServerSays) {
    s_hero.m_gold = 1000;
    s_hero.m_bag[0] = item(kBlade, 1, 70);
    s_hero.m_bag[1] = item(kOre, 10, 71);
    script->offer = {bytesOf(item(kOre, 4, 80))};
    script->gold = 250;
    openTrade();
    ASSERT_TRUE(until([] { return s_tradeData.partnerGold == 250; }));
    EXPECT_EQ(s_tradeData.partner[0].templateIndex(), kOre);
    EXPECT_EQ(std::string(s_tradeData.partnerName), "Mira");

    // One blade goes at once, leaving the mouse free; the ore stack asks how many; the gold
    // asks too.
    offerTradeItem(0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(0); }));
    offerTradeItem(1);
    ASSERT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_hoverOwner, 17);
    s_countPopup.close();
    tradePopupResult(4, 6);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(1); }));
    EXPECT_EQ(s_tradeData.own[1].count(), 6);
    EXPECT_EQ(isItemOffered(1), 1);
    tradePopupResult(6, 300);
    ASSERT_TRUE(until([] { return s_tradeData.ownGold == 300; }));

    s_agent.sendTradeAccept();
    ASSERT_TRUE(until([] { return s_tradeData.ownAccept == 1 && s_tradeData.partnerAccept == 1; }));
    const uint32_t expected = static_cast<uint32_t>(s_tradeData.checksum());
    confirmTrade();
    ASSERT_TRUE(until([] { return s_tradeData.active == 0; }));
    EXPECT_EQ(script->lastConfirmCheck, expected);
    EXPECT_EQ(s_hero.m_gold, 1000u + 250u - 300u);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kOre);  // the blade's cell took the partner's ore
    EXPECT_EQ(s_hero.m_bag[0].count(), 4);
    EXPECT_EQ(s_hero.m_bag[1].count(), 4);
    EXPECT_EQ(s_currentPanel, kInventoryPanel);
}

TEST_F(TradeWindowTest, TheHerosMovesLeaveAnOfferedSlotAlone) {
    installPanelManager();
    s_hero.m_bag[0] = item(kBlade, 1, 70);
    s_hero.m_bag[1] = item(kOre, 10, 71);
    openTrade();
    offerTradeItem(0);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(0); }));
    // Offered: no move takes it, the trade and the inventory's drawing still see it.
    EXPECT_EQ(s_hero.getItem(0, 0, 0), nullptr);
    EXPECT_EQ(s_hero.getItem(0, 1, 0), &s_hero.m_bag[0]);
    EXPECT_EQ(s_hero.getItem(1, 0, 0), &s_hero.m_bag[1]);
    const uint16_t removals[4] = {0, kBlade, 1, kOre};
    s_hero.removeItemList(2, removals);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kBlade);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem);
    // Once the trade ends the slot is the hero's to move again.
    s_tradeData.clear();
    EXPECT_EQ(s_hero.getItem(0, 0, 0), &s_hero.m_bag[0]);
}

// While offered, a worn piece or a whole stack is no drag source and shows no tooltip; a stack
// offered in part still is.
TEST_F(TradeWindowTest, OfferedSlotsAreNoDragSourceUnlessPartOfTheStackIsLeft) {
    s_hero.m_equip[0] = item(kBlade, 1, 72);
    s_hero.m_bag[1] = item(kOre, 10, 71);
    s_hero.m_bag[2] = item(kOre, 10, 73);
    openTrade();
    offerTradeItem(100);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(100); }));
    offerTradeItem(1);
    s_countPopup.close();
    tradePopupResult(4, 6);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(1); }));
    offerTradeItem(2);
    s_countPopup.close();
    tradePopupResult(4, 10);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(2); }));
    ASSERT_EQ(isItemOffered(100), 1);
    s_hoverOwner = kHoverNone;
    int ox = 0, oy = 0;
    inventoryItemsOrigin(ox, oy);
    const auto centre = [](const ItemRect& r) { return std::pair<int, int>{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; };
    const struct {
        const char* what;
        std::pair<int, int> at;
        uint16_t bag, equipment;
    } cases[] = {
        {"worn piece offered", centre(equipSlotRect(ox, oy, 0)), kInventoryNoSlot, kInventoryNoSlot},
        {"stack offered in part", centre(bagCellRect(ox, oy, 1)), 1, kInventoryNoSlot},
        {"stack offered whole", centre(bagCellRect(ox, oy, 2)), kInventoryNoSlot, kInventoryNoSlot},
    };
    for (const auto& c : cases) {
        s_mousePos = {c.at.first, c.at.second};
        s_leftDown = s_dragDone = s_leftPressed = 0;
        updateInventoryHover();
        EXPECT_EQ(s_hoveredInventorySlot, c.bag) << c.what;
        EXPECT_EQ(s_hoveredEquipSlot, c.equipment) << c.what;
        s_leftDown = s_dragDone = 1;
        updateInventoryItems(1);
        EXPECT_EQ(s_draggedItemSlot, c.bag) << c.what;
        s_draggedItemSlot = s_hoveredInventorySlot = s_hoveredEquipSlot = kInventoryNoSlot;
        s_hoverOwner = kHoverNone;
    }
}

// The drop area over the hero's grid moves down with the window on the large layout: a bag
// stack dragged to the last own cell asks how many to offer on either layout.
TEST_F(TradeWindowTest, AStackReleasedOverTheLastOwnCellAsksHowMany) {
    s_hero.m_bag[1] = item(kOre, 10, 71);
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large layout" : "standard layout");
        setScreenLayout(large);
        openTrade();
        int ox = 0, oy = 0;
        inventoryItemsOrigin(ox, oy);
        const ItemRect from = bagCellRect(ox, oy, 1);
        s_mousePos = {(from.x0 + from.x1) / 2, (from.y0 + from.y1) / 2};
        updateTradeWindow();  // the hover, then the press that starts the drag
        s_leftDown = s_dragDone = 1;
        updateTradeWindow();
        ASSERT_EQ(s_draggedItemSlot, 1);
        // Own cell 17, the last row's last column; cells are 34 pixels square.
        s_mousePos = {s_tradeWindow.x0 + 142 + 39 * 2 + 17, s_layoutOffsetY / 2 + 167 + 38 * 5 + 17};
        s_leftDown = s_dragDone = 0;
        updateTradeWindow();
        EXPECT_TRUE(s_countPopup.isOpen());
        EXPECT_EQ(s_draggedItemSlot, kInventoryNoSlot);
        s_countPopup.close();
        s_hoverOwner = kHoverNone;
        closeCurrentPanel();
        ASSERT_TRUE(until([&] { return server.countOf(0x1052) == (large ? 2 : 1); }));
    }
}

TEST_F(TradeWindowTest, TheInvitationAsksUnlessAWindowIsOpen) {
    deliverFrame(testkit::makeTradeRequest("Brannoc"));
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerTradeAccept);
    EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerTradeRefuse);
    answerTradeRequest(1);
    ASSERT_TRUE(until([&] { return server.countOf(0x1051) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(0x1051);
    EXPECT_STREQ(reinterpret_cast<const char*>(r->plain.data() + 6), "Brannoc");
    EXPECT_EQ(readU16LE(r->plain.data() + 24), 0);
    // With the box still up a second invitation is dropped silently.
    std::strcpy(s_tradeWindow.inviter, "kept");
    deliverFrame(testkit::makeTradeRequest("Other"));
    EXPECT_STREQ(s_tradeWindow.inviter, "kept");
}

// The inventory is no window that holds the player: an invitation arriving while it is open
// still asks.
TEST_F(TradeWindowTest, AnInvitationAsksWithTheInventoryOpen) {
    openInventory();
    ASSERT_EQ(s_currentPanel, kPanelInventory);
    ASSERT_EQ(isAnyWindowOpen(), 0);
    deliverFrame(testkit::makeTradeRequest("Brannoc"));
    ASSERT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerTradeAccept);
    EXPECT_STREQ(s_tradeWindow.inviter, "Brannoc");
}

TEST_F(TradeWindowTest, GoldStaysOutOnceThePartnerChangedACount) {
    s_hero.m_gold = 1000;
    script->offer = {bytesOf(item(kOre, 4, 80))};
    openTrade();
    ASSERT_TRUE(until([] { return s_tradeData.partner[0].templateIndex() == kOre; }));
    offerTradeItem(kInventoryGoldSlot);
    EXPECT_TRUE(s_countPopup.isOpen());
    s_countPopup.close();
    deliverFrame(testkit::makeTradePartnerCount(0, bytesOf(item(kOre, 2, 80))));
    EXPECT_EQ(s_tradeData.partner[0].count(), 2);
    offerTradeItem(kInventoryGoldSlot);
    EXPECT_FALSE(s_countPopup.isOpen());
}

// A count change for an entry past the partner's side is refused with a cancel, but it is
// still a change: both ready marks go and the partner's change counts.
TEST_F(TradeWindowTest, APartnerCountPastTheSidesCountsAndClearsTheReadyMarks) {
    openTrade();
    ASSERT_EQ(s_tradeData.setReady(s_tradeData.ownUnitId), 1);
    ASSERT_EQ(s_tradeData.setReady(s_tradeData.partnerUnitId), 1);
    deliverFrame(testkit::makeTradePartnerCount(18, bytesOf(item(kOre, 2, 80))));
    EXPECT_EQ(s_tradeWindow.partnerCountChanges, 1);
    EXPECT_EQ(s_tradeData.ownAccept, 0);
    EXPECT_EQ(s_tradeData.partnerAccept, 0);
    EXPECT_TRUE(until([&] { return server.countOf(0x1052) == 1; }));
}

// An offer change that names an empty bag slot is refused with a cancel, but it is still a
// change of the offer: both ready marks go before the slot is looked at.
TEST_F(TradeWindowTest, AnOwnOfferChangeOfAnEmptySlotClearsTheReadyMarks) {
    s_hero.m_bag[0] = item(kOre, 10, 71);
    openTrade();
    offerTradeItem(0);
    s_countPopup.close();
    tradePopupResult(4, 6);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(0); }));
    const testkit::Frame changes[] = {testkit::makeTradeOwnItem(5, 1), testkit::makeTradeOwnCount(0, 5, 2)};
    for (const testkit::Frame& change : changes) {
        ASSERT_EQ(s_tradeData.setReady(s_tradeData.ownUnitId), 1);
        ASSERT_EQ(s_tradeData.setReady(s_tradeData.partnerUnitId), 1);
        deliverFrame(change);
        EXPECT_EQ(s_tradeData.ownAccept, 0) << readU16LE(change.data() + 2);
        EXPECT_EQ(s_tradeData.partnerAccept, 0) << readU16LE(change.data() + 2);
        EXPECT_EQ(s_tradeData.own[0].count(), 6);
    }
    EXPECT_TRUE(until([&] { return server.countOf(0x1052) == 2; }));
}

// The window's frame lies under its ready marks and status line, not over them.
TEST_F(TradeWindowTest, TheReadyMarkStandsOverTheWindowsFrame) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    testkit::TempDir dir;
    constexpr uint16_t kFrameInk = 0x0C63, kMarkInk = 0x7C00;
    std::vector<testkit::SolidFrame> frames(213, testkit::SolidFrame{1, 1, 0});
    frames[7] = {270, 480, kFrameInk};
    for (int f = 206; f <= 212; ++f) frames[f] = {10, 10, kMarkInk};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    openTrade();
    ASSERT_EQ(s_tradeData.setReady(s_tradeData.ownUnitId), 1);
    surface.clear(0);
    drawTradeWindow();
    const int x = s_tradeWindow.x0 + 142, y = s_layoutOffsetY / 2 + 401;
    EXPECT_EQ(surface.count(x, y, x + 10, y + 10, kMarkInk), 100);
    EXPECT_EQ(surface.at(s_tradeWindow.x0 + 100, s_tradeWindow.y0 + 300), kFrameInk);
    s_interfaceSprite.Release();
    testkit::resetUiState();
}

// The small text object start-up hands the panels: the font slot of 11 pixels with a (1, 1)
// shadow.
struct SecondTextHanded {
    cTEXT main, second;
    SecondTextHanded() {
        main.SetFont(0, 1);
        second.SetFont(2, 1);
        second.m_iShadowX = second.m_iShadowY = 1;
        setUpPanelTexts(&main, &second);
    }
    ~SecondTextHanded() { setUpPanelTexts(nullptr, nullptr); }
};

// The gold lines are worded in the small text object, and the confirm button's question box
// prints its text with it too.
TEST_F(TradeWindowTest, GoldAndTheConfirmQuestionUseTheSecondTextObject) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(213, testkit::SolidFrame{40, 20, 0x0C63});
    frames[7] = {270, 480, 0x0C63};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    SecondTextHanded texts;
    paneltest::DrawnTexts drawn;
    openTrade();
    ASSERT_EQ(s_tradeData.setReady(s_tradeData.ownUnitId), 1);
    ASSERT_EQ(s_tradeData.setReady(s_tradeData.partnerUnitId), 1);
    drawTradeWindow();
    const int goldY = s_layoutOffsetY / 2 + 140;
    EXPECT_EQ(drawn.heightAt(" Gold", s_tradeWindow.x0 + 44, goldY), 11);
    EXPECT_EQ(drawn.heightAt(" Gold", s_tradeWindow.x0 + 172, goldY), 11);
    ButtonRect r{};
    ASSERT_EQ(s_itemPanelButtons.GetButtonRect(0, &r), 1);
    s_mousePos = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    s_leftPressed = s_leftDown = 1;
    updateTradeWindow();
    EXPECT_EQ(s_messageBox.m_bActive, 0) << "a press alone asks nothing";
    s_leftPressed = s_leftDown = 0;
    updateTradeWindow();
    ASSERT_EQ(s_messageBox.m_bActive, 1);
    EXPECT_EQ(s_messageBox.textFontOverride, &texts.second);
    s_messageBox.close();
    s_interfaceSprite.Release();
    testkit::resetUiState();
}

// The confirm question answered after the partner cancelled the trade sends no confirm.
TEST_F(TradeWindowTest, AConfirmAnsweredAfterTheTradeEndedSendsNothing) {
    openTrade();
    s_agent.sendTradeAccept();
    ASSERT_TRUE(until([] { return s_tradeData.ownAccept == 1 && s_tradeData.partnerAccept == 1; }));
    deliverFrame(testkit::makeTradeCode(0x119a, 13));
    ASSERT_EQ(s_currentPanel, kPanelNone);
    runSceneAnswer(kAnswerTradeConfirm);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1057), 0);
}

TEST_F(TradeWindowTest, ClosingAnActiveTradeCancelsIt) {
    openTrade();
    closeCurrentPanel();
    ASSERT_TRUE(until([&] { return server.countOf(0x1052) == 1; }));
    EXPECT_EQ(s_currentPanel, 0);
    EXPECT_EQ(s_tradeData.active, 0);
    // The server's close after it finds no trade: nothing more is sent.
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1052), 1);
}

// An own entry held when the trade completes goes with the trade: the button let go over the
// bag afterwards sends no take-back (0x1054) for an entry of no trade, and nothing stays held.
TEST_F(TradeWindowTest, AnEntryHeldWhenTheTradeCompletesIsLetGoWithIt) {
    installPanelManager();
    s_hero.m_bag[0] = item(kBlade, 1, 70);
    openTrade();
    offerTradeItem(0);
    ASSERT_TRUE(until([] { return s_tradeData.hasOwnSlot(0); }));
    // The press on own cell 0 grabs it, and the button stays down.
    s_mousePos = {s_tradeWindow.x0 + 142 + 17, s_layoutOffsetY / 2 + 167 + 17};
    s_leftPressed = s_leftDown = 1;
    updateTradeWindow();
    ASSERT_EQ(s_tradeWindow.grabbed, 0);
    s_leftPressed = 0;
    s_agent.sendTradeAccept();
    ASSERT_TRUE(until([] { return s_tradeData.ownAccept == 1 && s_tradeData.partnerAccept == 1; }));
    confirmTrade();
    ASSERT_TRUE(until([] { return s_tradeData.active == 0; }));
    ASSERT_EQ(s_currentPanel, kInventoryPanel);
    EXPECT_EQ(s_tradeWindow.grabbed, kTradeNoEntry);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // The button let go over the bag, as the in-game keys let a held entry go.
    int ix = 0, iy = 0;
    inventoryItemsOrigin(ix, iy);
    s_mousePos = {ix + 100, iy + 200};
    s_leftDown = 0;
    releaseTradeGrab();
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1054), 0);
}

}  // namespace
