// The demo set's range, movement and burst skills read back by the client's own readers: each
// is found by name with its effect type, the fan counts four missiles, and every sprite the
// skills name draws every frame. A build without the family's effects leaves them out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tools/databuild/range_burst_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

const databuild::StepEntry* findStep(const char* name) {
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(steps[i].name, name) == 0) return &steps[i];
    return nullptr;
}

class DemoRangeBursts : public ::testing::Test {
protected:
    void build(std::initializer_list<const char*> steps) {
        plat::setHeadless(true);
        resetErrorBox();
        databuild::BuildContext ctx{dir.path(), ""};
        for (const char* step : steps) {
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
        if (HasFailure()) surface.savePng("demo_range_bursts");
        resetSpriteRegistry();
        resetSkillTable();
    }
    void expectDrawn(uint16_t effect) {
        const cANM_BASE* sprite = s_effectSpriteTable.getSprite(effect);
        ASSERT_NE(sprite, nullptr) << effect;
        for (int a = 0; a < sprite->m_iActionCount; ++a)
            for (int f = 0; f < sprite->action(a)->m_iSteps; ++f) {
                surface.clear();
                s_effectSpriteTable.draw(effect, 80, 80, a, 0, f, 100, 100);
                EXPECT_GT(surface.countNot(0, 0, surface.width(), surface.height(), 0), 3) << effect << " " << a << "/" << f;
            }
    }
    testkit::UiSurface surface{160, 160};
    testkit::TempDir dir;
};

TEST_F(DemoRangeBursts, EachFamilyHasASkillWithDrawnEffects) {
    build({"sprites", "combat data", "skill move effects", "homing missile effects", "range and burst effects",
           "skill table"});
    struct Case {
        const char* name;
        uint16_t type;
    } cases[] = {{databuild::kDemoFanSkill, 26}, {databuild::kDemoMarkedBurstSkill, 12}, {databuild::kDemoPounceSkill, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t id = findSkillByName(c.name, 0xffff, 0);
        ASSERT_NE(id, 0xffff);
        const SkillRecord& r = *getSkillRecord(id);
        EXPECT_EQ(r.effectType(), c.type);
        for (uint16_t sprite : {missileSprite(r), sparkSprite(r), impactSprite(r)})
            if (sprite != 0xffff) expectDrawn(sprite);
    }
    const SkillRecord& fan = *getSkillRecord(findSkillByName(databuild::kDemoFanSkill, 0xffff, 0));
    EXPECT_NE(missileSprite(fan), 0xffff);
    EXPECT_NE(sparkSprite(fan), 0xffff);
    EXPECT_EQ((SkillRef{fan.id() < 0 ? uint16_t{0} : static_cast<uint16_t>(fan.id()), 1}.getRoundedValue()),
              databuild::kDemoFanMissiles);
    EXPECT_NE(impactSprite(*getSkillRecord(findSkillByName(databuild::kDemoMarkedBurstSkill, 0xffff, 0))), 0xffff);
}

TEST_F(DemoRangeBursts, ABuildWithoutTheFamilysEffectsLeavesItsSkillsOut) {
    build({"sprites", "combat data", "skill move effects", "homing missile effects", "skill table"});
    EXPECT_EQ(findSkillByName(databuild::kDemoFanSkill, 0xffff, 0), 0xffff);
}

}  // namespace
