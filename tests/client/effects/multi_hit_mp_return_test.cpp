// The hero's multi-hit that is only a cast (0x112f on a skill of type 3): the server's totals
// are dealt to the hits, the hero's actor plays the skill's action on a real body animation,
// each hit frame delivers the next hit, and the first landed hit of every such attack gives
// the hero the skill's MP back once. Frames are the clock.
#include "tests/client/effects/effects_fixture.h"

#include <memory>

#include "client/effects/effect_hooks_install.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/multi_hit_messages.h"
#include "client/state/game_mode_state.h"
#include "testkit/actor_fixtures.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace fx;

constexpr uint16_t kSkill = 300;
constexpr int kBody = 150;
constexpr int kCastAction = 8;

class MultiHitMpReturn : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        resetField();
        setFieldSize(200, 400);
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        installHeroHooks();

        // Eight frames of the cast action, a hit mark on frame 2; with a hit interval of 2
        // the cursor finds it at 2, 4 and 6: three hits.
        testkit::BodySetLayout layout = testkit::uniformBodySet(10, 8);
        layout.actions[kCastAction].flags = {0, 0, kFrameHit, 0, 0, 0, 0, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());

        SkillRecord& r = defineSkill(kSkill, 3);
        r.setField(SkillField::castAction, kCastAction);
        writeI16LE(r.b + 1226, 300);  // three hits
        writeI16LE(r.b + 1230, 2);    // the hit interval
        writeU16LE(r.b + 76, 40);     // the MP a landed multi-hit gives back
        writeU16LE(r.b + 84, 1);      // the server has taken the cost
        writeU32LE(r.b + 208, 0x200);

        for (uint16_t id : {kOwner, kTarget}) {
            cACTOR& a = *actor(id);
            a.m_wJob = a.m_wMotion = kBody;
            a.m_iSkillMoveLift = 0;
        }
        actor(kTarget)->m_wSide = 1;
        s_hero.m_actorIndex = kOwner;
        s_pPlayerActor = actor(kOwner);
        s_hero.m_mpFlat = 1000;  // room above the MP the test starts with
    }
    void TearDown() override {
        resetSkillEffectHooks();
        resetCombatServices();
        s_effectManager.reset();
        resetField();
        s_pPlayerActor = nullptr;
        EffectsTest::TearDown();
    }

    // One 0x112f from the server: the hero's three-hit attack of 600 on the target.
    static void attack() {
        MultiHitRecord m;
        m.opcode = 0x112f;
        m.caster = kOwner, m.target = kTarget, m.level = 1, m.skillId = kSkill;
        m.casterX = 1300, m.casterY = 2030;
        m.counts.hits = 3, m.counts.totalA = 600;
        nettest::deliverFrame(testkit::makeMultiHit(m));
    }
    // Ticks the hero's actor until its pending hits are done; the ticks taken, or -1.
    static int tickUntilDone(int limit = 40) {
        for (int n = 1; n <= limit; ++n) {
            tickActor(*actor(kOwner));
            if (actor(kOwner)->m_wPendingHit == 0xffff) return n;
        }
        return -1;
    }

    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(MultiHitMpReturn, EveryAttackGivesItsMpBackOnce) {
    const int back = SkillRef{kSkill, 1}.getBaseValue();
    ASSERT_GT(back, 0);
    s_hero.m_mp = 700;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int32_t before = s_hero.m_mp;
        const int32_t hpBefore = actor(kTarget)->m_iHP;
        attack();
        ASSERT_EQ(actor(kOwner)->m_wPendingHit, 0xfffc);
        ASSERT_EQ(actor(kOwner)->m_iAction, kCastAction);
        ASSERT_GT(tickUntilDone(), 0);
        // All three hits landed: 600 dealt out with a spread of 5 % a hit.
        EXPECT_NEAR(hpBefore - actor(kTarget)->m_iHP, 60000, 3000);
        EXPECT_EQ(s_hero.m_mp, before + back);
        actor(kOwner)->stopAction(1);
    }
}

}  // namespace
