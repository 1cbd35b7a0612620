#pragma once
// A caster, three targets and one skill for the effects that deliver through children: the
// families play themselves, type 40 carries each shot (its missile sprite is installed) and a
// stand-in marker type records where markers land. The caster's own tick raises its frame
// flags. The clock is the manual one and the random sequence is seeded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/screen_shake.h"
#include "client/hero/hero.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace carrier {

constexpr int kBody = 150;
constexpr uint16_t kOwner = 10, kTarget = 11, kSecond = 12, kThird = 13;
constexpr int kCastAction = 8, kReleaseAction = 5, kTwoLaunchCast = 9;
constexpr int kFlaggedDelay = 20;
constexpr uint16_t kSkill = 300;
constexpr uint16_t kMissile = 5;
constexpr int kHp = 1'000'000;
constexpr int kMpBase = 300;
constexpr int kMarkerType = 31;

class CarrierTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        plat::crtSrand(11);
        resetAll();
        setFieldSize(100, 100);
        installBody(casterLayout());
        ASSERT_TRUE(body_->loaded());
        // Three actions: the orbs loop in action 1 after appearing in action 2.
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kMissile, testkit::uniformEffectAnim(3, 4, 64, 8)));
        placeActor(kOwner, 1000, 1000);
        placeActor(kTarget, 1200, 1000);
        placeActor(kSecond, 1300, 1100);
        placeActor(kThird, 1000, 1300);
        // The view over the caster, so that its tick runs in full.
        s_field.viewX = 800;
        s_field.viewY = 800;
        installSkillEffectTypes();
        SkillEffectType marker;
        marker.start = [](SkillEffect& e) {
            markers().push_back({e.m_posX, e.m_posY});
            return 0;
        };
        marker.update = [](SkillEffect&) { return 0; };
        registerSkillEffectType(kMarkerType, marker);
        s_hero.m_actorIndex = kOwner;
        s_hero.m_mpBase = 10'000'000;
        s_hero.m_mp = 0;
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    // Launch frames the caster's own tick reaches, each shown for three or four updates: the
    // cast's frames 1, 3 and 5 of eight; a second cast's frames 3 and 5. The release action
    // (four frames, one an update) launches on its third.
    static testkit::BodySetLayout casterLayout() {
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[kCastAction] = {8, 8, kFlaggedDelay, 0, {0, 0x2, 0, 0x2, 0, 0x2, 0, 0}};
        layout.actions[kTwoLaunchCast] = {8, 8, kFlaggedDelay, 0, {0, 0, 0, 0x2, 0, 0x2, 0, 0}};
        layout.actions[kReleaseAction].flags = {0, 0, 0x2, 0};
        return layout;
    }
    void installBody(const testkit::BodySetLayout& layout) {
        body_.reset();
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
    }
    static void resetAll() {
        resetSkillManager();
        resetSkillEffectTypes();
        resetSpriteRegistry();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetSkillTable();
        s_screenShakePool.reset();
        markers().clear();
    }
    static std::vector<IntPoint>& markers() {
        static std::vector<IntPoint> m;
        return m;
    }
    static void placeActor(uint16_t id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = kHp;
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
        // Slow shots stay in flight while a test counts them; 3 pixels still move on a slant.
        r.setField(SkillField::missileSpeed, 3);
        r.setField(SkillField::mpGainBase, kMpBase);
        r.setField(SkillField::targetMark, 0xffff);
        for (SkillField f : {SkillField::sparkSprite, SkillField::altSprite, SkillField::impactSprite,
                             SkillField::trailSprite, SkillField::areaSprite})
            r.setField(f, 0xffff);
        return r;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    static cACTOR& owner() { return s_actors[kOwner]; }
    static cACTOR& target() { return s_actors[kTarget]; }
    static SkillEffect* effect(uint16_t slot) { return s_skillManager.liveEffect(slot); }
    static int64_t lost(uint16_t id) { return kHp - s_actors[id].m_iHP; }
    // One frame of play for the caster: its own tick (the animation and its frame flags),
    // then the effects' update.
    static void frame() {
        tickActor(owner());
        s_skillManager.updateAll();
    }
    // Frames until the caster's tick raises its launch flag, that frame's update included:
    // the frames it took (-1 when none came).
    static int toLaunch(int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (owner().m_bCueFrame) return n;
        }
        ADD_FAILURE() << "no launch frame in " << limit << " frames";
        return -1;
    }
    // Frames until the caster's tick ends its held action, that update included.
    static int toActionEnd(int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (owner().m_bActionDone) return n;
        }
        ADD_FAILURE() << "the action did not end in " << limit << " frames";
        return -1;
    }
    // Frames while the caster's tick keeps its launch flag up: the frame shown for several
    // updates at its action's pace. The updates it took.
    static int pastLaunch(int limit = 200) {
        int n = 0;
        while (n < limit && owner().m_bCueFrame) {
            frame();
            ++n;
        }
        return n;
    }
    // Frames until the caster's action shows the flagged frame, then for every update it
    // shows it, until the next frame takes the flag down. The updates it showed: several at
    // the flagged actions' own pace.
    static int showFlaggedFrame(int flagged) {
        int updates = 0;
        for (int guard = 0; guard < 200 && !(owner().m_iFrame == flagged && owner().m_bCueFrame); ++guard) frame();
        EXPECT_EQ(owner().m_iFrame, flagged);
        EXPECT_TRUE(owner().m_bCueFrame) << "frame " << flagged << " is flagged";
        for (int guard = 0; guard < 200 && owner().m_iFrame == flagged; ++guard) {
            frame();
            ++updates;
        }
        return updates;
    }
    // The live effects of a type in slot order (the shots an effect fired).
    static std::vector<SkillEffect*> liveOfType(uint16_t type) {
        std::vector<SkillEffect*> out;
        for (SkillEffect& e : s_skillManager.m_effects)
            if (e.isLive() && e.m_type == type) out.push_back(&e);
        return out;
    }
    // Every shot ends, so the next volley is counted alone.
    static void clearShots() {
        for (SkillEffect* e : liveOfType(40)) s_skillManager.removeEffect(e->m_slot);
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

}  // namespace carrier
