// The demo set's cast, projectile and strike skills read back by the client's own readers: a
// skill of each family is found by name with its type, every sprite it names draws every
// frame, and the hailstone carries the radius its arc shot steps and arrives by.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "client/field/combat_effects.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/cast_strike_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

class DemoCastStrikes : public demotest::DemoEffects {
protected:
    void SetUp() override {
        build({"sprites", "combat data", "skill move effects", "homing missile effects", "cast and strike effects",
               "skill table"});
    }
};

TEST_F(DemoCastStrikes, EachFamilyHasASkillWithDrawnSprites) {
    struct Want {
        const char* name;
        uint16_t type;
        bool missile, hitSprite;
    } wants[] = {
        {databuild::kDemoRendingCutSkill, 72, false, true}, {databuild::kDemoSiphonSkill, 51, true, true},
        {databuild::kDemoHailVolleySkill, 96, true, false}, {databuild::kDemoChainSparkSkill, 94, true, false},
        {databuild::kDemoMoonBladeSkill, 28, true, false},  {databuild::kDemoTripleSlashSkill, 2, false, true},
    };
    for (const Want& w : wants) {
        const uint16_t id = findSkillByName(w.name, 0xffff, 0);
        ASSERT_NE(id, 0xffff) << w.name;
        const SkillRecord& r = *SkillRef{id, 1}.getRecord();
        EXPECT_EQ(r.effectType(), w.type) << w.name;
        EXPECT_EQ(missileSprite(r) != 0xffff, w.missile) << w.name;
        if (w.missile) {
            EXPECT_GT(missileSpeed(r), 0) << w.name;
            expectDrawn(missileSprite(r), w.name);
        }
        const uint16_t hit = recordWord(r, SkillField::hitSprite);
        EXPECT_EQ(hit != 0xffff, w.hitSprite) << w.name;
        if (w.hitSprite) expectDrawn(hit, w.name);
    }
    const SkillRecord& hail = *SkillRef{findSkillByName(databuild::kDemoHailVolleySkill, 0xffff, 0), 1}.getRecord();
    EXPECT_EQ(s_effectSpriteTable.getSprite(missileSprite(hail))->m_valueC, databuild::kDemoHailRadius);
    EXPECT_EQ(recordWord(hail, SkillField::shotInterval), 200);
    EXPECT_GT((hail.field(SkillField::arcFlags) >> 3) & 0x7ff, 0u);
}

}  // namespace
