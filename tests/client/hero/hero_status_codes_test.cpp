// Every status code a skill's entry can give the hero, each from a record made by the
// fixture writer: where its value lands, how it is scaled and for how long.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "testkit/data_writers.h"

namespace {

// Applies skills with a single status entry to the global hero and reads back the field that
// should have changed. The fixture clears the hero and the skill table around each test, and
// apply() writes an entry into the table slot of kSkillId before calling applySkillStatusEffects
// for the hero's own actor index. The table test repeats reset, entry, tweak, preparation, apply
// and read in that order, because all its rows share one hero. The second test fills the slot
// itself and checks which source supplies the duration.
constexpr uint16_t kSkillId = 60;
constexpr uint16_t kLevel = 2;

// One entry of the code at level 2: base 1000, step 100 (v = 12, undivided 1200), 30 s.
struct CodeCase {
    int16_t code;
    std::function<int()> read;  // the field the code writes
    int expected;
    // Changes the default entry before it is written; an empty function leaves it alone. Members
    // are filled by position, so a row that needs only `before` passes nullptr here.
    std::function<void(testkit::StatusEntryFields&)> tweak = nullptr;
    // Prepares the hero between the reset and the apply, for codes whose result depends on what
    // the hero already holds.
    std::function<void()> before = nullptr;
};

class HeroStatusCodes : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        resetSkillTable();
        // Set after resetHero, which would wipe it, and before recomputeStats, so the recompute
        // runs on a level 10 hero.
        s_hero.m_level = 10;
        s_hero.recomputeStats(1, 0, 1);
    }
    void TearDown() override {
        resetHero();
        resetSkillTable();
    }
    // Puts the writer's record of one entry into the table and applies it.
    static void apply(const testkit::StatusEntryFields& e) {
        testkit::StatusSkillFields fields;
        fields.id = kSkillId;
        fields.name = "Code";
        fields.entries = {e};
        const testkit::Bytes image = testkit::writeStatusSkillImage(fields);
        // Copies the whole image over the record, so the image must not be larger than the
        // record's bytes.
        std::memcpy(skillRecords()[kSkillId].b, image.data(), image.size());
        // The 0 says that no message duration was sent, so the entry's own 3000 hundredths count
        // and give 30 s.
        s_hero.applySkillStatusEffects(s_hero.m_actorIndex, SkillRef{kSkillId, kLevel}, 0);
    }
};

TEST_F(HeroStatusCodes, EachCodeWritesItsFieldWithItsScaleAndTime) {
    CHero& h = s_hero;
    // The inner function captures c by value because it outlives this call; a reference would
    // dangle by the time the loop runs the tweak. A cap of 500 holds the 1200 at 500, which reads
    // as 5 after the division by 100.
    auto cap = [](int16_t c) { return [c](testkit::StatusEntryFields& e) { e.cap = c; }; };
    auto second = [](int16_t b2) { return [b2](testkit::StatusEntryFields& e) { e.base2 = b2; }; };
    // A row checks one field, so a code that writes two, such as 272, has two rows. For code 280
    // the entry's kind picks the divisor of 1200: none for kind 3, 100 for kind 2, 10 for kind 4.
    // Code 275 multiplies what the hero already has by 0.12, drops the fraction and turns the
    // sign: 10 gives 1.2 and so -1, while 7 gives 0.84 and so 0.
    const CodeCase cases[] = {
        {23, [&] { return h.m_modBonus[3].timed; }, 12},
        {24, [&] { return h.m_modBonus[1].timeLeft; }, 3000 * 64 / 100},  // the time is not / 100
        {25, [&] { return h.m_modBonus[0].timed; }, 12},
        {26, [&] { return h.m_effectTimes[1]; }, 30},
        {27, [&] { return h.m_attackGroup.flatTimed; }, 12},
        {28, [&] { return h.m_attackGroup.percentTimed; }, 12},
        {32, [&] { return h.m_defenseGroup.flatTimed; }, 12},
        {33, [&] { return h.m_defenseGroup.percentTimed; }, 12},
        {34, [&] { return h.m_modBonus3[0].timed; }, 12},
        {36, [&] { return h.m_modBonus3[1].timed; }, 12},
        {35, [&] { return h.m_modBonus3[2].timed; }, 12},
        {48, [&] { return h.m_modResistAll.timed; }, 12},
        {49, [&] { return h.m_modResist[0].timed; }, 12},
        {54, [&] { return h.m_modResist[5].timed; }, 12},
        {56, [&] { return h.modMpDrainCut().timed; }, 12},
        {310, [&] { return h.modMpDrainCut().timed; }, 12},
        {370, [&] { return h.modMpDrainCut().timed; }, 12},
        {488, [&] { return h.modMpDrainCut().timed; }, 12},
        {57, [&] { return h.m_drainCutTimed.value; }, 12},
        {59, [&] { return h.m_modStats[kGrowStrength].timed; }, 12},
        {60, [&] { return h.m_modStats[kGrowAgility].timed; }, 12},
        {61, [&] { return h.m_modStats[kGrowHealth].timed; }, 12},
        {63, [&] { return h.m_modStats[kGrowKnowledge].timed; }, 12},
        {64, [&] { return h.m_modStats[kGrowWisdom].timed; }, 12},
        {65, [&] { return h.m_modStats[kGrowLuck].timed; }, 12},
        {66, [&] { return h.m_mpGroup.flatTimed; }, 12},
        {67, [&] { return h.m_hpGroup.flatTimed; }, 1200},  // not divided
        {68, [&] { return h.m_hpGroup.percentTimed; }, 12},
        {69, [&] { return h.m_modRecovery.timed; }, 1200},
        {128, [&] { return h.m_timedValue; }, 5 + 2 * 1,
         [](testkit::StatusEntryFields& e) { e.blockABase = 5, e.blockAStep = 1; }},
        {128, [&] { return h.m_timedValueTime; }, 180,
         [](testkit::StatusEntryFields& e) { e.blockABase = 5, e.blockAStep = 1; }},
        {133, [&] { return h.m_modBoost[0].timed; }, 12},
        {133, [&] { return h.m_modBoost[0].timed; }, 5, second(500)},  // capped at the second value
        {138, [&] { return h.m_modBoost[5].timed; }, 12},
        {139, [&] { return h.m_modBoostPerLevel.timed; }, 12},
        {146, [&] { return h.m_modSkillLevel.timed; }, 5, cap(500)},
        {169, [&] { return h.m_skillCategoryBonus[0].value; }, 12},
        {173, [&] { return h.m_skillCategoryBonus[4].value; }, 12},
        {180, [&] { return h.m_trapLevel.value; }, 12},
        {181, [&] { return h.m_lockLevel.value; }, 12},
        {268, [&] { return h.m_recomputeTimer2; }, 30},
        {270, [&] { return h.m_permitTime; }, 30},
        {271, [&] { return h.m_modStats[kGrowLuck].timed; }, 12},
        {272, [&] { return h.m_freeMp; }, 30},
        {272, [&] { return h.m_defensePercentTimed; }, -12},
        {275, [&] { return h.m_defenseGroup.flatTimed; }, -1, nullptr,
         [&] { h.m_defenseGroup.flatTimed = 10, h.m_defenseGroup.flatTime = 9; }},  // 10 x 0.12, turned
        {275, [&] { return h.m_hpGroup.percentTimed; }, 0, nullptr, [&] { h.m_hpGroup.percentTimed = 7; }},
        {279, [&] { return h.m_tierBlockOn; }, 30},
        {279, [&] { return h.m_tierBlockFrom; }, 1000},
        {280, [&] { return h.m_mpBonusValue; }, 1200, [](testkit::StatusEntryFields& e) { e.kind = 3; }},
        {280, [&] { return h.m_mpBonusValue; }, 12, [](testkit::StatusEntryFields& e) { e.kind = 2; }},
        {280, [&] { return h.m_mpBonusValue; }, 120, [](testkit::StatusEntryFields& e) { e.kind = 4; }},
        {281, [&] { return h.m_blockTime; }, 30},
        {281, [&] { return h.m_moveFlag; }, 1},
        {282, [&] { return h.m_statusTimes6[0]; }, 30},
        {283, [&] { return h.m_statusTimes6[1]; }, 30},
        {293, [&] { return h.m_instantHealShare; }, 1000, cap(1000)},
        {328, [&] { return h.m_defenseGroup.percentTimed; }, 5, cap(500)},
        {366, [&] { return h.m_attackGroup.percentTimed; }, 5, cap(500)},
        {378, [&] { return h.m_attackGroup.percentTimed; }, 12},
        {375, [&] { return h.m_modRecovery.timed; }, 12},
        {379, [&] { return h.m_modBoostPerLevel.timed; }, 12},
        {380, [&] { return h.m_mpGroup.percentTimed; }, 12},
        {381, [&] { return h.m_modBonus[1].timed; }, 5, cap(500)},
        {382, [&] { return h.m_modBoost[2].timed; }, 12},
        {404, [&] { return h.m_modStats[kGrowHealth].timed; }, 5, cap(500)},
        {412, [&] { return h.modMpDrainCut().timed; }, 10},  // the base alone, / 100
        {482, [&] { return h.m_defenseGroup.percentTimed; }, 1},  // the step, / 100
        {494, [&] { return h.m_modBonus[0].timed; }, 12},
        {582, [&] { return h.m_skillBlockA; }, 30},
        {582, [&] { return h.m_userData.m_wPinnedSkills[h.form()][0]; }, 0xffff,
         nullptr, [&] { h.m_userData.m_wPinnedSkills[h.form()][0] = 3; }},
        {999, [&] { return h.m_modStats[kGrowStrength].timed; }, 0},  // an unknown code does nothing
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Several codes write the same field (56, 310, 370 and 488 for one), so without a reset
        // per row a value left by an earlier row could pass for the result of this one.
        SetUp();
        testkit::StatusEntryFields e;
        e.code = c.code;
        e.base = 1000;
        e.step = 100;
        e.duration = 3000;
        // Runs after the defaults above, so a row's changes win over them.
        if (c.tweak) c.tweak(e);
        if (c.before) c.before();
        apply(e);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace
        // above names the code that failed.
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(HeroStatusCodes, TheDurationComesFromTheMessageTheEntryOrTheSkill) {
    testkit::StatusEntryFields e;
    e.code = 59;
    // The entry's duration is left unset, so the skill's default has to step in when the message
    // brings none.
    e.base = 1000;
    testkit::StatusSkillFields fields;
    fields.id = kSkillId;
    // Whole seconds, unlike the entry's and the message's durations: 45 is read back as 45.
    fields.defaultSeconds = 45;
    fields.entries = {e};
    const testkit::Bytes image = testkit::writeStatusSkillImage(fields);
    std::memcpy(skillRecords()[kSkillId].b, image.data(), image.size());
    const SkillRef skill{kSkillId, 1};
    s_hero.applySkillStatusEffects(s_hero.m_actorIndex, skill, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 45);  // the skill's default
    // Removes the 45 s effect first, so the second apply does not meet a value that is still
    // running.
    s_hero.m_modStats[kGrowStrength].clearTimed();
    // A message duration other than 0 goes before the skill's default: 1200 / 100 = 12 s, not 45.
    s_hero.applySkillStatusEffects(s_hero.m_actorIndex, skill, 1200);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 12);  // the message's hundredths
}

}  // namespace
