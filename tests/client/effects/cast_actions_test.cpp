// The cast-action effects on a test-controlled hit frame: when each type ends, the hit sprite
// put on the target, the stance that waits for its step, the grab that links caster and
// target, the carried skill, the channel that runs until its caster stops, and the channel's
// shots arriving as the server's 0x126d and 0x129a frames.
#include "tests/client/effects/effects_fixture.h"

#include <limits>

#include "client/data/sprite_registry.h"
#include "client/effects/cast_actions.h"
#include "client/effects/effect_hooks_install.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using namespace fx;

constexpr uint16_t kSkill = 300, kOtherSkill = 301;
constexpr uint16_t kHitSprite = 9, kArea = 10;

class CastActions : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        // Every other type stays a stand-in that records its start (the channel's shots).
        registerStandIns();
        installCastActionTypes();
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kHitSprite, testkit::uniformEffectAnim(1, 4)));
    }
    void TearDown() override {
        resetSkillEffectHooks();
        resetCombatServices();
        s_effectManager.reset();
        resetSpriteRegistry();
        EffectsTest::TearDown();
    }
    static SkillRecord& skill(uint16_t type, uint16_t id = kSkill) {
        SkillRecord& r = defineSkill(id, type);
        r.setField(SkillField::castAction, 8);
        r.setField(SkillField::hitSprite, kHitSprite);
        r.setField(SkillField::hitSpriteAnchor, 1);
        r.setField(SkillField::areaSprite, kArea);
        return r;
    }
    static cACTOR& owner() { return *actor(kOwner); }
    static cACTOR& target() { return *actor(kTarget); }
    static int effectsOn(const cACTOR& a) {
        int n = 0;
        for (uint16_t id : a.m_wEffectIds) n += id != 0xffff;
        return n;
    }
    // The update in which the slot ended (the caster's hit frame at update hitAt), or -1.
    static int runUntilEnd(uint16_t slotIndex, int hitAt, int limit = 8) {
        for (int n = 1; n <= limit; ++n) {
            owner().m_bCueFrame = n == hitAt;
            s_skillManager.updateAll();
            if (!slot(slotIndex).isLive()) return n;
        }
        return -1;
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
};

TEST_F(CastActions, EachTypeEndsAtItsMomentAndHitSpritesLandOnTheTarget) {
    struct Case {
        uint16_t type;
        bool withTarget;
        int endsAt;       // the hit frame comes at update 3
        bool hitSprite;
    } cases[] = {
        {87, true, 1, false}, {83, true, 1, false}, {71, true, 1, false}, {44, true, 3, false},
        {72, true, 3, true},  {81, true, 3, true},  {86, true, 3, true},  {72, false, 3, false},
        {18, true, 3, false}, {51, true, -1, false}, {57, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.withTarget ? "" : " without target"));
        s_skillManager.clearAll();
        s_effectManager.reset();
        for (uint16_t& id : target().m_wEffectIds) id = 0xffff;
        skill(c.type);
        const uint16_t at = s_skillManager.castSkill(&owner(), c.withTarget ? &target() : nullptr, {kSkill, 1}, 0);
        ASSERT_NE(at, 0xffff);
        EXPECT_EQ(runUntilEnd(at, 3), c.endsAt);
        EXPECT_EQ(effectsOn(target()), c.hitSprite ? 1 : 0);
    }
}

TEST_F(CastActions, AStanceEndsAfterItsHitFrameOnlyOnceTheStanceStepIsDone) {
    skill(48);
    const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(owner().m_wSkillMoveState, 1);
    EXPECT_EQ(owner().m_wMoveKind, 2);
    // Before the hit frame a finished step does not end it.
    owner().m_wSkillMoveState = 0;
    s_skillManager.updateAll();
    EXPECT_TRUE(slot(at).isLive());
    owner().m_wSkillMoveState = 3;
    owner().m_bCueFrame = 1;
    s_skillManager.updateAll();
    ASSERT_TRUE(slot(at).isLive());
    EXPECT_EQ(slot(at).m_subFrame, 0);
    EXPECT_EQ(owner().m_wOverlayAnim, kArea);
    owner().m_bCueFrame = 0;
    s_skillManager.updateAll();
    EXPECT_TRUE(slot(at).isLive());
    owner().m_wSkillMoveState = 8;
    s_skillManager.updateAll();
    EXPECT_FALSE(slot(at).isLive());
}

TEST_F(CastActions, AGrabClosesInOnTheTargetAndLinksTheTwo) {
    skill(18);
    owner().setPosition(1000, 1000);
    target().setPosition(1100, 1000);
    const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_EQ(runUntilEnd(at, 2), 2);
    EXPECT_EQ(owner().m_iX, 1020);
    EXPECT_EQ(owner().m_iY, 1000);
    EXPECT_EQ(owner().m_wPassenger, kTarget);
    EXPECT_EQ(target().m_wLeader, kOwner);
    EXPECT_TRUE(target().m_dwHeldStatus & 0x40000000);
}

TEST_F(CastActions, ACarriedSkillIsKnownToTheCasterByItsIdOnlyWithAnAreaSprite) {
    for (uint16_t area : {kArea, uint16_t{0xffff}}) {
        owner().m_wAttachSprite = 0xffff;
        owner().m_wSkillBusy = 0;
        skill(71).setField(SkillField::areaSprite, area);
        ASSERT_NE(s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0), 0xffff);
        EXPECT_EQ(owner().m_wAttachSprite, area == kArea ? kSkill : 0xffff);
        EXPECT_EQ(owner().m_wSkillBusy, 1);
    }
}

TEST_F(CastActions, AChannelRunsUntilItsCasterStops) {
    skill(51);
    const uint16_t at = owner().startSkillCast(kTarget, {kSkill, 1}, 0);
    EXPECT_EQ(at, kSelfEffectSlot);
    EXPECT_EQ(slot(at).dataWord(channel_words::running), 0);
    EXPECT_EQ(runUntilEnd(at, 1, 20), -1);
    owner().stopAction(1);
    EXPECT_FALSE(slot(at).isLive());
}

TEST_F(CastActions, TheServersHitsForARunningChannelBecomeItsShots) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        uint16_t opcode, skillId, target;
        int64_t first, second;
        uint32_t flags;
        bool shot;
        int64_t wantFirst, wantSecond;
    } cases[] = {
        {0x126d, kSkill, kTarget, 7, -3, 5, true, 700, -300},
        {0x129a, kSkill, kTarget, -2147483648LL, 2147483647LL, 1, true, -214748364800LL, 214748364700LL},
        {0x126d, kSkill, kTarget, kMax / 10, std::numeric_limits<int64_t>::min() / 10, 1, true, kMax,
         std::numeric_limits<int64_t>::min()},
        {0x126d, kOtherSkill, kTarget, 7, 0, 1, false, 0, 0},  // the running effect is another skill's
        {0x129a, kSkill, 40, 7, 0, 1, false, 0, 0},            // a free slot has nothing to hit
    };
    skill(57);
    skill(2, kOtherSkill);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " skill " << std::dec << c.skillId);
        s_skillManager.clearAll();
        starts().clear();
        owner().setPosition(1300, 2030);
        const uint16_t channel = owner().startSkillCast(kTarget, {kSkill, 3}, 0);
        ASSERT_NE(channel, 0xffff);
        owner().setPosition(1340, 2060);  // the caster has moved since the cast
        EffectHitRecord m;
        m.opcode = c.opcode, m.skillId = c.skillId, m.owner = kOwner, m.target = c.target;
        m.first = c.first, m.second = c.second, m.value = c.flags;
        deliverFrame(testkit::makeEffectHit(m));
        if (!c.shot) {
            EXPECT_EQ(s_skillManager.liveCount(), 1);
            continue;
        }
        ASSERT_EQ(s_skillManager.liveCount(), 2);
        ASSERT_EQ(starts().size(), 1u);
        const SkillEffect& shot = slot(starts()[0].slot);
        EXPECT_EQ(shot.m_type, 40);
        EXPECT_EQ(shot.m_owner, &owner());
        EXPECT_EQ(shot.m_target, &target());
        EXPECT_EQ(shot.m_skill.id, kSkill);
        EXPECT_EQ(shot.m_skill.level, 3);
        EXPECT_EQ(shot.m_hitInfo.damage, c.wantFirst);
        EXPECT_EQ(shot.m_hitInfo.second, c.wantSecond);
        EXPECT_EQ(shot.m_hitInfo.flags, c.flags);
        // From the channel's place, raised by two thirds of the caster's height and its lift.
        EXPECT_EQ(shot.m_posX, slot(channel).m_posX);
        EXPECT_EQ(shot.m_posY, slot(channel).m_posY - (2 * owner().getHeight(1) / 3 + owner().getLiftHeight(1)));
        EXPECT_TRUE(slot(channel).isLive());
    }
}

}  // namespace
