// The skill tooltip against texts written here: header forms, the costs and status lines of a
// whole tooltip, requirements, element damage and range lines, linked skills and the checks
// on message texts used as formats.
#include "client/data/skill_tooltip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "engine/core/strings.h"
#include "testkit/data_writers.h"

namespace {

using testkit::TooltipSkillFields;
using testkit::TooltipStatusEntry;

// A hero of fixed answers.
class FixedHero final : public SkillTooltipHero {
public:
    // The tests set these fields directly to choose the answers. Job 2 matters to many expected
    // texts: it is the kind that skills are compared with, and it doubles the level bonus pairs.
    int heroLevel = 10, job = 2, hud = 0, group = 0, summon = 0, weapon = 0, know = 0, boostPercent = 0;
    int attackLow = 0, attackHigh = 0, permission = 1, petAttack = 0, petSum = 0, petMode = 0;
    int held = 0;

    int level() override { return heroLevel; }
    int jobValue() override { return job; }
    int hudSwitchOn() override { return hud; }
    int baseValueExtra() override { return 0; }
    int skillGroupLevel(const SkillRef&) override { return group; }
    int splitPerHit(int value, const SkillRecord&) override { return value / 2; }
    int describing = 0;  // a summon's words stand in for the hero's
    // Sets the mark even when it reports that there is no summon, so the tooltip code has to call
    // describeHero after a failed call as well.
    int describeSummon(int, int) override {
        describing = 1;
        return summon >= 0;
    }
    void describeHero() override { describing = 0; }
    int weaponValue(int* value) override {
        *value = weapon;
        return weapon != 0;
    }
    int knowledge() override { return know; }
    float knowledgeRate(const SkillRecord&) override { return 0.005f; }
    // Boosts group 1 alone, so a line of another element would show its plain value.
    int elementBoost(int group1to6, int, int) override { return group1to6 == 1 ? boostPercent : 0; }
    int passiveSkillValue(int, int) override { return 0; }
    int attackDamage(const SkillRef&, int lower) override { return lower ? attackLow : attackHigh; }
    int attackValue(int lower) override { return lower ? 100 : 200; }
    int miniPetLevel() override { return 0; }
    int miniPetMode() override { return petMode; }
    SkillRef petSkill{};  // the mini-pet's attached skill of kind 6, when its id is not 0
    // Leaves the output untouched when it returns 0, so a caller has to look at the result first.
    int miniPetSkill(int kind, uint16_t, SkillRef* out) override {
        if (kind != 6 || petSkill.id == 0) return 0;
        *out = petSkill;
        return 1;
    }
    int miniPetAttackValue() override { return petAttack; }
    // 7 is the number of the skill that slash() builds; a sum asked for under any other key is 0.
    int miniPetSkillSum(uint16_t key) override { return key == 7 ? petSum : 0; }
    int miniPetElementDamage(const SkillRef&, int, ElementSide) override { return 0; }
    // A hold counts 1 and a release 10, so one complete pair reads 11, and a missing or repeated
    // call shows in the number.
    void holdTemporaryBonuses(int hold) override { held += hold ? 1 : 10; }
    int serverOption() override { return 0; }
    int statusValue(int) override { return 0; }
    int areaPermission() override { return permission; }
};

// Must stay above the highest message number a test sets, since text() does not check its index.
constexpr int kMessages = 2300;
char* s_messages[kMessages];
char* s_slot2[8];
char* s_slot5[4];

// Keeps the pointer and copies nothing, so the text must live until the tooltip is built. The cast
// is for the table's type; the literals must not be written to.
void text(int n, const char* t) { s_messages[n] = const_cast<char*>(t); }

class SkillTooltip : public ::testing::Test {
protected:
    void SetUp() override {
        resetSkillTable();
        resetSkillTooltip();
        // Clears what the previous test set. A pointer left over could refer to a string that
        // ended with that test, and its message would add lines to the expected texts.
        std::memset(s_messages, 0, sizeof s_messages);
        g_textTables[kMessageSlot] = s_messages;
        // The pointer and the count belong together: a table that is hung in its slot needs its
        // length set as well.
        s_loadTextData.m_counts[kMessageSlot] = kMessages;
        s_slot2[1] = const_cast<char*>("Strength");
        g_textTables[2] = s_slot2;
        s_loadTextData.m_counts[2] = 8;
        s_slot5[0] = const_cast<char*>("Knight");
        s_slot5[1] = const_cast<char*>("Lancer");
        // Job names are looked up by number: 2 is the hero's own, Mage, and 3, Sage, is the name
        // shown before a required skill of another kind.
        s_slot5[2] = const_cast<char*>("Mage");
        s_slot5[3] = const_cast<char*>("Sage");
        g_textTables[kJobNameSlot] = s_slot5;
        s_loadTextData.m_counts[kJobNameSlot] = 4;
        text(86, "About");
        text(92, "Basics");
        text(93, "Next level");
        text(95, "Needs");
        text(96, "Learning");
        text(97, "Points a level");
        text(99, "MP");
        text(206, "Rage");
        text(300, "Notes");
        text(285, "Needs a master's level");
        text(968, "No creature to command");
    }
    // Takes the tables out of the global slots again, pointer and count both. A test that fills a
    // further slot, as the status line test does with 12, has to clear it itself.
    void TearDown() override {
        for (int slot : {kMessageSlot, 2, kJobNameSlot}) {
            g_textTables[slot] = nullptr;
            s_loadTextData.m_counts[slot] = 0;
        }
        resetSkillTooltip();
        resetSkillTable();
    }
    // Replaces the whole record, so a second put with the same id leaves nothing of the first. The
    // tests use this to change a skill between two cases.
    static void put(const TooltipSkillFields& fields) {
        const testkit::Bytes image = testkit::writeTooltipSkillImage(fields);
        std::memcpy(skillRecords()[fields.id].b, image.data(), image.size());
    }
    // The common skill that tests copy and change. Each item in words is a record offset, a width
    // in bytes and a value, written on top of the named fields.
    static TooltipSkillFields slash() {
        TooltipSkillFields f;
        f.id = 7;
        f.name = "Slash";
        f.effectType = 100;
        f.costBase = 2;
        f.words = {{72, 2, 300}};  // MP base 3.00
        TooltipStatusEntry defence;
        defence.key = 24;
        defence.words[0] = 300;  // e12
        defence.words[1] = 100;  // e16
        f.entries = {defence};
        f.description = "Cuts.";
        f.secondText = "Sword art";
        return f;
    }
    // The framework builds a new fixture for each test, so changes to the hero do not reach the
    // next one. Inside a test they stay from case to case.
    FixedHero hero;
};

TEST_F(SkillTooltip, AWholeTooltipLineByLine) {
    text(1758, "- Defence +%d\n");
    put(slash());
    const char* t = buildSkillTooltip(hero, SkillRef{7, 2}, 0, 0, 0);
    // Checked with ASSERT because a std::string cannot be built from a null pointer.
    ASSERT_NE(t, nullptr);
    // The whole text is compared, so the order of the sections and the blank lines between them
    // count too. The 6 for the next level is the cost base times the level to reach, 2 x 3, and
    // the MP of 300 hundredths is shown as 3.
    EXPECT_EQ(std::string(t),
              "<c:LTYELLOW>Slash<n><Lv 2>\n\n"
              "<c:LTCYAN><Basics><n>\n"
              "- Points a level <c:LTYELLOW>2<n>\n"
              "- <c:CTBLUE>Rage<n> <c:LTYELLOW>15<n>\n"  // the use threshold of cost base 2, 1500
              "- MP <c:LTYELLOW>3<n>\n"
              "- Defence +5\n"                           // (2 x 100 + 300) / 100
              "\n"
              "<c:LTCYAN><Learning><n>\n"
              "- Next level <c:LTYELLOW>6<n>\n"
              "\n"
              "<c:LTCYAN><About><n>\n"
              "- Cuts.\n\n"
              "<c:LTCYAN><Notes><n>\n"
              "- Sword art\n");
    EXPECT_EQ(buildSkillTooltip(hero, SkillRef{8, 2}, 0, 0, 0), nullptr) << "no such skill";
}

TEST_F(SkillTooltip, HeaderFormsByBonusAndBaseLevel) {
    put(slash());
    // The level passed in already includes the bonus: 3 with a bonus of 1 is shown as 2+1. When
    // the base level comes to 0, as with 1 and 1, the header has the name alone.
    struct Case {
        uint16_t level;
        int bonus;
        const char* header;
    } cases[] = {
        {3, 1, "<c:LTYELLOW>Slash<n><Lv 2+<c:LTGREEN>1<n>>\n\n"},
        {3, 0, "<c:LTYELLOW>Slash<n><Lv 3>\n\n"},
        {1, 1, "<c:LTYELLOW>Slash<n>\n\n"},
        {0, 0, "<c:LTYELLOW>Slash<n>\n\n"},
    };
    for (const Case& c : cases) {
        const std::string t = buildSkillTooltip(hero, SkillRef{7, c.level}, c.bonus, 0, 0);
        EXPECT_EQ(t.substr(0, std::strlen(c.header)), c.header) << c.level << "+" << c.bonus;
    }
}

TEST_F(SkillTooltip, RequiredSkillsAtBaseLevelZero) {
    TooltipSkillFields f = slash();
    f.kindRequirement = 2;  // this skill is the hero's own kind
    // Pairs of skill number and level. Skills 20 and 21 come twice to show that repeats are listed
    // again, in the order of the record, and not merged.
    f.required = {{20, 3}, {21, 100}, {22, 1}, {20, 4}, {21, 5}};
    put(f);
    put({.id = 20, .name = "Guard", .kindRequirement = 2});
    // Kind 9 is not the hero's 2, so the line gets a job name in front; Guard, of kind 2, goes
    // without one.
    put({.id = 21, .name = "Parry", .kindRequirement = 9});
    // 22 is not defined: its name is empty.
    const std::string t = buildSkillTooltip(hero, SkillRef{7, 0}, 0, 0, 0);
    const std::string expected =
        "\n<c:LTCYAN><Learning><n>\n"
        "- Needs <c:LTYELLOW>Guard<n>(<c:LTYELLOW>Lv3<n>)\n"
        "- Needs <c:LTYELLOW>Sage<n>:<c:LTYELLOW>Parry<n>(<c:LTYELLOW>Lv100<n>)\n"  // the other form's job
        "- Needs <c:LTYELLOW>Sage<n>:<c:LTYELLOW><n>(<c:LTYELLOW>Lv1<n>)\n"
        "- Needs <c:LTYELLOW>Guard<n>(<c:LTYELLOW>Lv4<n>)\n"
        "- Needs <c:LTYELLOW>Sage<n>:<c:LTYELLOW>Parry<n>(<c:LTYELLOW>Lv5<n>)\n"
        "- Next level <c:LTYELLOW>3<n>\n\n";  // cost base 2 + the first-level cost 1
    EXPECT_NE(t.find(expected), std::string::npos) << t;
    EXPECT_EQ(t.find("Rage"), std::string::npos) << "no costs at base level 0";
    EXPECT_NE(t.find("<c:LTRED> !!! Needs a master's level<n>\n\n"), std::string::npos);
}

TEST_F(SkillTooltip, RangeLinesByHitCount) {
    text(226, "Hit");
    TooltipSkillFields f = slash();
    // The count is kept in hundredths, so 200 stands for two hits and the line ends in x2.
    f.words = {{1226, 2, 200}};  // two hits
    put(f);
    TooltipSkillFields single = f;
    single.id = 9;
    single.effectType = 57;  // counted as one hit whatever the count
    put(single);
    struct Case {
        uint16_t id;
        int a, b;
        const char* line;
    } cases[] = {
        {7, 1250, 1250, "- Hit <c:LTYELLOW>12.50<n>x<c:LTYELLOW>2<n>\n"},
        {7, 1250, 2005, "- Hit <c:LTYELLOW>12.50~20.05<n>x<c:LTYELLOW>2<n>\n"},
        {9, 1250, 1250, "- Hit <c:LTYELLOW>12.50<n>\n"},
        {9, 5, 2005, "- Hit <c:LTYELLOW>0.05~20.05<n>\n"},
        {9, 0, 0, ""},
    };
    for (const Case& c : cases) {
        cSTRING line;
        appendRangeLine(SkillRef{c.id, 1}, line, "Hit", c.a, c.b);
        // The text can be null when nothing was appended, so it is replaced by an empty string
        // before the comparison.
        EXPECT_EQ(std::string(line.text() ? line.text() : ""), c.line) << c.a << "/" << c.b;
    }
}

TEST_F(SkillTooltip, ElementDamageLines) {
    text(225, "Damage");
    text(226, "Hit");
    text(219, "Fire");
    text(139, "Weapon");
    text(90, "Power");
    TooltipSkillFields f = slash();
    f.elementFlags = 0x3;  // the fixed value line and group 1
    f.effectType = 3;
    f.kindRequirement = 3;  // not any kind: the weapon's own line
    // The words at 322, 324 and 326 are base, step per level and spread. The step of 0 keeps the
    // base at 10.00 for level 1, and the ends are 9.00 and 11.00 before the boost of 50 percent
    // makes them 13.50 and 16.50.
    f.words = {{1226, 2, 200}, {322, 2, 1000}, {324, 2, 0}, {326, 2, 100}};  // group 1: 10.00 +- 1.00
    // Without status entries no defence line can come between the lines compared below.
    f.entries.clear();
    put(f);
    // Equal ends make the hit line show one number, 8.00. The boost does not touch it, since it
    // belongs to the element group.
    hero.attackLow = hero.attackHigh = 800;
    hero.boostPercent = 50;
    const std::string t = buildSkillTooltip(hero, SkillRef{7, 1}, 0, 0, 0);
    EXPECT_NE(t.find("\n<c:LTCYAN><Damage><n>\n"
                     "- Hit <c:LTYELLOW>8.00<n>x<c:LTYELLOW>2<n>\n"
                     "- Fire <c:LTYELLOW>13.50~16.50<n>x<c:LTYELLOW>2<n>\n"  // 9 and 11, raised by half
                     "- Power <c:LTYELLOW>Weapon<n>\n"),
              std::string::npos)
        << t;
    cSTRING held;
    appendElementDamageLines(hero, SkillRef{7, 1}, held, 0, 0, 0, 0, 1);
    // The same hero also went through the whole tooltip above, so 11 means one hold and one
    // release over both calls.
    EXPECT_EQ(hero.held, 11) << "the hero's temporary bonuses are held and given back";
}

// The selected mini-pet's attack value comes off special kind 22's guard line; its attached
// skills serving the skill (key = the skill's number) add their sum to kind 6's and kind 1's
// typed values. A pet skill's own adders (first 0.07 at 1722, second 0.04 at 1720, doubled
// while the pet doubles its skills) raise the lines of kinds 21, 23 and 24, and the first
// comes off kind 22's guard.
TEST_F(SkillTooltip, MiniPetValuesInTheSpecialKindLines) {
    text(1790, "- Guard %d\n");
    text(1786, "- %s adds %d.%.2d\n");
    text(1764, "- Rate %d: %d.%.2d\n");
    text(1773, "- Five %d\n");
    text(1783, "- %s gains %d\n");
    text(1784, "- With %s %d\n");
    text(899, "Fire");
    hero.petAttack = 120;
    // Read as hundredths, so it appears as 3.45 in the lines of kinds 6 and 1.
    hero.petSum = 345;
    struct Case {
        uint32_t kind;
        int16_t named;  // the word at 1528: the count for 21 and 24, a skill for 23
        int mode;
        const char* line;
    } cases[] = {{22, 0, 0, "- Guard 373\n"},  // 500 - 120 - 7
                 {22, 0, 2, "- Guard 366\n"},
                 // the record's own typed value (its default base, 100.00) and the pet's 3.45
                 {6, 0, 0, "- Slash adds 103.45\n"},
                 {1, 0, 0, "- Rate 0: 103.45\n"},
                 {21, 5, 0, "- Five 16\n"},  // 500 / 100 + 7 + 4
                 {24, 3, 0, "- Fire gains 16\n"},
                 {24, 3, 2, "- Fire gains 27\n"},
                 {23, 7, 0, "- With Slash 16\n"}};
    for (const Case& c : cases) {
        TooltipSkillFields f = slash();
        f.effectType = 10;
        // The special kind is stored in this field from bit 18 up.
        f.aimFlags = c.kind << 18;  // not weapon mode
        f.words = {{1524, 2, 500}, {1528, 2, c.named}, {1722, 2, 7}, {1720, 2, 4}};
        f.entries.clear();
        put(f);
        hero.petMode = c.mode;
        const std::string t = buildSkillTooltip(hero, SkillRef{7, 1}, 0, 0, 0);
        // Looks for the one line inside the whole tooltip, because the header and the cost lines
        // stand around it.
        EXPECT_NE(t.find(c.line), std::string::npos) << c.kind << " mode " << c.mode << "\n" << t;
    }
}

// The level bonuses B and C come from their accessors in whole units: special kind 6's lines
// 1787 and 1788 and special kind 2's line 1789 show them as they are, the mini-pet's attached
// skill's added in.
TEST_F(SkillTooltip, LevelBonusesBAndCAreShownInWholeUnits) {
    text(1787, "- %s scaled %d\n");
    text(1788, "- %s bonus %d\n");
    text(1789, "- Weapon %d\n");
    // Job 2 doubles the pairs: the skill's C of 5.00 gives 10, the pet's B of 7.00 gives 14
    // and its C of 3.00 gives 6.
    TooltipSkillFields pet = slash();
    pet.id = 8;
    pet.name = "Pet";
    // The word at 1736 is the bonus B and the one at 1732 the bonus C, both in hundredths.
    pet.words = {{1736, 2, 700}, {1732, 2, 300}};
    pet.entries.clear();
    put(pet);
    hero.petSkill = SkillRef{8, 1};
    struct Case {
        uint32_t kind;
        std::vector<const char*> lines;
    } cases[] = {{6, {"- Slash scaled 14\n", "- Slash bonus 16\n"}}, {2, {"- Weapon 6\n"}}};
    for (const Case& c : cases) {
        TooltipSkillFields f = slash();
        f.effectType = 10;
        f.aimFlags = c.kind << 18;  // not weapon mode
        f.words = {{1732, 2, 500}};
        f.entries.clear();
        put(f);
        const std::string t = buildSkillTooltip(hero, SkillRef{7, 1}, 0, 0, 0);
        for (const char* line : c.lines) EXPECT_NE(t.find(line), std::string::npos) << c.kind << "\n" << t;
    }
}

TEST_F(SkillTooltip, StatusEntryLinesByKey) {
    text(937, "- Stun %d\n");
    text(1436, "- %s up %d (%d) for %d\n");
    text(1745, "- %s %d\n");
    text(2169, "- Third kind %d/%d\n");
    text(945, "- Slow %s\n");  // a text that asks for a text where a number comes
    text(1496, "- Form %s\n");
    static char form[] = "Wolf";
    // The form number in the entry counts from 1: the 2 in the case below picks index 1, Wolf.
    static char* slot12[2] = {nullptr, form};
    g_textTables[12] = slot12;
    s_loadTextData.m_counts[12] = 2;
    text(1448, "Fire");
    struct Case {
        TooltipStatusEntry entry;
        const char* line;
    } cases[] = {
        {{.key = 9, .words = {250, 50}, .flags = 0xa}, "- Stun 3\n"},  // (1 x 50 + 250) / 100
        {{.key = 9, .words = {250, 50}, .flags = 0x2}, ""},
        {{.key = 59, .words = {100, 100, 5, 300, 200}}, "- Strength up 2 (0) for 5\n"},
        {{.key = 265, .words = {100}}, "- Fire 1\n"},
        {{.key = 280, .base2 = 700, .words = {500, 0, 300, 0, 0, 0, 0, 0, 3}}, "- Third kind 7/3\n"},
        {{.key = 122, .words = {500}}, "- Slow %s\n"},
        {{.key = 125, .words = {0, 0, 0, 2}}, "- Form Wolf\n"},
        {{.key = 999}, ""},
    };
    for (const Case& c : cases) {
        TooltipSkillFields f = slash();
        f.entries = {c.entry};
        put(f);
        SkillRef skill{7, 1};
        SkillStatusValue scaled{};
        // The line needs both forms of the entry: the raw bytes from the record and the values
        // scaled for the level, which this call fills in.
        ASSERT_TRUE(skill.getStatusEntry(0, scaled));
        cSTRING line;
        appendStatusEntryLine(hero, skill, line, skillRecords()[7].statusEntry(0), scaled);
        EXPECT_EQ(std::string(line.text() ? line.text() : ""), c.line) << c.entry.key;
    }
    // TearDown does not know slot 12, so it is emptied here.
    g_textTables[12] = nullptr;
    s_loadTextData.m_counts[12] = 0;
}

TEST_F(SkillTooltip, LongMessagesAreCutOnACharacterBoundary) {
    // 700 double-byte characters: the formatted line is cut inside the 1024-byte buffer.
    std::string longText;
    // 1400 bytes, well over the buffer, in characters of two bytes each, so a cut at an odd place
    // would leave half of one.
    for (int i = 0; i < 700; ++i) longText += "\x82\xa0";
    longText += "%d";
    text(1758, longText.c_str());
    put(slash());
    const std::string t = buildSkillTooltip(hero, SkillRef{7, 2}, 0, 0, 0);
    const size_t at = t.find("\x82\xa0");
    ASSERT_NE(at, std::string::npos);
    const size_t end = t.find('\n', at);
    EXPECT_EQ((end - at) % 2, 0u) << "no half character before the next line";
    // 1024 bytes less the terminator leave 1023, an odd number, so the last half character is
    // dropped and 1022 remain.
    EXPECT_EQ(end - at, 1022u);

    char out[100];
    // The third argument names the types of the values, here two numbers. The %s does not match
    // the first, so the result is -1 and the buffer is emptied; a format that fits returns the
    // length, 4 for "1.05".
    EXPECT_EQ(formatShortText(out, "%s of %d", "dd", 1, 2), -1) << "a format that does not fit its arguments";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(formatShortText(out, "%d.%.2d", "dd", 1, 5), 4);
    EXPECT_STREQ(out, "1.05");
}

TEST_F(SkillTooltip, LinkedSkillsAndSummonWarnings) {
    TooltipSkillFields linked = slash();
    linked.id = 30;
    linked.name = "Echo";
    linked.kindRequirement = 5;
    put(linked);
    TooltipSkillFields link = slash();
    link.id = 31;
    // A skill of effect type 86 shows another skill in its place, the one whose number is in the
    // word at 1696. The level passes over to it, so Echo appears with Lv 2.
    link.effectType = 86;
    link.kindRequirement = 2;
    link.words = {{1696, 2, 30}};
    put(link);
    const std::string t = buildSkillTooltip(hero, SkillRef{31, 2}, 0, 0, 0);
    EXPECT_EQ(t.rfind("<c:LTYELLOW>Echo<n><Lv 2>", 0), 0u) << t;
    // The two skills have different requirements, 2 and 5, so a value left behind in the shared
    // table by the tooltip would be seen here.
    EXPECT_EQ(skillRecords()[30].u16(16), 5) << "the linked record gets its own requirement back";
    // A skill linked to itself ends instead of looping.
    link.words = {{1696, 2, 31}};
    put(link);
    EXPECT_EQ(buildSkillTooltip(hero, SkillRef{31, 2}, 0, 0, 0), nullptr);

    TooltipSkillFields summoner = slash();
    // A four-byte -1 at offset 88 makes the skill ask for a summon. The hero's -1 then makes
    // describeSummon return 0, which brings up the warning.
    summoner.words = {{88, 4, -1}};
    put(summoner);
    hero.summon = -1;
    const std::string warned = buildSkillTooltip(hero, SkillRef{7, 1}, 0, 0, 0);
    const std::string warning = "<c:LTRED> !!! No creature to command<n>\n\n";
    ASSERT_GT(warned.size(), warning.size());
    // Compares the end of the text, since the warning has to be the last thing in the tooltip.
    EXPECT_EQ(warned.substr(warned.size() - warning.size()), warning);
    EXPECT_EQ(hero.describing, 0) << "the hero's own words once the tooltip is built";
}

}  // namespace
