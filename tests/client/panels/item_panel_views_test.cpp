// The panels drawn beside the inventory show the hero's own equipment, bag and gold. The storage
// points the inventory at its mirrored copies for the visit; a panel that opens while the
// storage's confirm holds it open (its close refused, message 454) still shows the hero's own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/field/open_panel.h"
#include "client/net/messages/trade_storage_messages.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "testkit/test_server_storage.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace {

// Runs the panels against a storage server on loopback. Each panel that can hold state over from
// an earlier test is reset before and after, since all of them are globals.
class ItemPanelViews : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        resetPanelManager();
        initPanelWidgets();
        resetInventoryPanel();
        resetStoragePanel();
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetInputDevice();
        // Installed after the resets and before connect, so the storage's hooks are in place when
        // the first packets arrive.
        installStoragePanel();
        script = std::make_shared<testkit::StorageScript>();
        testkit::serveStorageEcho(server, script);
        connect();
    }
    void TearDown() override {
        resetStoragePanel();
        resetGuildStoragePanel();
        resetGuildTrackPanel();
        resetTradeStorageServices();
        resetPanelManager();
        resetInventoryPanel();
        resetInputDevice();
        HeroNetTest::TearDown();
    }
    // Pumps the server and hands the received packets to the client before each check of done.
    // Without the dispatch the storage's answer would wait in the queue and the panel would not
    // open.
    bool until(const std::function<bool()>& done) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return done();
        });
    }
    std::shared_ptr<testkit::StorageScript> script;
};

TEST_F(ItemPanelViews, APanelBesideTheInventoryShowsTheHerosOwnItems) {
    // Static, so that the open functions below can use it without capturing it.
    static const uint8_t noEntries[30] = {};
    const struct {
        const char* panel;
        int id;
        std::function<void()> open;
    } rows[] = {
        {"guild level tracks", 22, [] { openGuildTrackPanel(); }},
        {"guild storage", 25, [] { openGuildStorage(noEntries, 0); }},
        {"upgrade shop", 42, [] { openUpgradeShop(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.panel);
        resetPanelState();
        testkit::openStorageVisit(server, server.lastConnection(), *script);
        ASSERT_TRUE(until([] { return s_currentPanel == kPanelStorage; }));
        ASSERT_EQ(s_inventory.bagView, s_warehouse.bag) << "the visit shows the storage's copies";
        // Leaves the storage waiting for its confirm. In that state it refuses to close, so the
        // next panel cannot count on the storage's close to give the inventory its own views back.
        pressStorageConfirm();
        ASSERT_EQ(s_storagePanel.confirmPending, 1);
        row.open();
        EXPECT_EQ(s_currentPanel, row.id);
        // The views are pointers, so the comparison is by address: equal contents in the storage's
        // copies would not pass.
        EXPECT_EQ(s_inventory.equipView, s_hero.m_equip);
        EXPECT_EQ(s_inventory.bagView, s_hero.m_bag);
        EXPECT_EQ(s_inventory.goldView, &s_hero.m_gold);
        // Ends the pending confirm. Left set, it would still hold the storage when the next row
        // tries to open its visit.
        resetStoragePanel();
    }
}

}  // namespace
