// CTradeData: the packing of each side, the accept states every change clears, the own
// entries' counts (whole stacks for items without extended data), the trade's check value
// and what the bag shows of an offered stack.
#include <gtest/gtest.h>

#include "client/data/item_model.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/trade_data.h"
#include "client/state/hero.h"
#include "testkit/item_writers.h"
#include "tests/client/hero/hero_net_fixture.h"

namespace {

// Drives the global s_tradeData through its own methods and reads its fields back. The fixture
// registers two item templates and starts a trade between units 9 and 5 before a test body runs.
// Own entries point back into the hero's bag, so a test fills s_hero.m_bag before it offers a
// slot, while partner entries arrive as whole items. The trade is shared state, so it is cleared
// again after the test.
constexpr uint16_t kOre = 30, kScroll = 31;
constexpr uint16_t kHero = 5, kPartner = 9;

class TradeDataTest : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        for (uint16_t t : {kOre, kScroll}) {
            testkit::TemplateSpec s;
            s.id = t;
            s.name = "Thing";
            s.maxStack = 50;
            // Only the scroll lacks extended data, so the two templates take different paths when
            // a partial count is offered.
            s.noExtendedData = t == kScroll ? 1 : 0;
            itemTemplateTable()[t] = testkit::itemTemplate(s);
        }
        s_tradeData.init(kPartner, "Mira", kHero, "Hero");
    }
    void TearDown() override {
        s_tradeData.clear();
        HeroNetTest::TearDown();
    }
    static ItemInstance item(uint16_t tpl, uint8_t count, uint32_t serial = 0) {
        testkit::ItemSpec s = testkit::itemOf(tpl, count);
        s.serial = serial;
        return testkit::makeItem(s);
    }
    static void offer(uint16_t slot, uint16_t count) {
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_EQ(s_tradeData.addOwnItem(makeOwnTradeEntry(*s_hero.getItem(slot), slot, count)), 1);
    }
};

TEST_F(TradeDataTest, RemovingAnEntryMovesTheLaterOnesForward) {
    // The counts 1, 2 and 3 serve as labels that show which entry moved where.
    for (uint8_t i = 1; i <= 3; ++i) ASSERT_EQ(s_tradeData.addPartnerItem(item(kOre, i)), 1);
    EXPECT_EQ(s_tradeData.removeEntry(kHero + 100, 0), 0);
    // A side holds entries 0 to 17, so 18 is the first index past it.
    EXPECT_EQ(s_tradeData.removeEntry(kPartner, 18), 0);
    ASSERT_EQ(s_tradeData.removeEntry(kPartner, 0), 1);
    EXPECT_EQ(s_tradeData.partner[0].count(), 2);
    EXPECT_EQ(s_tradeData.partner[1].count(), 3);
    EXPECT_EQ(s_tradeData.partner[2].templateIndex(), kNoItem);
    // The last entry of a full side goes too.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(s_tradeData.addPartnerItem(item(kOre, 9)), 1);
    // Two entries were left and sixteen were added, which fills all 18.
    EXPECT_EQ(s_tradeData.addPartnerItem(item(kOre, 9)), 0);
    // Entry 17 has no later one to move into its place, so it has to be emptied itself.
    ASSERT_EQ(s_tradeData.removeEntry(kPartner, 17), 1);
    EXPECT_EQ(s_tradeData.partner[17].templateIndex(), kNoItem);
    EXPECT_EQ(s_tradeData.partner[16].templateIndex(), kOre);
}

TEST_F(TradeDataTest, EveryChangeOfTheOfferClearsBothAcceptStates) {
    s_hero.m_bag[0] = item(kOre, 5);
    // The cases run in order on one trade: the removal takes the partner item added by the second
    // case, and both count changes need the own entry from the first.
    const struct {
        const char* what;
        int (*change)();
        int result;
    } cases[] = {
        {"own item", [] { return s_tradeData.addOwnItem(makeOwnTradeEntry(s_hero.m_bag[0], 0, 2)); }, 1},
        {"partner item", [] { return s_tradeData.addPartnerItem(item(kOre, 1)); }, 1},
        {"gold of the hero", [] { return s_tradeData.setGold(kHero, 10); }, 1},
        {"gold of neither side", [] { return s_tradeData.setGold(77, 10); }, 0},
        {"removal", [] { return s_tradeData.removeEntry(kPartner, 0); }, 1},
        {"own count", [] { return s_tradeData.setOwnCount(0, makeOwnTradeEntry(s_hero.m_bag[0], 0, 3)); }, 1},
        {"own count of another slot", [] { return s_tradeData.setOwnCount(0, makeOwnTradeEntry(s_hero.m_bag[0], 4, 3)); }, 0},
    };
    for (const auto& c : cases) {
        // Both states are set to nonzero before each case, so a refused change must clear them as
        // well.
        s_tradeData.ownAccept = 2;
        s_tradeData.partnerAccept = 1;
        EXPECT_EQ(c.change(), c.result) << c.what;
        EXPECT_EQ(s_tradeData.ownAccept, 0) << c.what;
        EXPECT_EQ(s_tradeData.partnerAccept, 0) << c.what;
    }
    // Still 10, as the gold for unit 77 was refused.
    EXPECT_EQ(s_tradeData.ownGold, 10);
    // Readiness changes nothing else and knows only the two sides.
    EXPECT_EQ(s_tradeData.setReady(kPartner), 1);
    // Confirming sets 2 without the hero having been ready first; readiness sets 1.
    EXPECT_EQ(s_tradeData.setConfirmed(kHero), 1);
    EXPECT_EQ(s_tradeData.setReady(77), 0);
    EXPECT_EQ(s_tradeData.partnerAccept, 1);
    EXPECT_EQ(s_tradeData.ownAccept, 2);
}

TEST_F(TradeDataTest, OwnEntriesKeepTheSlotAndTheOfferedCount) {
    s_hero.m_bag[4] = item(kOre, 20);
    s_hero.m_bag[6] = item(kScroll, 20);
    offer(4, 7);
    offer(6, 7);
    // An own entry carries the bag slot where an item has its template index, hence 4 and not
    // kOre.
    EXPECT_EQ(s_tradeData.own[0].templateIndex(), 4);
    EXPECT_EQ(s_tradeData.own[0].count(), 7);
    // An item without extended data goes as its whole stack.
    EXPECT_EQ(s_tradeData.own[1].count(), 20);
    // The result is the position among the own entries, not the bag slot.
    EXPECT_EQ(s_tradeData.findOwnEntry(6), 1);
    EXPECT_EQ(s_tradeData.findOwnEntry(5), kTradeNoEntry);
    EXPECT_EQ(s_tradeData.hasOwnSlot(4), 1);
    // The bag shows the rest of a partly offered stack and nothing of a whole one.
    EXPECT_EQ(inventoryShownCount(4, s_hero.m_bag[4]), 13);
    EXPECT_EQ(inventoryShownCount(6, s_hero.m_bag[6]), 0);
    // The lookup goes by the slot passed in: slot 5 is not offered, so the stack's full 20 shows.
    EXPECT_EQ(inventoryShownCount(5, s_hero.m_bag[4]), 20);
    // The entries stay in place, but an inactive trade no longer counts them as offered.
    s_tradeData.active = 0;
    EXPECT_EQ(s_tradeData.hasOwnSlot(4), 0);
    EXPECT_EQ(inventoryShownCount(4, s_hero.m_bag[4]), 20);
}

TEST_F(TradeDataTest, TheCheckValueTakesBothSidesUpToTheirFirstEmptyEntry) {
    s_hero.m_bag[2] = item(kOre, 9, 1234);
    offer(2, 4);
    ASSERT_EQ(s_tradeData.addPartnerItem(item(kOre, 3, 77)), 1);
    s_tradeData.setGold(kHero, 1000);
    // Large enough to wrap the 32-bit sum: 1000 + 0xfffffff0 gives 984.
    s_tradeData.setGold(kPartner, 0xfffffff0u);
    // The hero's item enters with the 4 offered, not the 9 in the bag, but keeps the bag item's
    // serial.
    const uint32_t expected = 1000u + 0xfffffff0u + getItemChecksum(item(kOre, 4, 1234)) +
                              getItemChecksum(item(kOre, 3, 77));
    EXPECT_EQ(static_cast<uint32_t>(s_tradeData.checksum()), expected);
    // An offered slot emptied meanwhile counts as an empty item; entries after a gap are not read.
    s_tradeData.partner[3] = item(kOre, 1, 5);
    // The own entry still names slot 2, so the side does not end there; the partner's side stops
    // at its empty entry 1 and never reaches entry 3.
    s_hero.m_bag[2].clear();
    ItemInstance empty;
    empty.clear();
    EXPECT_EQ(static_cast<uint32_t>(s_tradeData.checksum()),
              1000u + 0xfffffff0u + getItemChecksum(empty) + getItemChecksum(item(kOre, 3, 77)));
}

}  // namespace
