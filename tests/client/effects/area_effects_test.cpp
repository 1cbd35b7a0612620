// The effects that stand at a place, on a manual clock through the effect manager: the
// marker's growth, play and shrink, its own begin when sized, the timed effects of its
// flagged frames; the held area's growth, second action and time-out; the impact whose flagged frame
// lands the hit; the chain's ids; and the wandering area's course, the caster's held release
// pose, the strike and the time limit.
#include "tests/client/effects/area_fixture.h"

#include <vector>

#include "client/effects/area_effects.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/state/config_record.h"
#include "client/field/screen_shake.h"

namespace {

using namespace area;
namespace w = area_words;

using AreaEffects = AreaTest;

TEST_F(AreaEffects, GrowingMarkerGrowsPlaysAndShrinksAway) {
    SkillRecord& r = defineSkill(31);
    r.setField(SkillField::impactSprite, kOneAction);
    r.setField(SkillField::effectFlags, kEffectGrowShrink);
    const uint16_t slot = cast();
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    tick();
    EXPECT_TRUE(e.inCastPhase()) << "waits for the caster's launch frame";
    tick(true);
    ASSERT_FALSE(e.inCastPhase());
    std::vector<int> sizes;
    for (int n = 0; n < 6; ++n) {
        tick();
        sizes.push_back(e.dataWord(w::size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{26, 34, 45, 60, 80, 100}));
    EXPECT_EQ(e.dataWord(w::growth), w::grown);
    // Four frames at one a tick, then it shrinks by a quarter until it falls below 11.
    int shrinkAt = 0;
    for (int n = 1; n <= 10 && !shrinkAt; ++n) {
        tick();
        if (e.dataWord(w::growth) == w::shrinking) shrinkAt = n;
    }
    EXPECT_EQ(shrinkAt, 4);
    EXPECT_EQ(e.m_frame, 3) << "the last frame stays while it shrinks";
    sizes.clear();
    while (effect(slot) && sizes.size() < 20) {
        tick();
        if (effect(slot)) sizes.push_back(e.dataWord(w::size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{75, 57, 43, 33, 25, 19, 15, 12}));
    EXPECT_FALSE(effect(slot));
}

TEST_F(AreaEffects, SizedMarkerBeginsByItselfWithinTenUpdates) {
    SkillRecord& r = defineSkill(31);
    r.setField(SkillField::impactSprite, kOneAction);
    r.setField(SkillField::drawFlags, kDrawSized);
    r.setField(SkillField::sizeBase, 100);
    writeU16LE(r.b + 1086, 5000);  // weapon-scaled value 50 at level 1
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(e.dataWord(w::size), 50);
    EXPECT_EQ(e.dataWord(w::sized), 1);
    int begunAt = 0;
    for (int n = 1; n <= 12 && !begunAt; ++n) {
        tick();
        if (!e.inCastPhase()) begunAt = n;
    }
    EXPECT_EQ(begunAt, 10);
}

// The caster's next cast stops its action first, which interrupts the effect it holds: a
// sized marker waiting to begin stays, an unsized one in its cast phase goes.
TEST_F(AreaEffects, ASizedMarkerOutlivesItsCastersNextCast) {
    for (bool sized : {true, false}) {
        SCOPED_TRACE(sized ? "sized" : "unsized");
        SkillRecord& r = defineSkill(31);
        r.setField(SkillField::impactSprite, kOneAction);
        r.setField(SkillField::drawFlags, sized ? kDrawSized : 0);
        r.setField(SkillField::sizeBase, 100);
        // Stopped at once, and after two updates of waiting for the launch frame.
        for (int updates : {0, 2}) {
            const uint16_t slot = caster().keepCastSlot(cast());
            ASSERT_NE(slot, 0xffff);
            for (int i = 0; i < updates; ++i) tick();
            ASSERT_TRUE(effect(slot) && effect(slot)->inCastPhase());
            caster().stopAction(1);
            EXPECT_EQ(effect(slot) != nullptr, sized) << updates;
            s_skillManager.removeEffect(slot);
        }
    }
}

TEST_F(AreaEffects, TheHerosMarkerTakesItsSizeAndTimedValueFromTheWornWeapon) {
    s_clientConfig.flags &= ~kConfigNoScreenShake;
    s_hero.m_actorIndex = kCaster;
    s_hero.m_job = 0;  // the weapon hand is slot 0
    s_hero.m_equip[0].clear();
    s_hero.m_equip[0].setTemplateIndex(1);
    s_hero.m_equip[0].setValue(0, 40);
    // No value pair: the weapon-scaled value is the weapon's alone, 40.
    SkillRecord& r = defineSkill(31);
    r.setField(SkillField::impactSprite, kOneAction);
    r.setField(SkillField::drawFlags, kDrawSized);
    r.setField(SkillField::sizeBase, 50);
    r.setField(SkillField::timedEffectMode, 1);
    r.setField(SkillField::timedEffectKind, 4);
    r.setField(SkillField::timedEffectDuration, 500);
    const uint16_t slot = cast();
    ASSERT_NE(slot, 0xffff);
    EXPECT_EQ(effect(slot)->dataWord(w::size), 80);  // 40 in percent of 50
    tick(true);
    ASSERT_FALSE(effect(slot)->inCastPhase());
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    EXPECT_EQ(s_screenShakePool.entry(0).radius, 40);
}

TEST_F(AreaEffects, MarkerWithoutItsAnimationEndsAtTheLaunchFrame) {
    defineSkill(31);
    const uint16_t slot = cast();
    tick();
    ASSERT_TRUE(effect(slot));
    tick(true);
    EXPECT_FALSE(effect(slot));
}

TEST_F(AreaEffects, MarkedFramesAddTheRecordsTimedEffect) {
    s_clientConfig.flags &= ~kConfigNoScreenShake;
    SkillRecord& r = defineSkill(31);
    r.setField(SkillField::impactSprite, kFlagged);
    r.setField(SkillField::timedEffectMode, 0);
    r.setField(SkillField::timedEffectKind, 4);
    r.setField(SkillField::timedEffectDuration, 500);
    const uint16_t slot = cast();
    tick(true);
    while (effect(slot)) tick();
    // Frames 1 and 3 carry the mark flag; the hit flag of frame 2 does not count here.
    EXPECT_EQ(s_screenShakePool.liveCount(), 2);
    EXPECT_EQ(s_screenShakePool.entry(0).strength, 4);
    EXPECT_EQ(s_screenShakePool.entry(0).duration, 500);
}

TEST_F(AreaEffects, HeldAreaLoopsItsSecondActionUntilItsTimeIsUp) {
    SkillRecord& r = defineSkill(56);
    r.setField(SkillField::impactSprite, kTwoActions);
    r.setField(SkillField::durationBase, 10);  // 100 ms
    writeU32LE(r.b + 1680, 0);  // the record raises no cast flag: the running area does
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    tick(true);
    ASSERT_FALSE(e.inCastPhase());
    std::vector<int> actions;
    for (int n = 0; n < 8; ++n) {
        tick();
        actions.push_back(e.m_action * 10 + e.m_frame);
    }
    // Action 0's three frames, then action 1's two frames round and round (its accumulator
    // starts empty, so its first frame shows twice).
    EXPECT_EQ(actions, (std::vector<int>{0, 1, 2, 10, 10, 11, 10, 11}));
    EXPECT_EQ(caster().m_bActionHeld, 1) << "the cast flag";
    caster().setAction(kCastAction);
    plat::advanceManualClock(99'000);
    tick();
    ASSERT_TRUE(effect(slot));
    plat::advanceManualClock(1'000);
    tick();
    EXPECT_FALSE(effect(slot));
    EXPECT_EQ(caster().m_iAction, 2) << "the caster stops with the area";
}

// The draw hides a grow-and-shrink area while it grows: the held area must grow to be seen.
TEST_F(AreaEffects, AGrowingHeldAreaGrowsIntoSight) {
    SkillRecord& r = defineSkill(56);
    r.setField(SkillField::impactSprite, kTwoActions);
    r.setField(SkillField::effectFlags, kEffectGrowShrink);
    r.setField(SkillField::durationBase, 100);  // 1 s
    target().setPosition(1000, 900);  // the target point on the surface
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    tick(true);
    ASSERT_FALSE(e.inCastPhase());
    const auto drawn = [&] {
        surface_.clear();
        s_skillManager.drawAll();
        return surface_.countNot(0, 0, surface_.width(), surface_.height(), 0);
    };
    EXPECT_EQ(drawn(), 0) << "hidden while it grows";
    std::vector<int> sizes;
    for (int n = 0; n < 6; ++n) {
        tick();
        sizes.push_back(e.dataWord(w::size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{26, 34, 45, 60, 80, 100}));
    EXPECT_EQ(e.dataWord(w::growth), w::grown);
    EXPECT_EQ(e.m_frame, 0) << "the frames wait for the growth";
    EXPECT_GT(drawn(), 0);
}

TEST_F(AreaEffects, ImpactLandsItsHitOnTheFlaggedFrameOnly) {
    struct Case {
        uint16_t sprite;
        int hitAt, endAt;
    } cases[] = {
        {kFlagged, 3, 5},  // begin on frame 0, the flag on frame 2
        {0xffff, 1, 1},    // no animation: the hit lands at the launch frame, not lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        target().m_iHP = kHp;
        SkillRecord& r = defineSkill(37);
        r.setField(SkillField::impactSprite, c.sprite);
        caster().m_hitInfo.entries[0] = {500, 0, kHitLanded, 0};
        const uint16_t slot = cast();
        ASSERT_NE(slot, 0xffff);
        int hitAt = 0, endAt = 0, hits = 0;
        int hp = kHp;
        for (int n = 1; n <= 10 && !endAt; ++n) {
            tick(n == 1);
            if (target().m_iHP != hp) {
                ++hits;
                hp = target().m_iHP;
                if (!hitAt) hitAt = n;
            }
            if (!effect(slot)) endAt = n;
        }
        EXPECT_EQ(hitAt, c.hitAt);
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(endAt, c.endAt);
    }
}

TEST_F(AreaEffects, ImpactKeepsItsLastScreenPointAfterTheTargetLeft) {
    SkillRecord& r = defineSkill(37);
    r.setField(SkillField::impactSprite, kOneAction);
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    tick(true);
    s_skillManager.drawAll();
    const int x = e.m_targetX, y = e.m_targetY;
    s_skillManager.endEffectsForRemovedActor(kTarget);
    ASSERT_TRUE(effect(slot));
    EXPECT_EQ(e.m_target, nullptr);
    target().setPosition(1500, 1500);
    s_skillManager.drawAll();
    EXPECT_EQ(e.m_targetX, x);
    EXPECT_EQ(e.m_targetY, y);
}

TEST_F(AreaEffects, ChainTakesTheIdsItHasRoomForAndEndsWithItsAnimation) {
    SkillRecord& r = defineSkill(53);
    r.setField(SkillField::missileSprite, kOneAction);
    r.setField(SkillField::trailArgs, 16, 1);
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    // Past the caster's launch frame and the end of its cast.
    tick(true);
    for (int n = 0; n < 2 * kLaunchFrame; ++n) tick();
    EXPECT_TRUE(effect(slot)) << "waits for the ids of the actors reached";
    std::vector<uint16_t> ids(40, kTarget);
    ids[0] = kCaster;
    s_skillEffectHooks.activateChain(kCaster, kSkill, ids.data(), static_cast<int>(ids.size()));
    EXPECT_EQ(e.dataWord(chain_words::active), 1);
    EXPECT_EQ(e.dataWord(chain_words::count), chain_words::kIds);
    EXPECT_EQ(e.dataWord(chain_words::firstId), kCaster);
    EXPECT_EQ(e.dataWord(chain_words::count + 1), 0xffff) << "nothing written past the count";
    s_skillManager.drawAll();
    int endAt = 0;
    for (int n = 1; n <= 10 && !endAt; ++n) {
        tick();
        if (!effect(slot)) endAt = n;
    }
    EXPECT_EQ(endAt, 5);  // the accumulator starts empty: four frames, then past the last
}

class WanderingArea : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        SkillRecord& r = defineSkill(55);
        r.setField(SkillField::areaSprite, kTwoActions);
        r.setField(SkillField::impactSprite, kOneAction);
        r.setField(SkillField::effectParams, kStrikeAction, 5);
        r.setField(SkillField::effectParams, 50, 7);
        // The caster's cast as the cast message starts it: the effect's slot is its pending hit.
        slot_ = caster().startSkillCast(kTarget, SkillRef{kSkill, 1}, 0);
        ASSERT_NE(slot_, 0xffff);
        ASSERT_EQ(caster().m_wPendingHit, slot_);
    }
    static void unitEvent(uint16_t code, std::initializer_list<uint32_t> args) {
        UnitEventRecord r;
        r.opcode = 0x125d;
        r.subCode = code;
        int i = 0;
        for (uint32_t a : args) r.p[i++] = a;
        onUnitEvent(r);
    }
    // Frames until the caster's action shows its last frame: the next tick runs it out.
    static void toLastCasterFrame() {
        for (int guard = 0; guard < 64 && caster().m_iFrame < caster().m_iFrames - 1; ++guard) tick();
    }
    // Frames until the caster's action runs out.
    static void endCasterAction() {
        toLastCasterFrame();
        tick();
    }
    SkillEffect& e() { return *effect(slot_); }
    uint16_t slot_ = 0xffff;
};

TEST_F(WanderingArea, WandersRoundTheCasterHoldsTheReleasePoseAndStrikesWhenCalled) {
    endCasterAction();
    EXPECT_EQ(caster().m_iAction, kReleaseAction) << "the release pose loops while the area waits";
    unitEvent(120, {kCaster, kSkill, 3, 5});
    ASSERT_EQ(e().dataWord(wander_words::phase), wander_words::wandering);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(e().dataWord(wander_words::phase), wander_words::wandering);
        EXPECT_LE(std::abs(e().m_targetX - 1000), 50);
        EXPECT_LE(std::abs(e().m_targetY - 1000), 50);
        tick();
    }
    EXPECT_EQ(e().dataWord(wander_words::phase), wander_words::settled);
    EXPECT_EQ(e().m_action, 1);
    const int x = e().m_targetX;
    tick();
    EXPECT_EQ(e().m_targetX, x) << "a settled area stays";
    caster().setAction(2);
    endCasterAction();
    EXPECT_EQ(caster().m_iAction, kReleaseAction);

    unitEvent(122, {kCaster, kSkill});
    EXPECT_EQ(caster().m_iAction, kStrikeAction);
    tick();
    EXPECT_EQ(e().dataWord(wander_words::phase), wander_words::striking);
    // The strike's own action ending does not restart the pose, and the area ends with it,
    // its impact still playing.
    toLastCasterFrame();
    ASSERT_TRUE(effect(slot_));
    tick();
    EXPECT_NE(caster().m_iAction, kReleaseAction);
    EXPECT_FALSE(effect(slot_));
}

TEST_F(WanderingArea, TheSameSeedRowGivesTheSameCourse) {
    unitEvent(120, {kCaster, kSkill, 9, 30});
    std::vector<int> first;
    for (int n = 0; n < 10; ++n, tick()) first.push_back(e().m_targetX * 10000 + e().m_targetY);
    s_skillManager.clearAll();
    slot_ = cast();
    unitEvent(120, {kCaster, kSkill, 9, 30});
    std::vector<int> second;
    for (int n = 0; n < 10; ++n, tick()) second.push_back(e().m_targetX * 10000 + e().m_targetY);
    EXPECT_EQ(first, second);
}

TEST_F(WanderingArea, EndsAfter641UpdatesWithoutItsStrike) {
    unitEvent(120, {kCaster, kSkill, 3, 1000});
    int endAt = 0;
    for (int n = 1; n <= 700 && !endAt; ++n) {
        tick();
        if (!effect(slot_)) endAt = n;
    }
    EXPECT_EQ(endAt, 642);
}

TEST_F(WanderingArea, AStrikeCallOnAnyOtherEffectEndsIt) {
    s_skillManager.clearAll();
    SkillRecord& r = defineSkill(31);
    r.setField(SkillField::impactSprite, kOneAction);
    const uint16_t slot = cast();
    unitEvent(120, {kCaster, kSkill, 3, 5});  // not an area that wanders: nothing
    ASSERT_TRUE(effect(slot));
    unitEvent(122, {kCaster + 1, kSkill});  // another caster's: nothing
    ASSERT_TRUE(effect(slot));
    unitEvent(122, {kCaster, kSkill});
    EXPECT_FALSE(effect(slot));
}

}  // namespace
