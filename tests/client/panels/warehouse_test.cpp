// cWarehouse: the checksum against a second reading of its terms, the moves' dry runs and
// refusals, the gold cap, the withdrawal fee and the commit into the hero.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/data/item_model.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/trade_storage_writers.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace {

// Fills the hero and a storage record, opens a warehouse visit over them, makes moves and compares
// the result with hand-computed values. The warehouse works on its own mirrors of the hero's gold
// and bag, so a test fills s_hero before open() and finds the hero's bag unchanged until commit().
// Every move takes a checksum and a dry flag last: a dry run answers without changing anything,
// while a real move needs the checksum of the present state, which check() recomputes. Refusals
// show as a result of 0, at times with a line in the fixture's lines or a message box.
constexpr uint16_t kOre = 20, kCharm = 21, kRelic = 22, kFree = 23, kValued = 24;

testkit::TradeItemBytes bytesOf(const ItemInstance& item) {
    testkit::TradeItemBytes b;
    std::memcpy(b.data(), item.b, b.size());
    return b;
}

class WarehouseTest : public herotest::HeroNetTest {
protected:
    // The templates differ in one respect each. Charm and relic carry the bag limit flags, while
    // kFree and kValued share the base value 12345, so that a missing fee can come from the
    // template id alone.
    void SetUp() override {
        HeroNetTest::SetUp();
        putTemplate(kOre, 0, 1);
        putTemplate(kCharm, kItemFlagThreeInBag, 1);
        putTemplate(kRelic, kItemFlagOneInBag, 1);
        putTemplate(kFree, 0, kFeeFreeTemplateId);
        // The base value must follow putTemplate, which replaces the whole table entry.
        itemTemplateTable()[kFree].setU32(kTplBaseValue, 12345);
        putTemplate(kValued, 0, 1);
        itemTemplateTable()[kValued].setU32(kTplBaseValue, 12345);
        s_warehouse = cWarehouse{};
    }
    // The index is the place in the table and the id is a field inside the entry; the two are
    // unrelated here, and several templates share id 1.
    static void putTemplate(uint16_t index, uint32_t flags, int32_t id) {
        testkit::TemplateSpec s;
        s.id = id;
        s.name = "Thing";
        s.flags = flags;
        s.maxStack = 50;
        itemTemplateTable()[index] = testkit::itemTemplate(s);
    }
    static ItemInstance item(uint16_t tpl, uint8_t count = 1, uint32_t serial = 0) {
        testkit::ItemSpec s = testkit::itemOf(tpl, count);
        s.serial = serial;
        return testkit::makeItem(s);
    }
    // Opens a visit of `slots` usable slots over a record with the items given.
    void open(testkit::StorageRecordWriter w, uint16_t slots = 40, uint16_t fee = 500) {
        // These bytes are gone when open() returns, so later reads depend on init having copied
        // them.
        const std::vector<uint8_t> r = testkit::makeStorageRecord(w);
        s_warehouse.init(r.data(), 7, slots, fee);
    }
    // Must be called again for each real move, since a move changes the terms and makes an earlier
    // sum stale.
    uint32_t check() const { return static_cast<uint32_t>(s_warehouse.checksum()); }
    static uint16_t storedTemplate(int slot) { return s_warehouse.storageItem(slot)->templateIndex(); }
};

TEST_F(WarehouseTest, TheChecksumAddsEveryTermOnce) {
    s_hero.m_gold = 1000;
    s_hero.m_bag[3] = item(kOre, 4, 99);
    s_hero.m_equip[2] = item(kCharm, 1, 5);
    testkit::StorageRecordWriter w;
    w.name = "Ab\xe9";  // a byte above 0x7f counts as negative
    w.gold = 300;
    w.word24 = 0x01000000;
    w.word28 = 0x0102;
    w.items = {{5, bytesOf(item(kOre, 2, 11))}};
    open(w, 40, 500);
    // The byte 0xe9 is 233 - 256 = -23. The unsigned cast lets it wrap, and the name adds 65 + 98
    // - 23 = 140.
    uint32_t expected = 'A' + 'b' + static_cast<uint32_t>(-23) + 0x0102 + 0x01000000 + 300;
    // A filled place adds three times its index, plus 3, plus the item's own sum: storage slot 5
    // gives 15 + 3. Empty places add nothing.
    expected += 3 * 5 + 3 + getItemChecksum(item(kOre, 2, 11));
    // Usable slots, fee rate, bag size and carried gold. The 7 that open() passes to init is no
    // term of the sum.
    expected += 40 + 500 + 30 + 1000;
    expected += 3 * 2 + 3 + getItemChecksum(item(kCharm, 1, 5));
    expected += 3 * 3 + 3 + getItemChecksum(item(kOre, 4, 99));
    EXPECT_EQ(check(), expected);

    // A name that fills its 20 bytes stops there: the gold after it is counted once.
    std::memset(s_warehouse.record, 'z', 20);
    // The old name's 140 goes out and 20 x 122 = 2440 comes in, so the sum grows by 2300.
    expected += 20 * 'z' - ('A' + 'b' + static_cast<uint32_t>(-23));
    EXPECT_EQ(check(), expected);
}

TEST_F(WarehouseTest, GoldMovesHoldTheCarriedCap) {
    // The first row is a partial move: 1,999,999,950 leaves room for 50 under the cap of
    // 2,000,000,000, so 50 of the 100 asked for move and the call still succeeds. Too little gold
    // on the giving side refuses the whole amount instead. In the last row 0xfffffff0 + 0x20 would
    // wrap to 0x10.
    const struct {
        uint32_t carried, stored, amount;
        bool withdraw;
        int result;
        uint32_t carriedAfter, storedAfter;
    } cases[] = {
        {1999999950, 1000, 100, true, 1, 2000000000, 950},
        {1000, 1000, 1000, true, 1, 2000, 0},
        {1000, 99, 100, true, 0, 1000, 99},
        {2000000000, 1000, 1, true, 0, 2000000000, 1000},
        {1000, 5, 1000, false, 1, 0, 1005},
        {999, 5, 1000, false, 0, 999, 5},
        // No cap on the storage gold, but a deposit that wraps its word would lose gold.
        {2000000000, 0xfffffff0u, 0x20, false, 0, 2000000000, 0xfffffff0u},
    };
    for (const auto& c : cases) {
        s_hero.m_gold = c.carried;
        testkit::StorageRecordWriter w;
        w.gold = c.stored;
        open(w);
        cWarehouse& wh = s_warehouse;
        auto move = [&](int dry) {
            return c.withdraw ? wh.withdrawGold(c.amount, check(), dry) : wh.depositGold(c.amount, check(), dry);
        };
        // The dry run goes first so that one which moved gold would be caught: in the second row
        // the storage would be empty and the real withdrawal refused.
        EXPECT_EQ(move(1), c.result) << c.carried << " " << c.amount;
        EXPECT_EQ(move(0), c.result) << c.carried << " " << c.amount;
        EXPECT_EQ(wh.carriedGold, c.carriedAfter) << c.carried << " " << c.amount;
        EXPECT_EQ(wh.storageGold(), c.storedAfter) << c.carried << " " << c.amount;
    }
}

// The real move comes first because lines accumulate; the single line at the end must then come
// from the dry run.
TEST_F(WarehouseTest, AFullPurseIsToldOnlyByTheDryRun) {
    s_hero.m_gold = 2000000000;
    testkit::StorageRecordWriter w;
    w.gold = 10;
    open(w);
    EXPECT_EQ(s_warehouse.withdrawGold(1, check(), 0), 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(s_warehouse.withdrawGold(1, check(), 1), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#398");
    EXPECT_EQ(lines[0].second, 0xFFFFFFu);
}

TEST_F(WarehouseTest, ARealMoveNeedsTheChecksumAndChangesNothingWithout) {
    s_hero.m_bag[0] = item(kOre);
    open({});
    // A byte copy of the whole object, so that a refusal which had already written part of the
    // move would show.
    const cWarehouse before = s_warehouse;
    EXPECT_EQ(s_warehouse.depositItem(0, 3, check() + 1, 0), 0);
    EXPECT_EQ(s_warehouse.depositGold(0, check() ^ 1, 0), 0);
    EXPECT_EQ(std::memcmp(&before, &s_warehouse, sizeof before), 0);
    // The same deposit passes with the right sum, which proves that the sum alone caused the
    // refusal above.
    EXPECT_EQ(s_warehouse.depositItem(0, 3, check(), 0), 1);
    EXPECT_EQ(storedTemplate(3), kOre);
    EXPECT_EQ(s_warehouse.bag[0].templateIndex(), kNoItem);
}

TEST_F(WarehouseTest, ItemMovesRefuseWhatDoesNotFit) {
    s_hero.m_bag[0] = item(kOre);
    s_hero.m_bag[1] = item(kOre);
    s_hero.m_equip[4] = item(kOre);
    testkit::StorageRecordWriter w;
    w.items = {{2, bytesOf(item(kOre))}, {39, bytesOf(item(kOre))}};
    open(w, 40);
    cWarehouse& wh = s_warehouse;
    // Every row is a dry run with checksum 0, so the sum is not looked at and no row disturbs the
    // next. Deposit and withdraw both take the hero's place first and the storage slot second. Bag
    // cells run from 0 to 29 and equipment starts at 100, so 104 is m_equip[4].
    const struct {
        const char* what;
        int (*move)(cWarehouse&);
        int result;
        const char* line;
    } cases[] = {
        {"deposit into a taken slot", [](cWarehouse& h) { return h.depositItem(0, 2, 0, 1); }, 0, "#396"},
        {"deposit beyond the usable slots", [](cWarehouse& h) { return h.depositItem(0, 40, 0, 1); }, 0, nullptr},
        {"deposit from an empty bag slot", [](cWarehouse& h) { return h.depositItem(5, 3, 0, 1); }, 0, nullptr},
        {"deposit from beyond the bag size", [](cWarehouse& h) { return h.depositItem(30, 3, 0, 1); }, 0, nullptr},
        {"deposit from equipment", [](cWarehouse& h) { return h.depositItem(104, 3, 0, 1); }, 1, nullptr},
        {"deposit from past the equipment", [](cWarehouse& h) { return h.depositItem(123, 3, 0, 1); }, 0, nullptr},
        {"withdraw into a taken cell", [](cWarehouse& h) { return h.withdrawItem(1, 2, 0, 1); }, 0, "#396"},
        {"withdraw an empty slot", [](cWarehouse& h) { return h.withdrawItem(5, 3, 0, 1); }, 0, nullptr},
        {"withdraw into a free cell", [](cWarehouse& h) { return h.withdrawItem(5, 39, 0, 1); }, 1, nullptr},
        {"swap a slot with itself", [](cWarehouse& h) { return h.swapStorageSlots(2, 2, 0, 1); }, 0, nullptr},
        {"swap from an empty slot", [](cWarehouse& h) { return h.swapStorageSlots(3, 2, 0, 1); }, 0, nullptr},
        {"swap beyond the usable slots", [](cWarehouse& h) { return h.swapStorageSlots(2, 40, 0, 1); }, 0, nullptr},
        {"swap two storage slots", [](cWarehouse& h) { return h.swapStorageSlots(2, 3, 0, 1); }, 1, nullptr},
        {"swap bag slots past the bag size", [](cWarehouse& h) { return h.swapBagSlots(0, 30, 0, 1); }, 0, nullptr},
        {"swap two bag slots", [](cWarehouse& h) { return h.swapBagSlots(0, 29, 0, 1); }, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Without this, a line from an earlier row would be counted for this one.
        lines.clear();
        EXPECT_EQ(c.move(wh), c.result) << c.what;
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_EQ(lines[0].first, c.line) << c.what;
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
    }
}

// Two charms in the bag and one in the extra bag already make three, and the relic lies in the
// extra bag, so both refusals depend on the extra bag being counted.
TEST_F(WarehouseTest, TheBagRulesOfFlaggedTemplatesHoldOnWithdrawal) {
    s_hero.m_bag[0] = item(kCharm);
    s_hero.m_bag[1] = item(kCharm);
    s_hero.m_extraBag[0] = item(kCharm);
    s_hero.m_extraBag[1] = item(kRelic);
    testkit::StorageRecordWriter w;
    w.items = {{0, bytesOf(item(kCharm))}, {1, bytesOf(item(kRelic))}};
    open(w);
    // A fourth charm: the box with text 657 for three.
    EXPECT_EQ(s_warehouse.withdrawItem(5, 0, check(), 1), 0);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_EQ(std::string(s_messageBox.m_text), "#657");
    // A second relic: box 656.
    EXPECT_EQ(s_warehouse.withdrawItem(5, 1, check(), 1), 0);
    // The first box is still active, so the changed text is what shows the second refusal.
    EXPECT_EQ(std::string(s_messageBox.m_text), "#656");
    // Three charms in all are allowed.
    s_hero.m_extraBag[0].clear();
    s_hero.m_extraBag[1].clear();
    // The extra bag was emptied in s_hero after the visit opened and the move now passes, so the
    // limit has to read the hero's extra bag as it stands.
    EXPECT_EQ(s_warehouse.withdrawItem(5, 0, check(), 0), 1);
    EXPECT_EQ(s_warehouse.withdrawItem(6, 1, check(), 0), 1);
}

TEST_F(WarehouseTest, TheFeeIsForWhatLeftTheStorage) {
    s_hero.m_gold = 5000;
    testkit::StorageRecordWriter w;
    // Separate serials distinguish the two otherwise equal valued items.
    w.items = {{0, bytesOf(item(kValued, 1, 1))}, {1, bytesOf(item(kValued, 1, 2))}, {2, bytesOf(item(kFree, 1, 3))}};
    open(w, 40, 500);
    EXPECT_EQ(s_warehouse.computeWithdrawalFee(), 0);
    // Taken out: 12,345 x 500 / 10,000 = 617 (617.25 rounded down). The fee-free template costs nothing.
    ASSERT_EQ(s_warehouse.withdrawItem(0, 0, check(), 0), 1);
    ASSERT_EQ(s_warehouse.withdrawItem(1, 2, check(), 0), 1);
    EXPECT_EQ(s_warehouse.computeWithdrawalFee(), 617);
    // Moved to another slot is still in storage; put back, it costs nothing.
    ASSERT_EQ(s_warehouse.swapStorageSlots(1, 9, check(), 0), 1);
    // It goes back into slot 4, not its old slot 0: the fee asks whether the item is in storage,
    // not where.
    ASSERT_EQ(s_warehouse.depositItem(0, 4, check(), 0), 1);
    EXPECT_EQ(s_warehouse.computeWithdrawalFee(), 0);
}

// At a rate of 10000 the fee is the full value. Even counting one piece per stack, ten items come
// to 21,474,836,470, which would wrap to -10 in 32 bits; the answer must stop at the largest
// signed value instead.
TEST_F(WarehouseTest, TheFeeSumsInSixtyFourBitsAndSaturates) {
    itemTemplateTable()[kValued].setU32(kTplBaseValue, 0x7fffffff);
    testkit::StorageRecordWriter w;
    for (int i = 0; i < 10; ++i) w.items.push_back({i, bytesOf(item(kValued, 50, static_cast<uint32_t>(i)))});
    open(w, 40, 10000);
    for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(s_warehouse.withdrawItem(i, i, check(), 0), 1);
    EXPECT_EQ(s_warehouse.computeWithdrawalFee(), 0x7fffffff);
}

TEST_F(WarehouseTest, TheCommitWritesTheMirrorsLessTheFeeIntoTheHero) {
    s_hero.m_gold = 1000;
    s_hero.m_bag[2] = item(kOre, 3);
    testkit::StorageRecordWriter w;
    w.items = {{0, bytesOf(item(kValued, 1, 1))}};
    open(w, 40, 500);
    ASSERT_EQ(s_warehouse.withdrawItem(0, 0, check(), 0), 1);
    ASSERT_EQ(s_warehouse.depositItem(2, 5, check(), 0), 1);
    // An amount of 0 is accepted and moves nothing, so the gold below changes by the fee alone.
    ASSERT_EQ(s_warehouse.withdrawGold(0, check(), 0), 1);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem);  // nothing reaches the hero before
    s_warehouse.commit();
    EXPECT_EQ(s_warehouse.sessionId, kNoStorageSession);
    // The valued item left the storage for the bag, which costs 617 and leaves 383.
    EXPECT_EQ(s_hero.m_gold, 1000u - 617u);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kValued);
    // The deposited ore's cell is emptied too, so the commit carries over cleared cells as well as
    // filled ones.
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem);
}

}  // namespace
