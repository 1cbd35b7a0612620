// Bursts at the caster or the target on the frame flags of the caster's own tick: the ring
// of afterimages' places, the burst at the hands (its frames, its scale from the skill's
// value, its wait for the cast to end without a sprite), the burst that follows the caster's
// attack speed, the hit on the second marked frame, the burst and dash that strikes where the
// server's move ends, the aura that never ends, the one-shot burst's MP, the touch's sprite
// and the casts only.
#include "tests/client/effects/effects_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/movement_attacks.h"
#include "client/field/actor_set.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/view_globals.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/state/hero.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using namespace fx;
using nettest::deliverFrame;

constexpr uint16_t kSkill = 330;
constexpr uint16_t kBurst = 16, kHit = 17, kSlow = 18;
constexpr int kBody = 151;
// The caster's cast actions (four frames, one an update) by the flags their frames carry: the
// launch frame, none, and the marked frames of the marked bursts. No flag sits on a first
// frame: a cast starting on a full frame accumulator passes its first frame in the first tick.
constexpr int kLaunch = 8, kNoLaunch = 10;
constexpr int kMarksTwoApart = 11, kMarksInARow = 12, kMarksThreeApart = 13, kOneMark = 14;
constexpr int kMarksThenLaunch = 15;
constexpr int64_t kDamage = 900;
constexpr uint16_t kColour = 0x7c00;

class CasterBursts : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        resetViewGlobals();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        // Every other type stays a stand-in that records its start.
        registerStandIns();
        installCasterBurstTypes();
        testkit::EffectAnimLayout burst = testkit::uniformEffectAnim(1, 4);
        burst.colour = kColour;
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kBurst, burst));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kHit, testkit::uniformEffectAnim(1, 2)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kSlow, testkit::uniformEffectAnim(1, 4, 32)));
        for (uint16_t id : {kOwner, kTarget}) actor(id)->m_iSkillMoveLift = 0;
        // The caster's body: its own tick shows the flagged frames.
        setFieldSize(100, 100);
        testkit::BodySetLayout layout = testkit::uniformBodySet(16, 4);
        layout.actions[kLaunch].flags = {0, kFrameCue, 0, 0};
        layout.actions[kMarksTwoApart].flags = {0, kFrameHit, 0, kFrameHit};
        layout.actions[kMarksInARow].flags = {0, kFrameHit, kFrameHit, 0};
        layout.actions[kMarksThreeApart].frames = 5;
        layout.actions[kMarksThreeApart].flags = {0, kFrameHit, 0, 0, kFrameHit};
        layout.actions[kOneMark].flags = {0, kFrameHit, 0, 0};
        layout.actions[kMarksThenLaunch].frames = 5;
        layout.actions[kMarksThenLaunch].flags = {0, kFrameHit, kFrameHit, kFrameCue, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        owner().m_wJob = owner().m_wMotion = kBody;
        owner().setAction(2);
        // In the view, so that the caster's tick runs in full.
        owner().setPosition(100, 100);
        target().setPosition(140, 100);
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
    static cACTOR& target() { return *actor(kTarget); }
    // `held`: the record's cast flag, with which the cast action plays once and the caster
    // stands again.
    static SkillRecord& skill(uint16_t type, int castAction = kLaunch, bool held = true) {
        SkillRecord& r = defineSkill(kSkill, type);
        r.setField(SkillField::castAction, static_cast<uint16_t>(castAction));
        writeU32LE(r.b + 1680, held ? 0x2 : 0);
        for (SkillField f : {SkillField::impactSprite, SkillField::areaSprite, SkillField::hitSprite,
                             SkillField::spritePalette})
            r.setField(f, 0xffff);
        r.setField(SkillField::spriteScale, 100);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::mpGainBase, 300);
        writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
        return r;
    }
    // The cast as its message starts it: the caster's last action stops first.
    static uint16_t cast(cACTOR* to = &target()) {
        owner().stopAction(1);
        return s_skillManager.castSkill(&owner(), to, {kSkill, 1}, 0);
    }
    // The server's cast on the target (0x1125) with a landed hit of kDamage, through the
    // dispatch, which fills the caster's pending hit: the slot the caster keeps.
    static uint16_t castWithHit() {
        SkillOnTargetRecord m;
        m.opcode = 0x1125;
        m.caster = kOwner;
        m.target = kTarget;
        m.skillId = kSkill;
        m.level = 1;
        m.castParam = 0;
        m.casterX = static_cast<uint16_t>(owner().m_iX);
        m.casterY = static_cast<uint16_t>(owner().m_iY);
        m.entry = {kTarget, kDamage / 100, 0, kHitLanded, 0};
        deliverFrame(testkit::makeSkillOnTarget(m));
        return owner().m_wPendingHit;
    }
    // One frame of play: the caster's own tick (its frame and the frame's flags), then the
    // effects' update.
    static void frame() {
        tickActor(owner());
        s_skillManager.updateAll();
    }
    // Frames of play from the cast: the update in which the slot ended (-1 when it lived on)
    // and the updates whose tick showed the caster's launch frame and its marked frames.
    struct Run {
        int endedAt = -1;
        std::vector<int> launches, marks;
    };
    static Run run(uint16_t at, int limit = 60) {
        Run r;
        for (int n = 1; n <= limit; ++n) {
            tickActor(owner());
            if (owner().m_bCueFrame) r.launches.push_back(n);
            if (owner().m_bHitFrame) r.marks.push_back(n);
            s_skillManager.updateAll();
            if (!slot(at).isLive()) {
                r.endedAt = n;
                break;
            }
        }
        return r;
    }
    static int runToEnd(uint16_t at, int limit = 60) { return run(at, limit).endedAt; }

    testkit::UiSurface surface_{200, 200};  // first: the sprites load in its pixel format
    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(CasterBursts, RingOfAfterimagesGrowsByThirtyPixelsAStep) {
    EXPECT_TRUE(afterimageRing(29, 100).empty());
    const std::vector<IntPoint> ring = afterimageRing(95, 100);
    ASSERT_EQ(ring.size(), 3u);
    const int radii[] = {60, 90, 120};
    for (int i = 0; i < 3; ++i) {
        // On the ground the vertical counts twice.
        const double r = std::hypot(ring[i].x, 2.0 * ring[i].y);
        EXPECT_NEAR(r, radii[i], 2.0) << i;
    }
    // Each afterimage turns 37 degrees on from the last, starting at the caster's x.
    EXPECT_NE(afterimageRing(95, 100)[1].x, afterimageRing(95, 101)[1].x);
}

TEST_F(CasterBursts, BurstAtTheHandsPlaysOnItsLaunchFrameOrWaitsOutTheCast) {
    SkillRecord& r = skill(10);
    r.setField(SkillField::impactSprite, kBurst);
    uint16_t at = cast();
    ASSERT_NE(at, 0xffff);
    // Launched at the launch frame (update 2), whose accumulator fills in the next update;
    // four frames, the last passed five updates after the launch.
    Run r1 = run(at);
    ASSERT_EQ(r1.launches, std::vector<int>{2});
    EXPECT_EQ(r1.endedAt, 7);

    // Without a sprite it waits while the cast plays, and ends in the update whose tick plays
    // the cast's last frame out: the launch frame is the second of four.
    skill(10);
    at = cast();
    ASSERT_NE(at, 0xffff);
    r1 = run(at);
    ASSERT_EQ(r1.launches.size(), 1u);
    EXPECT_EQ(r1.endedAt, r1.launches[0] + 3);
    EXPECT_EQ(owner().m_iAction, 2);
    // A cast without the cast flag plays on, and the burst waits with it.
    skill(10, kLaunch, false);
    at = cast();
    ASSERT_NE(at, 0xffff);
    r1 = run(at, 20);
    EXPECT_EQ(r1.endedAt, -1);
    EXPECT_FALSE(r1.launches.empty());
    EXPECT_EQ(slot(at).dataWord(hands_words::done), 1);
}

TEST_F(CasterBursts, BurstAtTheHandsIsSizedFromTheSkillsValue) {
    struct Case {
        uint32_t drawFlags;
        uint16_t sizeBase;
        int width;
    } cases[] = {
        {0, 50, 8},
        {kDrawSizedFromValue, 50, 16},  // a value of 100 over a base of 50: twice the size
        {kDrawSizedFromValue, 0, 8},    // no base to measure by: the record's scale
    };
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        SkillRecord& r = skill(10);
        r.setField(SkillField::impactSprite, kBurst);
        r.setField(SkillField::drawFlags, c.drawFlags);
        r.setField(SkillField::sizeBase, c.sizeBase);
        writeU16LE(r.b + 1084, 10000);  // weapon-scaled value 100
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff);
        // Up to the update of the launch frame.
        for (int guard = 0; guard < 8 && !owner().m_bCueFrame; ++guard) frame();
        ASSERT_TRUE(owner().m_bCueFrame);
        surface_.clear();
        s_skillManager.drawAll();
        // Drawn at the aim point (the target's lifted point) in direction 0.
        int width = 0;
        for (int x = 0; x < surface_.width(); ++x) width += surface_.at(x, 99) == kColour;
        EXPECT_EQ(width, c.width) << c.drawFlags << " " << c.sizeBase;
    }
}

TEST_F(CasterBursts, BurstFollowsTheCastersAttackSpeed) {
    struct Case {
        int frameDelay;
        int endsAt;
    } cases[] = {{64, 9}, {128, 5}};
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        // The cast plays on at its pace while the burst follows it.
        SkillRecord& r = skill(11, kNoLaunch, false);
        r.setField(SkillField::impactSprite, kSlow);
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff);
        owner().m_iFrameSpeed = c.frameDelay;
        // Half a frame an update at the cast action's own pace (64): four frames in nine.
        EXPECT_EQ(runToEnd(at), c.endsAt) << c.frameDelay;
    }
    // Without its sprite there is nothing to play.
    skill(11, kNoLaunch);
    EXPECT_EQ(runToEnd(cast()), 1);
}

TEST_F(CasterBursts, MarkedBurstHitsOnTheSecondMarkedFrameItSees) {
    // The cast actions' marked frames: two, one or three frames apart; one alone.
    struct Case {
        int castAction;
        bool sprite;
        int marks;
    } cases[] = {
        {kMarksTwoApart, true, 2},
        {kMarksInARow, true, 2},
        {kMarksThreeApart, true, 2},
        {kOneMark, true, 1},
        {kMarksTwoApart, false, 2},  // no sprite to show, the hit lands all the same
    };
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        target().m_iHP = target().m_iMaxHP;
        SkillRecord& r = skill(12, c.castAction);
        if (c.sprite) r.setField(SkillField::impactSprite, kBurst);
        const uint16_t at = castWithHit();
        ASSERT_NE(at, 0xffff);
        const Run r1 = run(at, 20);
        ASSERT_EQ(static_cast<int>(r1.marks.size()), c.marks) << c.castAction;
        EXPECT_EQ(r1.endedAt, c.marks == 2 ? r1.marks[1] : -1) << c.castAction;
        EXPECT_EQ(target().m_iMaxHP - target().m_iHP, c.marks == 2 ? kDamage : 0);
    }
}

TEST_F(CasterBursts, BurstThenDashStrikesWhereTheDashEnds) {
    SkillRecord& r = skill(13, kMarksThenLaunch);
    r.setField(SkillField::impactSprite, kBurst);
    r.setField(SkillField::areaSprite, kHit);
    writeU16LE(r.b + 18, 640);  // the dash's pace: ten pixels a tick
    const uint16_t at = castWithHit();
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(owner().m_wSkillMoveSkill, kSkill);
    // Two marks, then the caster's launch frame starts the dash.
    int marks = 0, launches = 0;
    for (int guard = 0; guard < 8 && !launches; ++guard) {
        const Run one = run(at, 1);
        ASSERT_EQ(one.endedAt, -1);
        marks += static_cast<int>(one.marks.size());
        launches += static_cast<int>(one.launches.size());
    }
    ASSERT_EQ(marks, 2);
    ASSERT_EQ(launches, 1);
    EXPECT_EQ(owner().m_wMoveKind, kMoveDash);
    EXPECT_EQ(owner().m_wSkillMoveState, kDashStrike);
    EXPECT_EQ(owner().m_wMoveSubState, 0);
    EXPECT_EQ(slot(at).m_frameCount, 2);  // the dash's sprite plays now
    // The server's move runs the caster to the place: no hit while it runs.
    SkillMoveRecord move;
    move.actor = kOwner, move.x = 400, move.y = 100, move.skillId = kSkill, move.level = 1;
    deliverFrame(testkit::makeSkillMove(move));
    EXPECT_EQ(owner().m_wSkillMoveState, kDashRunning);
    EXPECT_EQ(runToEnd(at, 5), -1);
    EXPECT_EQ(target().m_iHP, target().m_iMaxHP);
    // The hit lands in the update whose tick ends the run, with the caster at the place.
    for (int n = 1; n <= 60 && slot(at).isLive(); ++n) {
        tickActor(owner());
        const bool over = owner().m_wSkillMoveState == kDashOver;
        s_skillManager.updateAll();
        EXPECT_EQ(slot(at).isLive(), !over) << n;
    }
    EXPECT_FALSE(slot(at).isLive());
    EXPECT_EQ(owner().m_iX, 400);
    EXPECT_EQ(owner().m_iY, 100);
    EXPECT_EQ(target().m_iMaxHP - target().m_iHP, kDamage);
}

TEST_F(CasterBursts, AuraLoopsUntilRemovedAndNeedsItsSprite) {
    SkillRecord& r = skill(16);
    r.setField(SkillField::areaSprite, kBurst);
    r.setField(SkillField::impactSprite, kBurst);
    const uint16_t at = cast();
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(runToEnd(at, 200), -1);
    EXPECT_FALSE(slot(at).inCastPhase());
    s_skillManager.removeEffect(at);
    r.setField(SkillField::areaSprite, 0xffff);
    // Without it, over at the launch frame.
    const Run r1 = run(cast());
    ASSERT_FALSE(r1.launches.empty());
    EXPECT_EQ(r1.endedAt, r1.launches[0]);
}

TEST_F(CasterBursts, OneShotBurstAndTouchGiveTheHeroMpWhateverTheRecordSays) {
    s_hero.m_mpBase = 100000;
    s_hero.m_actorIndex = kOwner;
    for (uint16_t type : {80, 84}) {
        SCOPED_TRACE(type);
        s_skillManager.clearAll();
        s_effectManager.reset();
        for (uint16_t& id : target().m_wEffectIds) id = 0xffff;
        SkillRecord& r = skill(type);
        r.setField(SkillField::noMpGain, 1);
        r.setField(SkillField::areaSprite, kBurst);
        r.setField(SkillField::hitSprite, kHit);
        s_hero.m_mp = 0;
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff);
        // The burst plays its four frames from the launch frame; the touch is over at once.
        const Run r1 = run(at);
        ASSERT_FALSE(r1.launches.empty());
        EXPECT_EQ(r1.endedAt, r1.launches[0] + (type == 80 ? 5 : 0));
        EXPECT_EQ(s_hero.m_mp, 300);
        int sprites = 0;
        for (uint16_t id : target().m_wEffectIds) sprites += id != 0xffff;
        EXPECT_EQ(sprites, type == 84 ? 1 : 0);
    }
    // A touch without a target touches nothing.
    skill(84);
    s_hero.m_mp = 0;
    Run r1 = run(cast(nullptr));
    ASSERT_FALSE(r1.launches.empty());
    EXPECT_EQ(r1.endedAt, r1.launches[0]);
    EXPECT_EQ(s_hero.m_mp, 0);
    // A one-shot burst without its sprite gives its MP and ends at its launch frame.
    skill(80);
    r1 = run(cast());
    ASSERT_FALSE(r1.launches.empty());
    EXPECT_EQ(r1.endedAt, r1.launches[0]);
    EXPECT_EQ(s_hero.m_mp, 300);
}

TEST_F(CasterBursts, CastOnlyTypesPlayTheCastAndEndInTheirFirstUpdate) {
    for (uint16_t type : {15, 38, 47, 52}) {
        skill(type, kNoLaunch);
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff) << type;
        EXPECT_EQ(runToEnd(at), 1) << type;
    }
}

}  // namespace
