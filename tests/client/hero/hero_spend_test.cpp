// What the hero spends from a slot: gold without wrapping below 0, one stack of the bag,
// the extra bag or the equipment (whose loss recomputes the stats), and nothing from a
// slot that is none.
#include <gtest/gtest.h>

#include "client/data/item_model.h"
#include "client/hero/hero.h"
#include "client/net/net_services.h"

namespace {

int s_recomputes = 0;

class HeroSpend : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetHero();
        resetNetServices();
        s_recomputes = 0;
        s_netServices.recomputeHeroStats = [] { ++s_recomputes; };
    }
    void TearDown() override {
        resetNetServices();
        resetHero();
        resetItemTables();
    }
    static void put(ItemInstance& item, int count) {
        item.clear();
        item.setTemplateIndex(40);
        item.setCount(static_cast<uint8_t>(count));
    }
};

TEST_F(HeroSpend, GoldNeverWrapsBelowZero) {
    const struct {
        uint32_t gold;
        int count;
        uint32_t left;
    } cases[] = {{100, 30, 70}, {100, 100, 0}, {100, 500, 0}, {100, -5, 105}, {0xfffffff0u, -100, 0xffffffffu}};
    for (const auto& c : cases) {
        s_hero.m_gold = c.gold;
        s_hero.spendFromSlot(kGoldSlot, c.count);
        EXPECT_EQ(s_hero.m_gold, c.left) << c.gold << " - " << c.count;
    }
}

TEST_F(HeroSpend, EachInventoryRangeLosesFromItsOwnItem) {
    put(s_hero.m_bag[41], 3);
    put(s_hero.m_extraBag[0], 2);
    put(s_hero.m_equip[22], 1);
    s_hero.spendFromSlot(41, 1);
    EXPECT_EQ(s_hero.m_bag[41].count(), 2);
    s_hero.spendFromSlot(42, 2);
    EXPECT_EQ(s_hero.m_extraBag[0].templateIndex(), kNoItem);
    EXPECT_EQ(s_recomputes, 0);
    s_hero.spendFromSlot(122, 1);
    EXPECT_EQ(s_hero.m_equip[22].templateIndex(), kNoItem);
    EXPECT_EQ(s_recomputes, 1);

    // Slots between the ranges, past them and empty slots take nothing and recompute nothing.
    s_hero.m_gold = 10;
    for (uint16_t slot : {58, 99, 123, 0xffff, 100}) s_hero.spendFromSlot(slot, 1);
    EXPECT_EQ(s_hero.m_gold, 10u);
    EXPECT_EQ(s_hero.m_bag[41].count(), 2);
    EXPECT_EQ(s_recomputes, 1);
    EXPECT_EQ(s_hero.getItem(57), &s_hero.m_extraBag[15]);
    EXPECT_EQ(s_hero.getItem(58), nullptr);
    EXPECT_EQ(s_hero.getItem(-1), nullptr);
}

}  // namespace
