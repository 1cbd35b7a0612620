// Bursts at the caster or the target on test-controlled frame flags: the ring of afterimages'
// places, the burst at the hands (its frames, its scale from the skill's value, its wait for
// the cast to end without a sprite), the burst that follows the caster's attack speed, the
// hit on the second marked frame, the burst and dash that strikes where the dash ends, the
// aura that never ends, the one-shot burst's MP, the touch's sprite and the casts only.
#include "tests/client/effects/effects_fixture.h"

#include <cmath>
#include <memory>

#include "client/data/sprite_registry.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/movement_attacks.h"
#include "client/field/effect_manager.h"
#include "client/field/view_globals.h"
#include "client/state/hero.h"
#include "testkit/actor_fixtures.h"
#include "testkit/effect_anim_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"

namespace {

using namespace fx;

constexpr uint16_t kSkill = 330;
constexpr uint16_t kBurst = 16, kHit = 17, kSlow = 18;
constexpr int kCastAction = 8;
constexpr int kBody = 151;
constexpr int64_t kDamage = 900;
constexpr uint16_t kColour = 0x7c00;

class CasterBursts : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        resetViewGlobals();
        installCasterBurstTypes();
        testkit::EffectAnimLayout burst = testkit::uniformEffectAnim(1, 4);
        burst.colour = kColour;
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kBurst, burst));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kHit, testkit::uniformEffectAnim(1, 2)));
        ASSERT_TRUE(testkit::installEffectAnim(dir_.path(), kSlow, testkit::uniformEffectAnim(1, 4, 32)));
        for (uint16_t id : {kOwner, kTarget}) actor(id)->m_iSkillMoveLift = 0;
        owner().setPosition(100, 100);
        target().setPosition(140, 100);
    }
    void TearDown() override {
        body_.reset();
        s_effectManager.reset();
        resetSpriteRegistry();
        EffectsTest::TearDown();
    }
    static cACTOR& owner() { return *actor(kOwner); }
    static cACTOR& target() { return *actor(kTarget); }
    static SkillRecord& skill(uint16_t type) {
        SkillRecord& r = defineSkill(kSkill, type);
        r.setField(SkillField::castAction, kCastAction);
        for (SkillField f : {SkillField::impactSprite, SkillField::areaSprite, SkillField::hitSprite,
                             SkillField::spritePalette})
            r.setField(f, 0xffff);
        r.setField(SkillField::spriteScale, 100);
        r.setField(SkillField::animSpeedPercent, 100);
        r.setField(SkillField::mpGainBase, 300);
        writeU32LE(r.b + 208, 0x200);  // the hit counts on any actor, so it shows in the HP
        return r;
    }
    static uint16_t cast() { return s_skillManager.castSkill(&owner(), &target(), {kSkill, 1}, 0); }
    // The update in which the slot ended, the caster's cue and mark flags set by the lists
    // (update n reads entry n - 1; past a list's end the flag is clear); -1 when it lived on.
    static int runToEnd(uint16_t at, const std::vector<int>& cue, const std::vector<int>& mark = {}, int limit = 60) {
        for (int n = 1; n <= limit; ++n) {
            owner().m_bCueFrame = n <= static_cast<int>(cue.size()) && cue[n - 1];
            owner().m_bHitFrame = n <= static_cast<int>(mark.size()) && mark[n - 1];
            s_skillManager.updateAll();
            if (!slot(at).isLive()) return n;
        }
        return -1;
    }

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
    // Launched at update 2, whose accumulator fills in update 3; four frames, the last passed
    // in update 7.
    EXPECT_EQ(runToEnd(at, {0, 1}), 7);

    r.setField(SkillField::impactSprite, 0xffff);
    at = cast();
    ASSERT_NE(at, 0xffff);
    owner().m_iAction = kCastAction;
    EXPECT_EQ(runToEnd(at, {1}, {}, 10), -1);
    EXPECT_EQ(slot(at).dataWord(hands_words::done), 1);
    owner().m_iAction = 2;
    EXPECT_EQ(runToEnd(at, {}), 1);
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
        owner().m_bCueFrame = 1;
        s_skillManager.updateAll();
        surface_.clear();
        s_skillManager.drawAll();
        // Drawn at the aim point (the target's lifted point) in direction 0.
        int width = 0;
        for (int x = 0; x < surface_.width(); ++x) width += surface_.at(x, 99) == kColour;
        EXPECT_EQ(width, c.width) << c.drawFlags << " " << c.sizeBase;
    }
}

TEST_F(CasterBursts, BurstFollowsTheCastersAttackSpeed) {
    testkit::BodySetLayout layout = testkit::uniformBodySet(9, 4);
    body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
    ASSERT_TRUE(body_->loaded());
    owner().m_wJob = owner().m_wMotion = kBody;
    struct Case {
        int frameDelay;
        int endsAt;
    } cases[] = {{64, 9}, {128, 5}};
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        SkillRecord& r = skill(11);
        r.setField(SkillField::impactSprite, kSlow);
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff);
        owner().m_iFrameSpeed = c.frameDelay;
        // Half a frame an update at the cast action's own pace (64): four frames in nine.
        EXPECT_EQ(runToEnd(at, {}), c.endsAt) << c.frameDelay;
    }
    // Without its sprite there is nothing to play.
    skill(11);
    EXPECT_EQ(runToEnd(cast(), {}), 1);
}

TEST_F(CasterBursts, MarkedBurstHitsOnTheSecondMarkedFrameItSees) {
    struct Case {
        std::vector<int> marks;
        bool sprite;
        int endsAt;
    } cases[] = {
        {{1, 0, 1}, true, 3},
        {{1, 1}, true, 2},
        {{0, 1, 0, 0, 1}, true, 5},
        {{1}, true, -1},
        {{1, 0, 1}, false, 3},  // no sprite to show, the hit lands all the same
    };
    for (const Case& c : cases) {
        s_skillManager.clearAll();
        target().m_iHP = target().m_iMaxHP;
        owner().m_hitInfo.entries[0] = {kDamage, 0, kHitLanded, 0};
        SkillRecord& r = skill(12);
        if (c.sprite) r.setField(SkillField::impactSprite, kBurst);
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff);
        EXPECT_EQ(runToEnd(at, {}, c.marks, 20), c.endsAt);
        EXPECT_EQ(target().m_iMaxHP - target().m_iHP, c.endsAt > 0 ? kDamage : 0);
    }
}

TEST_F(CasterBursts, BurstThenDashStrikesWhereTheDashEnds) {
    owner().m_hitInfo.entries[0] = {kDamage, 0, kHitLanded, 0};
    SkillRecord& r = skill(13);
    r.setField(SkillField::impactSprite, kBurst);
    r.setField(SkillField::areaSprite, kHit);
    const uint16_t at = cast();
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(owner().m_wSkillMoveSkill, kSkill);
    // Two marks, then the caster's launch frame starts the dash.
    EXPECT_EQ(runToEnd(at, {0, 0, 1}, {1, 1}, 3), -1);
    EXPECT_EQ(owner().m_wMoveKind, kMoveDash);
    EXPECT_EQ(owner().m_wSkillMoveState, kDashStrike);
    EXPECT_EQ(owner().m_wMoveSubState, 0);
    EXPECT_EQ(slot(at).m_frameCount, 2);  // the dash's sprite plays now
    owner().m_wSkillMoveState = kDashRunning;
    EXPECT_EQ(runToEnd(at, {}, {}, 5), -1);
    EXPECT_EQ(target().m_iHP, target().m_iMaxHP);
    owner().m_wSkillMoveState = kDashOver;
    EXPECT_EQ(runToEnd(at, {}), 1);
    EXPECT_EQ(target().m_iMaxHP - target().m_iHP, kDamage);
}

TEST_F(CasterBursts, AuraLoopsUntilRemovedAndNeedsItsSprite) {
    SkillRecord& r = skill(16);
    r.setField(SkillField::areaSprite, kBurst);
    r.setField(SkillField::impactSprite, kBurst);
    const uint16_t at = cast();
    ASSERT_NE(at, 0xffff);
    EXPECT_EQ(runToEnd(at, {0, 1}, {}, 200), -1);
    EXPECT_FALSE(slot(at).inCastPhase());
    s_skillManager.removeEffect(at);
    r.setField(SkillField::areaSprite, 0xffff);
    EXPECT_EQ(runToEnd(cast(), {0, 1}), 2);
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
        EXPECT_EQ(runToEnd(at, {0, 1}), type == 80 ? 7 : 2);
        EXPECT_EQ(s_hero.m_mp, 300);
        int sprites = 0;
        for (uint16_t id : target().m_wEffectIds) sprites += id != 0xffff;
        EXPECT_EQ(sprites, type == 84 ? 1 : 0);
    }
    // A touch without a target touches nothing.
    skill(84);
    s_hero.m_mp = 0;
    EXPECT_EQ(runToEnd(s_skillManager.castSkill(&owner(), nullptr, {kSkill, 1}, 0), {1}), 1);
    EXPECT_EQ(s_hero.m_mp, 0);
    // A one-shot burst without its sprite gives its MP and ends at its launch frame.
    skill(80);
    EXPECT_EQ(runToEnd(cast(), {1}), 1);
    EXPECT_EQ(s_hero.m_mp, 300);
}

TEST_F(CasterBursts, CastOnlyTypesPlayTheCastAndEndInTheirFirstUpdate) {
    for (uint16_t type : {15, 38, 47, 52}) {
        skill(type);
        const uint16_t at = cast();
        ASSERT_NE(at, 0xffff) << type;
        EXPECT_EQ(runToEnd(at, {}), 1) << type;
    }
}

}  // namespace
