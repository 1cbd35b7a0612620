// The timed aura and the ice stalagmite on a manual clock: the aura's growth, time-out and
// shrink, its held last frame, the manager's direct aura; the stalagmite's lift table through
// rise, hold and sink, its owner's carried slot and lift, and the server's end records that
// sink, break, mark it ended and raise it again.
#include "tests/client/effects/area_fixture.h"

#include <vector>

#include "client/effects/area_effects.h"
#include "client/effects/timed_aura.h"
#include "client/net/messages/heal_messages.h"

namespace {

using namespace area;
namespace w = area_words;
namespace sw = stalagmite_words;

using TimedAura = AreaTest;

TEST_F(TimedAura, GrowsTimesOutAndShrinksAway) {
    SkillRecord& r = defineSkill(46);
    r.setField(SkillField::impactSprite, kTwoActions);
    r.setField(SkillField::effectFlags, kEffectGrowShrink);
    r.setField(SkillField::durationBase, 10);  // 100 ms
    const uint16_t slot = cast();
    SkillEffect& e = *effect(slot);
    tick(true);
    ASSERT_FALSE(e.inCastPhase());
    std::vector<int> sizes;
    for (int n = 0; n < 6; ++n) {
        tick();
        sizes.push_back(e.dataWord(w::size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{26, 34, 45, 60, 80, 100}));
    tick();
    EXPECT_EQ(e.dataWord(w::growth), w::grown);
    plat::advanceManualClock(100'000);
    tick();
    EXPECT_EQ(e.dataWord(w::growth), w::shrinking);
    EXPECT_EQ(e.dataWord(w::size), 100) << "the shrink starts with the next update";
    sizes.clear();
    int updates = 0;
    while (effect(slot) && updates < 20) {
        tick();
        ++updates;
        if (effect(slot)) sizes.push_back(e.dataWord(w::size));
    }
    EXPECT_EQ(sizes, (std::vector<int>{75, 57, 43, 33, 25, 19, 15, 12}));
    EXPECT_EQ(updates, 9);
}

TEST_F(TimedAura, LoopsOrHoldsTheLastFrameOfItsSecondAction) {
    for (const uint32_t flags : {0u, kDrawHoldLast}) {
        SCOPED_TRACE(flags);
        s_skillManager.clearAll();
        SkillRecord& r = defineSkill(46);
        r.setField(SkillField::impactSprite, kTwoActions);
        r.setField(SkillField::drawFlags, flags);
        r.setField(SkillField::durationBase, 100);
        const uint16_t slot = cast();
        SkillEffect& e = *effect(slot);
        tick(true);
        std::vector<int> frames;
        for (int n = 0; n < 9; ++n) {
            tick();
            frames.push_back(e.m_action * 10 + e.m_frame);
        }
        if (flags)
            EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 10, 10, 11, 11, 11, 11}));
        else
            EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 10, 10, 11, 10, 11, 10}));
    }
}

TEST_F(TimedAura, DirectAuraRunsAtOnceAndOneWithoutAnimationEnds) {
    SkillRecord& r = defineSkill(12);
    r.setField(SkillField::impactSprite, kOneAction);
    r.setField(SkillField::durationBase, 10);
    const uint16_t slot = s_skillManager.createEffect46(&caster(), 900, 950, SkillRef{kSkill, 10});
    ASSERT_NE(slot, 0xffff);
    SkillEffect& e = *effect(slot);
    EXPECT_EQ(e.m_type, 46);
    EXPECT_FALSE(e.inCastPhase());
    EXPECT_EQ(e.m_targetX, 900);
    EXPECT_EQ(areaEndTime(e), plat::tickCount() + 100 + 10 * 0);
    tick();
    EXPECT_TRUE(effect(slot));

    r.setField(SkillField::impactSprite, 0xffff);
    const uint16_t bare = s_skillManager.createEffect46(&caster(), 900, 950, SkillRef{kSkill, 10});
    ASSERT_NE(bare, 0xffff);
    tick();
    EXPECT_FALSE(effect(bare)) << "no animation, no time: it does not stay for ever";
}

class Stalagmite : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        SkillRecord& r = defineSkill(70);
        r.setField(SkillField::areaSprite, kThreeActions);
        for (int i = 0; i < 8; ++i) r.setField(SkillField::effectParams, 10 * (i + 1), 2 + i);  // 10 .. 80
        r.setField(SkillField::effectParams, 90, 10);
        r.setField(SkillField::effectParams, 70, 11);
        r.setField(SkillField::effectParams, 50, 12);
        r.setField(SkillField::effectParams, 30, 13);
        slot_ = cast(&caster());
        ASSERT_NE(slot_, 0xffff);
    }
    SkillEffect& e() { return *effect(slot_); }
    std::vector<int> lifts(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            tick();
            out.push_back(effect(slot_) ? e().m_liftY : -1);
        }
        return out;
    }
    static void endRecord(uint16_t kind) {
        SkillEndRecord rec;
        rec.actor = kCaster;
        rec.kind = kind;
        rec.skillId = kSkill;
        rec.level = 1;
        caster().endSkillEffect(&rec);
    }
    uint16_t slot_ = 0xffff;
};

TEST_F(Stalagmite, RisesHoldsAndSinksByTheRecordsLiftTable) {
    tick();
    EXPECT_EQ(caster().m_wSkillSlot, 0xffff) << "nothing carried before the launch frame";
    tick(true);
    EXPECT_EQ(caster().m_wSkillSlot, slot_);
    // Rising follows words 2.. frame by frame; the switch to holding keeps the last value once.
    EXPECT_EQ(lifts(7), (std::vector<int>{10, 20, 30, 40, 40, 90, 90}));
    EXPECT_EQ(e().dataWord(sw::phase), sw::holding);
    EXPECT_EQ(caster().getLiftHeight(0), 90) << "the owner's body stands on the stalagmite";

    endRecord(3);
    EXPECT_EQ(e().dataWord(sw::phase), sw::sinking);
    EXPECT_EQ(e().m_action, 2);
    tick();
    tick();
    const int frame = e().m_frame;
    endRecord(3);  // already sinking: nothing changes
    endRecord(2);  // breaking does not take a sinking stalagmite either
    EXPECT_EQ(e().dataWord(sw::phase), sw::sinking);
    EXPECT_EQ(e().m_frame, frame);
    EXPECT_EQ(lifts(3), (std::vector<int>{50, 30, -1}));  // words 10 + frame, then it is gone
    EXPECT_EQ(caster().m_wSkillSlot, 0xffff);
    EXPECT_EQ(caster().getLiftHeight(0), 0);
}

TEST_F(Stalagmite, BreaksOnItsEndRecordAndDropsTheLiftFromFrameTwo) {
    tick(true);
    lifts(6);
    endRecord(2);
    EXPECT_EQ(e().dataWord(sw::phase), sw::breaking);
    EXPECT_EQ(lifts(5), (std::vector<int>{90, 90, 0, 0, -1}));
    EXPECT_EQ(caster().m_wSkillSlot, 0xffff);
}

TEST_F(Stalagmite, TheServersEndCastSinksTheCarriedOneInsteadOfRising) {
    tick(true);
    lifts(6);
    const uint16_t carried = slot_;
    caster().m_wPendingHit = 0xffff;
    // Kind 1: the caster plays the end cast of the skill, whose effect the server has ended.
    endRecord(1);
    const uint16_t endCast = static_cast<uint16_t>(carried + 1);
    ASSERT_TRUE(effect(endCast));
    EXPECT_EQ(caster().m_wPendingHit, 0xffff);
    EXPECT_EQ(effect(endCast)->dataWord(sw::refresh), 1);
    ASSERT_EQ(caster().m_wSkillSlot, carried);
    tick(true);
    EXPECT_FALSE(effect(endCast));
    EXPECT_EQ(effect(carried)->dataWord(sw::phase), sw::sinking);
}

// An end without a record ends the player's pending effect and restores the hero's own
// stalagmite: the end cast of the hero's stalagmite skill, raised at once into holding. A
// hero without such a skill is left with none.
TEST_F(Stalagmite, AnEndWithoutARecordRestoresTheHerosOwnStalagmiteIntoHolding) {
    s_pPlayerActor = &caster();
    caster().m_wPendingHit = slot_;
    caster().endSkillEffect(nullptr);
    EXPECT_EQ(caster().m_wPendingHit, 0xffff) << "no stalagmite skill, nothing restored";
    EXPECT_EQ(caster().m_wSkillSlot, 0xffff);

    s_hero.m_skills[5] = SkillRef{kSkill, 3};
    caster().m_wPendingHit = cast(&caster());
    caster().endSkillEffect(nullptr);
    s_pPlayerActor = nullptr;
    const uint16_t restored = caster().m_wPendingHit;
    ASSERT_TRUE(effect(restored));
    EXPECT_EQ(effect(restored)->m_type, 70);
    EXPECT_EQ(effect(restored)->m_skill.level, 3) << "the hero's own skill, not the pending cast's";
    EXPECT_FALSE(effect(restored)->inCastPhase());
    EXPECT_EQ(effect(restored)->dataWord(sw::phase), sw::holding);
    EXPECT_EQ(caster().m_wSkillSlot, restored);
    // Held, it plays the holding action at the holding lift, as one that rose in play does;
    // the rising action does not start over and over under the hero.
    for (int n = 0; n < 4; ++n) {
        tick();
        ASSERT_TRUE(effect(restored));
        EXPECT_EQ(effect(restored)->m_action, 1) << "update " << n;
        EXPECT_EQ(effect(restored)->m_liftY, 90) << "update " << n;
    }
}

}  // namespace
