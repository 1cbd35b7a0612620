// The storage panel on loopback against the test server's storekeeper: moves go out byte for
// byte with the checksum and apply on the echo, a wrong echo ends the visit (401, 0x1064) and
// closes the storage but no panel opened after it, the confirm asks the fee and result 4 commits into the hero.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/combat_services_install.h"
#include "client/hero/net_links.h"
#include "client/field/open_panel.h"
#include "client/hud/count_popup.h"
#include "client/net/messages/trade_storage_messages.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/input.h"
#include "client/data/sprite_registry.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/test_server_storage.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/panels/panel_openers.h"

namespace {

constexpr uint16_t kOre = 40, kGem = 41;

testkit::TradeItemBytes bytesOf(const ItemInstance& item) {
    testkit::TradeItemBytes b;
    std::memcpy(b.data(), item.b, b.size());
    return b;
}

class StoragePanelTest : public herotest::HeroNetTest {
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
        resetStoragePanel();
        resetInputDevice();
        for (uint16_t t : {kOre, kGem}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.maxStack = 50;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        itemTemplateTable()[kGem].setU32(kTplBaseValue, 12345);
        installStoragePanel();
        script = std::make_shared<testkit::StorageScript>();
        testkit::serveStorageEcho(server, script);
        connect();
    }
    void TearDown() override {
        resetStoragePanel();
        resetTradeStorageServices();
        resetPanelManager();
        resetInventoryPanel();
        resetInputDevice();
        HeroNetTest::TearDown();
    }
    static ItemInstance item(uint16_t tpl, uint8_t count, uint32_t serial) {
        testkit::ItemSpec s = testkit::itemOf(tpl, count);
        s.serial = serial;
        return testkit::makeItem(s);
    }
    void openVisit() {
        testkit::openStorageVisit(server, server.lastConnection(), *script);
        ASSERT_TRUE(until([] { return s_currentPanel == kPanelStorage; }));
    }
    // The request the server got last, check word zeroed, and the client's echo applied.
    testkit::Frame request(uint16_t opcode) {
        until([&] { return server.countOf(opcode) > 0; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        testkit::Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    uint32_t check() const { return static_cast<uint32_t>(s_warehouse.checksum()); }
    std::shared_ptr<testkit::StorageScript> script;
};

TEST_F(StoragePanelTest, AGoldDepositGoesOutWithTheChecksumAndAppliesOnTheEcho) {
    s_hero.m_gold = 1000;
    openVisit();
    EXPECT_EQ(s_warehouse.sessionId, 0x0a0b);
    EXPECT_EQ(s_inventory.goldView, &s_warehouse.carriedGold);
    const uint32_t before = check();
    depositStorageGold(300);
    const testkit::Frame f = request(0x105e);
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(readU32LE(f.data() + 8), before);
    EXPECT_EQ(readU32LE(f.data() + 12), 300u);
    EXPECT_EQ(readU16LE(f.data() + 16), 0x0a0b);
    EXPECT_EQ(readU16LE(f.data() + 6), 0);
    EXPECT_EQ(readU16LE(f.data() + 18), 0);
    ASSERT_TRUE(until([] { return s_warehouse.carriedGold == 700; }));
    EXPECT_EQ(s_warehouse.storageGold(), 300u);
    EXPECT_EQ(s_hero.m_gold, 1000u);  // the hero's own gold waits for the confirm
    // A deposit the dry run refuses sends nothing.
    depositStorageGold(701);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x105e), 1);
}

TEST_F(StoragePanelTest, AWrongEchoEndsTheVisitAndClosesOnlyTheStorage) {
    struct Row {
        const char* what;
        bool lateAfterClose;  // the player closed the storage and opened the inventory first
        int panel;            // the panel open after the echo
        int closes;           // the 0x1064 the server has read
    };
    const Row rows[] = {
        {"a wrong echo while the storage is open", false, kPanelNone, 1},
        {"a late echo, the storage closed and the inventory opened", true, kPanelInventory, 2},
    };
    installInventoryPanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.clearReceived();
        lines.clear();
        s_hero.m_bag[0] = item(kOre, 3, 1);
        script->wrongChecksum = true;
        openVisit();
        s_mousePos = {storageCellX(4) + 5, storageCellY(4) + 5};
        dropOnStorage(0);
        if (row.lateAfterClose) {
            // Before the echo arrives: Escape's close, then the inventory's key.
            ASSERT_EQ(closeCurrentPanel(), 1);
            openInventory();
            ASSERT_EQ(s_currentPanel, kPanelInventory);
        }
        const testkit::Frame f = request(0x105d);
        ASSERT_EQ(f.size(), 20u);
        EXPECT_EQ(readU16LE(f.data() + 12), 0);
        EXPECT_EQ(readU16LE(f.data() + 14), 4);
        ASSERT_TRUE(until([&] { return server.countOf(0x1064) == row.closes; }));
        pumpRounds(server, 5);
        s_agent.dispatchPackets();
        EXPECT_EQ(s_currentPanel, row.panel);
        EXPECT_EQ(isInventoryOpen(), row.lateAfterClose ? 1 : 0);
        EXPECT_EQ(isStorageOpen(), 0);
        EXPECT_EQ(s_warehouse.storageItem(4)->templateIndex(), kNoItem);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().first, "#401");
        EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kOre);
        closeCurrentPanel();
    }
}

// The echo of a right move that crosses the player's close ends nothing more: no lost-session
// line, no second close request, and the panel opened since stays.
TEST_F(StoragePanelTest, ARightEchoAfterTheCloseIsNoError) {
    installInventoryPanel();
    s_hero.m_bag[0] = item(kOre, 3, 1);
    openVisit();
    s_mousePos = {storageCellX(4) + 5, storageCellY(4) + 5};
    dropOnStorage(0);
    ASSERT_EQ(closeCurrentPanel(), 1);
    openInventory();
    ASSERT_EQ(request(0x105d).size(), 20u);
    ASSERT_TRUE(until([&] { return server.countOf(0x1064) >= 1; }));
    pumpRounds(server, 5);
    s_agent.dispatchPackets();
    pumpRounds(server, 5);
    EXPECT_EQ(server.countOf(0x1064), 1);
    for (const auto& l : lines) EXPECT_NE(l.first, "#401");
    EXPECT_EQ(s_currentPanel, kPanelInventory);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kOre);
    closeCurrentPanel();
}

TEST_F(StoragePanelTest, TheFeeIsAskedAndResultFourCommits) {
    s_hero.m_gold = 5000;
    script->record.items = {{0, bytesOf(item(kGem, 1, 9))}};
    openVisit();
    s_warehouse.bagSize = 30;
    ASSERT_EQ(s_warehouse.withdrawItem(2, 0, 0, 1), 1);
    s_agent.sendStorageTake(s_warehouse.sessionId, 2, 0, check());
    ASSERT_TRUE(until([] { return s_warehouse.bag[2].templateIndex() == kGem; }));
    pressStorageConfirm();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1027);
    EXPECT_EQ(server.countOf(0x1063), 0);
    EXPECT_EQ(s_storagePanel.confirmPending, 0);
    // The answer sends the confirm and holds the panel until the result.
    confirmStorage();
    EXPECT_EQ(s_storagePanel.confirmPending, 1);
    EXPECT_EQ(closeCurrentPanel(), 1);  // refused
    EXPECT_EQ(s_currentPanel, kPanelStorage);
    ASSERT_TRUE(until([] { return s_warehouse.sessionId == kNoStorageSession; }));
    EXPECT_EQ(s_storagePanel.confirmPending, 0);
    EXPECT_EQ(s_hero.m_gold, 5000u - 617u);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kGem);
    // With the visit over, the next update closes the panel without a second close request.
    updateStorage();
    EXPECT_EQ(s_currentPanel, 0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1064), 0);
    // A second fee box answered after the visit ended has no visit to confirm: nothing goes
    // out and no confirm holds the panels.
    confirmStorage();
    EXPECT_EQ(s_storagePanel.confirmPending, 0);
    pumpRounds(server, 5);
    EXPECT_EQ(server.countOf(0x1063), 1);
}

TEST_F(StoragePanelTest, AFeeAboveTheCarriedGoldOnlyTellsIt) {
    s_hero.m_gold = 100;
    script->record.items = {{0, bytesOf(item(kGem, 1, 9))}};
    openVisit();
    ASSERT_EQ(s_warehouse.withdrawItem(2, 0, check(), 0), 1);
    pressStorageConfirm();
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_NE(s_messageBox.m_buttonIds[0], 1027);
    EXPECT_EQ(s_storagePanel.confirmPending, 0);
}

// The gold popups of the storage act only during the visit: one still open when the storage
// closes sends neither a deposit nor a withdrawal.
TEST_F(StoragePanelTest, GoldPopupsSendNothingOnceTheStorageHasClosed) {
    s_hero.m_gold = 1000;
    openVisit();
    ASSERT_EQ(buildCountPopup(nullptr, window), 1);
    const auto confirm = [](int kind) {
        s_countPopup.m_iMaximum = 1000;
        s_countPopup.open(400, 240, 0, nullptr, kind, 0, 0, nullptr);
        s_countPopup.m_iAmount = 300;
        s_keyPressed[plat::kKeyReturn] = 1;
        updateInventory();
        s_keyPressed[plat::kKeyReturn] = 0;
    };
    confirm(8);
    ASSERT_TRUE(until([&] { return server.countOf(0x105e) == 1; }));
    for (int kind : {8, 10}) {
        s_countPopup.m_iMaximum = 1000;
        s_countPopup.open(400, 240, 0, nullptr, kind, 0, 0, nullptr);
        closeStorage();
        ASSERT_EQ(isStorageOpen(), 0);
        s_countPopup.m_iAmount = 300;
        s_keyPressed[plat::kKeyReturn] = 1;
        updateInventory();
        s_keyPressed[plat::kKeyReturn] = 0;
        EXPECT_FALSE(s_countPopup.isOpen()) << kind;
    }
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x105e), 1);
    EXPECT_EQ(server.countOf(0x1060), 0);
    resetCountPopup();
}

// During the visit the bag and gold the panel shows are the storage's copies: a stack just
// taken out is dragged back in from its bag cell, and gold taken out by a hero who came with
// none is put back, both through the press, the drag and the release.
TEST_F(StoragePanelTest, WhatWasTakenOutGoesBackByDragDuringTheVisit) {
    testkit::TempDir dir;
    std::vector<testkit::SolidFrame> frames(230, testkit::SolidFrame{1, 1, 0});
    frames[7] = {272, 480, 0};
    frames[20] = frames[22] = {272, 20, 0};
    frames[71] = {34, 34, 0};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    s_hero.m_gold = 0;
    script->record.items = {{0, bytesOf(item(kGem, 1, 9))}};
    script->record.gold = 500;
    openVisit();
    ASSERT_EQ(s_warehouse.withdrawItem(2, 0, 0, 1), 1);
    s_agent.sendStorageTake(s_warehouse.sessionId, 2, 0, check());
    ASSERT_TRUE(until([] { return s_warehouse.bag[2].templateIndex() == kGem; }));
    ASSERT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem) << "the hero's own bag waits for the confirm";
    const auto drag = [](int fromX, int fromY, int toX, int toY) {
        s_mousePos = {fromX, fromY};
        s_leftDown = s_dragDone = s_leftPressed = 0;
        updateInventoryHover();
        updateInventoryItems(1);
        s_leftPressed = 1;
        s_leftDown = s_dragDone = 1;
        updateInventoryItems(1);
        s_leftPressed = 0;
        s_mousePos = {toX, toY};
        s_leftDown = s_dragDone = 0;
        updateInventoryItems(1);
    };
    int x = 0, y = 0;
    inventoryBagCell(2, &x, &y);
    drag(x + 5, y + 5, storageCellX(5) + 5, storageCellY(5) + 5);
    const testkit::Frame put = request(0x105d);
    ASSERT_EQ(put.size(), 20u);
    EXPECT_EQ(readU16LE(put.data() + 12), 2);
    EXPECT_EQ(readU16LE(put.data() + 14), 5);
    // The gold: 200 out, then the gold cell dragged onto the storage asks how much to put back.
    withdrawStorageGold(200);
    ASSERT_TRUE(until([] { return s_warehouse.carriedGold == 200; }));
    s_countPopup.close();
    drag(s_inventory.x + 30, s_inventory.y + 200, storageCellX(5) + 5, storageCellY(5) + 5);
    EXPECT_TRUE(s_countPopup.isOpen());
    EXPECT_EQ(s_countPopup.m_iMaximum, 200);
    s_countPopup.close();
    s_interfaceSprite.Release();
}

// While the storage waits for its confirm's result, no opener takes its place (the panels
// beside the inventory among them, which would show the hero's own items over the visit): the
// storage keeps its views of the storage's copies and the confirm, the opener sends nothing, and
// once the result has ended the visit the same opener opens its panel.
TEST_F(StoragePanelTest, EveryOpenerLeavesTheStorageWaitingForItsConfirm) {
    installPanelManager();
    installInventoryPanel();
    installWorldNetServices();
    installCombatServices();
    installStoragePanel();
    for (const paneltest::Opener& row : paneltest::panelOpeners(kHeroActor)) {
        SCOPED_TRACE(row.name);
        openVisit();
        ASSERT_EQ(isStorageOpen(), 1);
        ASSERT_EQ(s_inventory.bagView, s_warehouse.bag) << "the visit shows the storage's copies";
        pressStorageConfirm();
        ASSERT_EQ(s_storagePanel.confirmPending, 1);
        pumpRounds(server, 3);
        const size_t sent = server.received().size();
        row.open();
        EXPECT_EQ(s_currentPanel, kPanelStorage);
        EXPECT_EQ(s_storagePanel.confirmPending, 1);
        EXPECT_EQ(s_inventory.bagView, s_warehouse.bag);
        EXPECT_EQ(s_inventory.goldView, &s_warehouse.carriedGold);
        EXPECT_EQ(s_panelInputLock, 0);
        pumpRounds(server, 3);
        // Only a session the server opened answers, with its own close.
        EXPECT_EQ(server.received().size(), sent + (row.refusalAnswer ? 1 : 0)) << "the refused opening sent something";
        if (row.refusalAnswer) {
            EXPECT_EQ(server.received().back().opcode, row.refusalAnswer);
        }
        if (row.undo) row.undo();
        // The result ends the visit; the storage's next update closes it.
        ASSERT_TRUE(until([] { return s_storagePanel.confirmPending == 0; }));
        updateStorage();
        ASSERT_EQ(s_currentPanel, kPanelNone);
        row.open();
        EXPECT_EQ(s_currentPanel, row.id) << "with nothing refusing, the row opens its panel";
        EXPECT_EQ(s_inventory.bagView, s_hero.m_bag);
        if (row.undo) row.undo();
        paneltest::closeAnyPanel();
        ASSERT_EQ(s_currentPanel, kPanelNone);
        s_panelInputLock = 0;
    }
    resetGuildStoragePanel();
    resetGuildTrackPanel();
}

// A hero killed while the confirm waits: the frames until the result print no refusal line
// each, and the first frame after the result opens the fallen hero's menu.
TEST_F(StoragePanelTest, AHeroKilledWhileTheConfirmWaitsGetsTheMenuOnceTheResultCame) {
    installPanelManager();
    installInventoryPanel();
    installStoragePanel();
    // The refusal's line, counted where the close prints it.
    static int refusals;
    refusals = 0;
    s_panelHooks.printSystemMessage = [](int message, uint32_t) { refusals += message == 454; };
    openVisit();
    pressStorageConfirm();
    ASSERT_EQ(s_storagePanel.confirmPending, 1);
    paneltest::fallHero(kHeroActor);
    for (int i = 0; i < 3; ++i) updatePanels();
    EXPECT_EQ(s_currentPanel, kPanelStorage);
    EXPECT_LE(refusals, 1);
    ASSERT_TRUE(until([] { return s_storagePanel.confirmPending == 0; }));
    updatePanels();
    EXPECT_EQ(s_currentPanel, kPanelGameMenu);
    s_actors[kHeroActor].m_wDeadTimer = 0;
    closeCurrentPanel();
}

TEST_F(StoragePanelTest, ClosingDuringTheVisitSendsTheCloseOnce) {
    openVisit();
    closeStorage();
    ASSERT_TRUE(until([&] { return server.countOf(0x1064) == 1; }));
    EXPECT_EQ(s_currentPanel, 0);
    EXPECT_EQ(s_inventory.goldView, &s_hero.m_gold);
    closeStorage();
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1064), 1);
}

}  // namespace
