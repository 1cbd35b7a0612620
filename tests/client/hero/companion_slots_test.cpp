// The hero's unit and quest slots as records: which actor ids are the hero's own, how the
// summon of a kind is found, the completed-quest bits, and what a session reset clears.
#include "client/state/companion_slots.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

#include "client/hero/hero.h"

namespace {

// Works on the global s_hero directly, with no server behind it: a test writes slot records, quest
// words or bit maps and reads the outcome back through the hero's lookups. The helpers companion()
// and summon() fill a slot in place and return the live record, so a test can go on changing what
// the lookups see. Because s_hero outlives a test, it is reset both before and after one. A slot's
// low flag bits decide whether it is active, and lookups such as getCompanion give nothing for an
// inactive slot.
class CompanionSlots : public ::testing::Test {
protected:
    void SetUp() override {
        resetHero();
        s_hero.resetSession(1);
    }
    void TearDown() override { resetHero(); }
    static CompanionSlot& companion(int i, uint16_t actor, uint16_t rider, uint32_t flags) {
        CompanionSlot& c = s_hero.m_companions[i];
        c.setActor(actor);
        c.setRider(rider);
        c.setFlags(flags);
        return c;
    }
    static SummonSlot& summon(int i, uint16_t actor, int kind, int grade, uint32_t flags) {
        SummonSlot& s = s_hero.m_summons[i];
        s.setActor(actor);
        // The kind takes the low three bits and the grade starts at bit 3, so kind 3 with grade 2
        // packs to 3 | 16 = 19. A kind above 7 would spill into the grade.
        s.setKindWord(static_cast<uint16_t>(kind | grade << 3));
        s.setFlags(flags);
        return s;
    }
};

TEST_F(CompanionSlots, FieldsLieAtTheirOffsets) {
    CompanionSlot c{};
    c.setFlags(0x11223344);
    c.setActor(0x0102);
    c.setOwner(0x0304);
    c.setTarget(0x0506);
    c.setValueA(0xa1a2a3a4);
    c.setRider(0x0708);
    c.setExtra(0x090a);
    c.setValueC(0xc1c2c3c4);
    EXPECT_EQ(readU32LE(c.m_bytes + 14), 0x11223344u);
    EXPECT_EQ(readU16LE(c.m_bytes + 24), 0x0102);
    EXPECT_EQ(readU16LE(c.m_bytes + 32), 0x0304);
    EXPECT_EQ(readU32LE(c.m_bytes + 36), 0xa1a2a3a4u);
    EXPECT_EQ(readU16LE(c.m_bytes + 44), 0x0708);
    EXPECT_EQ(readU16LE(c.m_bytes + 46), 0x090a);
    EXPECT_EQ(readU32LE(c.m_bytes + 48), 0xc1c2c3c4u);

    SummonSlot s{};
    s.setKindWord(0x1b);  // kind 3, grade 3
    s.setActor(0x0222);
    s.setStrength(40);
    s.setKnowledge(55);
    s.setMark(0xffff);
    EXPECT_EQ(s.kind(), 3);
    EXPECT_EQ(s.grade(), 3);
    EXPECT_EQ(readU16LE(s.m_bytes + 14), 0x0222);
    EXPECT_EQ(readU16LE(s.m_bytes + 22), 40);
    EXPECT_EQ(readU16LE(s.m_bytes + 24), 55);
    EXPECT_EQ(readU16LE(s.m_bytes + 26), 0xffff);
}

TEST_F(CompanionSlots, WhichActorsAreTheHerosOwn) {
    companion(0, 100, 101, 0x400);  // flags outside the low 10 bits: not active
    companion(1, 110, 111, 0x001);
    summon(0, 120, 2, 0, 0x4000);    // outside the low 14 bits: not active
    summon(1, 130, 0, 1, 0x2000);
    s_hero.m_controlledUnit = 140;
    struct Case {
        uint16_t id;
        int own, companionActor, summonActor;
    };
    // A companion counts as the hero's own through its rider, a summon through its actor, and the
    // controlled unit by its id alone. That is why 110 and 130 differ in the first column.
    const Case cases[] = {
        {111, 1, 0, 0},  // the active companion's rider
        {110, 0, 1, 0},  // its actor is a companion, not an own unit
        {101, 0, 0, 0},  // the inactive companion counts for nothing
        {100, 0, 0, 0},
        {130, 1, 0, 1},
        {120, 0, 0, 0},
        {140, 1, 0, 0},
        {2048, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(s_hero.isOwnUnit(c.id), c.own);
        EXPECT_EQ(s_hero.isCompanionActor(c.id), c.companionActor);
        EXPECT_EQ(s_hero.isSummonActor(c.id, 0xffff), c.summonActor);
    }
    EXPECT_EQ(s_hero.isSummonActor(130, 0), 1);
    EXPECT_EQ(s_hero.isSummonActor(130, 2), 0);
    // An id of 2048 and above is never the hero's, not even as the controlled unit.
    s_hero.m_controlledUnit = 3000;
    EXPECT_EQ(s_hero.isOwnUnit(3000), 0);

    int slot = -1;
    // The slot number alone does not say which array was hit: 111 is the rider in companion 1, 130
    // the actor in summon 1, and both give 1.
    EXPECT_EQ(s_hero.findOwnUnit(111, &slot), 1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(s_hero.findOwnUnit(130, &slot), 1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(s_hero.findOwnUnit(110, &slot), 0);

    // Null covers an inactive slot, here 0, as well as an index outside the array, 2 and -1 below.
    EXPECT_EQ(s_hero.getCompanion(0), nullptr);
    EXPECT_EQ(s_hero.getCompanion(1), &s_hero.m_companions[1]);
    EXPECT_EQ(s_hero.getCompanion(2), nullptr);
    EXPECT_EQ(s_hero.getSummon(-1), nullptr);
    EXPECT_EQ(s_hero.countCompanions(), 1);
    int slot0 = 7;
    EXPECT_EQ(s_hero.countSummons(&slot0), 1);
    EXPECT_EQ(slot0, 0);
    EXPECT_EQ(s_hero.findCompanionSlot(110), 1);
    EXPECT_EQ(s_hero.findSummonSlot(120), 0);  // by actor, active or not
    EXPECT_EQ(s_hero.findSummonSlot(999), 0xffff);
}

TEST_F(CompanionSlots, TheFirstSummonOfAKindDecidesByGrade) {
    summon(0, 10, 3, 0, 1);
    summon(1, 11, 3, 2, 1);
    // The search stops at the first active summon of the kind. Slot 1 has grade 2 and would pass,
    // but slot 0 comes first and fails, so the answer is null.
    EXPECT_EQ(s_hero.findSummonByKind(3, 2), nullptr);  // slot 0's grade 0 is below 2 - 1
    EXPECT_EQ(s_hero.findSummonByKind(3, 1), &s_hero.m_summons[0]);
    EXPECT_EQ(s_hero.findSummonByKind(3, -1), &s_hero.m_summons[0]);
    summon(0, 10, 3, 1, 1);
    EXPECT_EQ(s_hero.findSummonByKind(3, 2), &s_hero.m_summons[0]);
    // An inactive first slot leaves the choice to the second.
    summon(0, 10, 3, 0, 0);
    // Grade 2 is enough for a request of 3, since one grade less is accepted: 2 >= 3 - 1.
    EXPECT_EQ(s_hero.findSummonByKind(3, 3), &s_hero.m_summons[1]);
    EXPECT_EQ(s_hero.findRideableSummon(), nullptr);
    summon(1, 11, 0, 2, 1);
    EXPECT_EQ(s_hero.findRideableSummon(), &s_hero.m_summons[1]);
}

TEST_F(CompanionSlots, RememberedTargetsBelongToTheActiveUnitOfThatActor) {
    companion(0, 50, 51, 1).setTarget(0xffff);
    summon(1, 60, 1, 0, 1).setTarget(0xffff);
    s_hero.setUnitTarget(50, 7);
    s_hero.setUnitTarget(60, 8);
    s_hero.setUnitTarget(51, 9);  // the rider is no unit with a target
    uint16_t t = 0;
    ASSERT_EQ(s_hero.getUnitTarget(50, &t), 1);
    EXPECT_EQ(t, 7);
    ASSERT_EQ(s_hero.getUnitTarget(60, &t), 1);
    EXPECT_EQ(t, 8);
    EXPECT_EQ(s_hero.getUnitTarget(51, &t), 0);
    // Clearing the flags leaves the actor and the target in the record, yet the lookup fails
    // because it wants an active slot.
    s_hero.m_summons[1].setFlags(0);
    EXPECT_EQ(s_hero.getUnitTarget(60, &t), 0);
}

TEST_F(CompanionSlots, CompletedQuestBits) {
    struct Case {
        int table, index, byte;
        uint8_t mask;
    };
    // The byte is index / 8 and the mask 1 << (index % 8): 159 gives byte 19, bit 7, and 399 gives
    // byte 49, bit 7, the last bit of the 50-byte map.
    const Case cases[] = {
        {0, 0, 0, 0x01}, {0, 159, 19, 0x80}, {0, 160, 20, 0x01}, {0, 399, 49, 0x80}, {1, 9, 1, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "/" << c.index);
        std::memset(s_hero.m_questDone, 0, sizeof s_hero.m_questDone);
        std::memset(s_hero.m_questDone2, 0, sizeof s_hero.m_questDone2);
        EXPECT_EQ(s_hero.isQuestDone(c.table, c.index), 0);
        s_hero.setQuestDone(c.table, c.index);
        EXPECT_EQ(s_hero.isQuestDone(c.table, c.index), 1);
        const uint8_t* map = c.table == 0 ? s_hero.m_questDone : s_hero.m_questDone2;
        for (int b = 0; b < 50; ++b) EXPECT_EQ(map[b], b == c.byte ? c.mask : 0) << "byte " << b;
    }
    // Other tables and indexes past the map touch nothing.
    uint8_t before[50];
    // The map still holds the bit for index 9 from the last case, so a bit wrongly cleared would
    // show as well. Index 400 would fall in byte 50, one past the end.
    std::memcpy(before, s_hero.m_questDone2, 50);
    s_hero.setQuestDone(2, 1);
    s_hero.setQuestDone(1, 400);
    s_hero.setQuestDone(0, -1);
    EXPECT_EQ(std::memcmp(before, s_hero.m_questDone2, 50), 0);
    EXPECT_EQ(s_hero.isQuestDone(2, 1), 0);
}

TEST_F(CompanionSlots, QuestSlotWords) {
    // active, table 1, step 5, index 700, counter 2047, flag
    const uint32_t word = 1u | 1u << 1 | 5u << 3 | 700u << 7 | 2047u << 17 | 1u << 28;
    // By these shifts the step has four bits, the index ten and the counter eleven. 2047 sets all
    // of the counter's bits, right up to the flag at bit 28.
    s_hero.m_quests[2] = word;
    s_hero.m_quests[4] = 2u;  // table 1 but not active
    const QuestSlot s = s_hero.getQuestSlot(2);
    EXPECT_EQ(s.isActive(), 1);
    EXPECT_EQ(s.table(), 1);
    EXPECT_EQ(s.step(), 5);
    EXPECT_EQ(s.index(), 700);
    EXPECT_EQ(s.counter(), 2047);
    EXPECT_EQ(s.flag(), 1);
    EXPECT_EQ(s_hero.getQuestSlot(6).bits, 0u);
    EXPECT_EQ(s_hero.countActiveQuests(), 1);
    EXPECT_EQ(s_hero.isQuestActive(1, 700), 1);
    EXPECT_EQ(s_hero.isQuestActive(0, 700), 0);
    // Slot 4 does hold table 1 and index 0, but without the active bit it does not count.
    EXPECT_EQ(s_hero.isQuestActive(1, 0), 0);
}

TEST_F(CompanionSlots, SessionResetsEmptySummonsAndOnlyAFullOneCompanions) {
    std::vector<uint8_t> name = {'B', 'r', 'a', 'n', 'n', 'o', 'c', 'x', 'y', 'z'};
    CompanionSlot& c = companion(0, 5, 6, 0x3ff);
    c.setName(name.data());
    c.setExtra(9);
    c.setValueC(77);
    // A reset empties the low 14 bits of the flags and the low 22 bits of the link. The upper bits
    // are set here to show that they survive.
    SummonSlot& s = summon(1, 8, 0, 1, 0xffffc001);
    s.setLink(0xffffffff);
    s_hero.resetSession(0);
    EXPECT_EQ(s.flags(), 0xffffc000u);
    EXPECT_EQ(s.link(), 0xffc00000u);
    EXPECT_EQ(s.actor(), kNoUnitActor);
    EXPECT_EQ(c.isActive(), 1);
    s_hero.resetSession(1);
    // The flags lie at byte 14, inside the head, so zeroing the head also makes the companion
    // inactive. The actor at byte 24 lies behind it.
    for (uint32_t i = 0; i < CompanionSlot::kHeadSize; ++i) EXPECT_EQ(c.m_bytes[i], 0) << i;
    EXPECT_EQ(c.extra(), 0);
    EXPECT_EQ(c.actor(), 5);  // the rest waits for the next spawn
    EXPECT_EQ(c.valueC(), 77u);
}

}  // namespace
