// The cast-action effects against the caster's launch frame, which its own tick shows: when
// each type ends, the hit sprite put on the target, the stance that waits for its step, the
// grab that links caster and target, the carried skill, the channel that runs until its
// caster stops, and the channel's shots arriving as the server's 0x126d and 0x129a frames.
#include "tests/client/effects/effects_fixture.h"

#include <limits>
#include <memory>

#include "client/data/sprite_registry.h"
#include "client/effects/cast_actions.h"
#include "client/effects/effect_hooks_install.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "testkit/actor_fixtures.h"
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
constexpr int kBody = 150;
// Casts whose launch frame (of four, one an update) is the third, the second or the first.
constexpr int kLaunchThird = 8, kLaunchSecond = 9, kLaunchFirst = 10;
// A cast action with no launch frame.
constexpr int kNoLaunch = 11;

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
        // The caster's body: its own tick shows the launch frames.
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(12, 4);
        layout.actions[kLaunchThird].flags = {0, 0, 0x2, 0};
        layout.actions[kLaunchSecond].flags = {0, 0x2, 0, 0};
        layout.actions[kLaunchFirst].flags = {0x2, 0, 0, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        owner().m_wJob = owner().m_wMotion = kBody;
        owner().setAction(2);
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
    static SkillRecord& skill(uint16_t type, uint16_t id = kSkill, int castAction = kLaunchThird) {
        SkillRecord& r = defineSkill(id, type);
        r.setField(SkillField::castAction, static_cast<uint16_t>(castAction));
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
    // One frame of play: the caster's own tick, then the effects' update.
    static void frame() {
        tickActor(owner());
        s_skillManager.updateAll();
    }
    // The update in which the slot ended, or -1; `launchAt`: the update in which the caster's
    // own tick first showed its launch frame (0 none).
    static int runUntilEnd(uint16_t slotIndex, int* launchAt = nullptr, int limit = 8) {
        if (launchAt) *launchAt = 0;
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (launchAt && !*launchAt && owner().m_bCueFrame) *launchAt = n;
            if (!slot(slotIndex).isLive()) return n;
        }
        return -1;
    }

    testkit::UiSurface surface_{64, 64};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(CastActions, EachTypeEndsAtItsMomentAndHitSpritesLandOnTheTarget) {
    // When each ends: at its first update, at the caster's launch frame (the third frame of
    // its cast, after the first update), or not by itself.
    constexpr int kFirst = 1, kAtLaunch = 0, kNever = -1;
    struct Case {
        uint16_t type;
        bool withTarget;
        int endsAt;
        bool hitSprite;
    } cases[] = {
        {87, true, kFirst, false},    {83, true, kFirst, false},   {71, true, kFirst, false},
        {44, true, kAtLaunch, false}, {72, true, kAtLaunch, true}, {81, true, kAtLaunch, true},
        {86, true, kAtLaunch, true},  {72, false, kAtLaunch, false}, {18, true, kAtLaunch, false},
        {51, true, kNever, false},    {57, true, kNever, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.withTarget ? "" : " without target"));
        s_skillManager.clearAll();
        s_effectManager.reset();
        for (uint16_t& id : target().m_wEffectIds) id = 0xffff;
        skill(c.type);
        // The cast as its message starts it: the caster's last action stops first.
        owner().stopAction(1);
        const uint16_t at = s_skillManager.castSkill(&owner(), c.withTarget ? &target() : nullptr, {kSkill, 1}, 0);
        ASSERT_NE(at, 0xffff);
        int launchAt = 0;
        const int endedAt = runUntilEnd(at, &launchAt);
        if (c.endsAt == kAtLaunch) {
            EXPECT_GT(launchAt, 1);
            EXPECT_EQ(endedAt, launchAt);
        } else {
            EXPECT_EQ(endedAt, c.endsAt);
        }
        EXPECT_EQ(effectsOn(target()), c.hitSprite ? 1 : 0);
    }
}

TEST_F(CastActions, AStanceEndsAfterItsHitFrameOnlyOnceTheStanceStepIsDone) {
    // The stance's step runs the caster's cast action to its end.
    skill(48);
    owner().stopAction(1);  // as the cast message does before it casts
    uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(owner().m_wSkillMoveState, 1);
    EXPECT_EQ(owner().m_wMoveKind, 2);
    int launchAt = 0;
    for (int n = 1; n <= 8 && !launchAt; ++n) {
        frame();
        ASSERT_TRUE(slot(at).isLive()) << n;
        if (owner().m_bCueFrame) launchAt = n;
    }
    ASSERT_GT(launchAt, 1);
    EXPECT_EQ(slot(at).m_subFrame, 0);
    EXPECT_EQ(owner().m_wOverlayAnim, kArea);
    // It lives on while the step plays the action's last frame, and ends in the frame whose
    // tick ends the step.
    EXPECT_EQ(owner().m_wSkillMoveState, 1);
    frame();
    EXPECT_TRUE(slot(at).isLive());
    EXPECT_EQ(owner().m_wSkillMoveState, 1);
    frame();
    EXPECT_FALSE(slot(at).isLive());
    EXPECT_EQ(owner().m_wSkillMoveState, 0);

    // A step that runs out before any hit frame (a cast action with none) leaves it waiting.
    s_skillManager.clearAll();
    skill(48, kSkill, kNoLaunch);
    owner().stopAction(1);
    at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(runUntilEnd(at, &launchAt, 12), -1);
    EXPECT_EQ(launchAt, 0);
    EXPECT_EQ(owner().m_wSkillMoveState, 0) << "the step is done";
    EXPECT_TRUE(slot(at).inCastPhase());
}

TEST_F(CastActions, AGrabClosesInOnTheTargetAndLinksTheTwo) {
    skill(18, kSkill, kLaunchSecond);
    owner().setPosition(1000, 1000);
    target().setPosition(1100, 1000);
    s_field.viewX = s_field.viewY = 600;
    const uint16_t at = s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0);
    int launchAt = 0;
    ASSERT_EQ(runUntilEnd(at, &launchAt), 2);
    ASSERT_EQ(launchAt, 2) << "it ends at the caster's launch frame";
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
    skill(51, kSkill, kLaunchFirst);
    const uint16_t at = owner().startSkillCast(kTarget, {kSkill, 1}, 0);
    EXPECT_EQ(at, kSelfEffectSlot);
    EXPECT_EQ(slot(at).dataWord(channel_words::running), 0);
    int launchAt = 0;
    EXPECT_EQ(runUntilEnd(at, &launchAt, 20), -1);
    EXPECT_GT(launchAt, 0) << "past the caster's launch frame";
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
