// The skill tooltip's questions to the hero about its mini-pet: the keyed pet skill that
// serves a skill (only kind 6 is looked up), a group's element damage scaled by the pet's
// level with the group's own coefficients, and the tab's selected pet as the one pet asked
// about; the passive skill that sets the group-5 minimum.
#include "client/hud/skill_tooltip_hero.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/pet_skills.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet.h"
#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"
#include "tests/client/hero/hero_skill_fixture.h"

namespace {

using herotest::defineSkill;

constexpr uint16_t kServed = 40, kPetSkill = 31;
constexpr int kPet = 2, kPetLevel = 12;

class HeroSkillTooltipPet : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetSkillTable();
        SkillRecord& keyed = defineSkill(kPetSkill);
        writeU32LE(keyed.b + 1708, static_cast<uint32_t>(kPetClassKeyed) << kPetClassShift);
        writeU16LE(keyed.b + kSkillKeyAt, kServed);
        MiniPetRecord& pet = *s_hero.getMiniPet(kPet);
        std::memset(pet.b, 0, sizeof pet.b);
        pet.setWord0(kPetLevel);
        pet.setSkillWord(0, makePetSkillWord(kPetSkill, 3));
        s_hero.m_selectedMiniPet = kPet;
        s_hero.m_activePet = kPet;
    }
    void TearDown() override {
        resetHero();
        resetSkillTable();
    }
    HeroSkillTooltip hero;
};

TEST_F(HeroSkillTooltipPet, TheKeyedPetSkillServesItsSkillOnly) {
    SkillRef found{};
    ASSERT_EQ(hero.miniPetSkill(6, kServed, &found), 1);
    EXPECT_EQ(found.id, kPetSkill);
    EXPECT_EQ(found.level, 3);
    EXPECT_EQ(hero.miniPetSkill(6, kServed + 1, &found), 0);
    EXPECT_EQ(hero.miniPetSkill(22, kServed, &found), 0) << "no search is known for the other kinds";
    s_hero.m_selectedMiniPet = kPet + 1;  // an empty record
    EXPECT_EQ(hero.miniPetSkill(6, kServed, &found), 0);
}

TEST_F(HeroSkillTooltipPet, ElementDamageTakesTheGroupsCoefficientsAndThePetsLevel) {
    SkillRecord& fire = defineSkill(kServed);
    fire.b[1711] = 5;  // formula 5: u +/- r with u = step x (pet level / 2) + base, r = spread + h x spread step
    const int group = 2, at = 322 + 14 * (group - 1);
    writeU16LE(fire.b + at, 10);     // base
    writeU16LE(fire.b + at + 2, 3);  // step
    writeU16LE(fire.b + at + 4, 2);  // spread base
    writeU16LE(fire.b + at + 6, 5);  // spread step
    const SkillRef skill{kServed, 4};
    // u = 3 x 6 + 10 = 28, r = 2 + 4 x 5 = 22.
    EXPECT_EQ(hero.miniPetElementDamage(skill, group, ElementSide::maximum), 50);
    EXPECT_EQ(hero.miniPetElementDamage(skill, group, ElementSide::minimum), 6);
    EXPECT_EQ(hero.miniPetElementDamage(skill, group + 1, ElementSide::maximum), 0) << "a group without values";
    EXPECT_EQ(hero.miniPetElementDamage(skill, 0, ElementSide::maximum), 0);
    EXPECT_EQ(hero.miniPetElementDamage(skill, 7, ElementSide::maximum), 0);
}

// The tooltip's pet is the one the inventory's pet tab selects, whichever pets are summoned:
// its level scales a status line (key 48 of a skill with flag bit 23) and its flags are the
// ones the tooltip reads.
TEST_F(HeroSkillTooltipPet, ThePetValuesAreTheTabsSelectionWhicheverPetIsSummoned) {
    std::vector<char*> texts(2000, nullptr);
    texts[1764] = const_cast<char*>("- Rate %d: %d.%.2d\n");
    g_textTables[kMessageSlot] = texts.data();
    s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(texts.size());
    testkit::TooltipSkillFields f;
    f.id = static_cast<int16_t>(kServed);
    f.name = "Claw";
    f.aimFlags |= 1u << 23;  // the value grows with the pet's level
    f.words = {{1298, 2, 100}};
    testkit::TooltipStatusEntry rate;
    rate.key = 48;
    f.entries = {rate};
    const testkit::Bytes image = testkit::writeTooltipSkillImage(f);
    std::memcpy(skillRecords()[kServed].b, image.data(), image.size());
    MiniPetRecord& other = *s_hero.getMiniPet(kPet + 1);
    other.setWord0(30);
    other.setWord1(1u << 29);
    s_hero.getMiniPet(kPet)->setWord1(1u << 28);
    for (const uint16_t summoned : {kNoMiniPet, static_cast<uint16_t>(kPet + 1), static_cast<uint16_t>(kPet)}) {
        SCOPED_TRACE(summoned);
        s_hero.m_activePet = summoned;
        char text[4096];
        ASSERT_EQ(heroSkillTooltip(SkillRef{kServed, 1}, text, sizeof text), 1);
        EXPECT_NE(std::string(text).find("- Rate 0: 12.00\n"), std::string::npos) << text;
        EXPECT_EQ(hero.miniPetMode(), 1);
    }
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
}

// A weapon skill's group-5 element minimum is the maximum cut to the percentage of the
// hero's passive skill of kind 6, when the hero has one.
TEST(HeroSkillTooltipPassive, APassiveOfKind6SetsTheGroup5Minimum) {
    constexpr uint16_t kLight = 7, kPassive = 20;
    struct Case {
        const char* name;
        int16_t percent;  // the passive's value in hundredths, 0 for no passive
        const char* line;
    };
    const Case cases[] = {
        {"no passive of kind 6", 0, "- Light <c:LTYELLOW>9.04~11.05<n>"},
        {"a passive of half", 5000, "- Light <c:LTYELLOW>5.52~11.05<n>"},
    };
    std::vector<char*> texts(1000, nullptr);
    texts[223] = const_cast<char*>("Light");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetHero();
        resetSkillTable();
        g_textTables[kMessageSlot] = texts.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(texts.size());
        testkit::TooltipSkillFields light;
        light.id = kLight;
        light.name = "Glare";
        light.effectType = 3;
        light.elementFlags = 1u << 5;  // group 5
        light.castFlags = 1u << 22;    // no element boost
        // 10.00 +- 1.00, each raised a little by the hero's Knowledge.
        light.words = {{322 + 14 * 4, 2, 1000}, {322 + 14 * 4 + 4, 2, 100}};
        const testkit::Bytes image = testkit::writeTooltipSkillImage(light);
        std::memcpy(skillRecords()[kLight].b, image.data(), image.size());
        s_hero.resetSession(1);
        s_hero.m_level = 1;
        if (c.percent) {
            SkillRecord& passive = defineSkill(kPassive, 92);
            writeU16LE(passive.b + 1524, 6);  // kind 6
            writeI16LE(passive.b + 1526, c.percent);
            s_hero.m_skills[0] = {kPassive, 1};
        }
        s_hero.recomputeStats(1, 0, 1);
        char text[4096];
        ASSERT_EQ(heroSkillTooltip(SkillRef{kLight, 1}, text, sizeof text), 1);
        EXPECT_NE(std::string(text).find(c.line), std::string::npos) << text;
    }
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
    resetHero();
    resetSkillTable();
}

// A summon's skill is described with the summon's Knowledge in place of the hero's: its value
// line grows by the summon's, and the hero's own Knowledge is back once the tooltip is built.
TEST(HeroSkillTooltipSummon, ASummonSkillsLineTakesTheSummonsKnowledge) {
    resetHero();
    resetSkillTable();
    std::vector<char*> texts(1000, nullptr);
    texts[891] = const_cast<char*>("[%d.%02d/%d]");
    g_textTables[kMessageSlot] = texts.data();
    s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(texts.size());
    s_hero.resetSession(1);
    for (int i = 0; i < kBaseStatCount; ++i) s_hero.m_baseStats[i] = 20;
    s_hero.m_level = 1;
    s_hero.recomputeStats(1, 0, 1);
    const int ownKnowledge = s_hero.getKnowledge(0, 0);
    constexpr uint16_t kCall = 50;
    SkillRecord& call = defineSkill(kCall);
    writeU32LE(call.b + 88, 0xffffffffu);           // a summon's skill
    writeU32LE(call.b + 1680, (2u << 18) | (1u << 16));  // of kind 2, grade 1
    uint8_t* entry = const_cast<uint8_t*>(call.statusEntry(0));
    writeU16LE(entry, 76);
    writeU32LE(entry + 12, 10000);  // 100.00
    SummonSlot& summon = s_hero.m_summons[1];
    summon.setFlags(1);
    summon.setKindWord(2 | (1 << 3));
    summon.setKnowledge(200);
    char text[4096];
    ASSERT_GT(heroSkillTooltip(SkillRef{kCall, 1}, text, sizeof text), 0);
    // 10000 + Knowledge x 10000 x 0.005.
    EXPECT_NE(std::string(text).find("[200.00/0]"), std::string::npos) << text;
    EXPECT_EQ(s_hero.getKnowledge(0, 0), ownKnowledge) << "the hero's own once the tooltip is built";
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
    resetHero();
    resetSkillTable();
}

}  // namespace
