// The hero's companions, summons, ride, unit release and title-skill show from the server's
// bytes to the slots, the actors, the lines and boxes, and the requests on loopback; and the
// quest slots' end, offers and target tests.
#include "client/hero/companions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/data/quest_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/hero/hero.h"
#include "client/hero/quest_slots.h"
#include "client/state/message_box.h"
#include "testkit/companion_message_writers.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/data/quest_record_at.h"

namespace {

using nettest::deliverFrame;

using itemfix::makeItem;
using itemfix::makeTemplate;

// Feeds server frames built by the testkit writers through deliverFrame and checks what their
// handlers leave behind: slots in s_hero, actors, text in lines and s_messageBox, ids in the actor
// manager's info queue, and requests reaching the loopback server. The handlers have to be
// installed before a frame is delivered, which the set-up does. The quest tests further down send
// no frames; they fill g_questTables and call s_hero's lookups on packed quest words. This state
// is global, so the tests rely on the set-up and tear-down around them.
constexpr uint32_t kGreen = 0x00ff00;

class Companions : public herotest::HeroNetTest {
protected:
    void SetUp() override {
        HeroNetTest::SetUp();
        // Several tests expect an exact count in this queue, so ids left by an earlier test must
        // go.
        s_actorManager.m_infoQueue.clear();
        installCompanionServices();
        connect();
    }
    void TearDown() override {
        resetQuestTables();
        resetCompanionServices();
        HeroNetTest::TearDown();
    }
    static void spawn(uint16_t row, uint16_t actor, const char* name) {
        // 0x3ff sets all ten bits that can make a companion active; the false below keeps the
        // spawn from adding a line.
        const std::vector<uint8_t> head = testkit::makeCompanionHead(name, 0x3ff);
        deliverFrame(testkit::makeCompanionSpawn(row, false, actor, head.data(), 0, 0, 0));
    }
};

TEST_F(Companions, ASpawnFillsTheSlotAndAnnouncesWhenAsked) {
    const std::vector<uint8_t> head = testkit::makeCompanionHead("TenLetters", 0x201);
    deliverFrame(testkit::makeCompanionSpawn(1, true, 42, head.data(), 11, 22, 0xabcdef01u));
    const CompanionSlot& c = s_hero.m_companions[1];
    // The head goes into the slot byte for byte, its flags included, so 0x201 is what makes the
    // companion active. The owner is not in the message: the handler sets it to the hero.
    EXPECT_EQ(std::memcmp(c.m_bytes, head.data(), CompanionSlot::kHeadSize), 0);
    EXPECT_EQ(c.isActive(), 1);
    EXPECT_EQ(c.actor(), 42);
    EXPECT_EQ(c.owner(), kHeroActor);
    EXPECT_EQ(c.value(0), 11);
    EXPECT_EQ(c.value(1), 22);
    EXPECT_EQ(c.valueC(), 0xabcdef01u);
    char name[11];
    c.copyName(name);
    EXPECT_STREQ(name, "TenLetters");  // ten bytes, no terminator in the slot
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("#908"), kGreen));

    spawn(0, 43, "Quiet");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(s_hero.isCompanionActor(43), 1);
}

TEST_F(Companions, StateKeepsTheOwnerWhenTheServerSaysUnchanged) {
    cACTOR& a = place(42, 100, 100);
    spawn(0, 42, "Brannoc");
    deliverFrame(testkit::makeCompanionState(0, 3, 77, 0xfffe, 9));
    const CompanionSlot& c = s_hero.m_companions[0];
    EXPECT_EQ(c.state(), 3);
    EXPECT_EQ(c.owner(), 77);
    EXPECT_EQ(c.valueA(), 0xfffeu);
    EXPECT_EQ(c.valueB(), 9u);
    EXPECT_EQ(a.m_wState, 3);
    plat::advanceManualClock(250);
    // Owner 1023 means unchanged, so 77 stays while the state moves on. The clock was advanced
    // first, so that a tick kept from the earlier message would not pass the check below.
    deliverFrame(testkit::makeCompanionState(0, 1, 1023, 0, 0));
    EXPECT_EQ(c.owner(), 77);
    EXPECT_EQ(s_hero.m_companionTick, plat::tickCount());
    // A state the actor table has none for leaves the actor's state alone.
    deliverFrame(testkit::makeCompanionState(0, 9, 1023, 0, 0));
    EXPECT_EQ(c.state(), 9);
    EXPECT_EQ(a.m_wState, 1);
}

TEST_F(Companions, NamingPrintsByTheNameAndUsesUpTheItem) {
    makeTemplate(1, 40).setU16(kTplMaxStack, 50);
    s_hero.m_bag[3] = makeItem(1);
    s_hero.m_bag[3].setCount(2);
    struct Case {
        const char* name;
        int32_t item;
        const char* line;
        int countAfter;
    };
    // The rows share one stack and run in order: the count goes 2, 1, 1, 0, as an item index of -1
    // uses up nothing. The line is #1018 when the whole name is "noname" in whatever case, so
    // "nonamed" gets #1017.
    const Case cases[] = {
        {"Brannoc", -1, "#1017", 2},
        {"NoNaMe", 3, "#1018", 1},
        {"NONAME", -1, "#1018", 1},
        {"nonamed", 3, "#1017", 0},
    };
    spawn(0, 42, "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        deliverFrame(testkit::makeCompanionName(0, false, c.name, c.item));
        char name[11];
        s_hero.m_companions[0].copyName(name);
        EXPECT_STREQ(name, c.name);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, c.line);
        EXPECT_EQ(s_hero.m_bag[3].count(), c.countAfter);
    }
    // For a pet the name goes to the pet record only.
    lines.clear();
    deliverFrame(testkit::makeCompanionName(15, true, "TenLetters", 3));
    EXPECT_EQ(std::memcmp(s_hero.m_miniPets[15] + 20, "TenLetters", 10), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Companions, GoneAndReleasedCompanionsLoseTheirHead) {
    spawn(0, 42, "Brannoc");
    s_hero.m_companions[0].setExtra(5);
    s_hero.m_companions[0].setValueC(99);
    deliverFrame(testkit::makeCompanionGone(0));
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#910"), kGreen));
    EXPECT_EQ(s_hero.m_companions[0].isActive(), 0);
    EXPECT_EQ(s_hero.m_companions[0].extra(), 0);
    EXPECT_EQ(s_hero.m_companions[0].valueC(), 99u);

    spawn(1, 44, "Brannoc");
    deliverFrame(testkit::makeCompanionRelease(1, false, true));
    EXPECT_EQ(s_hero.m_companions[1].isActive(), 0);
    EXPECT_TRUE(s_messageBox.m_bActive);
    EXPECT_STREQ(s_messageBox.m_text, "#925");
}

TEST_F(Companions, AReleasedPetIsFreedAndNoLongerActive) {
    writeU32LE(s_hero.m_miniPets[4], 0xabcd0000u | 0x3f);
    std::memcpy(s_hero.m_miniPets[4] + 20, "Ember", 5);
    s_hero.m_activePet = 4;
    s_hero.m_activePet2 = 7;
    deliverFrame(testkit::makeCompanionRelease(4, true, false));
    // The release clears the low bits of the pet's first word and keeps the upper half: 0xabcd003f
    // becomes 0xabcd0000.
    EXPECT_EQ(readU32LE(s_hero.m_miniPets[4]), 0xabcd0000u);
    // The field that named row 4 is reset; the other one names row 7 and is left alone.
    EXPECT_EQ(s_hero.m_activePet, kNoMiniPet);
    EXPECT_EQ(s_hero.m_activePet2, 7);
    EXPECT_FALSE(s_messageBox.m_bActive);
}

TEST_F(Companions, SummonSlotsAndTheRide) {
    cACTOR& steed = place(20, 100, 100);
    cACTOR& hero = *s_pPlayerActor;
    deliverFrame(testkit::makeSummonSlot(0, 20, 0x11, 1, 0));
    const SummonSlot& s = s_hero.m_summons[0];
    EXPECT_EQ(s.isActive(), 1);
    EXPECT_EQ(s.actor(), 20);
    EXPECT_EQ(s.kind(), 0);
    EXPECT_EQ(s.grade(), 1);
    EXPECT_EQ(s.index(), 0);
    EXPECT_EQ(s.mark(), 0xffff);

    // The ride message does not name its mount. The handler takes it from the summon of kind 0 put
    // into slot 0 above and marks that actor as ridden.
    deliverFrame(testkit::makeRide(true, 2, 640, 480));
    EXPECT_EQ(hero.m_wRidePose, 2);
    EXPECT_EQ(hero.m_iX, 640);
    EXPECT_EQ(hero.m_iY, 480);
    EXPECT_EQ(steed.m_wRidden, 1);

    // A new mount while riding: the ride takes its grade.
    deliverFrame(testkit::makeSummonSlot(0, 20, 0x11, 3, 0));
    EXPECT_EQ(hero.m_wRidePose, 3);

    // Dismounting ignores the position in the message: the zeros do not move the hero away from
    // 640.
    deliverFrame(testkit::makeRide(false, 0, 0, 0));
    EXPECT_EQ(hero.m_wRidePose, 0xffff);
    EXPECT_EQ(steed.m_wRidden, 0);
    EXPECT_EQ(hero.m_iX, 640);

    deliverFrame(testkit::makeSummonSlot(0, 20, 0, 0, 0));
    EXPECT_EQ(s.isActive(), 0);
    EXPECT_EQ(s.actor(), kNoUnitActor);
    // Without a mount nothing rides.
    deliverFrame(testkit::makeRide(true, 1, 10, 10));
    EXPECT_EQ(hero.m_wRidePose, 0xffff);
}

TEST_F(Companions, AGoneMountIsAskedFor) {
    deliverFrame(testkit::makeSummonSlot(1, 33, 1, 0, 0));
    // Actor 33 was never placed, so there is no mount to mark. The ride still begins, and the id
    // is queued to be asked for.
    deliverFrame(testkit::makeRide(true, 1, 50, 60));
    EXPECT_EQ(s_pPlayerActor->m_wRidePose, 1);
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 33);
}

TEST_F(Companions, UnitStatusSetsTheActorsHpAndTheSlotsValues) {
    cACTOR& unit = place(20, 100, 100);
    cACTOR& pal = place(42, 100, 100);
    deliverFrame(testkit::makeSummonSlot(1, 20, 1, 0, 2));
    spawn(0, 42, "Brannoc");
    const uint16_t five[5] = {1, 2, 3, 40, 55};
    deliverFrame(testkit::makeUnitStatus(1, true, 5000, 300, five, 7));
    // The maximum comes in hundreds and the HP in hundredths of a percent: 300 * 100 = 30000, then
    // 30000 * 5000 / 10000 = 15000.
    EXPECT_EQ(unit.m_iMaxHP, 30000);
    EXPECT_EQ(unit.m_iHP, 15000);
    const SummonSlot& s = s_hero.m_summons[1];
    EXPECT_EQ(s.value(0), 1);
    EXPECT_EQ(s.value(2), 3);
    EXPECT_EQ(s.strength(), 40);
    EXPECT_EQ(s.knowledge(), 55);
    // The percentage is taken on a 64-bit product: no wrap at the largest maximum.
    deliverFrame(testkit::makeUnitStatus(0, false, 10000, 20000000, five, 9));
    // 20000000 * 100 = 2000000000 still fits a signed 32-bit int, but multiplied by 10000 for the
    // percentage it no longer does.
    EXPECT_EQ(pal.m_iMaxHP, 2000000000);
    EXPECT_EQ(pal.m_iHP, 2000000000);
    EXPECT_EQ(s_hero.m_companions[0].value(1), 2);
    EXPECT_EQ(s_hero.m_companions[0].valueC(), 9u);
    // The hero's Strength and Knowledge are the summon's while its tooltip is built.
    ASSERT_EQ(describeSummonStats(2, 0), 1);
    EXPECT_EQ(s_hero.getStrength(0, 0), 40);
    EXPECT_EQ(s_hero.getKnowledge(0, 0), 55);
    describeHeroStats();
}

TEST_F(Companions, TheUnitsActorsAreLiveOnesOnly) {
    cACTOR& pal = place(42, 100, 100);
    spawn(0, 42, "Brannoc");
    EXPECT_EQ(s_hero.getCompanionActor(0), &pal);
    EXPECT_EQ(s_hero.getCompanionActor(1), nullptr);
    EXPECT_EQ(s_hero.getCompanionActor(2), nullptr);
    pal.m_wState = kActorPlaceholder;
    EXPECT_EQ(s_hero.getCompanionActor(0), nullptr);
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 42);
    // An id past the table is not asked for.
    deliverFrame(testkit::makeSummonSlot(0, 0, 1, 0, 0));
    // The message has made the slot active, so the lookup gets as far as the actor id. With 2048
    // it then fails without queueing anything.
    s_hero.m_summons[0].setActor(2048);
    EXPECT_EQ(s_hero.getSummonActor(0), nullptr);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);
    // The follow mark and the 10-bit value: the rider counts as the hero's own.
    deliverFrame(testkit::makeCompanionValues(0, 300, 12));
    EXPECT_EQ(s_hero.isOwnUnit(300), 1);
    EXPECT_EQ(s_hero.m_companions[0].valueC(), 12u);
}

TEST_F(Companions, UnitReleaseDropsTheControlledUnitWithItsRequest) {
    deliverFrame(testkit::makeUnitRelease(1));
    // No unit is controlled, so no request may go out. The ten rounds give a wrongly sent one time
    // to arrive before the count is read.
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x102b), 0);

    s_hero.m_controlledUnit = 77;
    s_hero.m_pendingSkillSlot = 4;
    deliverFrame(testkit::makeUnitRelease(0));
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
    EXPECT_EQ(s_hero.m_pendingSkillSlot, 4);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x102b) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(0x102b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->plain.size(), 6u);

    // The release above dropped the unit, so one is set again. The message's flag decides about
    // the pending skill slot: 0 left the 4 in place, 1 sets it to 0xffff.
    s_hero.m_controlledUnit = 78;
    deliverFrame(testkit::makeUnitRelease(1));
    EXPECT_EQ(s_hero.m_pendingSkillSlot, 0xffff);
}

TEST_F(Companions, TheFillingTitleFillsEveryNamedActor) {
    cACTOR& other = place(30, 100, 100);
    other.m_iHP = 5;
    s_pPlayerActor->m_iHP = 1;
    s_hero.m_hp = 0;
    s_hero.m_mp = 0;
    deliverFrame(testkit::makeTitleSkillShow(5, {30, kHeroActor, 31}));
    EXPECT_EQ(other.m_iHP, other.m_iMaxHP);
    EXPECT_EQ(s_pPlayerActor->m_iHP, s_pPlayerActor->m_iMaxHP);
    EXPECT_EQ(s_hero.m_hp, s_hero.getMaxHP());
    EXPECT_EQ(s_hero.m_mp, s_hero.getMaxMP());
    // The free slot 31 is asked for.
    ASSERT_EQ(s_actorManager.m_infoQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 31);
    // Another title fills nothing.
    other.m_iHP = 5;
    deliverFrame(testkit::makeTitleSkillShow(4, {30}));
    EXPECT_EQ(other.m_iHP, 5);
}

// ---- Quest slots ----

QuestRecord& quest(int table, uint32_t index, const char* giver) {
    // The caller must have allocated the table first. The open job and class masks leave the
    // giver's name and the done bits to decide in findAvailableQuest. The returned reference lets
    // a test change the record further.
    QuestRecord& q = questAt(table, index);
    std::strcpy(reinterpret_cast<char*>(q.b + 602), giver);
    writeU32LE(q.b + 758, 0xffffffffu);  // every job
    writeU16LE(q.b + 762, 3);            // both classes
    return q;
}

TEST_F(Companions, EndingAQuestSlotTurnsItsTimerOff) {
    g_questTables[0].allocate(4);
    quest(0, 2, "Mira");
    s_hero.m_quests[1] = 1u | 2u << 7;
    s_hero.m_timers[1] = 300;
    s_hero.m_bag[0] = makeItem(1);
    EXPECT_EQ(s_hero.getQuestRecord(1), g_questTables[0].record(2));
    s_hero.endQuestSlot(1);
    // Ending clears the active bit alone, 257 to 256, so the word still says index 2. The record
    // lookup below gives null because that bit is gone.
    EXPECT_EQ(s_hero.m_quests[1], 2u << 7);
    EXPECT_EQ(s_hero.m_timers[1], 0xffff);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 1);
    EXPECT_EQ(s_hero.getQuestRecord(1), nullptr);
    // An inactive slot and a slot past six stay as they are.
    s_hero.m_timers[2] = 40;
    s_hero.endQuestSlot(2);
    s_hero.endQuestSlot(6);
    EXPECT_EQ(s_hero.m_timers[2], 40);
    // A quest that takes its items back (flag bit 3) empties them when its slot ends, and
    // names itself; items of another quest stay.
    writeU16LE(quest(0, 2, "Mira").b + 762, 3 | 0x8);
    constexpr int kQuestWordAt = 152;  // the template's quest: table in bits 0-1, index above
    // With the table in the low two bits, 2 << 2 = 8 names quest 2 of table 0, and 3 << 2 = 12
    // names quest 3.
    makeTemplate(2, 1).setU16(kQuestWordAt, 2u << 2);
    makeTemplate(3, 1).setU16(kQuestWordAt, 3u << 2);
    s_hero.m_bagSize = 10;
    s_hero.m_bag[0] = makeItem(2);
    s_hero.m_bag[1] = makeItem(3);
    s_hero.m_quests[4] = 1u | 2u << 7;
    lines.clear();
    s_hero.endQuestSlot(4);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 0xffff);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), 3);
    EXPECT_EQ(s_hero.m_quests[4], 2u << 7);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "#440");
    // A table without records gives none.
    s_hero.m_quests[3] = 1u | 2u << 1;
    EXPECT_EQ(s_hero.getQuestRecord(3), nullptr);
    s_hero.m_quests[3] = 1u | 9u << 7;
    EXPECT_EQ(s_hero.getQuestRecord(3), nullptr);
}

TEST_F(Companions, AnNpcOffersTheFirstQuestNotDone) {
    g_questTables[0].allocate(3);
    g_questTables[1].allocate(2);
    quest(0, 0, "Mira");
    quest(0, 1, "Orvel");
    quest(0, 2, "mira");
    quest(1, 1, "MIRA");
    int table = -1, index = -1;
    // Table 0 is searched before table 1, and by rising index. Givers compare without case, so
    // "mira" and "MIRA" are found too, while record 1 is passed over because its giver is Orvel.
    EXPECT_EQ(s_hero.findAvailableQuest("Mira", 0, 0, &table, &index), g_questTables[0].record(0));
    EXPECT_EQ(index, 0);
    s_hero.setQuestDone(0, 0);
    EXPECT_EQ(s_hero.findAvailableQuest("Mira", 0, 0, &table, &index), g_questTables[0].record(2));
    EXPECT_EQ(index, 2);
    s_hero.setQuestDone(0, 2);
    EXPECT_EQ(s_hero.findAvailableQuest("Mira", 0, 0, &table, &index), g_questTables[1].record(1));
    EXPECT_EQ(table, 1);
    EXPECT_EQ(index, 1);
    s_hero.setQuestDone(1, 1);
    EXPECT_EQ(s_hero.findAvailableQuest("Mira", 0, 0, nullptr, nullptr), nullptr);
}

TEST_F(Companions, QuestTargetsByIdNameAndStep) {
    g_questTables[0].allocate(2);
    QuestRecord& q = quest(0, 1, "Mira");
    writeU16LE(q.b + 766, 900);
    q.scripts[2].fields = {7};
    // An id of -1 leaves the name to decide, as for the bat. The targets sit in scripts[2] because
    // the quest word below is at step 2, and the 7 above is the map they count on.
    q.scripts[2].monsters = {{1, 321, ""}, {2, -1, "Cave Bat"}};
    q.scripts[2].npcs = {{4, -1, "Orvel"}};
    s_hero.m_mapNumber = 7;
    s_hero.m_quests[0] = 1u | 2u << 3 | 1u << 7;  // step 2 of main quest 1
    struct Case {
        const char* name;
        uint16_t id;
        int names;
    };
    const Case cases[] = {
        {"nobody", 900, 1},     // the record's target word
        {"MIRA", 1, 1},         // the record's name, without case
        {"nobody", 321, 1},     // the step's target by id
        {"cave bat", 5, 1},     // the step's target by name
        {"nobody", 322, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(s_hero.questNamesTarget(c.name, c.id), c.names) << c.name << " " << c.id;
    s_hero.m_mapNumber = 8;  // the step's targets count on its map only
    EXPECT_EQ(s_hero.questNamesTarget("nobody", 321), 0);

    // The map is still 8 here, so questMatches and questMatchesTarget do not depend on it. The
    // kind has to agree, 4 for Orvel, and questMatchesTarget looks at the step's monsters, not its
    // NPCs.
    EXPECT_EQ(s_hero.questMatches("orvel", 4, -1), 1);
    EXPECT_EQ(s_hero.questMatches("orvel", 5, -1), 0);
    EXPECT_EQ(s_hero.questMatchesTarget("x", 1, 321), 1);
    EXPECT_EQ(s_hero.questMatchesTarget("orvel", 4, -1), 0);
    // Step and index stay in the word; losing the active bit is enough to stop the match.
    s_hero.m_quests[0] &= ~1u;
    EXPECT_EQ(s_hero.questMatches("orvel", 4, -1), 0);
}

}  // namespace
