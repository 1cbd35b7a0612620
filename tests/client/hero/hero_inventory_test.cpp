// The hero's inventory: which slots may be used, where received items go (gold, stacks,
// the first free slot), the repair pass, the check word the item requests carry, the
// new-item marks, the searches and the question before a bag item is dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/hero/hero.h"
#include "client/net/messages/item_messages.h"
#include "client/net/net_services.h"
#include "client/state/message_box.h"
#include "testkit/item_writers.h"

namespace {

using testkit::itemOf;
using testkit::makeItem;

constexpr uint16_t kArrow = 200;     // stacks to 100
constexpr uint16_t kSword = 201;     // equipment, one to a slot
constexpr uint16_t kOre = 202;       // never stacks
constexpr uint16_t kCharm = 203;     // a carried bonus item (flag bits 19, 20)
constexpr uint16_t kHeirloom = 204;  // cannot be dropped (flag bit 13)
constexpr uint16_t kBare = 205;      // a placed one of quality 0 is not kept (flag bit 1)
constexpr uint16_t kSoulbound = 206; // goes when flagged items go (flag byte bit 0)
constexpr uint16_t kTonic = 207;     // stacks to 20, lists option code 31, not usable (bit 8)

class HeroInventory : public ::testing::Test {
protected:
    void SetUp() override {
        resetItemTables();
        resetHero();
        resetNetServices();
        resetItemServices();
        auto put = [](uint16_t index, testkit::TemplateSpec s) {
            s.id = index;
            itemTemplateTable()[index] = testkit::itemTemplate(s);
        };
        put(0, {.name = "Gold"});
        put(kArrow, {.name = "Arrow", .maxStack = 100});
        put(kSword, {.name = "Sword", .itemClass = 20, .fixedOption = 1, .fixedValue = 10});
        put(kOre, {.name = "Ore", .maxStack = 50});
        itemTemplateTable()[kOre].setU32(kTplFlags2, 1u << 28);
        put(kCharm, {.name = "Charm", .flags = (1u << 19) | (1u << 20)});
        put(kHeirloom, {.name = "Heirloom", .flags = 1u << 13});
        put(kBare, {.name = "Bare", .flags = 1u << 1});
        put(kSoulbound, {.name = "Soulbound", .flagByte = 1});
        put(kTonic, {.name = "Tonic", .maxStack = 20, .flags = 1u << 8, .kind = 31});
        g_itemTemplateCount = 210;
        // Two option records: 0 ordinary, 1 of the high-value class.
        const testkit::Bytes o0 = testkit::optionRecord({.index = 0, .rank = 5, .code = 7});
        const testkit::Bytes o1 = testkit::optionRecord({.index = 1, .rank = 10000, .code = 8});
        std::memcpy(itemOptionTable()[0].b, o0.data(), o0.size());
        std::memcpy(itemOptionTable()[1].b, o1.data(), o1.size());
        g_itemOptionCount = 2;
        s_hero.m_bagSize = 30;
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        s_lines.clear();
    }
    void TearDown() override {
        resetHero();
        resetItemTables();
        resetNetServices();
        resetItemServices();
    }
    static void setRows(int rows) {
        s_hero.m_packedFlags = (s_hero.m_packedFlags & ~(0x3fu << 10)) | (static_cast<uint32_t>(rows) << 10);
    }
    static void fillBag(uint16_t templateIndex) {
        for (int i = 0; i < s_hero.m_bagSize; ++i) s_hero.m_bag[i] = makeItem(itemOf(templateIndex));
    }
    static inline std::vector<std::string> s_lines;
};

TEST_F(HeroInventory, SlotsAreUsableByBagSizeRowsAndRange) {
    setRows(2);
    s_hero.m_bag[3] = makeItem(itemOf(kArrow, 5));
    s_hero.m_bag[4] = makeItem(itemOf(kArrow, 0));  // a held-looking record with nothing in it
    const struct {
        int slot;
        bool raw;     // a record at all
        bool held;    // getItem (slot, 0, 0)
    } cases[] = {
        {3, true, true},    {4, true, false},   {5, true, false},  {29, true, false}, {30, false, false},
        {41, false, false}, {42, true, false},  {43, true, false}, {44, false, false}, {57, false, false},
        {58, false, false}, {99, false, false}, {100, true, false}, {122, true, false}, {123, false, false},
        {-1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s_hero.getItem(c.slot, 0, 1) != nullptr, c.raw) << c.slot;
        EXPECT_EQ(s_hero.getItem(c.slot, 0, 0) != nullptr, c.held) << c.slot;
    }
    // Rows past the 16 extra-bag records reach the last record and no further.
    setRows(63);
    EXPECT_NE(s_hero.getItem(57, 0, 1), nullptr);
    EXPECT_EQ(s_hero.getItem(58, 0, 1), nullptr);
}

TEST_F(HeroInventory, ReceivedGoldRaisesTheGoldAndEmptiesTheInstance) {
    s_hero.m_gold = 40;
    ItemInstance gold = makeItem(testkit::goldOf(500));
    EXPECT_EQ(s_hero.receiveItem(gold), 1);
    EXPECT_EQ(s_hero.m_gold, 540u);
    EXPECT_EQ(gold.templateIndex(), kNoItem);
    // Gold that would pass the field's range stops at its top instead of wrapping.
    s_hero.m_gold = 0xfffffff0u;
    gold = makeItem(testkit::goldOf(0x100));
    s_hero.receiveItem(gold);
    EXPECT_EQ(s_hero.m_gold, 0xffffffffu);
}

TEST_F(HeroInventory, ReceivedStacksFillHeldStacksFirstThenTheFirstFreeSlot) {
    s_hero.m_bag[0] = makeItem(itemOf(kSword));
    s_hero.m_bag[2] = makeItem(itemOf(kArrow, 90));
    ItemInstance arrows = makeItem(itemOf(kArrow, 30));
    EXPECT_EQ(s_hero.receiveItem(arrows), 1);
    EXPECT_EQ(s_hero.m_bag[2].count(), 100);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kArrow);
    EXPECT_EQ(s_hero.m_bag[1].count(), 20);
    EXPECT_EQ(arrows.templateIndex(), kNoItem);

    // Arrows with an option, and equipment, never join a stack even when the same is held.
    testkit::ItemSpec optioned = itemOf(kArrow, 5);
    optioned.options[0] = {0, 1, 1};
    s_hero.m_bag[3] = makeItem(optioned);
    s_hero.m_bag[3].setCount(1);
    ItemInstance more = makeItem(optioned);
    s_hero.receiveItem(more);
    EXPECT_EQ(s_hero.m_bag[3].count(), 1);
    EXPECT_EQ(s_hero.m_bag[4].count(), 5);
    ItemInstance sword = makeItem(itemOf(kSword));
    s_hero.receiveItem(sword);
    EXPECT_EQ(s_hero.m_bag[5].templateIndex(), kSword);
}

TEST_F(HeroInventory, AFullInventoryKeepsWhatDidNotFit) {
    fillBag(kSword);
    s_hero.m_bag[7] = makeItem(itemOf(kArrow, 95));
    ItemInstance arrows = makeItem(itemOf(kArrow, 30));
    // Part merged: taken, the instance keeps the remainder.
    EXPECT_EQ(s_hero.receiveItem(arrows), 1);
    EXPECT_EQ(s_hero.m_bag[7].count(), 100);
    EXPECT_EQ(arrows.count(), 25);
    // Nothing fits: refused, the instance untouched.
    EXPECT_EQ(s_hero.receiveItem(arrows), 0);
    EXPECT_EQ(arrows.count(), 25);
    // An extra-bag row makes room.
    setRows(1);
    EXPECT_EQ(s_hero.receiveItem(arrows), 1);
    EXPECT_EQ(s_hero.m_extraBag[0].count(), 25);
}

TEST_F(HeroInventory, PlacedItemsThatAreNotKeptOrThatCarryABonus) {
    s_hero.m_pendingFlags = 1u << 9;  // a recompute clears it
    ItemInstance bare = makeItem(itemOf(kBare));
    EXPECT_EQ(s_hero.receiveItem(bare), 1);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_pendingFlags & (1u << 9), 1u << 9);
    ItemInstance charm = makeItem(itemOf(kCharm));
    s_hero.receiveItem(charm);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kCharm);
    EXPECT_EQ(s_hero.m_pendingFlags & (1u << 9), 0u);
}

TEST_F(HeroInventory, ValidateItemsRepairsEachKindOfBrokenRecord) {
    setRows(1);
    auto place = [](int slot, testkit::ItemSpec s) { *s_hero.getItem(slot, 0, 1) = makeItem(s); };
    place(0, itemOf(kArrow, 250));
    place(1, itemOf(kOre, 3));
    place(2, itemOf(kArrow, 0));
    place(3, itemOf(0x4000, 1));
    testkit::ItemSpec badOption = itemOf(kArrow, 4);
    badOption.options[0] = {1, 3, 4};
    badOption.options[1] = {2, 5, 6};  // beyond the two option records
    place(4, badOption);
    place(5, itemOf(kSoulbound));
    place(42, itemOf(kArrow, 101));
    // beyond the bag size: left alone
    s_hero.m_bag[35] = makeItem(itemOf(kArrow, 250));
    s_hero.m_equip[4] = makeItem(itemOf(kSword));
    s_hero.m_equip[4].setFlags(0x2 | 0x8);
    s_hero.m_equip[5] = makeItem(itemOf(kSoulbound));

    s_hero.validateItems(0);
    EXPECT_EQ(s_hero.m_bag[0].count(), 100);
    EXPECT_EQ(s_hero.m_bag[1].count(), 1);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[4].prefix(0), 1);
    EXPECT_EQ(s_hero.m_bag[4].prefix(1), 0xffff);
    EXPECT_EQ(s_hero.m_bag[4].prefixValueA(1), 5);
    EXPECT_EQ(s_hero.m_bag[5].templateIndex(), kSoulbound);
    EXPECT_EQ(s_hero.m_extraBag[0].count(), 100);
    EXPECT_EQ(s_hero.m_bag[35].count(), 250);
    EXPECT_EQ(s_hero.m_equip[4].flags(), 0x2u | 0x4u | 0x8u);
    EXPECT_EQ(s_hero.m_equip[5].templateIndex(), kSoulbound);
    EXPECT_EQ(s_hero.m_usedSlotCount, 5);

    s_hero.validateItems(1);
    EXPECT_EQ(s_hero.m_bag[5].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_equip[5].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_usedSlotCount, 4);
}

TEST_F(HeroInventory, ChecksumTable) {
    // getItemChecksum of a plain item: serial + template + count + quality + values + options
    // (0xffff + 0xff + 0xff each when none) + the flag fields of 60 (15: bits 2-5).
    auto itemSum = [](uint32_t serial, uint16_t tpl, int count) {
        return static_cast<int64_t>(serial) + tpl + count + 3 * (0xffff + 0xff + 0xff) + 15;
    };
    const struct Case {
        const char* what;
        uint32_t gold;
        int rows;
        std::vector<std::pair<int, testkit::ItemSpec>> items;
        int64_t expected;
    } cases[] = {
        {"nothing and no gold", 0, 0, {}, 0},
        {"one gold", 1, 0, {}, 1},
        {"gold past 16 bits keeps its low half", 0x12345, 0, {}, 0x2345},
        {"an extra-bag row counts", 0, 3, {}, 3},
        {"a bag item: one used slot and its sum mod 100 + slot", 0, 0, {{5, itemOf(kArrow, 7)}},
         1 + itemSum(0, kArrow, 7) % 105},
        {"a bag record beyond the bag size still counts, not as used", 0, 0, {{40, itemOf(kArrow, 7)}},
         itemSum(0, kArrow, 7) % 140},
        {"a worn item: mod 100 + equipment index", 0, 0, {{103, itemOf(kSword, 1)}}, itemSum(0, kSword, 1) % 103},
        {"an extra-bag item", 0, 1, {{42, itemOf(kArrow, 2)}}, 1 + 1 + itemSum(0, kArrow, 2) % 100},
    };
    for (const Case& c : cases) {
        resetHero();
        s_hero.m_bagSize = 30;
        s_hero.m_gold = c.gold;
        setRows(c.rows);
        for (const auto& [slot, item] : c.items) {
            ItemInstance* record = slot < kBagSlots ? &s_hero.m_bag[slot] : s_hero.getItem(slot, 0, 1);
            *record = makeItem(item);
        }
        EXPECT_EQ(s_hero.getInventoryChecksum(), static_cast<uint16_t>(c.expected & 0xffff)) << c.what;
    }
    // An item whose sum is -1 (flag bits 1 and 5 together) takes one off: a signed remainder.
    resetHero();
    s_hero.m_bagSize = 30;
    s_hero.m_equip[0] = makeItem(itemOf(kSword));
    s_hero.m_equip[0].setFlags(0x22);
    EXPECT_EQ(s_hero.getInventoryChecksum(), 0xffff);
}

TEST_F(HeroInventory, NewItemMarksHoldFourAndFadeAfter64Frames) {
    for (int slot : {1, 2, 3, 4}) s_hero.markNewItem(slot);
    s_hero.markNewItem(5);  // no room
    EXPECT_EQ(s_hero.getNewItemMark(5), -1);
    for (int f = 0; f < 10; ++f) s_hero.ageNewItemMarks();
    s_hero.markNewItem(2);  // marked again: fresh
    EXPECT_EQ(s_hero.getNewItemMark(1), 10);
    EXPECT_EQ(s_hero.getNewItemMark(2), 0);
    for (int f = 0; f < 54; ++f) s_hero.ageNewItemMarks();
    EXPECT_EQ(s_hero.getNewItemMark(1), -1);
    EXPECT_EQ(s_hero.getNewItemMark(2), 54);
    s_hero.markNewItem(5);  // a freed entry takes it
    EXPECT_EQ(s_hero.getNewItemMark(5), 0);
}

TEST_F(HeroInventory, SearchesAndCounts) {
    setRows(1);
    s_hero.m_bag[6] = makeItem(itemOf(kTonic, 0));  // a record without a count is passed over
    s_hero.m_extraBag[0] = makeItem(itemOf(kTonic, 2));
    s_hero.m_equip[119 - 100] = makeItem(itemOf(kTonic, 3));
    s_hero.m_equip[2] = makeItem(itemOf(kArrow, 3));
    s_hero.m_equip[3] = makeItem(itemOf(kArrow, 3));
    EXPECT_EQ(s_hero.findItemByKind(31, 0), 42);
    s_hero.m_extraBag[0].clear();
    EXPECT_EQ(s_hero.findItemByKind(31, 0), 0xffff);
    EXPECT_EQ(s_hero.findItemByKind(31, 1), 119);
    EXPECT_EQ(s_hero.findItemByTemplate(kArrow, 0), nullptr);  // only the belt without allEquipment
    EXPECT_EQ(s_hero.findItemByTemplate(kArrow, 1), &s_hero.m_equip[2]);
    EXPECT_EQ(s_hero.findItemByTemplate(kTonic, 0), &s_hero.m_bag[6]);
    const ItemInstance arrow = makeItem(itemOf(kArrow, 1));
    EXPECT_EQ(s_hero.countEquippedCopies(&arrow), 2);
    EXPECT_EQ(s_hero.countEquippedCopies(nullptr), 0);

    s_hero.m_bag[1] = makeItem(itemOf(kCharm));
    s_hero.m_bag[40] = makeItem(itemOf(kCharm));  // beyond the bag size, still carried
    EXPECT_EQ(s_hero.countLimitedBonusItems(), 2);
    // The item test behind the flagged list answers no for every item: the bag lists none.
    int flagged[kBagSlots] = {}, flaggedCount = -1;
    s_hero.listFlaggedBagSlots(flagged, &flaggedCount);
    EXPECT_EQ(flaggedCount, 0);
    EXPECT_EQ(s_hero.findSlotWithOption(31), -1);  // the tonic at 6 holds nothing
    s_hero.m_bag[6].setCount(1);
    EXPECT_EQ(s_hero.findSlotWithOption(31), 6);
    EXPECT_EQ(s_hero.findItemWithOption(31), &s_hero.m_bag[6]);
    EXPECT_EQ(s_hero.isItemUsable(6), 0);  // flag bit 8
    EXPECT_EQ(s_hero.isItemUsable(1), 1);
    EXPECT_EQ(s_hero.isItemUsable(7), 0);
    EXPECT_EQ(s_hero.getFreeSlotCount(), 1 + 30 - 2);
}

TEST_F(HeroInventory, AskDiscardItemRefusesOrAsksWithItsAnswerId) {
    resetMessageBox();
    s_hero.m_bag[0] = makeItem(itemOf(kHeirloom));
    s_hero.m_bag[1] = makeItem(itemOf(kArrow, 3));
    s_hero.m_bag[1].b[26] = 1;  // locked by the player
    s_hero.m_bag[2] = makeItem(itemOf(kArrow, 3));
    s_hero.m_equip[0] = makeItem(itemOf(kSword));

    EXPECT_EQ(askDiscardItem(100), 0);
    EXPECT_EQ(askDiscardItem(3), 0);
    EXPECT_EQ(s_messageBox.m_bActive, 0);
    const struct {
        int slot;
        const char* text;
        int buttons;
        int firstId;
    } cases[] = {
        {0, "#595", 1, 1},
        {1, "#2828", 1, 1},
        {2, "#594", 2, kAnswerDiscardItem},
    };
    for (const auto& c : cases) {
        resetMessageBox();
        EXPECT_EQ(askDiscardItem(c.slot), 1);
        EXPECT_EQ(s_messageBox.m_bActive, 1);
        EXPECT_STREQ(s_messageBox.m_text, c.text) << c.slot;
        EXPECT_EQ(s_messageBox.buttonCount, c.buttons) << c.slot;
        EXPECT_EQ(s_messageBox.m_buttonIds[0], c.firstId) << c.slot;
        EXPECT_EQ(s_pendingDiscardSlot, c.slot);
    }
    resetMessageBox();
}

}  // namespace
