// The storages on a real X display, in the demo world with its storekeepers, with the hand of
// the frame driver, at 800 x 600 and 1219 x 897. Talking to Storekeeper Maren opens the
// storage (panel 15) beside the inventory; a bag stack dragged onto a storage cell goes out
// (0x105d) and lands there only on the server's echo; a storage stack dragged onto an empty bag
// cell comes back (0x105f) the same way; the confirm button asks the withdrawal fee, the yes
// sends the confirm (0x1063) and result 4 writes bag and gold into the hero. On the second
// visit the server's echo carries a wrong check: the visit ends (line 401, 0x1064) and the
// panel closes. Talking to Quartermaster Odo opens the second storage (panel 17); an entry
// dragged onto an empty bag cell is taken (0x107c) and the server's item fills the cell. The
// requests are compared whole where the server read them. Each step leaves a picture for a
// person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/net/messages/storage2_messages.h"
#include "client/net/net_services.h"
#include "client/net/agent.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "testkit/demo_inventory.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_shop.h"
#include "testkit/test_server_storage.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 7;
constexpr uint16_t kDepositTo = 3;     // an empty cell of the demo storage
constexpr uint16_t kWithdrawFrom = 1;  // the demo storage's 60 arrows
constexpr int kFeeRate = 500;

enum Stage {
    kWaiting, kOpened, kDeposited, kWithdrawn, kFeeAsked, kCommitted, kSecondVisit, kWrongEcho, kListOpened,
    kTaken, kTooltip, kDone, kFailed
};
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("storage", g_stage, kFailed, kPictureCount);
int g_from = -1, g_to = -1, g_takeTo = -1;
uint16_t g_fromTemplate = kNoItem;
uint32_t g_goldBefore = 0;
int g_fee = 0;

const ItemInstance* bagItem(int cell) { return cell >= 0 && cell < kBagSlots ? &s_inventory.bagView[cell] : nullptr; }
bool bagHolds(int cell) { return bagItem(cell) && bagItem(cell)->templateIndex() != kNoItem; }
int firstEmptyCell() {
    for (int c = 0; c < inventoryBagSize(); ++c)
        if (!bagHolds(c)) return c;
    return -1;
}
bool lastLineIs(int text) {
    const char* wanted = messageText(text);
    return wanted && x11test::lastSystemLine() == wanted;
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        // The talk the client sends once the hero stands at the storekeeper.
        s_agent.sendTargetValue(testkit::kDemoStorekeeper);
        return g_scene.next(kOpened);
    case kOpened: {
        if (!g_scene.awaited(s_currentPanel == kPanelStorage && isStorageOpen(), "the storekeeper's talk opened no storage"))
            return;
        if (!g_scene.steady(3)) return;
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (bagHolds(c) && bagItem(c)->count() > 1) g_from = c;
        if (g_from < 0) return g_scene.fail("the hero carries no stack");
        g_fromTemplate = bagItem(g_from)->templateIndex();
        if (!g_scene.picture(0)) return;
        int x0, y0;
        x11test::centreOf(x11test::bagCell(g_from), x0, y0);
        g_scene.drag(x0, y0, storageCellX(kDepositTo) + 17, storageCellY(kDepositTo) + 17);
        return g_scene.next(kDeposited);
    }
    case kDeposited: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_warehouse.storageItem(kDepositTo)->templateIndex() == g_fromTemplate,
                             "the deposited stack never landed in the storage"))
            return;
        if (bagHolds(g_from)) return g_scene.fail("the deposited stack stayed in the bag");
        g_to = firstEmptyCell();
        if (g_to < 0) return g_scene.fail("no empty bag cell");
        int x1, y1;
        x11test::centreOf(x11test::bagCell(g_to), x1, y1);
        g_scene.drag(storageCellX(kWithdrawFrom) + 17, storageCellY(kWithdrawFrom) + 17, x1, y1);
        return g_scene.next(kWithdrawn);
    }
    case kWithdrawn: {
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(bagHolds(g_to), "the withdrawn stack never came into the bag")) return;
        if (!g_scene.steady(3) || !g_scene.picture(1)) return;
        g_goldBefore = s_hero.m_gold;
        g_fee = s_warehouse.computeWithdrawalFee();
        if (g_fee <= 0) return g_scene.fail("the withdrawn stack costs no fee");
        if (!g_scene.clickButton(s_itemPanelButtons, 1)) return g_scene.fail("the storage has no confirm button");
        return g_scene.next(kFeeAsked);
    }
    case kFeeAsked:
        if (!g_scene.settled(4)) return;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != 1027) return g_scene.fail("the fee was not asked");
        if (!g_scene.picture(2)) return;
        if (!g_scene.clickBoxYes()) return g_scene.fail("the fee question has no yes button");
        return g_scene.next(kCommitted);
    case kCommitted:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(!isStorageOpen(), "result 4 never came")) return;
        if (s_hero.m_gold != g_goldBefore - static_cast<uint32_t>(g_fee)) return g_scene.fail("the fee was not taken");
        if (s_hero.m_bag[g_to].templateIndex() != testkit::kDemoArrows || s_hero.m_bag[g_from].templateIndex() != kNoItem)
            return g_scene.fail("the visit's bag was not written into the hero");
        if (g_scene.frames < 10) return;
        if (s_currentPanel != kPanelNone) return g_scene.fail("the panel stayed open after the visit");
        s_agent.sendTargetValue(testkit::kDemoStorekeeper);
        return g_scene.next(kSecondVisit);
    case kSecondVisit: {
        if (!g_scene.awaited(s_currentPanel == kPanelStorage && isStorageOpen(), "the second visit did not open")) return;
        if (!g_scene.steady(3)) return;
        g_from = -1;
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (bagHolds(c)) g_from = c;
        if (g_from < 0) return g_scene.fail("the bag is empty");
        int x0, y0;
        x11test::centreOf(x11test::bagCell(g_from), x0, y0);
        g_scene.drag(x0, y0, storageCellX(kDepositTo + 1) + 17, storageCellY(kDepositTo + 1) + 17);
        return g_scene.next(kWrongEcho);
    }
    case kWrongEcho:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(!isStorageOpen() && s_currentPanel == kPanelNone, "the wrong echo did not end the visit"))
            return;
        if (!lastLineIs(401)) return g_scene.fail("the end of the visit was not told (401)");
        if (!bagHolds(g_from)) return g_scene.fail("the wrong echo moved the item");
        if (!g_scene.steady(3) || !g_scene.picture(3)) return;
        s_agent.sendTargetValue(testkit::kDemoQuartermaster);
        return g_scene.next(kListOpened);
    case kListOpened: {
        if (!g_scene.awaited(s_currentPanel == kPanelStorage2 && isStorage2Open(), "the quartermaster's talk opened no list"))
            return;
        if (!g_scene.steady(3)) return;
        ItemInstance item;
        if (!s_exchangeList.applyToItem(item, 0)) return g_scene.fail("the list's first entry makes no item");
        if (!g_scene.picture(4)) return;
        g_takeTo = firstEmptyCell();
        if (g_takeTo < 0) return g_scene.fail("no empty bag cell for the take");
        int x1, y1;
        x11test::centreOf(x11test::bagCell(g_takeTo), x1, y1);
        g_scene.drag(storage2CellX(0) + 17, storage2CellY(0) + 17, x1, y1);
        return g_scene.next(kTaken);
    }
    case kTaken:
        if (!g_scene.settled(4)) return;
        if (!g_scene.awaited(s_hero.m_bag[g_takeTo].templateIndex() == testkit::kDemoTonic, "the taken entry never came"))
            return;
        if (s_exchangeList.getEntry(0)->listing() != -1) return g_scene.fail("the taken entry is still listed");
        if (s_hero.m_pendingFlags & kStorage2Lock) return g_scene.fail("the take's wait was not ended");
        if (!g_scene.steady(3) || !g_scene.picture(5)) return;
        // The next entry's tooltip under the pointer.
        g_scene.hand().moveTo(storage2CellX(1) + 17, storage2CellY(1) + 17).wait(10);
        return g_scene.next(kTooltip);
    case kTooltip:
        if (!g_scene.settled(4)) return;
        if (!g_scene.picture(6)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::ServedWorld w(t.server);
    auto script = std::make_shared<testkit::DemoStorekeeperScript>();
    script->storage.record = testkit::demoStorageRecord();
    script->storage.feeRate = kFeeRate;
    script->wrongChecksumFromVisit = 2;
    auto log = std::make_shared<testkit::DemoStorekeeperLog>();
    testkit::serveDemoStorekeeper(t.server, w.world, script, log);
    g_scene.namePictures(t.size(), "storage",
                         {"opened", "moved", "fee-asked", "wrong-echo", "list", "taken", "list-tooltip"});
    x11test::SceneScript play = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    play.started = [] { x11test::watchSystemLines(false); };
    EXPECT_EQ(t.play(w, play), 0);
    g_scene.expectPictures();

    // Two visits: a deposit, a withdrawal, the confirm; then a deposit whose echo was wrong.
    EXPECT_EQ(log->visits, 2);
    EXPECT_EQ(log->confirms, 1);
    ASSERT_EQ(log->moves.size(), 3u);
    const testkit::Frame& deposit = log->moves[0];
    ASSERT_EQ(deposit.size(), 20u);
    EXPECT_EQ(readU16LE(deposit.data() + 2), 0x105d);
    const uint16_t from = readU16LE(deposit.data() + 12);
    EXPECT_LT(from, kBagSlots);
    testkit::Frame expected = testkit::makeFrame(0x105d, 20);
    writeU32LE(expected.data() + 8, readU32LE(deposit.data() + 8));
    writeU16LE(expected.data() + 12, from);
    writeU16LE(expected.data() + 14, kDepositTo);
    writeU16LE(expected.data() + 16, script->storage.session);
    testkit::Frame got = deposit;
    got[4] = got[5] = 0;
    EXPECT_EQ(got, expected);
    const testkit::Frame& withdrawal = log->moves[1];
    ASSERT_EQ(withdrawal.size(), 20u);
    EXPECT_EQ(readU16LE(withdrawal.data() + 2), 0x105f);
    EXPECT_EQ(readU16LE(withdrawal.data() + 14), kWithdrawFrom);
    EXPECT_EQ(readU16LE(withdrawal.data() + 16), script->storage.session);
    for (int at : {6, 7, 18, 19}) EXPECT_EQ(withdrawal[at], 0) << "padding byte " << at;
    // Only the first visit's close, after the wrong echo.
    EXPECT_EQ(t.server.countOf(0x1064), 1);
    const testkit::ReceivedFrame* confirm = t.server.lastOf(0x1063);
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(confirm->plain.size(), 16u);
    EXPECT_EQ(readU16LE(confirm->plain.data() + 12), script->storage.session);

    // The second storage: one take of entry 0, with the list's id and check value.
    EXPECT_EQ(log->lists, 1);
    const testkit::ReceivedFrame* take = t.server.lastOf(0x107c);
    ASSERT_NE(take, nullptr);
    std::vector<testkit::DemoStorage2Entry> entries = testkit::demoStorage2Entries();
    const uint32_t check = testkit::storage2Checksum(testkit::storage2EntryBytes(entries));
    testkit::Frame takeExpected = testkit::makeFrame(0x107c, 16);
    writeU16LE(takeExpected.data() + 6, 0x0107);
    writeU16LE(takeExpected.data() + 8, 0);
    writeU16LE(takeExpected.data() + 10, readU16LE(take->plain.data() + 10));
    writeU32LE(takeExpected.data() + 12, check);
    testkit::Frame takeGot = take->plain;
    takeGot[4] = takeGot[5] = 0;
    EXPECT_EQ(takeGot, takeExpected);
    for (const auto& [connection, session] : t.server.demoSessions)
        if (session.entered) { EXPECT_EQ(session.shops.storage.takes, 1); }
}

X11_SCENE_AT_BOTH_SIZES(X11Storage, MovesApplyOnTheEchoTheFeeIsAskedAWrongEchoEndsItAndTheListFillsTheBag)

}  // namespace
