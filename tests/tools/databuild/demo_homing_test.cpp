// The demo set's homing missiles read back by the client's own readers: a skill of each
// homing type is found by name, every sprite it names draws every frame, and its sounds are
// real sound files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/missile_record.h"
#include "client/field/combat_effects.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound_file.h"
#include "engine/sound/sound_fx.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/homing_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

class DemoHoming : public demotest::DemoEffects {
protected:
    void SetUp() override {
        build(
            {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table"});
    }
    void expectSound(const SkillRecord& r, int kind) {
        const char* name = getSoundName(r.b + kSkillSoundBlock, kind);
        ASSERT_NE(name, nullptr);
        FILE* f = std::fopen(plat::nativePath(dir.path() + "/data/sound/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        SoundFileInfo info;
        EXPECT_EQ(parseSoundHeader(f, info), 0) << name;
        std::fclose(f);
    }
};

TEST_F(DemoHoming, EachHomingTypeHasASkillWithDrawnSpritesAndSounds) {
    struct Want {
        const char* name;
        uint16_t type;
        bool curved;
    } wants[] = {
        {databuild::kDemoVolleySkill, 21, false},      {databuild::kDemoMirageVolleySkill, 50, false},
        {databuild::kDemoImpactBoltSkill, 23, false},  {databuild::kDemoAimedBoltSkill, 39, false},
        {databuild::kDemoSeekerSkill, 40, false},      {databuild::kDemoCurvedSeekerSkill, 40, true},
        {databuild::kDemoHitSeriesSkill, 41, false},   {databuild::kDemoWispSkill, 102, false},
    };
    for (const Want& w : wants) {
        const uint16_t id = findSkillByName(w.name, 0xffff, 0);
        ASSERT_NE(id, 0xffff) << w.name;
        const SkillRecord& r = *SkillRef{id, 1}.getRecord();
        EXPECT_EQ(r.effectType(), w.type) << w.name;
        EXPECT_GT(missileSpeed(r), 0) << w.name;
        EXPECT_EQ(effectParam(r, 3) != 0, w.curved) << w.name;
        const uint16_t sprites[] = {missileSprite(r), sparkSprite(r), impactSprite(r), areaSprite(r), trailSprite(r)};
        int named = 0;
        for (uint16_t s : sprites)
            if (s != 0xffff) {
                ++named;
                expectDrawn(s, std::string(w.name) + " sprite " + std::to_string(s));
            }
        EXPECT_GT(named, 0) << w.name;
        // The orb draws its area sprite; every other type flies a missile.
        EXPECT_EQ(missileSprite(r) != 0xffff, w.type != 102) << w.name;
        for (int kind : {0, 1, 4}) expectSound(r, kind);
    }
    // The volley draws three missiles a row, with sparks and dropped trail sprites.
    const SkillRef volley{findSkillByName(databuild::kDemoVolleySkill, 0xffff, 0), 1};
    EXPECT_EQ(volley.getRoundedValue(), 3);
    EXPECT_NE(sparkSprite(*volley.getRecord()), 0xffff);
    EXPECT_NE(trailSprite(*volley.getRecord()), 0xffff);
}

}  // namespace
