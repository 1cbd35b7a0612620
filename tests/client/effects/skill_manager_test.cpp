// The effect slots: the creation frame and its hint, the fixed self slot, the casts without an
// object, refusals that leave the slot free, the per-frame walk that frees finished slots,
// and the start rules' HP cost and recoil.
#include "tests/client/effects/effects_fixture.h"

#include "client/state/hero.h"

namespace {

using namespace fx;

constexpr uint16_t kPlain = 200, kSelf = 201, kNoBehaviour = 202, kFree = 203, kCostly = 204, kRecoil = 205;

class SkillManagerTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        defineSkill(kPlain, 2);
        defineSkill(kSelf, 51);
        defineSkill(kNoBehaviour, 14);
        defineSkill(kFree, 40);
        defineSkill(kCostly, 2).setField(SkillField::hpCostPercent, 10000);
        defineSkill(kRecoil, 39).setField(SkillField::recoilPercent, 5000);
        // Type 14 is one of the numbers without behaviour: nothing plays it.
        registerSkillEffectType(14, SkillEffectType{});
    }
    static uint16_t cast(uint16_t skill, uint16_t value = 7) {
        return s_skillManager.castSkill(actor(kOwner), actor(kTarget), SkillRef{skill, 1}, value);
    }
    // Fills every slot with an effect of the plain skill.
    static void fillAll() {
        for (int i = 0; i < kSkillEffectSlots; ++i) ASSERT_EQ(cast(kPlain), i);
    }
};

TEST_F(SkillManagerTest, CastPlacesTheEffectBetweenTheLiftedActors) {
    const uint16_t s = cast(kPlain, 0x1234);
    ASSERT_EQ(s, 0);
    const SkillEffect& e = slot(0);
    EXPECT_EQ(e.m_slot, 0);
    EXPECT_EQ(e.m_owner, actor(kOwner));
    EXPECT_EQ(e.m_target, actor(kTarget));
    EXPECT_EQ(e.m_type, 2);
    EXPECT_EQ(e.m_record, &skillRecords()[kPlain]);
    EXPECT_EQ(e.m_posX, actor(kOwner)->m_iX);
    EXPECT_EQ(e.m_posY, actor(kOwner)->m_iY - kLift);
    EXPECT_EQ(e.m_targetX, actor(kTarget)->m_iX);
    EXPECT_EQ(e.m_targetY, actor(kTarget)->m_iY - kLift);
    EXPECT_EQ(e.m_param, 0x1234);
    EXPECT_EQ(actor(kOwner)->m_castSkill.id, kPlain);
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(s_skillManager.freeHint(), 1);

    // Cast on itself, the actor aims at its own feet.
    const uint16_t self = s_skillManager.castSkill(actor(kOwner), actor(kOwner), SkillRef{kPlain, 1}, 0);
    EXPECT_EQ(slot(self).m_targetY, actor(kOwner)->m_iY);
}

TEST_F(SkillManagerTest, AFullTableRefusesAndTheFirstFreedSlotIsTakenNext) {
    fillAll();
    EXPECT_EQ(cast(kPlain), 0xFFFF);
    EXPECT_EQ(s_skillManager.createEffect(actor(kOwner), actor(kTarget), SkillRef{kPlain, 1}, 0), 0xFFFF);
    EXPECT_EQ(s_skillManager.liveCount(), 256);

    EXPECT_EQ(s_skillManager.removeEffect(130), 1);
    EXPECT_EQ(s_skillManager.removeEffect(130), 0);  // already free
    EXPECT_EQ(s_skillManager.removeEffect(77), 1);
    EXPECT_EQ(s_skillManager.liveCount(), 254);
    EXPECT_EQ(cast(kPlain), 77);
    EXPECT_EQ(cast(kPlain), 130);
    EXPECT_EQ(cast(kPlain), 0xFFFF);

    s_skillManager.clearAll();
    EXPECT_EQ(s_skillManager.liveCount(), 0);
    EXPECT_TRUE(liveSlots().empty());
    EXPECT_EQ(cast(kPlain), 0);
}

TEST_F(SkillManagerTest, TheSelfTypeAlwaysTakesTheLastSlotAndKeepsTheCountExact) {
    cast(kPlain);
    cast(kPlain);
    EXPECT_EQ(cast(kSelf), 255);
    EXPECT_EQ(s_skillManager.freeHint(), 2);
    EXPECT_EQ(cast(kPlain), 2);

    // A second self effect ends the first: one live occupant, counted once.
    EXPECT_EQ(cast(kSelf), 255);
    EXPECT_EQ(s_skillManager.liveCount(), 4);
    EXPECT_EQ(liveSlots(), (std::vector<int>{0, 1, 2, 255}));

    // The self slot fills the table last: no free slot is left for the hint to name.
    s_skillManager.clearAll();
    for (int i = 0; i < 255; ++i) cast(kPlain);
    EXPECT_EQ(s_skillManager.freeHint(), 255);
    EXPECT_EQ(cast(kSelf), 255);
    EXPECT_EQ(s_skillManager.liveCount(), 256);
    EXPECT_EQ(cast(kSelf), 0xFFFF);
}

TEST_F(SkillManagerTest, AFullTableNeverOverwritesALiveSlot) {
    // Slot 10 is the last free one; filling it leaves no free slot. Ending a slot above it
    // must make that slot the next one, not the live slot 10.
    fillAll();
    s_skillManager.removeEffect(10);
    EXPECT_EQ(cast(kPlain), 10);
    s_skillManager.removeEffect(200);
    EXPECT_EQ(cast(kPlain), 200);
    EXPECT_EQ(slot(10).isLive(), 1);
    EXPECT_EQ(s_skillManager.liveCount(), 256);
}

TEST_F(SkillManagerTest, RefusedStartsLeaveTheSlotFree) {
    // An undefined skill, a type without behaviour, a refusing start, a dead owner.
    EXPECT_EQ(cast(999), 0xFFFF);
    EXPECT_EQ(cast(kNoBehaviour), 0xFFFF);
    refuseStarts() = 1;
    EXPECT_EQ(cast(kPlain), 0xFFFF);
    refuseStarts() = 0;
    actor(kOwner)->m_wDeadTimer = 5;
    EXPECT_EQ(cast(kPlain), 0xFFFF);
    EXPECT_EQ(s_skillManager.liveCount(), 0);
    EXPECT_EQ(s_skillManager.freeHint(), 0);
    EXPECT_FALSE(slot(0).isLive());

    // Only the free-standing type starts under a dead owner, and a forced start of any type.
    EXPECT_EQ(s_skillManager.createFreeHitEffect(1, 2, 3, 4, SkillRef{kFree, 1}), 0);
    EXPECT_NE(s_skillManager.createMarkerEffect(actor(kOwner), 5, 6, SkillRef{kPlain, 1}), 0xFFFF);
}

TEST_F(SkillManagerTest, SkillsThatAreOnlyACastUseNoSlot) {
    const struct {
        uint16_t type, answer;
    } rows[] = {{0, 0xFFFE}, {1, 0xFFFD}, {3, 0xFFFC}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        SkillRecord& r = defineSkill(300, row.type);
        r.setField(SkillField::castAction, kActionFirstAttack);
        r.setField(SkillField::ownerFlags, 0x4);
        actor(kOwner)->m_bHitsDone = 3;
        actor(kOwner)->m_bHitFlagCopy = 0;
        EXPECT_EQ(cast(300), row.answer);
        EXPECT_EQ(s_skillManager.liveCount(), 0);
        EXPECT_EQ(actor(kOwner)->m_bActionHeld, 1);
        EXPECT_EQ(actor(kOwner)->m_bHitFlagCopy, 1);
        EXPECT_EQ(actor(kOwner)->m_castSkill.id, 300);
        EXPECT_EQ(actor(kOwner)->m_bHitsDone, row.type == 0 ? 3 : 0);
    }
}

TEST_F(SkillManagerTest, FinishedEffectsAreFreedInTheSameFrame) {
    for (int i = 0; i < 5; ++i) cast(kPlain);
    s_skillManager.updateAll();
    EXPECT_EQ(s_skillManager.liveCount(), 5);
    // Slots 1 and 3 finish.
    slot(1).m_type = 14;
    slot(3).m_type = 14;
    s_skillManager.updateAll();
    EXPECT_EQ(liveSlots(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(s_skillManager.liveCount(), 3);
    EXPECT_EQ(cast(kPlain), 1);
    EXPECT_EQ(cast(kPlain), 3);
    EXPECT_EQ(cast(kPlain), 5);

    finishUpdates() = 1;
    s_skillManager.updateAll();
    EXPECT_EQ(s_skillManager.liveCount(), 0);
    EXPECT_EQ(s_skillManager.freeHint(), 0);
}

TEST_F(SkillManagerTest, AnEndedSlotIsResetForItsNextUse) {
    SkillRecord& r = skillRecords()[kPlain];
    r.setField(SkillField::targetMark, 9);
    r.setField(SkillField::ownerFlags, 0x20);
    writeU32LE(r.b + 1708, 0x5 << 5);
    const uint16_t s = cast(kPlain);
    SkillEffect& e = slot(s);
    actor(kOwner)->m_wPendingHit = s;
    actor(kOwner)->m_wOffHandHidden = 1;
    actor(kTarget)->m_wMarkSprite = 9;
    e.m_subFrame = 3;
    e.m_targets.resize(4);
    e.m_data[7] = 0;
    s_skillManager.removeEffect(s);

    EXPECT_EQ(actor(kOwner)->m_wPendingHit, 0xFFFF);
    EXPECT_EQ(actor(kOwner)->m_wOffHandHidden, 0);
    EXPECT_EQ(actor(kOwner)->m_wFollowUpState, 5);
    EXPECT_EQ(actor(kTarget)->m_wMarkSprite, 0xFFFF);
    EXPECT_EQ(e.m_owner, nullptr);
    EXPECT_EQ(e.m_target, nullptr);
    EXPECT_EQ(e.m_subFrame, 0xFFFF);
    EXPECT_EQ(e.m_angle, 1);
    EXPECT_EQ(e.m_hitInfo.flags, kHitNoResult);
    EXPECT_TRUE(e.m_targets.empty());
    EXPECT_GE(e.m_targets.capacity(), 4u);
    for (uint8_t b : e.m_data) EXPECT_EQ(b, 0xFF);
    // What the next effect overwrites anyway stays.
    EXPECT_EQ(e.m_record, &r);
    EXPECT_EQ(e.m_param, 7);
}

TEST_F(SkillManagerTest, CastCostAndRecoilNeverKillTheOwner) {
    actor(kOwner)->m_iHP = 500000;
    s_pPlayerActor = actor(kOwner);
    ASSERT_NE(cast(kCostly), 0xFFFF);
    EXPECT_EQ(actor(kOwner)->m_iHP, 100);
    EXPECT_EQ(s_hero.m_hp, 100);

    // A recoil of half a landed hit's second amount; a huge amount saturates instead of
    // wrapping into a heal.
    actor(kOwner)->m_iHP = 500000;
    HitEntry hit{0, 400000, kHitLanded, 0};
    ASSERT_NE(s_skillManager.createEffect39(actor(kOwner), actor(kTarget), hit, kRecoil, 0), 0xFFFF);
    EXPECT_EQ(actor(kOwner)->m_iHP, 300000);
    hit.second = INT64_MAX;
    ASSERT_NE(s_skillManager.createEffect39(actor(kOwner), actor(kTarget), hit, kRecoil, 0), 0xFFFF);
    EXPECT_EQ(actor(kOwner)->m_iHP, 100);
}

TEST_F(SkillManagerTest, FindEffectMatchesOwnerAndSkill) {
    cast(kPlain);
    const uint16_t second = s_skillManager.castSkill(actor(kTarget), actor(kOwner), SkillRef{kPlain, 1}, 0);
    EXPECT_EQ(s_skillManager.findEffect(kPlain, kTarget), &slot(second));
    EXPECT_EQ(s_skillManager.findEffect(kPlain, kOwner), &slot(0));
    EXPECT_EQ(s_skillManager.findEffect(kSelf, kOwner), nullptr);
    s_skillManager.removeEffect(0);
    EXPECT_EQ(s_skillManager.findEffect(kPlain, kOwner), nullptr);
}

}  // namespace
