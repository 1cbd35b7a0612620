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
#include "tools/databuild/homing_skills_data.h"
#include "tools/databuild/steps.h"

namespace {

const databuild::StepEntry* findStep(const char* name) {
    int count = 0;
    const databuild::StepEntry* steps = databuild::buildSteps(&count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(steps[i].name, name) == 0) return &steps[i];
    return nullptr;
}

class DemoHoming : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        databuild::BuildContext ctx{dir.path(), ""};
        for (const char* step :
             {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table"}) {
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
        if (HasFailure()) surface.savePng("demo_homing");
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
    void expectSound(const SkillRecord& r, int kind) {
        const char* name = getSoundName(r.b + kSkillSoundBlock, kind);
        ASSERT_NE(name, nullptr);
        FILE* f = std::fopen(plat::nativePath(dir.path() + "/data/sound/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr) << name;
        SoundFileInfo info;
        EXPECT_EQ(parseSoundHeader(f, info), 0) << name;
        std::fclose(f);
    }
    testkit::UiSurface surface{160, 160};
    testkit::TempDir dir;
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
