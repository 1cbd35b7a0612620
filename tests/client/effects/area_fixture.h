#pragma once
// A small field for the effects that stand at a place: a 100 x 100 map, a caster and a
// target with a twelve-action body, effect animations written by the testkit with the frame
// flags the effects wait for, and one skill record per test shaped by the test.
#include <gtest/gtest.h>

#include <memory>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/screen_shake.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace area {

constexpr int kBody = 150;
constexpr uint16_t kCaster = 10, kTarget = 11;
// Attack actions: below 8 the actor's actions have fixed meanings (7 is the frozen pose, 6
// death), which the actor's own tick acts on.
constexpr int kCastAction = 8, kReleaseAction = 9, kStrikeAction = 10;
constexpr int kLaunchFrame = 12;
constexpr uint16_t kSkill = 300;
// Effect animations: one action of 4 frames; two actions (3 then 2 frames); three actions of
// 4 frames (the stalagmite's rise, hold and sink); 4 frames with the hit flag on frame 2 and
// the mark flag on frames 1 and 3.
constexpr uint16_t kOneAction = 5, kTwoActions = 6, kThreeActions = 7, kFlagged = 8;
constexpr int kHp = 100000;

inline SkillRecord& defineSkill(uint16_t type) {
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    writeU16LE(r.b + 4, type);
    r.setField(SkillField::castAction, kCastAction);
    r.setField(SkillField::releaseAction, kReleaseAction);
    writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor
    for (SkillField f : {SkillField::missileSprite, SkillField::sparkSprite, SkillField::altSprite,
                         SkillField::impactSprite, SkillField::areaSprite, SkillField::groundSprite,
                         SkillField::trailSprite, SkillField::targetMark, SkillField::spritePalette,
                         SkillField::spriteMode})
        r.setField(f, 0xffff);
    r.setField(SkillField::spriteScale, 100);
    r.setField(SkillField::animSpeedPercent, 100);
    return r;
}

class AreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        plat::crtSrand(7);
        resetAll();
        setFieldSize(100, 100);
        // The cast: sixteen frames at one a tick with the launch frame on the thirteenth, so
        // that a test's few updates before it wait and `tick(true)` reaches it. The strike is
        // short: it runs out while an impact still plays.
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[kCastAction].frames = 16;
        layout.actions[kCastAction].flags.assign(16, 0);
        layout.actions[kCastAction].flags[kLaunchFrame] = 0x2;
        layout.actions[kStrikeAction].frames = 2;
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        testkit::EffectAnimLayout two;
        two.actions = {{3, 64, 1, {}}, {2, 64, 1, {}}};
        testkit::EffectAnimLayout flagged;
        flagged.actions = {{4, 64, 1, {0, testkit::kMarkFrameFlag, testkit::kHitFrameFlag, testkit::kMarkFrameFlag}}};
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kOneAction, testkit::uniformEffectAnim(1, 4)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kTwoActions, two));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kThreeActions, testkit::uniformEffectAnim(3, 4)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kFlagged, flagged));
        placeActor(kCaster, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        // The view over the caster, so that its tick runs in full.
        s_field.viewX = 800;
        s_field.viewY = 800;
        installSkillEffectHooks();
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetSkillManager();
        resetSkillEffectTypes();
        resetSkillEffectHooks();
        resetHeroHooks();
        resetSpriteEffectPools();
        s_screenShakePool.reset();
        resetSpriteRegistry();
        resetActorTable();
        resetViewGlobals();
        resetField();
        resetHero();
    }
    static void placeActor(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = kHp;
        a.m_wWidthPct = a.m_wHeightPct = 100;
        a.setPosition(x, y);
        a.setAction(2);
    }
    static cACTOR& caster() { return s_actors[kCaster]; }
    static cACTOR& target() { return s_actors[kTarget]; }
    static SkillEffect* effect(uint16_t slot) { return s_skillManager.liveEffect(slot); }
    static uint16_t cast(cACTOR* to = &target(), int level = 1) {
        return s_skillManager.castSkill(&caster(), to, SkillRef{kSkill, static_cast<uint16_t>(level)}, 0);
    }
    // One frame of play: the caster's own tick (its animation and frame flags), then the
    // effects' update. `launch`: such frames until one shows the caster's launch frame.
    static void tick(bool launch = false) {
        for (int guard = 0; guard < 64; ++guard) {
            tickActor(caster());
            s_skillManager.updateAll();
            if (!launch || caster().m_bCueFrame) return;
        }
        ADD_FAILURE() << "the caster's action shows no launch frame";
    }

    testkit::UiSurface surface_{320, 240};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

}  // namespace area
