// The demo skill tree read back through the client's skill table: a skill opens only when
// its prerequisites reach their levels, the first is a usable left ability, and the passive
// lengthens the reach of the others.
#include <gtest/gtest.h>

#include <cstring>

#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "testkit/demo_skill_tree.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// The skill table takes the combat, skill-move and homing skills (drawn into the sprite
// tree's effect table) first.
constexpr const char* kSteps[] = {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects",
                                  "skill table"};

TEST(DemoSkillTree, PrerequisitesOpenTheTreeInOrder) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : kSteps) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    resetSkillTable();
    ASSERT_EQ(loadSkillTable((dir.path() + "/data/skill2.dat").c_str()), 1);
    for (const testkit::DemoTreeSkill& s : testkit::kDemoSkillTree)
        EXPECT_EQ(findSkillByName(s.name, 0xffff, 0), s.id) << s.name;

    resetHero();
    s_hero.m_job = 2;
    s_hero.m_skillPoints = 100;
    for (const auto& [slot, id] : testkit::demoLearnedSkills()) s_hero.m_skills[slot] = {id, 1};
    s_hero.m_skills[2] = {201, 0};  // Flame Lance: Ember Bolt 3
    s_hero.m_skills[3] = {203, 0};  // Inferno: Flame Lance 5 and Cinder Sight 1
    EXPECT_EQ(s_hero.canRaiseSkill(2), 0);
    EXPECT_EQ(s_hero.canRaiseSkill(3), 0);
    s_hero.m_skills[0].level = 3;
    EXPECT_EQ(s_hero.canRaiseSkill(2), 1);
    EXPECT_EQ(s_hero.canRaiseSkill(3), 0);
    s_hero.m_skills[2].level = 5;
    EXPECT_EQ(s_hero.canRaiseSkill(3), 1);

    s_hero.resetSession(0);
    s_hero.setLeftSkill();
    EXPECT_EQ(s_hero.m_abilities[0], 0);  // Ember Bolt
    s_hero.recomputeStats(1, 0, 1);
    EXPECT_EQ(s_hero.m_passiveSlots[0], 1);
    // Ember Bolt's 160 and Cinder Sight's 11 at level 1.
    EXPECT_EQ(s_hero.refreshLeftSkillRange(), 171);
    resetHero();
    resetSkillTable();
}

}  // namespace
