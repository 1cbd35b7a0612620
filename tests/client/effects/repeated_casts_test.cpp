// The repeated cast (type 33) and the repeated strike (type 34) as the server's messages start
// them, against the caster's own tick: the repeated-hit message 0x11ad gives the repeat count
// only, so each repeat plays at the cast action's own pace; the point cast 0x11b4 gives the
// pace too, played as given up to a frame a tick. Once the repeats are over the caster
// stands at its stand action's pace, with nothing left over from the repeats.
#include "tests/client/effects/effects_fixture.h"

#include <memory>

#include "client/data/sprite_registry.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/effect_hooks_install.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using namespace fx;

constexpr uint16_t kSkill = 300;
constexpr int kBody = 150;
constexpr int kCastAction = 8;
// Four frames an action at 16 sixty-fourths a tick: one frame every four ticks.
constexpr int kFrames = 4, kDelay = 16, kTicksPerFrame = 64 / kDelay;

class RepeatedCasts : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        installChargedAttackTypes();  // the bolts they fire stay stand-ins
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, kFrames, 8, kDelay);
        layout.actions[kCastAction].flags = {0, 0, 0x2, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        for (uint16_t id : {kOwner, kTarget}) {
            actor(id)->m_wJob = actor(id)->m_wMotion = kBody;
            actor(id)->setAction(2);
        }
        // The view over the caster, so that its tick runs in full.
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
    static void defineRepeat(uint16_t type) {
        SkillRecord& r = defineSkill(kSkill, type);
        writeU16LE(r.b + 16, 0xffff);  // any weapon
        r.setField(SkillField::castAction, kCastAction);
        r.setField(SkillField::castActionCount, 1);
    }
    // 0x11ad as the server sends it: the caster where it stands, the hit count the repeats.
    static void sendRepeatedHit(int hits) {
        MultiHitRecord m;
        m.opcode = 0x11ad;
        m.caster = kOwner, m.target = kTarget, m.level = 1, m.skillId = kSkill;
        m.casterX = static_cast<uint16_t>(owner().m_iX), m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.counts.hits = static_cast<uint16_t>(hits);
        m.counts.totalA = 100 * 100 * hits;
        deliverFrame(testkit::makeMultiHit(m));
    }
    // 0x11ae, the shifted repeated hit: its creating call writes the hit count and the effect
    // value after the words where the repeats count, so the repeat count is left unset.
    static void sendShiftedRepeatedHit(int hits) {
        MultiHitRecord m;
        m.opcode = 0x11ae;
        m.caster = kOwner, m.target = kTarget, m.level = 1, m.skillId = kSkill;
        m.casterX = static_cast<uint16_t>(owner().m_iX), m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.counts.hits = static_cast<uint16_t>(hits);
        m.counts.totalA = 100 * hits;
        m.value = 7;
        deliverFrame(testkit::makeMultiHit(m));
    }
    // 0x11b4: the caster casts at a point with two byte parameters, the repeat count and pace.
    static void sendPointCast(uint8_t repeats, uint8_t pace) {
        ParamCastRecord m;
        m.opcode = 0x11b4;
        m.actor = kOwner, m.skillId = kSkill, m.level = 1;
        m.actorX = static_cast<uint16_t>(owner().m_iX), m.actorY = static_cast<uint16_t>(owner().m_iY);
        m.pointX = static_cast<uint16_t>(owner().m_iX + 200), m.pointY = static_cast<uint16_t>(owner().m_iY);
        m.paramA = repeats, m.paramB = pace;
        deliverFrame(testkit::makeParamCast(m));
    }
    // One frame of play: the caster's own tick, then the effects' update.
    static void frame() {
        tickActor(owner());
        s_skillManager.updateAll();
    }
    // Frames of play until the caster's effect ends (at most `limit`).
    static int ticksUntilEnd(int limit) {
        const uint16_t slot = owner().m_wPendingHit;
        if (slot >= kSkillEffectSlots) {
            ADD_FAILURE() << "no effect kept by the caster";
            return 0;
        }
        int ticks = 0;
        while (s_skillManager.m_effects[slot].isLive() && ticks < limit) {
            frame();
            ++ticks;
        }
        EXPECT_FALSE(s_skillManager.m_effects[slot].isLive());
        return ticks;
    }
    // Standing after the repeats, the caster shows a frame every four ticks (one more for
    // the part of a frame its last cast frame left): not one every tick for what the repeats
    // gathered in its sub-frame.
    static void expectStandingPace() {
        EXPECT_EQ(owner().m_iAction, 2) << "the repeats over, the caster stands";
        EXPECT_LE(frameChanges(8 * kTicksPerFrame), 8 + 1);
        EXPECT_LT(owner().m_iSubFrame, 2 * 64);
    }
    // Frames the caster's own tick shows a new frame in, over `ticks` frames of play.
    static int frameChanges(int ticks) {
        int changes = 0;
        for (int n = 0; n < ticks; ++n) {
            const int before = owner().m_iFrame;
            frame();
            changes += owner().m_iFrame != before;
        }
        return changes;
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(RepeatedCasts, TheRepeatedHitsRepeatsPlayAtTheCastsOwnPace) {
    constexpr int kRepeats = 3;
    constexpr int kRepeatTicks = kRepeats * kFrames * kTicksPerFrame;
    for (const uint16_t type : {33, 34}) {
        SCOPED_TRACE(type);
        s_skillManager.clearAll();
        owner().stopAction(1);
        defineRepeat(type);
        sendRepeatedHit(kRepeats);
        ASSERT_LT(owner().m_wPendingHit, kSkillEffectSlots);
        ASSERT_EQ(s_skillManager.m_effects[owner().m_wPendingHit].m_type, type);
        EXPECT_EQ(owner().m_iAction, kCastAction);
        // The message leaves the repeat's pace unset: each repeat shows its four frames at
        // the cast action's own pace.
        const int ticks = ticksUntilEnd(4 * kRepeatTicks);
        EXPECT_GE(ticks, kRepeatTicks - kTicksPerFrame) << "the repeats raced through their frames";
        EXPECT_LE(ticks, kRepeatTicks + kTicksPerFrame);
        expectStandingPace();
    }
}

TEST_F(RepeatedCasts, APointCastsRepeatsPlayAtTheGivenPaceUpToAFrameATick) {
    constexpr int kRepeats = 2;
    struct Case {
        uint8_t pace;
        int ticksPerFrame;
    } cases[] = {{32, 2}, {64, 1}, {200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pace);
        s_skillManager.clearAll();
        owner().stopAction(1);
        defineRepeat(33);
        sendPointCast(kRepeats, c.pace);
        const int repeatTicks = kRepeats * kFrames * c.ticksPerFrame;
        const int ticks = ticksUntilEnd(4 * repeatTicks);
        EXPECT_GE(ticks, repeatTicks - c.ticksPerFrame);
        EXPECT_LE(ticks, repeatTicks + c.ticksPerFrame);
        expectStandingPace();
    }
}

// A repeat count no creating call set casts once and frees the caster, instead of repeating
// the cast 65535 times.
TEST_F(RepeatedCasts, AnUnsetRepeatCountCastsOnce) {
    constexpr int kHits = 3, kCastTicks = kFrames * kTicksPerFrame;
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
        defineRepeat(type);
        sendShiftedRepeatedHit(kHits);
        const uint16_t slot = owner().m_wPendingHit;
        ASSERT_LT(slot, kSkillEffectSlots);
        ASSERT_EQ(s_skillManager.m_effects[slot].m_type, type);
        EXPECT_EQ(s_skillManager.m_effects[slot].dataWord(0), 0xFFFF) << "the message leaves the count unset";
        const int ticks = ticksUntilEnd(20 * castTicks);
        EXPECT_LE(ticks, castTicks * 3 / 2) << "more than one cast";
        EXPECT_EQ(owner().m_bActionHeld, 0);
    }
}

}  // namespace
