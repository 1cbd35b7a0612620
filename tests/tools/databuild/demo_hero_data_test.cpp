// The demo set's hero data read back through the client's own loaders: every job's default
// row as the resets read it, job 7's fighter levels in the recompute, and the skills whose
// status entries buff, weaken and heal the hero.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/state/hero_tables.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/hero_skills.h"
#include "tools/databuild/steps.h"

namespace {

// The skill table takes the combat skills (drawn into the sprite tree's effect table) first.
constexpr const char* kSteps[] = {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table",
                                  "hero data"};

class DemoHeroData : public demotest::SharedDemoFolder<DemoHeroData> {
public:
    static std::span<const char* const> steps() { return kSteps; }

protected:
    void SetUp() override {
        SharedDemoFolder::SetUp();
        resetSkillTable();
        resetFighterData();
        resetHero();
    }
    void TearDown() override {
        SharedDemoFolder::TearDown();
        for (cACTOR* a : {&s_actors[kHero], &s_actors[kFoe]}) *a = cACTOR();
        s_pPlayerActor = nullptr;
        resetHero();
        resetSkillTable();
        resetFighterData();
    }

    static constexpr uint16_t kHero = 10, kFoe = 11;
};

TEST_F(DemoHeroData, EveryJobResetsToItsDefaultRow) {
    constexpr int kGrowthToRecord[7] = {kStatStrength, kStatAgility, kStatHealth, kStatKnowledge,
                                        kStatWisdom,   kStatCharisma, kStatLuck};
    for (int job = 0; job < kJobCount; ++job) {
        SCOPED_TRACE(job);
        resetHero();
        s_hero.m_job = static_cast<uint16_t>(job);
        s_hero.m_level = 1;
        s_hero.resetStats();
        s_hero.resetSkills();
        // The second forms of four pairs reset to their first form.
        const int rowJob = (job == 3 || job == 5 || job == 13 || job == 15) ? job - 1 : job;
        EXPECT_EQ(s_hero.m_job, rowJob);
        // Every stat 10, the one the job's pair grows by itself 15.
        const int32_t* growth = growthRow(rowJob);
        ASSERT_NE(growth, nullptr);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(s_hero.m_baseStats[kGrowthToRecord[c]], growth[c] > 0 ? 15 : 10) << "growth column " << c;
        EXPECT_EQ(s_hero.m_mp, (1 + s_hero.m_baseStats[kStatCharisma]) * 100);
        EXPECT_EQ(s_hero.m_freeStatPoints, 0);
        // The first skill of the row is learned; its record is in the demo skill file.
        EXPECT_EQ(s_hero.m_skills[0].level, 1);
        EXPECT_LT(s_hero.m_skills[0].id, 4);
        EXPECT_EQ(s_hero.m_skills[1].id, 0xffff);
    }
    // A level-4 character gets three levels of its pair's growth and its free points.
    resetHero();
    s_hero.m_job = 0;
    s_hero.m_level = 4;
    s_hero.resetStats();
    EXPECT_EQ(s_hero.m_baseStats[kStatStrength], 15 + 3);
    EXPECT_EQ(s_hero.m_freeStatPoints, 3 * 4);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

TEST_F(DemoHeroData, JobSevenTakesItsFighterLevelIntoTheAttack) {
    ASSERT_EQ(loadFighterData(), 1);
    EXPECT_EQ(g_fighterData.count, 4u);
    struct Case {
        uint32_t level;
        int addLow, addHigh;
    } cases[] = {{1, 200, 400}, {9, 200, 400}, {10, 500, 900}, {45, 900, 1600}, {600, 1500, 2500}};
    for (const Case& c : cases) {
        resetHero();
        s_hero.m_job = 7;
        s_hero.m_level = c.level;
        s_hero.m_baseAttackLow = 5;
        s_hero.m_baseAttackHigh = 9;
        s_hero.recomputeStats(1, 0, 1);
        EXPECT_EQ(s_hero.m_attackLow, 500 + c.addLow) << c.level;
        EXPECT_EQ(s_hero.m_attackHigh, 900 + c.addHigh) << c.level;
    }
}

TEST_F(DemoHeroData, StatusSkillsBuffWeakenAndHealTheHero) {
    ASSERT_EQ(loadSkillTable((dir_->path() + "/data/skill2.dat").c_str()), 1);
    const uint16_t buff = findSkillByName(databuild::kDemoBuffSkill, 0xffff, 0);
    const uint16_t debuff = findSkillByName(databuild::kDemoDebuffSkill, 0xffff, 0);
    const uint16_t heal = findSkillByName(databuild::kDemoHealSkill, 0xffff, 0);
    ASSERT_NE(buff, 0xffff);
    ASSERT_NE(debuff, 0xffff);
    ASSERT_NE(heal, 0xffff);

    // The hero's actor on side 0, a foe on side 1.
    s_hero.m_actorIndex = kHero;
    s_hero.m_side = 0;
    for (uint16_t id : {kHero, kFoe}) {
        cACTOR& a = s_actors[id];
        a = cACTOR();
        a.m_wId = id;
        a.m_wState = kActorActive;
        a.m_wSide = id == kFoe ? 1 : 0;
    }
    s_hero.m_level = 1;
    s_hero.m_hpPerLevel = 5000;
    s_hero.recomputeStats(1, 0, 1);

    // Stone Skin at level 2 from the hero's own actor: Strength +14 for 60 s, defence +15 %,
    // every resistance +5.
    s_hero.applySkillStatusEffects(kHero, SkillRef{buff, 2}, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 14);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 60);
    EXPECT_EQ(s_hero.m_defenseGroup.percentTimed, 15);
    EXPECT_EQ(s_hero.m_modResistAll.timed, 5);

    // The curse reaches the hero only from the other side; there it replaces the Strength
    // buff, lowers the first resistance and cuts HP by a fifth.
    const int maxHp = s_hero.getMaxHP();
    s_hero.applySkillStatusEffects(kHero, SkillRef{debuff, 1}, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, 14);
    s_hero.applySkillStatusEffects(kFoe, SkillRef{debuff, 1}, 0);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timed, -6);
    EXPECT_EQ(s_hero.m_modStats[kGrowStrength].timeLeft, 20);
    EXPECT_EQ(s_hero.m_modResist[0].timed, -10);
    EXPECT_EQ(s_hero.m_hpGroup.percentTimed, -20);
    EXPECT_EQ(s_hero.getMaxHP(), maxHp * 80 / 100);

    // Renewal: 10 more HP (undivided, at level 1) and a recovery of 704 a step, for 30 s; used
    // as a heal it cleanses the status countdowns and queues the amount.
    s_hero.m_hpGroup.percentTimed = 0;
    s_hero.m_hpGroup.percentTime = 0;
    s_hero.applySkillStatusEffects(kHero, SkillRef{heal, 1}, 0);
    EXPECT_EQ(s_hero.m_hpGroup.flatTimed, 10);
    EXPECT_EQ(s_hero.m_modRecovery.timed, 704);
    EXPECT_EQ(s_hero.m_modRecovery.timeLeft, 30);
    EXPECT_EQ(s_hero.getMaxHP(), maxHp + 1000);
    s_hero.m_statusTimes[0] = 40;
    s_hero.m_hp = 100;
    EXPECT_EQ(s_hero.applyHeal(heal, 500), 1);
    EXPECT_EQ(s_hero.m_statusTimes[0], 0);
    EXPECT_EQ(s_hero.m_pendingHeal, 500);
}

}  // namespace
