// The hero's search for a linked item (the key a keyed door asks for): which slots count,
// in which order, and what makes an item answer to a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_names_hero.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

constexpr uint16_t kKeyTemplate = 120;    // kind 212, a linked item
constexpr uint16_t kOtherTemplate = 121;  // kind 0
constexpr uint32_t kKey = 120;

class HeroItems : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetHero();
        itemTemplateTable()[kKeyTemplate].setU16(kTplOptions, 212);
        itemTemplateTable()[kOtherTemplate].setU16(kTplOptions, 0);
    }
    void TearDown() override {
        resetHero();
        resetItemTables();
    }
};

// An item in an inventory slot (0..41 the bag, 42..57 the extra bag).
struct Placed {
    int slot;
    uint16_t templateIndex;
    uint32_t firstOption;  // the whole first option entry
};

ItemInstance& slotItem(int slot) { return slot < kBagSlots ? s_hero.m_bag[slot] : s_hero.m_extraBag[slot - kBagSlots]; }

int slotOf(const ItemInstance* item) {
    if (!item) return -1;
    if (item >= s_hero.m_bag && item < s_hero.m_bag + kBagSlots) return static_cast<int>(item - s_hero.m_bag);
    if (item >= s_hero.m_extraBag && item < s_hero.m_extraBag + kExtraBagSlots)
        return kBagSlots + static_cast<int>(item - s_hero.m_extraBag);
    return -2;  // not an inventory slot at all
}

TEST_F(HeroItems, FindLinkedItemSearchesTheUsableBagThenExtraBagInSlotOrder) {
    struct Case {
        const char* what;
        int extraBagCount;
        std::vector<Placed> items;
        uint32_t key;
        int found;  // slot, -1 none
    } cases[] = {
        {"a key in the bag", 0, {{5, kKeyTemplate, kKey}}, kKey, 5},
        {"a key in a usable extra-bag slot", 2, {{43, kKeyTemplate, kKey}}, kKey, 43},
        {"a key beyond the usable extra-bag slots", 2, {{44, kKeyTemplate, kKey}}, kKey, -1},
        {"a count past the 16 extra-bag slots stops at the last", 63, {{57, kKeyTemplate, kKey}}, kKey, 57},
        {"another kind with the same option", 0, {{5, kOtherTemplate, kKey}}, kKey, -1},
        {"a key to another door", 0, {{5, kKeyTemplate, kKey + 1}}, kKey, -1},
        {"the option's value bytes belong to the number", 0, {{5, kKeyTemplate, kKey | 0x10000u}}, kKey, -1},
        {"empty slots answer to no key", 16, {}, 0xffffffffu, -1},
        {"the first of two in the bag", 0, {{9, kKeyTemplate, kKey}, {3, kKeyTemplate, kKey}}, kKey, 3},
        {"the bag before the extra bag", 4, {{42, kKeyTemplate, kKey}, {29, kKeyTemplate, kKey}}, kKey, 29},
        {"a key past the usable bag slots", 0, {{30, kKeyTemplate, kKey}}, kKey, -1},
        {"past the usable bag the extra bag follows", 1, {{35, kKeyTemplate, kKey}, {42, kKeyTemplate, kKey}}, kKey, 42},
        {"a non-key before the key is passed over", 0, {{1, kOtherTemplate, kKey}, {2, kKeyTemplate, kKey}}, kKey, 2},
    };
    for (const Case& c : cases) {
        resetHero();
        s_hero.recomputeStats(1, 0, 1);  // 30 usable bag slots
        s_hero.m_packedFlags = static_cast<uint32_t>(c.extraBagCount) << 10;
        for (const Placed& p : c.items) {
            ItemInstance& item = slotItem(p.slot);
            item.setTemplateIndex(p.templateIndex);
            item.setCount(1);
            writeU32LE(item.b + 10, p.firstOption);
        }
        EXPECT_EQ(slotOf(s_hero.findLinkedItem(c.key)), c.found) << c.what;
    }
}

// The count the quest journal, the tracked quests and the NPC shop's currency ask for: stacks
// in the usable bag and extra-bag slots only.
TEST_F(HeroItems, CountItemSumsTheStacksOfTheUsableBagAndExtraBag) {
    s_hero.recomputeStats(1, 0, 1);  // 30 usable bag slots
    s_hero.m_packedFlags = 2u << 10;  // two usable extra-bag slots
    auto place = [](int slot, uint16_t templateIndex, int count) {
        ItemInstance& item = slotItem(slot);
        item.setTemplateIndex(templateIndex);
        item.setCount(static_cast<uint8_t>(count));
    };
    place(0, kKeyTemplate, 5);
    place(29, kKeyTemplate, 7);
    place(30, kKeyTemplate, 100);  // past the bag size
    place(3, kOtherTemplate, 9);
    place(43, kKeyTemplate, 2);
    place(44, kKeyTemplate, 50);  // past the usable extra-bag rows
    s_hero.m_equip[0].setTemplateIndex(kKeyTemplate);  // worn: not carried
    s_hero.m_equip[0].setCount(40);
    EXPECT_EQ(s_hero.countItem(kKeyTemplate), 14);
    EXPECT_EQ(s_hero.countItem(kOtherTemplate), 9);
    EXPECT_EQ(s_hero.countItem(122), 0);
}

// The "n/m" a description shows beside an item whose template sets flags2 bits 25..27 is how
// many of the hero's equipment slots hold that template; carried ones do not count.
TEST_F(HeroItems, TheDescriptionCountsTheWornCopiesOfTheItem) {
    installItemNameHeroServices();
    itemTemplateTable()[kOtherTemplate].setU32(kTplFlags2, 3u << 25);
    s_hero.recomputeStats(1, 0, 1);
    ItemInstance item;
    item.clear();
    item.setTemplateIndex(kOtherTemplate);
    item.setCount(1);
    s_hero.m_bag[0] = item;
    s_hero.m_bag[1] = item;
    s_hero.m_equip[3] = item;
    s_hero.m_equip[7] = item;
    const std::string text = buildItemDescription(item, -1, 0, 0);
    resetItemNameHeroServices();
    EXPECT_NE(text.find("<c:LTYELLOW>2/3<n>"), std::string::npos) << text;
}

}  // namespace
