// The demo set's range, movement and burst skills read back by the client's own readers: each
// is found by name with its effect type, the fan counts four missiles, and every sprite the
// skills name draws every frame. A build without the family's effects leaves them out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/range_burst_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

class DemoRangeBursts : public demotest::DemoEffects {};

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
            if (sprite != 0xffff) expectDrawn(sprite, std::to_string(sprite));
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
