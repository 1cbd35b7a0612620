// The actor record's reset, the waiting states and their request lists, and the small
// members that guard stored indexes and names.
#include <gtest/gtest.h>

#include <cstring>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"

namespace {

// The tests write straight into the global s_actors and s_actorManager, so both are reset before
// and after each test; an id left in a queue would otherwise make a later test's request for it be
// refused.
class ActorTable : public ::testing::Test {
protected:
    void SetUp() override {
        resetActorTable();
        resetActorManager();
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
    }

    // Sets only the id and the state and leaves the other fields alone. The id is not
    // range-checked, so it must be a valid index. Calling it again on a slot makes that slot
    // active once more.
    cACTOR& active(int id) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wState = kActorActive;
        return a;
    }
};

TEST_F(ActorTable, ResetGivesTheStartValues) {
    // The fields are dirtied first, so the checks below can't pass just because the slot was
    // already reset in SetUp.
    cACTOR& a = s_actors[3];
    a.m_wWidthPct = 50;
    a.m_wMiniPetLeft = 2;
    a.m_iHP = 900;
    a.m_wEffectIds[7] = 12;
    a.m_hitInfo.entries[4].flags = 1;
    a.m_orbiters[2].kind = 1;
    a.resetActor();
    EXPECT_EQ(a.m_wId, 0xffff);
    EXPECT_EQ(a.m_wWidthPct, 100);
    EXPECT_EQ(a.m_wHeightPct, 100);
    EXPECT_EQ(a.m_wMiniPetLeft, kMiniPetNone);
    EXPECT_EQ(a.m_wMiniPetRight, kMiniPetNone);
    EXPECT_EQ(a.m_iHP, 0);
    EXPECT_EQ(a.m_dwFlags, 0x10u);
    EXPECT_EQ(a.m_iLinkWord, -1);
    EXPECT_EQ(a.m_wEffectIds[7], 0xffff);
    EXPECT_EQ(a.m_wPendingHit, 0xffff);
    EXPECT_EQ(a.m_wSkillSlot, 0xffff);
    EXPECT_EQ(a.m_wSpinAngle, 0xffff);
    EXPECT_EQ(a.m_wLookItem2, 0xffff);
    EXPECT_EQ(a.m_wTrailGroupId[11], 0xffff);
    EXPECT_EQ(a.m_castSkill.id, 0xffff);
    EXPECT_EQ(a.m_hitInfo.target, 0xffff);
    EXPECT_EQ(a.m_hitInfo.entries[4].flags, kHitNoResult);
    EXPECT_EQ(a.m_hitInfo.entries[4].damage, 0);
    EXPECT_EQ(a.m_orbiters[2].kind, 0xffff);
    EXPECT_EQ(a.m_orbiters[2].key, 0xFFFFFFFFu);
    EXPECT_EQ(a.m_wSpeedPct, 100);
    EXPECT_EQ(a.m_wCarried, 0xffff);
    EXPECT_EQ(a.m_followCamera.m_swayMode, 2);
    EXPECT_EQ(a.m_followCamera.m_mass, 180);
    EXPECT_FLOAT_EQ(a.m_followCamera.m_stiffness, 80.0f);
}

TEST_F(ActorTable, RequestsEnterTheirWaitingStatesOnce) {
    cACTOR& a = active(5);
    a.m_dwStatus[2] = 0x44;
    EXPECT_EQ(a.requestInfo(), kActorActive);
    EXPECT_EQ(a.m_wState, kActorWaitInfo);
    EXPECT_EQ(a.m_wPrevState, kActorActive);
    EXPECT_EQ(a.m_wStateTimer, kWaitTicks);
    EXPECT_EQ(a.m_dwStatus[2], 0u);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);

    // Already waiting: the state is returned and nothing more is queued.
    a.m_wStateTimer = 20;
    // The timer was moved to 20 because an accepted request sets kWaitTicks; a countdown that
    // restarted would show here.
    EXPECT_EQ(a.requestInfo(), kActorWaitInfo);
    EXPECT_EQ(a.requestRecord(), kActorWaitInfo);
    EXPECT_EQ(a.requestNewInfo(), kActorWaitInfo);
    EXPECT_EQ(a.m_wStateTimer, 20);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_recordQueue.count, 0);

    // The info request goes out again from the record wait; the others do not.
    cACTOR& b = active(6);
    EXPECT_EQ(b.requestRecord(), kActorActive);
    EXPECT_EQ(b.m_wState, kActorWaitRecord);
    // The return value is the state before the call, so an accepted request from the record wait
    // returns kActorWaitRecord although the actor is already in kActorWaitInfo.
    EXPECT_EQ(b.requestInfo(), kActorWaitRecord);
    EXPECT_EQ(b.m_wState, kActorWaitInfo);
    EXPECT_EQ(b.m_wPrevState, kActorWaitRecord);

    cACTOR& c = active(7);
    EXPECT_EQ(c.requestNewInfo(), kActorActive);
    EXPECT_EQ(c.m_wState, kActorWaitNewInfo);
    EXPECT_EQ(s_actorManager.m_newCharQueue.ids[0], 7);
}

TEST_F(ActorTable, ARefusedRequestLeavesTheActorAsItWas) {
    // Fills the info batch with ids other than 9, so the refusal below comes from the full batch
    // and not from a duplicate.
    for (int id = 100; id < 100 + kInfoBatchSize; ++id) ASSERT_EQ(s_actorManager.queueActorRequest(id), 1);
    cACTOR& a = active(9);
    a.m_dwStatus[0] = 0x80;
    a.m_wStateTimer = 11;
    EXPECT_EQ(a.requestInfo(), 0);
    // An actor put into the wait without a queued id would wait for an answer that was not
    // requested, so a refusal must leave state, timer and status words untouched.
    EXPECT_EQ(a.m_wState, kActorActive);
    EXPECT_EQ(a.m_wStateTimer, 11);
    EXPECT_EQ(a.m_dwStatus[0], 0x80u);

    // Already queued, or a waiting batch, refuses as well.
    resetActorManager();
    // Queues the id directly, which leaves the actor itself active; requestRecord then meets its
    // own id in the batch.
    ASSERT_EQ(s_actorManager.queueRecordRequest(9), 1);
    EXPECT_EQ(a.requestRecord(), 0);
    EXPECT_EQ(a.m_wState, kActorActive);
    // The new-character batch is empty here, so the nonzero wait alone causes the refusal.
    s_actorManager.m_newCharQueue.wait = 64;
    EXPECT_EQ(a.requestNewInfo(), 0);
}

TEST_F(ActorTable, BatchesTakeOnlyIdsOfTheTable) {
    EXPECT_EQ(s_actorManager.queueActorRequest(kActorCount), 0);
    EXPECT_EQ(s_actorManager.queueActorRequest(-1), 0);
    EXPECT_EQ(s_actorManager.queueActorRequest(kActorCount - 1), 1);
    // The last index was accepted just above; the second try fails as a duplicate, not on range.
    EXPECT_EQ(s_actorManager.queueActorRequest(kActorCount - 1), 0);
    for (int id = 0; id < kRecordBatchSize; ++id) ASSERT_EQ(s_actorManager.queueRecordRequest(id), 1);
    EXPECT_EQ(s_actorManager.queueRecordRequest(500), 0);
}

TEST_F(ActorTable, VanishTimerCountsDownToRemoval) {
    cACTOR& a = active(4);
    a.m_wVanishTimer = 2;
    // From 2 the calls go 2 to 1, returning 1, then 1 to 0, returning 0. The 0 is returned only by
    // the call that reaches zero, so a caller that ignores it gets no second signal.
    EXPECT_EQ(a.checkVanishTimer(), 1);
    EXPECT_EQ(a.checkVanishTimer(), 0);
    EXPECT_EQ(a.m_wVanishTimer, 0);
    EXPECT_EQ(a.checkVanishTimer(), 1);  // 0 does not count
    a.m_wVanishTimer = 0xfffe;
    EXPECT_EQ(a.checkVanishTimer(), 1);
    EXPECT_EQ(a.m_wVanishTimer, 0xfffe);
    a.m_wVanishTimer = 0xffff;  // not vanishing at all
    EXPECT_EQ(a.checkVanishTimer(), 1);
    EXPECT_EQ(a.m_wVanishTimer, 0xffff);
}

TEST_F(ActorTable, InvalidCharacterNames) {
    struct Case {
        const char* name;
        int expected;
    };
    // The match ignores case but covers the whole name, so "EMPTY1" passes. The literal with \xA1
    // is split because the hex escape would otherwise swallow the following "cd".
    const Case cases[] = {
        {"EMPTY", 1}, {"empty", 1}, {"Dummy!!", 1}, {"ab\xA1\xA1" "cd", 1}, {"Hero", 0}, {"EMPTY1", 0}, {"", 0},
    };
    cACTOR& a = s_actors[1];
    for (const Case& c : cases) {
        // strcpy writes only up to the terminator, so the field is zeroed first to remove the tail
        // of a longer earlier name.
        std::memset(a.m_szName, 0, sizeof a.m_szName);
        std::strcpy(a.m_szName, c.name);
        EXPECT_EQ(isInvalidCharacterName(a), c.expected) << c.name;
    }
    // A name that fills the field without a terminator is read within the field.
    std::memset(a.m_szName, 'x', sizeof a.m_szName);
    EXPECT_EQ(isInvalidCharacterName(a), 0);
}

TEST_F(ActorTable, StoredIdsAreFollowedOnlyToLiveSlots) {
    EXPECT_EQ(getLiveActor(kActorCount), nullptr);
    EXPECT_EQ(getLiveActor(-1), nullptr);
    EXPECT_EQ(getLiveActor(10), nullptr);  // free
    active(10).m_wState = kActorPlaceholder;
    // The id matches the slot here, yet the placeholder state still keeps it from counting as
    // live.
    EXPECT_EQ(getLiveActor(10), nullptr);
    active(10);
    EXPECT_EQ(getLiveActor(10), &s_actors[10]);
}

TEST_F(ActorTable, MovingAnActorCarriesItsPassenger) {
    cACTOR& carrier = active(20);
    cACTOR& rider = active(21);
    carrier.setPosition(640, 320);
    rider.setPosition(650, 330);
    carrier.m_wPassenger = 21;
    carrier.setPosition(700, 300);
    // Cells are 64 wide and 32 high: 700 >> 6 is 10 and 300 >> 5 is 9.
    EXPECT_EQ(carrier.m_iCellX, 700 >> 6);
    EXPECT_EQ(carrier.m_iCellY, 300 >> 5);
    EXPECT_EQ(carrier.m_iDestX, 700);
    // The passenger moves by the carrier's own step and keeps its offset: 640 to 700 is +60 and
    // 320 to 300 is -20, so (650, 330) becomes (710, 310).
    EXPECT_EQ(rider.m_iX, 710);
    EXPECT_EQ(rider.m_iY, 310);
    // The two results differ, 650 >> 6 being 10 and 710 >> 6 being 11, so a recomputed cell would
    // fail here.
    EXPECT_EQ(rider.m_iCellX, 650 >> 6);  // the passenger's cell is not recomputed

    // A passenger slot that is free is asked for instead.
    carrier.m_wPassenger = 30;
    carrier.setPosition(720, 300);
    // A count of 1 also shows that the earlier move with a live passenger queued nothing.
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 30);
}

}  // namespace
