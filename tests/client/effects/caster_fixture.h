#pragma once
// Casters with a body of twelve four-frame actions on a small field, effect animations loaded
// into the effect table, and one skill record the effect families fill: the fixture of the
// cast, strike and projectile tests. The caster's flags come from its own tick: the cast and
// the release show their launch frame third.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace caster {

constexpr int kBody = 150;
constexpr uint16_t kOwner = 10, kTarget = 11, kSecond = 12, kThird = 13;
// Attack actions: below 8 the actor's actions have fixed meanings (7 is the frozen pose).
constexpr int kCastAction = 8, kReleaseAction = 9;
constexpr uint16_t kSkill = 300;
constexpr uint16_t kMissile = 5, kArea = 6;
constexpr uint32_t kMissileRadius = 8;
constexpr int kHp = 1'000'000;
constexpr int kMpBase = 300;

class CasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[kReleaseAction].flags = {0, 0, 0x2, 0};
        layout.actions[kCastAction].flags = {0, 0, 0x2, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        testkit::EffectAnimLayout missile = testkit::uniformEffectAnim(2, 4, 64, 8);
        missile.radius = kMissileRadius;
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kMissile, missile));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kArea, testkit::uniformEffectAnim(1, 3)));
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        placeActor(kSecond, 1300, 1100);
        placeActor(kThird, 1400, 1000);
        // The view over the caster, so that its tick runs in full.
        s_field.viewX = 800;
        s_field.viewY = 800;
        installSkillEffectTypes();
        // The owner is the player's actor, with room for the MP a strike gives.
        s_hero.m_actorIndex = kOwner;
        s_hero.m_mpBase = 10'000'000;
        s_hero.m_mp = 0;
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetSkillManager();
        resetSkillEffectTypes();
        resetSpriteRegistry();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetHeroHooks();
        resetField();
        resetSkillTable();
    }
    static void placeActor(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = kHp;
        a.m_iWalkSpeed = 4;
        a.setPosition(x, y);
        a.setAction(2);
    }
    static SkillRecord& defineSkill(uint16_t type) {
        SkillRecord& r = skillRecords()[kSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSkill));
        writeU16LE(r.b + 4, type);
        writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
        r.setField(SkillField::castAction, kCastAction);
        r.setField(SkillField::releaseAction, kReleaseAction);
        r.setField(SkillField::missileSprite, kMissile);
        r.setField(SkillField::areaSprite, kArea);
        r.setField(SkillField::missileSpeed, 10);
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::targetMark, 0xffff);
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::trailSprite})
            r.setField(f, 0xffff);
        return r;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    static cACTOR& owner() { return s_actors[kOwner]; }
    static cACTOR& target() { return s_actors[kTarget]; }
    static SkillEffect* effect(uint16_t slot) { return s_skillManager.liveEffect(slot); }
    static int64_t lost(uint16_t id) { return kHp - s_actors[id].m_iHP; }
    // Entry i of the caster's pending hit takes (i + 1) x 100 hundredths, so a loss names it.
    static void pendingHits(int n) {
        for (int i = 0; i < n; ++i) owner().m_hitInfo.entries[i] = {(i + 1) * 100, 0, kHitLanded, 0};
    }
    // Frames of play (the caster's tick, then the effects' update) until one shows the caster
    // with its launch flag as `cue` asks and, with `done`, its held action run out.
    static void step(int cue, int done) {
        for (int guard = 0; guard < 64; ++guard) {
            tickActor(owner());
            s_skillManager.updateAll();
            if ((owner().m_bCueFrame != 0) == (cue != 0) && (!done || owner().m_bActionDone)) return;
        }
        ADD_FAILURE() << "no frame with cue " << cue << " done " << done;
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

}  // namespace caster
