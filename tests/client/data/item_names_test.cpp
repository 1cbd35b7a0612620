// Item names, their colours and descriptions built from the item tables, the option texts
// and the hero's values, against texts written here.
#include "client/data/item_names.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_pieces.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"
#include "tests/client/data/item_text_fixture.h"

namespace {

using testkit::ItemOptionSpec;
using testkit::ItemSpec;
using testkit::OptionRecordSpec;
using testkit::TemplateSpec;

constexpr uint16_t kStone = 1, kSword = 2, kRing = 3, kPotion = 4, kLink = 5, kPiece = 6;

class ItemNames : public ItemTextTest {
protected:
    void SetUp() override {
        ItemTextTest::SetUp();
        optionTemplates({}, {{42, "Attack [+0]"}});
        put(kStone, {.id = 1, .name = "Stone", .requiredLevel = 0, .jobMask = 0xffffffff}, "A grey stone.");
        put(kSword, {.id = 2, .name = "Sword", .itemClass = 0, .fixedOption = 42, .fixedValue = 10, .requiredLevel = 0,
                     .jobMask = 0xffffffff},
            "A plain blade.");
        put(kRing, {.id = 3, .name = "Ring", .requiredLevel = 0, .jobMask = 0xffffffff}, "A ring.");
        put(kPotion, {.id = 4, .name = "Potion", .noExtendedData = 1, .requiredLevel = 0, .jobMask = 0xffffffff},
            "Heals.");
        put(kLink, {.id = 5, .name = "Token", .kind = 232, .requiredLevel = 0, .jobMask = 0xffffffff}, "");
        put(kPiece, {.id = 6, .name = "Shard", .kind = 211, .requiredLevel = 0, .jobMask = 0xffffffff}, "");
        // Prefixes 11..13: name Nk, second name Sk, class 1; 20: a high-value one.
        for (uint16_t k = 1; k <= 3; ++k)
            testkit::putOptionRecord(OptionRecordSpec{.index = static_cast<uint16_t>(10 + k), .code = 42,
                                                      .name = "N" + std::to_string(k),
                                                      .secondName = "S" + std::to_string(k), .prefixClass = 1});
        testkit::putOptionRecord(OptionRecordSpec{.index = 20, .rank = 10000, .code = 42, .name = "Grand"});
    }
    static void put(uint16_t index, const TemplateSpec& form, const char* description) {
        ItemTemplate& t = testkit::putItemTemplate(index, form);
        std::snprintf(reinterpret_cast<char*>(t.b + kTplDescription), kItemDescriptionSize, "%s", description);
    }
    static void setClass(uint16_t prefix, uint16_t cls) { writeU16LE(itemOptionTable()[prefix].b + 58, cls); }
    static ItemInstance item(uint16_t templateIndex, std::initializer_list<uint16_t> prefixes = {}, uint32_t flags = 60) {
        ItemSpec s{.templateIndex = templateIndex, .count = 1, .flags = flags, .serial = 900u + templateIndex};
        int i = 0;
        for (uint16_t p : prefixes) s.options[i++] = ItemOptionSpec{p, 10, 0};
        return testkit::makeItem(s);
    }
    static std::string name(const ItemInstance& i, int coloured) {
        const char* n = buildItemName(i, coloured);
        return n ? n : "(null)";
    }
};

TEST_F(ItemNames, NamesAndColoursByTheRuleThatHolds) {
    ItemInstance linked = item(kLink);
    linked.setWord(6, kSword);
    // A link takes the colour of the template it names: one that never stacks, one of kind 212.
    constexpr uint16_t kCloak = 7, kLetter = 8;
    put(kCloak, {.id = 7, .name = "Cloak", .requiredLevel = 0, .jobMask = 0xffffffff}, "");
    itemTemplateTable()[kCloak].setU32(kTplFlags2, 0x10000000);
    put(kLetter, {.id = 8, .name = "Letter", .kind = 212, .requiredLevel = 0, .jobMask = 0xffffffff}, "");
    ItemInstance linkedCloak = item(kLink), linkedLetter = item(kLink);
    linkedCloak.setWord(6, kCloak);
    linkedLetter.setWord(6, kLetter);
    struct Case {
        const char* what;
        ItemInstance instance;
        const char* coloured;
        const char* plain;
        uint32_t colour;
    } cases[] = {
        {"plain item", item(kStone), "Stone", "Stone", 0xFFFFFF},
        {"equipment", item(kSword), "<c:GOLDYELLOW>Sword<n>", "<c:GOLDYELLOW>[U] <n>Sword", 0x99CDED},
        {"equipment with a prefix", item(kSword, {11}), "<c:LTGREEN>N1 <c:GOLDYELLOW>Sword<n>",
         "<c:GOLDYELLOW>[S] <n>N1 Sword", 0x99CDED},
        {"plain optioned", item(kRing, {11}), "<c:LTGREEN>N1 <c:BTBLUE>Ring<n>", "<c:BTBLUE>[R] <n>N1 Ring", 0xFFA050},
        {"all high-value", item(kRing, {20}), "<c:GREEN>Grand <c:PURPLE>Ring<n>", "<c:PURPLE>[R] <n>Grand Ring",
         0xD55C62},
        {"flag 0", item(kRing, {11}, 61), "<c:LTRED>m628<n> <c:LTGREEN>N1 <c:BTBLUE>Ring<n>",
         "<c:BTBLUE>[R] <n>N1 Ring", 0xFFA050},
        {"flag 6, not extended", item(kRing, {11}, 0x40), "<c:LTRED>m629<n> <c:LTGREEN>N1 <c:BTBLUE>Ring<n>",
         "<c:BTBLUE>[R] <n>N1 Ring", 0xFFA050},
        {"extended and marked", item(kRing, {11}, 0x22), "m1158", "m1158", 0xFFA050},
        {"no extended data", item(kPotion), "<c:CTBLUE>Potion<n>", "", 0xFFFFFF},
        {"linked", linked, "<c:LTPINK>m1350<n> <c:GOLDYELLOW>Sword<n>", "m1350 Sword", 0x99CDED},
        {"linked, never stacks", linkedCloak, "<c:LTPINK>m1350<n> <c:GOLDYELLOW>Cloak<n>", "m1350 Cloak", 0x99CDED},
        {"linked, kind 212", linkedLetter, "<c:LTPINK>m1350<n> <c:GOLDYELLOW>Letter<n>", "m1350 Letter", 0xFFB4B4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name(c.instance, 1), c.coloured) << c.what;
        EXPECT_EQ(name(c.instance, 0), c.plain) << c.what;
        EXPECT_EQ(getItemNameColor(c.instance), c.colour) << c.what;
    }
    EXPECT_EQ(name(item(0xffff), 1), "(null)");
}

TEST_F(ItemNames, AVariantItemTakesItsVariantNameAndAsksForAMissingOne) {
    static std::vector<uint16_t> asked;
    asked.clear();
    s_itemNameHero.askVariantName = [](uint16_t number) { asked.push_back(number); };
    for (const uint16_t kind : {uint16_t{203}, uint16_t{244}}) {
        SCOPED_TRACE(kind);
        put(20, {.id = 20, .name = "Letter", .kind = kind, .requiredLevel = 0, .jobMask = 0xffffffff}, "");
        clearItemVariantNames();
        asked.clear();
        ItemSpec letterItem{.templateIndex = 20, .count = 1, .value1 = 7, .flags = 60, .serial = 920};
        const ItemInstance letter = testkit::makeItem(letterItem);
        EXPECT_EQ(name(letter, 0), "");
        EXPECT_EQ(asked, std::vector<uint16_t>{7});
        std::snprintf(g_itemVariantNames[7], kItemVariantNameSize, "Letter to Mara");
        asked.clear();
        EXPECT_EQ(name(letter, 0), "Letter to Mara");
        EXPECT_TRUE(asked.empty()) << "a name the client has is not asked for";
    }
    clearItemVariantNames();
}

// "DX" marks a quality its prefixes made random, "Ultimate" one they made variable; neither
// shows when the template's own flag gives that quality. The instance's bit 24 is part of its
// expiry hour and says nothing here.
TEST_F(ItemNames, QualityMarksGoInFrontOfTheWholeName) {
    testkit::putOptionRecord(OptionRecordSpec{.index = 30, .code = 42, .name = "Lucky", .quality50 = 5});
    ItemTemplate& sword = itemTemplateTable()[kSword];
    const uint32_t expiresAt8 = 10u << 7 | 3u << 12 | 9u << 16 | 8u << 21;  // 2010-03-09 08:00: bit 24
    const struct {
        uint32_t templateFlags;
        std::initializer_list<uint16_t> prefixes;
        uint32_t itemFlags;
        int coloured;
        const char* name;
    } cases[] = {
        {0, {30}, 60, 1, "<c:LTCYAN>DX<n> <c:LTGREEN>Lucky <c:GOLDYELLOW>Sword<n>"},
        {0, {30}, 60, 0, "<c:LTCYAN>DX<n> <c:GOLDYELLOW>[S] <n>Lucky Sword"},
        {0, {30}, 60 | expiresAt8, 1, "<c:LTCYAN>DX<n> <c:LTGREEN>Lucky <c:GOLDYELLOW>Sword<n>"},
        {0x1000000, {30}, 60, 1, "<c:LTGREEN>Lucky <c:GOLDYELLOW>Sword<n>"},  // the template's random quality
        {0x1000000, {}, 60, 1, "<c:GOLDYELLOW>Sword<n>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sword.setU32(kTplFlags, c.templateFlags);
        EXPECT_EQ(name(item(kSword, c.prefixes, c.itemFlags), c.coloured), c.name);
    }
    sword.setU32(kTplFlags, 0);
    sword.setU32(kTplFlags2, 0x10000000);  // never stacks: the [E] grade, colour by the flag
    EXPECT_EQ(name(item(kSword), 0), "<c:GOLDYELLOW>[E] <n>Sword");
}

TEST_F(ItemNames, PrefixWordsFollowTheClassesOfThePrefixes) {
    struct Case {
        int classes[3];
        int n;
        const char* words;
    } cases[] = {
        {{1, 1}, 2, "S1 N2"},       {{0, 0}, 2, "S1 N2"},       {{1, 0}, 2, "N1 N2"},       {{0, 1}, 2, "N2 N1"},
        {{1, 1, 1}, 3, "S1 S2 N3"}, {{0, 0, 0}, 3, "S1 S2 N3"}, {{0, 1, 1}, 3, "S3 N2 N1"}, {{1, 0, 1}, 3, "S3 N1 N2"},
        {{1, 1, 0}, 3, "S1 N2 N3"}, {{1, 0, 0}, 3, "N1 S2 N3"}, {{0, 1, 0}, 3, "N2 S1 N3"}, {{0, 0, 1}, 3, "N3 S1 N2"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.n; ++i) setClass(static_cast<uint16_t>(11 + i), static_cast<uint16_t>(c.classes[i]));
        const ItemInstance ring = c.n == 2 ? item(kRing, {11, 12}) : item(kRing, {11, 12, 13});
        EXPECT_EQ(name(ring, 0), std::string("<c:BTBLUE>[R] <n>") + c.words + " Ring") << c.words;
    }
}

TEST_F(ItemNames, ADescriptionIsCachedUntilTheItemChanges) {
    ItemInstance stone = item(kStone);
    EXPECT_STREQ(buildItemDescription(stone, -1, 0, 0), "Stone\n\n<c:LTCYAN><m86><n>\n- A grey stone.\n");
    // The template's words change, the item does not: the cached text stays.
    std::snprintf(reinterpret_cast<char*>(itemTemplateTable()[kStone].b + kTplDescription), 32, "A wet stone.");
    EXPECT_STREQ(buildItemDescription(stone, -1, 0, 0), "Stone\n\n<c:LTCYAN><m86><n>\n- A grey stone.\n");
    stone.setCount(2);  // a new check value
    EXPECT_STREQ(buildItemDescription(stone, -1, 0, 0), "Stone\n\n<c:LTCYAN><m86><n>\n- A wet stone.\n");
    resetItemNames();
    EXPECT_STREQ(getItemDescriptionText(item(0xffff), -1, 0, 0), "incorrect item data");
    EXPECT_STREQ(buildItemDescription(item(kRing, {11}, 0x22), -1, 0, 0), "- m1158\n\n- <c:LTYELLOW>m1161<n>\n");
}

TEST_F(ItemNames, TheClosingMarksOfAnItemFollowItsFlagsEachOnItsOwn) {
    // Flags bit 0 and, on an item that is not extended, bit 6 each add their line.
    const struct {
        uint32_t flags;
        const char* tail;
    } cases[] = {{0x1, "- A grey stone.\n- m818\n"},
                 {0x40, "- A grey stone.\n- m819\n"},
                 {0x41, "- A grey stone.\n- m818\n- m819\n"},
                 {0x42, "- A grey stone.\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        resetItemNames();
        const std::string text = buildItemDescription(item(kStone, {}, c.flags), -1, 0, 0);
        const std::string tail = c.tail;
        ASSERT_GE(text.size(), tail.size()) << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}

// Line 901 follows the template's flag 25; on the instance that bit is part of the expiry
// hour, so an item that expires at 20:00 does not show it.
TEST_F(ItemNames, Line901FollowsTheTemplatesFlagNotTheExpiryHour) {
    constexpr uint16_t kBadge = 9;  // a kind: the properties section is shown
    put(kBadge, {.id = 9, .name = "Badge", .kind = 100, .requiredLevel = 0, .jobMask = 0xffffffff}, "");
    const uint32_t expiresAt20 = 10u << 7 | 3u << 12 | 9u << 16 | 20u << 21;  // 2010-03-09 20:00: bit 25
    const struct {
        uint32_t templateFlags, itemFlags;
        bool shown;
    } cases[] = {{0x2000000, 60, true}, {0, 60 | expiresAt20, false}, {0x2000000, 60 | expiresAt20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemFlags);
        resetItemNames();
        itemTemplateTable()[kBadge].setU32(kTplFlags, c.templateFlags);
        const std::string text = buildItemDescription(item(kBadge, {}, c.itemFlags), -1, 0, 0);
        EXPECT_EQ(text.find("- <c:LTGREEN>m901<n>\n") != std::string::npos, c.shown) << text;
        if (c.itemFlags != 60) {
            EXPECT_NE(text.find("2010/3/9 20:00"), std::string::npos) << text;
        }
    }
}

// Once its condition falls to -1 a special item is described as the template it became: the
// requirements and the job rule are that template's, not those of the item it was.
TEST_F(ItemNames, AnExpiredSpecialItemShowsTheRequirementsOfTheTemplateItBecame) {
    constexpr uint16_t kCharm = 10, kDust = 11;
    put(kDust, {.id = 11, .name = "Dust", .kind = 100, .requiredLevel = 0, .jobMask = 0xffffffff}, "Dust.");
    put(kCharm, {.id = 10, .name = "Charm", .flags = 0x4000000, .kind = 100, .requiredLevel = 40, .jobMask = 0x1},
        "A charm.");
    itemTemplateTable()[kCharm].setU16(kTplExpiredTemplate, kDust);
    plat::useManualClock();
    plat::setManualCalendar({2010, 3, 9, 12, 0, 0, 2, 0});
    const struct {
        const char* what;
        uint32_t expiryYear;  // years after 2000
        bool oldRules;
    } cases[] = {{"still good", 11, true}, {"expired", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetItemNames();
        const uint32_t expiry = c.expiryYear << 7 | 1u << 12 | 1u << 16;  // 1 January
        const std::string text = buildItemDescription(item(kCharm, {}, 60 | expiry), -1, 0, 0);
        EXPECT_EQ(text.find("- <c:RED>") != std::string::npos || text.find("<c:RED>- <n>") != std::string::npos,
                  !c.oldRules)
            << text;
        EXPECT_EQ(text.find("m83 40") != std::string::npos, c.oldRules) << text;
        EXPECT_EQ(text.find("<m87>") != std::string::npos, c.oldRules) << text;
        EXPECT_EQ(text.find("<m105>") != std::string::npos, c.oldRules) << text;
    }
    plat::useSystemClock();
}

// Who may wear an item: a set member's own job mask when it has one, otherwise the template's
// job rule (its mask and the two form bits); the hero's own job is the one not in red.
TEST_F(ItemNames, TheJobLinesNameWhoMayWearTheItem) {
    ItemTemplate& ring = itemTemplateTable()[kRing];
    ring.setU32(kTplJobMask, 1u << 2 | 1u << 9);
    testkit::SetMemberSpec member;
    member.item = testkit::itemOf(kRing);
    member.jobMask = 1u << 3;
    const testkit::Bytes set = testkit::setRecordWithMembers({.id = 1}, {member});
    allocateItemSetRecords(1);
    std::memcpy(g_itemSetRecords.data(), set.data(), kItemSetRecordSize);
    s_itemNameHero.job = [] { return 2; };
    const struct {
        const char* what;
        uint32_t flags;
        uint16_t genderRule;
        const char* jobs;
    } cases[] = {
        {"both forms", 60, 0x30, "- job2\n- <c:LTRED>job9<n>\n"},
        {"first form only", 60, 0x10, "- job2\n"},
        {"second form only", 60, 0x20, "- <c:LTRED>job9<n>\n"},
        {"set member", 0x12, 0x30, "- <c:LTRED>job3<n>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ring.setU16(kTplGenderRule, c.genderRule);
        resetItemNames();
        const std::string text = buildItemDescription(item(kRing, {}, c.flags), -1, 0, 0);
        const size_t at = text.find("\n<c:LTCYAN><m105><n>\n");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at + std::strlen("\n<c:LTCYAN><m105><n>\n")), c.jobs) << text;
    }
}

// The stat-name labels (in the server's stat order) and the requirement lines name Wisdom and
// Knowledge by the same texts, 73 and 76.
TEST_F(ItemNames, TheRequirementLinesAndTheStatLabelsNameAStatAlike) {
    ASSERT_NE(g_statNameLabels[3], nullptr);
    EXPECT_STREQ(g_statNameLabels[3], "m73");  // Wisdom
    EXPECT_STREQ(g_statNameLabels[4], "m76");  // Knowledge
    ItemTemplate& stone = itemTemplateTable()[kStone];
    stone.setU16(130 + 2 * 3, 5);  // Wisdom
    stone.setU16(130 + 2 * 4, 6);  // Knowledge
    const std::string text = buildItemDescription(item(kStone), -1, 0, 0);
    const std::string wisdom = std::string(g_statNameLabels[3]) + " 5<n>\n";
    const std::string knowledge = std::string(g_statNameLabels[4]) + " 6<n>\n";
    EXPECT_NE(text.find(wisdom), std::string::npos) << text;
    EXPECT_NE(text.find(knowledge), std::string::npos) << text;
}

// Messages used as formats take the values of their lines: a companion's date (which leads
// straight to its skills' heading) and an option line of code 226.
TEST_F(ItemNames, MessageFormatsInADescriptionTakeTheirValues) {
    constexpr uint16_t kCompanion = 7, kCharm = 8;
    put(kCompanion, {.id = 7, .name = "Pup", .kind = 251, .requiredLevel = 0, .jobMask = 0xffffffff}, "A pup.");
    put(kCharm, {.id = 8, .name = "Charm", .kind = 226, .requiredLevel = 0, .jobMask = 0xffffffff},
        "A charm.");
    // Made on 2005-03-09: year bits 11..15, month 7..10, day 16..20.
    const uint32_t made = 5u << 11 | 3u << 7 | 9u << 16;
    ItemInstance charm = item(kCharm);
    charm.setValue(0, 7);
    charm.setValue(1, 0);
    const struct {
        ItemInstance item;
        const char* line;
    } cases[] = {{item(kCompanion, {}, made), "\n2005/3/9 0:00m1801\n<c:LTCYAN><m1800><n>\n- \n\n"},
                 {charm, "\n- Strength 7\n"}};
    for (const auto& c : cases) {
        resetItemNames();
        const std::string text = buildItemDescription(c.item, -1, 0, 0);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

TEST_F(ItemNames, FixedOptionsPrefixesAndRequirementsAgainstTheHero) {
    ItemTemplate& sword = itemTemplateTable()[kSword];
    sword.setU16(kTplRequiredLevel, 20);
    sword.setU16(130, 15);       // Strength
    sword.setU16(132, 30);       // Agility
    sword.setU16(124, 1);        // the selected requirement: Strength ...
    sword.setU16(126, 2);        // ... value slot 0 / amount, with an amount of 0: no line
    sword.setU16(122, 0);
    s_itemNameHero.level = [] { return 10; };
    s_itemNameHero.stat = [](int which) { return which == 0 ? 20 : 5; };
    const ItemInstance blade = item(kSword, {11});
    EXPECT_STREQ(buildItemDescription(blade, -1, 0, 0),
                 "<c:LTGREEN>N1 <c:GOLDYELLOW>Sword<n>\n"
                 "- Attack <c:LTYELLOW>+60<n>\n"
                 "- Attack <c:LTYELLOW>+60<n>\n"
                 "\n<c:LTCYAN><m86><n>\n- A plain blade.\n"
                 "\n<c:LTCYAN><m87><n>\n- <c:LTRED>m83 20<n>\n- m71 15<n>\n- <c:LTRED>m75 30<n>\n");
    // With the amount set the rule divides: 10 / 5 = 2, met by a Strength of 20.
    sword.setU16(122, 5);
    ItemInstance withValue = blade;
    withValue.setValue(0, 10);
    const std::string text = buildItemDescription(withValue, -1, 0, 0);
    EXPECT_NE(text.find("- Strength 2<n>\n"), std::string::npos) << text;
}

TEST_F(ItemNames, APieceIsDescribedAsTheItemItMakes) {
    allocateItemPieceRecords(2);
    g_itemPieceCount = 2;
    uint8_t* record = g_itemPieceRecords.data() + kItemPieceRecordSize;
    writeU16LE(record + kItemPieceNumberAt, 1);
    writeU16LE(record + kItemPieceCountAt, 5);
    const ItemInstance made = item(kSword);
    std::memcpy(record + kItemPieceImageAt, made.b, kItemPieceImageSize);
    writeU16LE(record + kItemPieceSetLinkAt, 0);
    ItemInstance piece = item(kPiece, {}, 0x2 | (1u << 6));
    piece.setValue(0, 2);
    const std::string text = buildItemDescription(piece, -1, 0, 0);
    EXPECT_EQ(text.rfind("<c:GOLDYELLOW>Sword<n>\n\n<c:LTPINK>m1160 No. 3<n>\nof 5\n", 0), 0u) << text;
    EXPECT_NE(text.find("- Attack <c:LTYELLOW>+60<n>\n"), std::string::npos) << text;
}

// A linked item is described from the template it really is, yet its own bytes at 10..15 and
// its word at 16 still give their lines: only the nonzero ones.
// Those bytes are where other items keep their prefixes, so they must not be read as prefixes:
// byte 10 here names a prefix that has a text and a level of its own.
TEST_F(ItemNames, ALinkedItemShowsItsOwnLinesUnderTheItemItIs) {
    testkit::putOptionRecord(OptionRecordSpec{.index = 40, .code = 42, .name = "Keen", .levelAdd = 9});
    ItemInstance linked = item(kLink);
    linked.setWord(6, kSword);
    std::memset(linked.b + 10, 0, 8);
    linked.b[10] = 40;
    linked.setWord(16, 300);
    const std::string text = getItemDescriptionText(linked, -1, 0, 0);
    EXPECT_EQ(text.rfind("<c:LTPINK>m1350<n> <c:GOLDYELLOW>Sword<n>\n", 0), 0u) << text;
    EXPECT_NE(text.find("a40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("g300\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("m1352"), std::string::npos) << text;
    EXPECT_EQ(text.find("Attack"), text.rfind("Attack")) << "only the sword's own fixed option: " << text;
    EXPECT_EQ(text.find("m83"), std::string::npos) << "the sword asks for no level: " << text;
    EXPECT_EQ(getItemRequiredLevel(linked), 0);
    EXPECT_EQ(getItemNameColor(linked), getItemNameColor(item(kSword)));
}

TEST_F(ItemNames, TextsStayInsideTheirBuffersCutOnACharacterBoundary) {
    // A name of double-byte characters longer than the 49 kept: the cut keeps whole ones.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\x82\xa0";
    std::snprintf(reinterpret_cast<char*>(itemTemplateTable()[kStone].b + kTplName), 72, "%s", wide.c_str());
    const std::string n = name(item(kStone), 0);
    EXPECT_EQ(n.size(), 48u);
    // A description far longer than the 2048-byte copy ends inside it.
    std::string longText(1975, 'x');  // the first wide character starts at byte 2046
    longText += "\x82\xa0\x82\xa0\x82\xa0";
    std::snprintf(reinterpret_cast<char*>(itemTemplateTable()[kStone].b + kTplDescription), kItemDescriptionSize, "%s",
                  longText.c_str());
    const char* copy = getItemDescriptionText(item(kStone), -1, 0, 0);
    const int length = static_cast<int>(std::strlen(copy));
    EXPECT_EQ(length, kItemDescriptionSize - 2);  // the last whole character before the cut
    EXPECT_EQ(charBoundary(copy, length), length);
}

}  // namespace
