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
#include "tools/databuild/cast_strike_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

const databuild::StepEntry* findStep(const char* name) {
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(steps[i].name, name) == 0) return &steps[i];
    return nullptr;
}

class DemoCastStrikes : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        databuild::BuildContext ctx{dir.path(), ""};
        for (const char* step :
             {"sprites", "combat data", "skill move effects", "homing missile effects", "cast and strike effects",
              "skill table"}) {
            const databuild::StepEntry* s = findStep(step);
            ASSERT_NE(s, nullptr) << step;
            ASSERT_TRUE(s->run(ctx)) << step;
        }
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
        ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
        resetSkillTable();
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
        EXPECT_EQ(s_errorCount, 0);
    }
    void TearDown() override {
        if (HasFailure()) surface.savePng("demo_cast_strikes");
        resetSpriteRegistry();
        resetSkillTable();
    }
    void expectDrawn(uint16_t effect, const std::string& what) {
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << what;
        for (int a = 0; a < sprite->m_iActionCount; ++a)
            for (int f = 0; f < sprite->action(a)->m_iSteps; ++f) {
                surface.clear();
                s_effectSpriteTable.draw(effect, 80, 80, a, 0, f, 100, 100);
                EXPECT_GT(surface.countNot(0, 0, surface.width(), surface.height(), 0), 3) << what << " " << a << "/" << f;
            }
    }
    testkit::UiSurface surface{160, 160};
    testkit::TempDir dir;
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
