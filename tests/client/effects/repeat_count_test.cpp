// The repeated cast (type 33) and the repeated strike (type 34) started by the shifted
// repeated-hit message 0x11ae: its creating call writes the hit count and the effect value
// after the words where the repeats count, so the repeat count is left unset. The caster casts
// once and is free again, instead of repeating its cast 65535 times.
#include <gtest/gtest.h>

#include <memory>

#include "client/data/sprite_registry.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/skill_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "testkit/actor_fixtures.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/effects/effects_fixture.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace fx;

constexpr uint16_t kSkill = 300;
constexpr int kBody = 150;
constexpr int kCastAction = 8;
// Four frames an action at 16 sixty-fourths a tick: one cast takes 16 ticks.
constexpr int kFrames = 4, kDelay = 16, kCastTicks = kFrames * 64 / kDelay;

class RepeatCount : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        installChargedAttackTypes();
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, kFrames, 8, kDelay);
        layout.actions[kCastAction].flags = {0, 0, 0x2, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        for (uint16_t id : {kOwner, kTarget}) {
            actor(id)->m_wJob = actor(id)->m_wMotion = kBody;
            actor(id)->setAction(2);
        }
        s_field.viewX = owner().m_iX - 400;
        s_field.viewY = owner().m_iY - 400;
    }
    void TearDown() override {
        body_.reset();
        resetField();
        resetSkillEffectHooks();
        resetCombatServices();
        s_effectManager.reset();
        resetSpriteRegistry();
        EffectsTest::TearDown();
    }
    static cACTOR& owner() { return *actor(kOwner); }
    static void sendShiftedRepeatedHit(int hits) {
        MultiHitRecord m;
        m.opcode = 0x11ae;
        m.caster = kOwner, m.target = kTarget, m.level = 1, m.skillId = kSkill;
        m.casterX = static_cast<uint16_t>(owner().m_iX), m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.counts.hits = static_cast<uint16_t>(hits);
        m.counts.totalA = 100 * hits;
        m.value = 7;
        nettest::deliverFrame(testkit::makeMultiHit(m));
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(RepeatCount, AnUnsetRepeatCountCastsOnce) {
    constexpr int kHits = 3;
    // One cast's ticks: type 33 at the cast action's own pace (the pace word is unset too);
    // type 34 at the pace its word holds, which this message fills with the hit count.
    const struct {
        uint16_t type;
        int castTicks;
    } cases[] = {{33, kCastTicks}, {34, kFrames * 64 / kHits}};
    for (const auto& [type, castTicks] : cases) {
        SCOPED_TRACE(type);
        s_skillManager.clearAll();
        owner().stopAction(1);
        SkillRecord& r = defineSkill(kSkill, type);
        writeU16LE(r.b + 16, 0xffff);  // any weapon
        r.setField(SkillField::castAction, kCastAction);
        r.setField(SkillField::castActionCount, 1);
        sendShiftedRepeatedHit(kHits);
        const uint16_t slot = owner().m_wPendingHit;
        ASSERT_LT(slot, kSkillEffectSlots);
        ASSERT_EQ(s_skillManager.m_effects[slot].m_type, type);
        EXPECT_EQ(s_skillManager.m_effects[slot].dataWord(0), 0xFFFF) << "the message leaves the count unset";
        int ticks = 0;
        while (s_skillManager.m_effects[slot].isLive() && ticks < 20 * castTicks) {
            tickActor(owner());
            s_skillManager.updateAll();
            ++ticks;
        }
        EXPECT_FALSE(s_skillManager.m_effects[slot].isLive()) << "the caster still repeats its cast";
        EXPECT_LE(ticks, castTicks * 3 / 2) << "more than one cast";
        EXPECT_EQ(owner().m_bActionHeld, 0);
    }
}

}  // namespace
