// The equipment comparison: the index an item is compared against, the differences and how
// they are laid out, the cache that spares the recompute, and the hero left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/item_names_hero.h"
#include "client/data/text_table.h"
#include "client/hero/equip_compare.h"
#include "client/hero/hero.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr uint16_t kTypeRing = 9;         // position 9: the eight ring indexes 9..16
constexpr uint16_t kTypeNotWorn = 40;     // position 0xfffe
constexpr uint16_t kRing = 1, kPlainRing = 2, kCharm = 3, kHeavyRing = 4;

using itemfix::makeItem;
using itemfix::makeTemplate;
using itemfix::setOption;

class EquipCompare : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetItemTables();
        resetEquipCompare();
        s_hero.resetSession(1);
        for (int i = 0; i < kBaseStatCount; ++i) s_hero.m_baseStats[i] = 18;
        s_hero.m_level = 57;
        s_hero.m_job = 0;
        s_hero.m_alignment = 0;
        messages.assign(2200, nullptr);
        const char* labels[kCompareValues] = {"HP", "MP", "AtkHi", "AtkLo", "Def", "Str",
                                              "Agi", "Hea", "Cha", "Kno", "Wis", "Luc"};
        for (int k = 0; k < kCompareValues; ++k) messages[kTextCompareFirstLabel + k] = const_cast<char*>(labels[k]);
        messages[kTextCompareHeading] = const_cast<char*>("Compare");
        messages[kTextCompareRise] = const_cast<char*>("+%d");
        messages[kTextCompareFall] = const_cast<char*>("%d");
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        // Rings giving Luck by their first value (no other compared value depends on it).
        ItemTemplate& ring = makeTemplate(kRing, kTypeRing);
        setOption(ring, 0, 69, 0, 1);
        makeTemplate(kPlainRing, kTypeRing);
        makeTemplate(kCharm, kTypeNotWorn);
        ItemTemplate& heavy = makeTemplate(kHeavyRing, kTypeRing);
        setOption(heavy, 0, 69, 0, 1);
        heavy.setU16(kTplRequiredLevel, 99);
        s_hero.recomputeStats(0, 0, 1);
        installItemNameHeroServices();
    }
    void TearDown() override {
        resetItemNameHeroServices();
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetEquipCompare();
        resetHero();
        resetItemTables();
    }
    std::vector<char*> messages;
};

TEST_F(EquipCompare, TargetIndexByPosition) {
    const uint8_t allFree[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t nineTenTaken[8] = {0, 0, 1, 1, 1, 1, 1, 1};
    const uint8_t onlyLastFree[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t allTaken[8] = {};
    const struct {
        uint16_t position;
        const uint8_t* rings;
        int job;
        int target;
    } cases[] = {
        {9, allFree, 0, 9},      {9, nineTenTaken, 0, 11}, {9, onlyLastFree, 0, 16}, {9, allTaken, 0, 9},
        {0, allFree, 0, 0},      {0, allFree, 1, 17},      {0, allFree, 11, 0},      {0, allFree, 7, 17},
        {6, allTaken, 1, 6},     {16, allTaken, 0, 16},    {0xfffe, allFree, 0, -1}, {0xffff, allFree, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equipCompareTarget(c.position, c.rings, c.job), c.target) << c.position << " job " << c.job;
}

TEST_F(EquipCompare, ARingIsComparedAgainstTheFirstFreeRingIndex) {
    s_hero.m_equip[9] = makeItem(kRing, 2);
    s_hero.m_equip[10] = makeItem(kRing, 2);
    s_hero.recomputeStats(0, 0, 1);
    // Index 11 is free: the whole +5 shows.
    EXPECT_EQ(std::string(s_hero.buildEquipCompare("Ring", makeItem(kRing, 5))),
              "Ring\n<c:LTCYAN><Compare><n>\n- Luc +5");
    // All eight taken: compared against index 9 (+2), so +3.
    for (int i = 11; i <= 16; ++i) s_hero.m_equip[i] = makeItem(kRing, 2);
    s_hero.recomputeStats(0, 0, 1);
    EXPECT_EQ(std::string(s_hero.buildEquipCompare("Ring", makeItem(kRing, 5))),
              "Ring\n<c:LTCYAN><Compare><n>\n- Luc +3");
    // A weaker ring: the differences fall.
    EXPECT_EQ(std::string(s_hero.buildEquipCompare("Ring", makeItem(kRing, 1))),
              "Ring\n<c:LTCYAN><Compare><n>\n- Luc -1");
}

TEST_F(EquipCompare, WhatIsComparedAndWhatIsNot) {
    // Nothing changes: the prefix alone.
    EXPECT_STREQ(s_hero.buildEquipCompare("Plain", makeItem(kPlainRing)), "Plain");
    // A type that is never worn: the prefix alone.
    resetEquipCompare();
    EXPECT_STREQ(s_hero.buildEquipCompare("Charm", makeItem(kCharm)), "Charm");
    // A requirement the hero does not meet still compares.
    EXPECT_STREQ(s_hero.buildEquipCompare("Heavy", makeItem(kHeavyRing, 4)),
                 "Heavy\n<c:LTCYAN><Compare><n>\n- Luc +4");
}

TEST_F(EquipCompare, EveryFourthEntryStartsANewLine) {
    // Strength, Wisdom, Knowledge and Health and whatever they move: three entries on the
    // heading's line, then four a line.
    ItemTemplate& t = makeTemplate(5, kTypeRing);
    for (int i = 0; i < 4; ++i) setOption(t, i, static_cast<uint16_t>(63 + i), 0, 1);
    const std::string text = s_hero.buildEquipCompare("", makeItem(5, 1));
    // The layout rule, whatever derived values the four stats move as well.
    const size_t heading = text.find("<n>\n-");
    ASSERT_NE(heading, std::string::npos) << text;
    std::vector<std::string> lines;
    for (size_t at = heading + 5, next; at != std::string::npos; at = next == std::string::npos ? next : next + 2) {
        next = text.find("\n-", at);
        lines.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    }
    auto entries = [](const std::string& line) {
        int n = 0;
        for (size_t i = 0; i + 1 < line.size(); ++i) n += line[i] == ' ' && line[i + 1] != '+' && line[i + 1] != '-';
        return n;
    };
    ASSERT_GE(lines.size(), 2u) << text;
    EXPECT_EQ(entries(lines[0]), 3) << text;
    for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(entries(lines[i]), 4) << text;
    EXPECT_NE(text.find(" Str +1"), std::string::npos) << text;
    EXPECT_NE(text.find(" Kno +1"), std::string::npos) << text;
}

TEST_F(EquipCompare, TheCacheSparesTheRecomputeUntilAKeyChanges) {
    // A comparison worked out again starts with the new prefix; a kept one with the old.
    auto prefixOf = [](const char* text) { return std::string(text).substr(0, 1); };
    const ItemInstance ring = makeItem(kRing, 5);
    const char* first = s_hero.buildEquipCompare("A", ring);
    const std::string text = first;
    EXPECT_EQ(prefixOf(first), "A");
    // A hit: the same text, even for another prefix.
    EXPECT_EQ(s_hero.buildEquipCompare("B", ring), first);
    EXPECT_EQ(std::string(first), text);
    // The item's checksum, its first word, or the hero's record: computed again.
    EXPECT_EQ(prefixOf(s_hero.buildEquipCompare("C", makeItem(kRing, 6))), "C");
    ItemInstance other = makeItem(kRing, 6);
    other.setSerial(77);
    EXPECT_EQ(prefixOf(s_hero.buildEquipCompare("D", other)), "D");
    s_hero.m_baseStats[0] = 30;
    EXPECT_EQ(prefixOf(s_hero.buildEquipCompare("E", other)), "E");
    // What the hero wears, which the record sum leaves out.
    s_hero.m_equip[9] = makeItem(kRing, 1);
    EXPECT_EQ(prefixOf(s_hero.buildEquipCompare("F", other)), "F");
    // What the hero carries, which the description before the comparison reads (a set
    // member carried): the new description shows, not the old one kept with the comparison.
    s_hero.m_bag[0] = makeItem(kCharm);
    EXPECT_EQ(prefixOf(s_hero.buildEquipCompare("G", other)), "G");
    // A result that is the prefix alone is not empty either: it is kept.
    s_hero.buildEquipCompare("P", makeItem(kPlainRing));
    EXPECT_STREQ(s_hero.buildEquipCompare("Q", makeItem(kPlainRing)), "P");
}

TEST_F(EquipCompare, TheHeroIsLeftAsItWas) {
    s_hero.m_equip[9] = makeItem(kRing, 2);
    s_hero.recomputeStats(0, 0, 1);
    s_hero.m_hp = 12345;
    s_hero.m_mp = 678;
    const int luck = s_hero.getLuck(0, 0);
    uint8_t equipment[kEquipSlots * kItemInstanceSize];
    std::memcpy(equipment, s_hero.m_equip, sizeof equipment);
    s_hero.buildEquipCompare("x", makeItem(kRing, 9));
    EXPECT_EQ(s_hero.m_hp, 12345);
    EXPECT_EQ(s_hero.m_mp, 678);
    EXPECT_EQ(s_hero.m_compareMode, 0);
    EXPECT_EQ(s_hero.getLuck(0, 0), luck);
    EXPECT_EQ(std::memcmp(equipment, s_hero.m_equip, sizeof equipment), 0);
}

}  // namespace
