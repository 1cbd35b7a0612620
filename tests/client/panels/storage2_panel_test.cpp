// The second storage (panel 17): the exchange list's items, value bits and check value; on
// loopback, a drag onto the bag sends the take byte for byte under the one-request lock and
// the server's item fills the bag; takes that cannot be applied ask for the list again; the
// extra-bag extension is asked about and needs no cell; the server's end of the list closes
// the panel (and only the panel).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/net/messages/storage2_messages.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/storage2_panel.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "testkit/item_writers.h"
#include "testkit/shop_message_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace {

constexpr uint16_t kTonic = 40, kCharm = 41, kSatchel = 42, kRetakable = 43;
constexpr uint16_t kListId = 0x0107;

// A listing row (68 bytes) that makes `count` of a template, no prefixes.
ItemListingEntry listingRow(uint16_t tpl, uint8_t count) {
    ItemListingEntry e{};
    writeU16LE(e.b + 4, tpl);
    e.b[6] = count;
    writeU16LE(e.b + 10, 0xffff);
    return e;
}

std::vector<uint8_t> entryBytes(const std::vector<std::pair<int32_t, uint32_t>>& entries) {
    std::vector<uint8_t> b(12 * entries.size(), 0);
    for (size_t k = 0; k < entries.size(); ++k) {
        writeU32LE(b.data() + 12 * k, static_cast<uint32_t>(entries[k].first));
        writeU32LE(b.data() + 12 * k + 4, 0xdeadbeef);  // not read by the client
        writeU32LE(b.data() + 12 * k + 8, entries[k].second);
    }
    return b;
}

class ExchangeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetStorage2Panel();
        for (uint16_t t : {kTonic, kCharm}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.maxStack = 50;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        g_itemListing.rows = {listingRow(kTonic, 5), listingRow(kCharm, 1), listingRow(0xffff, 0)};
        g_itemListing.count = 3;
    }
    void TearDown() override {
        resetStorage2Panel();
        resetItemTables();
    }
};

TEST_F(ExchangeListTest, CheckValueSubtractsEvenBytesAndAddsOddOnes) {
    const uint8_t one[12] = {1, 2, 3, 4};
    s_exchangeList.set(one, 1, 9);
    EXPECT_EQ(s_exchangeList.checksum(), 2);
    // Bytes are taken unsigned: 0xff at an even position takes 255 away.
    const uint8_t high[12] = {0xff, 0, 0, 0x80};
    s_exchangeList.set(high, 1, 9);
    EXPECT_EQ(s_exchangeList.checksum(), -255 + 128);
}

TEST_F(ExchangeListTest, TheListKeepsAtMostItsCellsAndEndsWithClear) {
    std::vector<uint8_t> many(12 * 60, 0x11);
    s_exchangeList.set(many.data(), 60, 4);
    EXPECT_EQ(s_exchangeList.count, kExchangeEntries);
    EXPECT_EQ(isStorage2Open(), 1);
    EXPECT_NE(s_exchangeList.getEntry(47), nullptr);
    EXPECT_EQ(s_exchangeList.getEntry(48), nullptr);
    EXPECT_EQ(s_exchangeList.getEntry(-1), nullptr);
    s_exchangeList.set(nullptr, -3, 5);
    EXPECT_EQ(s_exchangeList.count, 0);
    EXPECT_EQ(s_exchangeList.listId, 5);
    s_exchangeList.clear();
    EXPECT_EQ(isStorage2Open(), 0);
}

TEST_F(ExchangeListTest, EntriesMakeTheirRowsItemWithTheValueBitsInTheFlagsWord) {
    // Bits 0-4 of the value go to bits 7-11, bits 6-25 to bits 12-31; bit 5 and 26-31 are
    // dropped and the word's bits 0-6 stay as the item had them.
    EXPECT_EQ(exchangeValueBitsToFlags(0x7f, 0x1f), 0x7fu | 0x1fu << 7);
    EXPECT_EQ(exchangeValueBitsToFlags(0, 0x20), 0u);
    EXPECT_EQ(exchangeValueBitsToFlags(0xffffff80u, 0x40), 1u << 12);
    EXPECT_EQ(exchangeValueBitsToFlags(0, 0x03ffffc0u), 0xfffff000u);
    EXPECT_EQ(exchangeValueBitsToFlags(0, 0xfc000000u), 0u);

    const auto bytes = entryBytes({{0, 0x7c3}, {1, 0}, {-1, 0}, {2, 0}, {3, 0}, {-7, 0}});
    s_exchangeList.set(bytes.data(), 6, kListId);
    ItemInstance item;
    ASSERT_EQ(s_exchangeList.applyToItem(item, 0), 1);
    EXPECT_EQ(item.templateIndex(), kTonic);
    EXPECT_EQ(item.count(), 5);
    ItemInstance plain;
    plain.clear();
    EXPECT_EQ(item.flags(), exchangeValueBitsToFlags(plain.flags(), 0x7c3));
    ASSERT_EQ(s_exchangeList.applyToItem(item, 1), 1);
    EXPECT_EQ(item.templateIndex(), kCharm);
    // Taken, a row without template, a row past the table, a negative row, past the list.
    for (int i : {2, 3, 4, 5, 6, -1}) EXPECT_EQ(s_exchangeList.applyToItem(item, i), 0) << "entry " << i;
}

// ---- On loopback ----

class Storage2PanelTest : public herotest::HeroNetTest {
protected:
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
        resetStorage2Panel();
        resetInputDevice();
        // The panels' sizes come from the interface set: the storage left of the inventory.
        std::vector<testkit::SolidFrame> frames(80, testkit::SolidFrame{1, 1, 0});
        frames[7] = {272, 480, 0x0c63};
        frames[20] = frames[23] = {272, 17, 0x1084};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        s_netServices.heroPendingBits = [] { return s_hero.m_pendingFlags; };
        s_netServices.setHeroPendingBits = [](uint32_t bits) { s_hero.m_pendingFlags = bits; };
        for (uint16_t t : {kTonic, kCharm, kSatchel, kRetakable}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.maxStack = 50;
            if (t == kSatchel) s.kind = 209;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        // The satchel's first value (slot A of its first option) is rolled in 2..2: two rows.
        ItemTemplate& satchel = itemTemplateTable()[kSatchel];
        satchel.setU16(kTplOptions + 2, 0);
        satchel.setU16(kTplOptions + 4, 0xffff);
        satchel.setU16(kTplValueRange, 2);
        satchel.setU16(kTplValueRange + 2, 2);
        itemTemplateTable()[kRetakable].setU16(346, 1);
        g_itemListing.rows = {listingRow(kTonic, 5), listingRow(kCharm, 1), listingRow(kSatchel, 1),
                              listingRow(kRetakable, 1)};
        g_itemListing.count = 4;
        installStorage2Panel();
        connect();
    }
    void TearDown() override {
        resetStorage2Panel();
        resetStorage2Services();
        resetPanelManager();
        resetInventoryPanel();
        resetInputDevice();
        s_interfaceSprite.Release();
        HeroNetTest::TearDown();
    }
    void openList(const std::vector<std::pair<int32_t, uint32_t>>& entries) {
        const auto bytes = entryBytes(entries);
        server.send(server.lastConnection(),
                    testkit::makeStorage2Open(kListId, static_cast<uint16_t>(entries.size()), bytes));
        ASSERT_TRUE(until([] { return s_currentPanel == kPanelStorage2; }));
    }
    // One frame of the panel with the mouse at (x, y), the button as given.
    void frame(int x, int y, bool pressed, bool down) {
        s_mousePos = {x, y};
        s_leftPressed = pressed;
        s_leftDown = down;
        updateStorage2();
    }
    // Drags entry `entry` onto bag cell `cell`.
    void dragToBag(int entry, int cell) {
        const int ex = storage2CellX(entry) + 5, ey = storage2CellY(entry) + 5;
        frame(ex, ey, true, true);
        int ox, oy;
        inventoryItemsOrigin(ox, oy);
        const ItemRect r = bagCellRect(ox, oy, cell);
        frame(r.x0 + 3, r.y0 + 3, false, true);
        frame(r.x0 + 3, r.y0 + 3, false, false);
    }
    testkit::Frame request(uint16_t opcode, int count = 1) {
        until([&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        testkit::Frame f = r->plain;
        f[4] = f[5] = 0;
        return f;
    }
    static testkit::ItemBytes bytesOf(const ItemInstance& item) {
        testkit::ItemBytes b;
        std::memcpy(b.data(), item.b, b.size());
        return b;
    }
    testkit::TempDir dir;
};

TEST_F(Storage2PanelTest, ADragOntoAnEmptyCellSendsTheTakeAndTheServersItemFillsTheBag) {
    s_hero.m_bag[0] = testkit::makeItem(testkit::itemOf(kCharm, 1));
    openList({{0, 0x21}, {1, 0}});
    EXPECT_EQ(lines.front().first, "#553");
    EXPECT_EQ(lines.front().second, 0x00FFFFu);
    // Onto an occupied cell nothing goes out.
    dragToBag(0, 0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107c), 0);
    EXPECT_EQ(s_hoverOwner, -1);
    dragToBag(0, 3);
    const testkit::Frame f = request(0x107c);
    const int check = s_exchangeList.checksum();
    EXPECT_EQ(f, (testkit::Frame{16, 0, 0x7c, 0x10, 0, 0, 0x07, 0x01, 0, 0, 3, 0, static_cast<uint8_t>(check),
                                 static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check >> 16),
                                 static_cast<uint8_t>(check >> 24)}));
    EXPECT_TRUE(s_hero.m_pendingFlags & kStorage2Lock);
    // While the take waits, the panel takes no input and no second request goes out.
    dragToBag(1, 4);
    takeStorage2Entry(0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107c), 1);
    ItemInstance item;
    ASSERT_EQ(s_exchangeList.applyToItem(item, 0), 1);
    server.send(server.lastConnection(), testkit::makeStorage2Take(0, 3, bytesOf(item)));
    ASSERT_TRUE(until([] { return s_hero.m_bag[3].templateIndex() == kTonic; }));
    EXPECT_EQ(s_hero.m_bag[3].count(), 5);
    EXPECT_EQ(s_hero.m_bag[3].flags(), item.flags());
    EXPECT_FALSE(s_hero.m_pendingFlags & kStorage2Lock);
    EXPECT_EQ(s_exchangeList.getEntry(0)->listing(), -1);
    // A taken entry cannot be grabbed.
    frame(storage2CellX(0) + 5, storage2CellY(0) + 5, true, true);
    EXPECT_EQ(s_storage2Panel.grabbed, kStorage2None);
}

TEST_F(Storage2PanelTest, TakesThatCannotBeAppliedAskForTheListAgain) {
    s_hero.m_bag[2] = testkit::makeItem(testkit::itemOf(kCharm, 1));
    openList({{0, 0}, {-1, 0}, {3, 0}});
    const ItemInstance tonic = testkit::makeItem(testkit::itemOf(kTonic, 5));
    const struct {
        uint16_t entry, slot;
    } refused[] = {{1, 5}, {0, 2}, {0, 30}, {0, 0xffff}, {3, 5}, {48, 5}};
    int sent = 0;
    for (const auto& c : refused) {
        applyStorage2Take(c.entry, c.slot, tonic);
        ++sent;
        EXPECT_EQ(request(0x107d, sent).size(), 6u) << "entry " << c.entry << " slot " << c.slot;
    }
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kCharm);
    for (int s = 3; s < 30; ++s) EXPECT_EQ(s_hero.m_bag[s].templateIndex(), kNoItem);
    EXPECT_EQ(s_exchangeList.getEntry(0)->listing(), 0);
    // An entry whose template keeps it (word 346) stays available after the take.
    applyStorage2Take(2, 6, testkit::makeItem(testkit::itemOf(kRetakable, 1)));
    EXPECT_EQ(s_hero.m_bag[6].templateIndex(), kRetakable);
    EXPECT_EQ(s_exchangeList.getEntry(2)->listing(), 3);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107d), sent);
}

TEST_F(Storage2PanelTest, AnExtraBagExtensionIsAskedAboutAndNeedsNoBagCell) {
    for (int s = 0; s < 30; ++s) s_hero.m_bag[s] = testkit::makeItem(testkit::itemOf(kCharm, 1));
    s_hero.m_packedFlags = 63u << 10 | 0x3ff;
    openList({{0, 0}, {2, 0}});
    dragToBag(1, 4);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerStorage2ExtraBag);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107c), 0);
    // The answer takes it into target 0.
    takeStorage2Entry(1);
    const testkit::Frame f = request(0x107c);
    EXPECT_EQ(readU16LE(f.data() + 8), 1);
    EXPECT_EQ(readU16LE(f.data() + 10), 0);
    ItemInstance satchel;
    ASSERT_EQ(s_exchangeList.applyToItem(satchel, 1), 1);
    ASSERT_EQ(satchel.value(0), 2);
    lines.clear();
    server.send(server.lastConnection(), testkit::makeStorage2Take(1, 0, bytesOf(satchel)));
    ASSERT_TRUE(until([] { return s_exchangeList.getEntry(1)->listing() == -1; }));
    // 63 + 2 rows wrap in the six-bit count; the other bits of the word stay.
    EXPECT_EQ(s_hero.m_packedFlags, 1u << 10 | 0x3ff);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kCharm);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().first, "#1027");
    EXPECT_EQ(lines.front().second, 0x00FF00u);
}

TEST_F(Storage2PanelTest, AnExtraBagAnswerAfterTheListEndedTakesNothing) {
    openList({{0, 0}, {2, 0}});
    dragToBag(1, 4);
    ASSERT_EQ(s_messageBox.m_buttonIds[0], kAnswerStorage2ExtraBag);
    server.send(server.lastConnection(), testkit::makeStorage2Result(0));
    ASSERT_TRUE(until([] { return isStorage2Open() == 0; }));
    // The question outlived its list: Yes has nothing to take from.
    runSceneAnswer(kAnswerStorage2ExtraBag);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107c), 0);
    EXPECT_FALSE(s_hero.m_pendingFlags & kStorage2Lock);
}

TEST_F(Storage2PanelTest, TheServersEndOfTheListClosesThePanelAndOnlyIt) {
    openList({{0, 0}});
    lines.clear();
    s_hero.m_pendingFlags |= kStorage2Lock;
    server.send(server.lastConnection(), testkit::makeStorage2Result(0));
    ASSERT_TRUE(until([] { return s_currentPanel == 0; }));
    EXPECT_EQ(isStorage2Open(), 0);
    EXPECT_FALSE(s_hero.m_pendingFlags & kStorage2Lock);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#539");
    EXPECT_EQ(lines[0].second, 0xFFFFFFu);
    // The notice's refresh and the close's: the list still existed.
    EXPECT_EQ(request(0x107d, 2).size(), 6u);

    // A late end after the player moved on to another panel (whose opening closed the list
    // with its refresh) leaves that panel alone.
    openList({{0, 0}});
    ASSERT_EQ(openPanel(kPanelIntegratedStatus), 1);
    EXPECT_EQ(isStorage2Open(), 0);
    server.send(server.lastConnection(), testkit::makeStorage2Result(4));
    ASSERT_TRUE(until([] { return isStorage2Open() == 0; }));
    EXPECT_EQ(s_currentPanel, kPanelIntegratedStatus);
    EXPECT_EQ(request(0x107d, 4).size(), 6u);
}

TEST_F(Storage2PanelTest, ClosingSendsTheRefreshOnceAndNotWhileATakeWaits) {
    openList({{0, 0}});
    closeStorage2();
    EXPECT_EQ(request(0x107d).size(), 6u);
    EXPECT_EQ(s_currentPanel, 0);
    closeStorage2();
    openList({{0, 0}});
    s_hero.m_pendingFlags |= kStorage2Lock;
    closeStorage2();
    EXPECT_EQ(isStorage2Open(), 0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107d), 1);
}

TEST_F(Storage2PanelTest, ANewListReplacesTheOpenOneWithTheEntriesTheFrameHolds) {
    // 60 announced, 50 sent: the 48 cells. 10 announced, 3 sent: 3.
    std::vector<std::pair<int32_t, uint32_t>> fifty(50, {0, 0});
    server.send(server.lastConnection(), testkit::makeStorage2Open(kListId, 60, entryBytes(fifty)));
    ASSERT_TRUE(until([] { return s_currentPanel == kPanelStorage2; }));
    EXPECT_EQ(s_exchangeList.count, 48);
    server.send(server.lastConnection(), testkit::makeStorage2Open(kListId, 10, entryBytes({{0, 0}, {1, 0}, {1, 0}})));
    ASSERT_TRUE(until([] { return s_exchangeList.count == 3; }));
    // The open panel keeps the new list: no close, no refresh.
    EXPECT_EQ(isStorage2Open(), 1);
    EXPECT_EQ(s_currentPanel, kPanelStorage2);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x107d), 0);
}

}  // namespace
