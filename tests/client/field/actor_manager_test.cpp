// The world controller's table operations driven by server frames written by the testkit:
// slots and the active list, placeholders, position batches, removals and the vanish
// countdown, kills, record batches with the player's own record among them, and the request
// batches that reach a real server on loopback at most once every 64 updates.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/app/client_config.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/messages/actor_records.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "testkit/actor_record_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

constexpr uint16_t kPlayer = 1;

CharacterActorRecord character(uint16_t id, const char* name, uint16_t x = 1000, uint16_t y = 1000) {
    return testkit::sampleCharacterRecord(id, name, x, y);
}

CreatureActorRecord creature(uint16_t id, const char* name) { return testkit::sampleCreatureRecord(id, name); }

// The add messages carry their record at offset 8; the handler decodes it from there.
CharacterActorRecord fromAddMessage(const CharacterActorRecord& r) {
    const testkit::Frame f = testkit::makeCharacterRecordMessage(r);
    CharacterActorRecord out;
    EXPECT_NE(decodeCharacterActorRecord(f.data() + 8, static_cast<uint32_t>(f.size() - 8), ActorNameForm::Fixed, out), 0u);
    return out;
}
CreatureActorRecord fromAddMessage(const CreatureActorRecord& r) {
    const testkit::Frame f = testkit::makeCreatureRecordMessage(r);
    CreatureActorRecord out;
    EXPECT_NE(decodeCreatureActorRecord(f.data() + 8, static_cast<uint32_t>(f.size() - 8), ActorNameForm::Fixed, out), 0u);
    return out;
}

std::vector<int> activeList() {
    return {s_actorManager.m_activeList, s_actorManager.m_activeList + s_actorManager.m_activeCount};
}

std::vector<int> queued(const ActorRequestBatch<kInfoBatchSize>& b) { return {b.ids, b.ids + b.count}; }

void resetWorld() {
    resetActorTable();
    resetActorManager();
    resetViewGlobals();
    resetHero();
    resetClientConfig();
    resetMessageBox();
    resetPanelState();
    setFieldSize(200, 400);
}

class ActorManager : public ::testing::Test {
protected:
    void SetUp() override {
        resetWorld();
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        ASSERT_EQ(s_pPlayerActor, &s_actors[kPlayer]);
    }
    void TearDown() override { resetWorld(); }

    void add(const CharacterActorRecord& r) { ASSERT_EQ(s_actorManager.addCharacterActor(fromAddMessage(r), 0, 0), 1); }
};

TEST_F(ActorManager, AddsFillSlotsAndKeepTheActiveListAscending) {
    add(character(900, "Kai"));
    add(character(5, "Rin"));
    ASSERT_EQ(s_actorManager.addCreatureActor(fromAddMessage(creature(40, "Wolf")), 0, 1), 1);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer, 5, 40, 900}));
    EXPECT_STREQ(s_actors[5].m_szName, "Rin");
    EXPECT_EQ(s_actors[40].m_wId, 40);
    EXPECT_EQ(s_actors[40].m_wBlink, 1);  // the flash flag
    EXPECT_EQ(s_actors[5].m_wVanishTimer, 0xffff);

    // A record of the player's own actor is taken as done and changes nothing.
    char before[kActorNameSize];
    std::memcpy(before, s_pPlayerActor->m_szName, sizeof before);
    add(character(kPlayer, "Intruder"));
    EXPECT_EQ(std::memcmp(before, s_pPlayerActor->m_szName, sizeof before), 0);

    // A used slot is released before its refill: nothing of the old unit stays.
    s_actors[5].m_wPassenger = 900;
    s_actors[900].m_hitInfo.target = 5;
    add(character(5, "Rue"));
    EXPECT_STREQ(s_actors[5].m_szName, "Rue");
    EXPECT_EQ(s_actors[5].m_wPassenger, 0xffff);
    EXPECT_EQ(s_actors[900].m_hitInfo.target, 0xffff);  // its attack on the old unit dropped

    // Without a player actor no creature is added.
    s_pPlayerActor = nullptr;
    EXPECT_EQ(s_actorManager.addCreatureActor(fromAddMessage(creature(41, "Bat")), 0, 0), 0);
    EXPECT_EQ(s_actors[41].m_wId, 0xffff);
}

TEST_F(ActorManager, PositionBatchesMoveKnownActorsAndQueueTheRest) {
    add(character(5, "Rin"));
    add(character(6, "Kai"));
    s_actorManager.addPlaceholders(testkit::makePlaceholderBatch({{7, 1, 0xffff, 300, 400}, {kPlayer, 0, 0xffff, 1, 1}}).data());
    EXPECT_EQ(s_actors[7].m_wState, kActorPlaceholder);
    EXPECT_EQ(s_actors[7].m_iX, 300);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer, 5, 6, 7}));
    EXPECT_EQ(s_pPlayerActor->m_wState, kActorActive);  // the player's id is never a placeholder

    const int playerX = s_pPlayerActor->m_iX;
    s_actorManager.updatePositions(
        testkit::makePositionBatch({{5, 1200, 1300}, {7, 10, 10}, {99, 10, 10}, {kPlayer, 7, 7}}).data());
    EXPECT_EQ(s_actors[5].m_iX, 1200);
    EXPECT_EQ(s_actors[5].m_iCellY, 1300 >> 5);
    EXPECT_EQ(s_actors[7].m_iX, 300);  // a placeholder is asked for, not moved
    EXPECT_EQ(s_pPlayerActor->m_iX, playerX);
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{7, 99}));

    s_actors[6].m_wState = kActorWaitRecord;
    s_actorManager.m_recordQueue.wait = 30;
    PositionStateEntry moved{6, 500, 600, {0x11, 0x22}};
    PositionStateEntry outside{3000, 1, 1, {}};
    s_actorManager.updatePositionsAndState(testkit::makePositionStateBatch({outside, moved}).data());
    EXPECT_EQ(s_actors[6].m_wState, kActorActive);
    EXPECT_EQ(s_actors[6].m_wPrevState, kActorWaitRecord);
    EXPECT_EQ(s_actors[6].m_iY, 600);
    EXPECT_EQ(s_actors[6].m_dwStatus[0], 0x11u);
    EXPECT_EQ(s_actors[6].m_dwStatus[1], 0x22u);
    EXPECT_EQ(s_actorManager.m_recordQueue.wait, 0);
}

TEST_F(ActorManager, RemovalsFreeSlotsAndTheVanishCountdownEndsInARemoval) {
    add(character(5, "Rin"));
    add(character(6, "Kai"));
    s_actorManager.removeActor(kPlayer, 1);  // kept
    EXPECT_EQ(s_pPlayerActor->m_wId, kPlayer);
    // Kai's continuous hits on Rin end with Rin's slot: its result names no one any more.
    s_actors[6].m_hitInfo.target = 5;
    s_actors[6].m_hitInfo.entries[0].damage = 700;
    s_actors[6].m_wPendingHit = kContinuousHits;
    s_actorManager.removeActor(5, 1);
    EXPECT_EQ(s_actors[5].m_wId, 0xffff);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer, 6}));
    EXPECT_EQ(s_actors[6].m_hitInfo.target, kNoActor);
    EXPECT_EQ(s_actors[6].m_hitInfo.entries[0].damage, 0);
    EXPECT_EQ(s_actors[6].m_wPendingHit, kNoPendingHit);

    // A unit told to leave stays visible for 64 ticks of its countdown.
    s_actors[6].m_wVanishTimer = 64;
    for (int tick = 0; tick < 63; ++tick) ASSERT_EQ(s_actors[6].checkVanishTimer(), 1);
    EXPECT_EQ(s_actors[6].m_wId, 6);
    EXPECT_EQ(s_actors[6].checkVanishTimer(), 0);
    EXPECT_EQ(s_actors[6].m_wId, 0xffff);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer}));
}

TEST_F(ActorManager, KillsDetachPartnersAndQueueMissingOnes) {
    add(character(5, "Rin"));
    add(character(6, "Kai"));
    s_actors[5].m_wPassenger = 6;
    s_actors[6].m_wLeader = 5;
    s_actors[5].m_wLeader = 77;  // rides a unit the client does not know
    s_hero.m_controlledUnit = 5;
    s_actorManager.killActor(5, 1, 0, 0);
    EXPECT_NE(s_actors[5].m_wDeadTimer, 0);
    EXPECT_EQ(s_actors[5].m_wPassenger, 0xffff);
    EXPECT_EQ(s_actors[5].m_wLeader, 0xffff);
    EXPECT_EQ(s_actors[6].m_wLeader, 0xffff);
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{77}));

    s_actorManager.killActor(300, 1, 0, 0);  // unknown: only asked for
    s_actorManager.killActor(5000, 1, 0, 0);  // outside the table: ignored
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{77, 300}));

    EXPECT_EQ(s_actorManager.checkActorAlive(&s_actors[6]), 1);
    EXPECT_EQ(s_actorManager.checkActorAlive(&s_actors[5]), 0);  // dead: asked for again
    EXPECT_EQ(s_actorManager.checkActorAlive(nullptr), 0);
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{77, 300, 5}));
}

// The player's own actor is killed like any unit: it lies dead in its slot (the forced game
// menu and the revive read that) rather than fading out of the table, and the revive raises
// it. A unit that came by an entry list into a free slot has no "none" in its removal word
// (only the add operations write that), so its kill still fades it out of the table.
TEST_F(ActorManager, ThePlayersActorLiesDeadUntilRevivedWhereAListedUnitFades) {
    s_actorManager.updateRecords(testkit::makeActorEntryList({character(5, "Rin")}).data());
    ASSERT_EQ(s_actors[5].m_wId, 5);
    // The kill's 12-bit value is the hero's bonus time; the hero's look is shown again (the
    // stale slot-2 look goes: the hero wears nothing there).
    s_hero.m_bonusTime = 7;
    s_pPlayerActor->m_wLookItem2 = 1234;
    s_actorManager.killActor(kPlayer, 0, 0xabc, 0);
    EXPECT_EQ(s_hero.m_bonusTime, 0xabc);
    EXPECT_EQ(s_pPlayerActor->m_wLookItem2, 0xffff);
    s_actorManager.killActor(5, 0, 0x123, 0);
    EXPECT_EQ(s_hero.m_bonusTime, 0xabc);
    // A second kill of the player's dead actor still hands the value on.
    s_actorManager.killActor(kPlayer, 0, 0x40, 0);
    EXPECT_EQ(s_hero.m_bonusTime, 0x40);
    for (int tick = 0; tick < 100; ++tick) {
        s_actors[kPlayer].checkVanishTimer();
        s_actors[5].checkVanishTimer();
    }
    ASSERT_EQ(s_pPlayerActor, &s_actors[kPlayer]);
    EXPECT_EQ(s_pPlayerActor->m_wId, kPlayer);
    EXPECT_EQ(s_pPlayerActor->m_wDeadTimer, 0xffff);
    EXPECT_EQ(s_pPlayerActor->m_iHP, 0);
    EXPECT_EQ(s_actors[5].m_wId, 0xffff);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer}));

    s_pPlayerActor->revive();
    EXPECT_FALSE(s_pPlayerActor->isDead());
    EXPECT_EQ(s_pPlayerActor->m_iHP, 1);

    // Bound again (a map change), the actor starts with no countdown again.
    s_pPlayerActor->m_wVanishTimer = 0;
    s_actorManager.setPlayerActor(s_hero);
    EXPECT_EQ(s_pPlayerActor->m_wVanishTimer, 0xffff);
}

TEST_F(ActorManager, RecordBatchesSkipOnlyThePlayersOwnRecord) {
    CharacterActorRecord own = character(kPlayer, "Me", 1, 1);
    own.flags = 0x4;  // name hidden
    CreatureActorRecord wolf = creature(11, "Wolf");
    ShortActorRecord sign;
    sign.id = 12;
    sign.jobAsSent = 3;
    sign.x = 64;
    sign.y = 96;
    std::strcpy(sign.name, "Sign");
    const int playerX = s_pPlayerActor->m_iX;
    s_actorManager.m_newCharQueue.wait = 10;
    s_actorManager.updateRecords(testkit::makeActorEntryList({character(10, "Ann"), own, wolf, sign}).data());
    EXPECT_EQ(s_pPlayerActor->m_dwFlags & 0x4, 0x4u);
    EXPECT_EQ(s_pPlayerActor->m_iX, playerX);
    EXPECT_STRNE(s_pPlayerActor->m_szName, "Me");
    EXPECT_STREQ(s_actors[10].m_szName, "Ann");
    EXPECT_STREQ(s_actors[11].m_szName, "Wolf");
    EXPECT_STREQ(s_actors[12].m_szName, "Sign");
    EXPECT_EQ(s_actors[12].m_iMaxHP, 100);
    EXPECT_EQ(activeList(), (std::vector<int>{kPlayer, 10, 11, 12}));
    EXPECT_EQ(s_actorManager.m_newCharQueue.wait, 0);

    // The single update keeps a short record's hit points.
    s_actors[12].m_iHP = s_actors[12].m_iMaxHP = 4200;
    s_actorManager.updateRecord(testkit::makeActorEntryMessage(sign).data());
    EXPECT_EQ(s_actors[12].m_iHP, 4200);
    EXPECT_EQ(s_actors[12].m_iMaxHP, 4200);

    // The second family: the player's own record in the batch only gives the hidden name.
    CompactCharacterRecord ownB;
    ownB.id = kPlayer;
    ownB.x = ownB.y = 5;
    CompactCreatureRecord wolfB;
    wolfB.id = 11;
    wolfB.x = 2200;
    wolfB.y = 700;
    wolfB.jobAsSent = 210;
    s_actorManager.m_infoQueue.wait = 10;
    s_actorManager.updateRecordsB(testkit::makeCompactRecordList({ownB, wolfB}).data());
    EXPECT_EQ(s_pPlayerActor->m_dwFlags & 0x4, 0u);
    EXPECT_EQ(s_pPlayerActor->m_iX, playerX);
    EXPECT_EQ(s_actors[11].m_iX, 2200);
    EXPECT_EQ(s_actorManager.m_infoQueue.wait, 0);
}

// The compact records (0x114e, 0x1215) put a walking unit on their place at once; the full
// records would let it walk on within 200 pixels.
TEST_F(ActorManager, CompactRecordsPutWalkingUnitsOnTheirPlace) {
    add(character(20, "Ann", 1000, 1000));
    add(character(21, "Bea", 1000, 1000));
    for (int id : {20, 21}) {
        s_actors[id].m_iAction = 0;  // walking at some speed
        s_actors[id].m_iFrameSpeed = 16;
    }
    CompactCharacterRecord ann;
    ann.id = 20;
    ann.x = 1150;
    ann.y = 1000;
    s_actorManager.updateRecordB(testkit::makeCompactRecordMessage(ann).data());
    EXPECT_EQ(s_actors[20].m_iX, 1150);

    CompactCharacterRecord bea = ann;
    bea.id = 21;
    bea.x = 900;
    s_actorManager.updateRecordsB(testkit::makeCompactRecordList({bea}).data());
    EXPECT_EQ(s_actors[21].m_iX, 900);
}

// From the map reset to the join the hero has its slot but no player actor: both record
// families know the hero's own record by that slot, and fill nothing for it.
TEST_F(ActorManager, TheHerosOwnRecordsWaitForThePlayerActor) {
    s_pPlayerActor = nullptr;
    s_hero.m_actorIndex = 30;
    CompactCharacterRecord own;
    own.id = 30;
    own.x = 1150;
    own.y = 1000;
    s_actorManager.updateRecordB(testkit::makeCompactRecordMessage(own).data());
    s_actorManager.updateRecordsB(testkit::makeCompactRecordList({own}).data());
    const CharacterActorRecord ownEntry = character(30, "Me", 1150, 1000);
    s_actorManager.updateRecords(testkit::makeActorEntryList({ownEntry}).data());
    s_actorManager.updateRecord(testkit::makeActorEntryMessage(ownEntry).data());
    EXPECT_EQ(s_actors[30].m_wId, 0xffff) << "the hero's slot stays free";
    EXPECT_NE(s_actors[30].m_iX, 1150);
}

TEST_F(ActorManager, NamesGradesMarksAndTheCharacterSearch) {
    add(character(2047, "Zedd"));
    add(character(5, "Rinne"));
    add(character(6, "Ab"));  // too short to be found
    // 0x11fb: u16 count, entries of u16 id, u16 grade, 18-byte name; 2048 ends the list.
    testkit::Frame names(8 + 3 * 22, 0);
    writeU16LE(names.data(), static_cast<uint16_t>(names.size()));
    writeU16LE(names.data() + 2, 0x11fb);
    writeU16LE(names.data() + 6, 3);
    writeU16LE(names.data() + 8, 6);
    writeU16LE(names.data() + 10, 5);
    std::memset(names.data() + 12, 'x', 18);  // unterminated: cut to 17 bytes
    writeU16LE(names.data() + 30, 2048);
    writeU16LE(names.data() + 52, 5);
    std::memcpy(names.data() + 56, "Late", 5);
    s_actorManager.setNamesAndGrades(names.data());
    EXPECT_EQ(s_actors[6].m_wDisplayGrade, 5);
    EXPECT_EQ(std::strlen(s_actors[6].m_szName), 17u);
    EXPECT_STREQ(s_actors[5].m_szName, "Rinne");

    EXPECT_EQ(s_actorManager.findActorByName("rINNE"), &s_actors[5]);
    EXPECT_EQ(s_actorManager.findActorByName("nobody"), nullptr);

    s_actorManager.m_characterCursor = 6;
    EXPECT_STREQ(s_actorManager.findNextCharacter(), "xxxxxxxxxxxxxxxxx");
    EXPECT_STREQ(s_actorManager.findNextCharacter(), "Zedd");
    EXPECT_EQ(s_actorManager.m_characterCursor, 0);  // wrapped after the last slot
    EXPECT_STREQ(s_actorManager.findNextCharacter(), "Rinne");
    s_actorManager.m_characterCursor = 4;
    EXPECT_STREQ(s_actorManager.findPreviousCharacter(), "Zedd");  // wrapped below slot 0
    EXPECT_EQ(s_actorManager.m_characterCursor, 2046);

    const uint16_t marked[] = {5, 4000};
    s_actorManager.markActors(marked, 2);
    EXPECT_EQ(s_actors[5].m_dwFlags & 3, 3u);
    s_actors[6].m_dwFlags |= 1;
    s_actorManager.clearFirstMarks();
    EXPECT_EQ(s_actors[5].m_dwFlags & 3, 3u);
    EXPECT_EQ(s_actors[6].m_dwFlags & 1, 0u);
    clearTargetMarks();
    EXPECT_EQ(s_actors[5].m_dwFlags & 3, 0u);

    EXPECT_EQ(s_actorManager.toggleMarkedName("Rin"), 1);
    EXPECT_EQ(s_actorManager.toggleMarkedName("Kai"), 1);
    EXPECT_EQ(s_actorManager.isMarkedName("KAI"), 1);
    EXPECT_EQ(s_actorManager.toggleMarkedName("rin"), 1);  // removed, the gap closed
    EXPECT_EQ(s_actorManager.m_markedNameCount, 1);
    EXPECT_STREQ(s_actorManager.m_markedNames[0], "Kai");
}

TEST_F(ActorManager, TheMapResetForgetsMarkedNames) {
    ASSERT_EQ(s_actorManager.toggleMarkedName("Kai"), 1);
    s_actorManager.reset();  // what the scene runs on every map change and on leaving the game
    EXPECT_EQ(s_actorManager.isMarkedName("Kai"), 0);
    EXPECT_EQ(s_actorManager.m_markedNameCount, 0);
}

TEST_F(ActorManager, QueuesRefuseDuplicatesAndRecordFlushesMoveMissingIdsToInfo) {
    EXPECT_EQ(s_actorManager.queueStatusDetail(8, 1), 1);
    EXPECT_EQ(s_actorManager.queueStatusDetail(8, 2), 0);
    add(character(20, "Rin"));
    s_actors[20].m_wState = kActorWaitRecord;
    ASSERT_EQ(s_actorManager.queueRecordRequest(20), 1);
    ASSERT_EQ(s_actorManager.queueRecordRequest(21), 1);
    s_actorManager.flushRecordRequests();
    EXPECT_EQ(s_actorManager.m_recordQueue.count, 0);
    EXPECT_EQ(s_actorManager.m_recordQueue.wait, kBatchWait);
    s_actorManager.flushStatusDetails();  // actor 8 is unknown: asked for instead
    EXPECT_EQ(s_actorManager.m_statusQueue.wait, 0);
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{21, 8}));

    // A reset keeps the status batch but empties the others.
    s_actorManager.queueStatusDetail(20, 0);
    s_actorManager.reset();
    EXPECT_EQ(s_actorManager.m_statusQueue.count, 1);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 0xffff);
    EXPECT_EQ(s_pPlayerActor, nullptr);
    EXPECT_EQ(s_actors[20].m_wId, 0xffff);
}

TEST_F(ActorManager, AnUpdateCountsOperatorMarksAndRunsDownItsCounters) {
    add(character(5, "Rin"));
    add(character(6, "Kai"));
    add(character(7, "Ann"));
    s_actors[5].m_dwFlags |= 1;   // marked
    s_actors[6].m_dwFlags |= 2;   // mark bit 1: not counted
    s_actors[7].m_wDisplayGrade = 4;  // staff: not counted
    s_actorManager.m_pingCount = 3;
    s_actorManager.m_pingFrames = 2;
    s_actorManager.m_specialMotionFrames = 2;

    s_hero.m_privilege = 2;
    s_actorManager.update();
    EXPECT_EQ(s_actorManager.m_markedTally[0], 0);
    EXPECT_EQ(s_actorManager.m_markedTally[1], 0);
    EXPECT_EQ(s_actorManager.m_pingCount, 3);
    EXPECT_EQ(s_actorManager.m_specialMotionFrames, 1);
    EXPECT_EQ(s_actorManager.m_inputBox[2], s_screenWidth);
    EXPECT_EQ(s_actorManager.m_inputBox[3], s_screenHeight);

    s_hero.m_privilege = 3;
    s_actorManager.update();
    EXPECT_EQ(s_actorManager.m_markedTally[0], 1);  // actor 5
    EXPECT_EQ(s_actorManager.m_markedTally[1], 1);  // the player's own actor
    EXPECT_EQ(s_actorManager.m_pingCount, 0);       // the points' time ran out
    EXPECT_EQ(s_actorManager.m_specialMotionFrames, 0);

    // An open panel at the right edge takes its width off the world's input box.
    s_panelRect[0] = s_screenWidth - 250;
    s_panelRect[2] = s_screenWidth;
    s_actorManager.update();
    EXPECT_EQ(s_actorManager.m_inputBox[2], s_screenWidth - 250);
    EXPECT_EQ(s_actorManager.m_inputBox[3], s_screenHeight);

    // Without a player actor an update does nothing at all.
    s_pPlayerActor = nullptr;
    s_actorManager.m_specialMotionFrames = 2;
    s_actorManager.update();
    EXPECT_EQ(s_actorManager.m_specialMotionFrames, 2);
}

TEST_F(ActorManager, AnUpdateStepsTheHeroAndCarriesItsActor) {
    add(character(5, "Rin"));
    s_actors[5].setPosition(900, 700);
    s_hero.m_actionLock = 3;
    s_hero.m_drawRequestWait = 2;
    s_hero.m_level = 4;
    s_hero.recomputeStats(1, 0, 1);
    s_actorManager.update();
    EXPECT_EQ(s_hero.m_actionLock, 2);  // the hero's own per-frame step ran
    EXPECT_EQ(s_pPlayerActor->m_wLevel, 4);
    EXPECT_EQ(s_hero.m_drawRequestWait, 1);
    s_actorManager.update();
    s_actorManager.update();
    EXPECT_EQ(s_hero.m_drawRequestWait, 0);  // stays at 0

    // Leashed to a live actor the player's actor stands where it stands; a stale id moves
    // nothing.
    s_hero.m_leashActorId = 5;
    s_actorManager.update();
    EXPECT_EQ(s_pPlayerActor->m_iX, 900);
    EXPECT_EQ(s_pPlayerActor->m_iY, 700);
    EXPECT_NE(s_pPlayerActor->m_dwStatus[3] & 0x4000, 0u);
    s_hero.m_leashActorId = 6;
    s_actors[5].setPosition(1000, 800);
    s_actorManager.update();
    EXPECT_EQ(s_pPlayerActor->m_iX, 900);
}

TEST_F(ActorManager, ALookChangeSetsCostumeAndLookWords) {
    add(character(5, "Rin"));
    // 0x113f: u16 id at 6, costume at 8, its argument at 10, look word at 12, slot 2 at 14.
    testkit::Frame f(16, 0);
    writeU16LE(f.data(), 16);
    writeU16LE(f.data() + 2, 0x113f);
    writeU16LE(f.data() + 6, 5);
    writeU16LE(f.data() + 8, 3);
    writeU16LE(f.data() + 10, 9);
    // Items 0 and 1 and slot 2 (bits 16-19, the u16 at 14) none, effect 0xf5, grade 5.
    writeU32LE(f.data() + 12, 0xFu | (0xF5u << 4) | (0xFu << 12) | (0xFu << 16) | (5u << 20));
    s_actorManager.updateLook(5, f.data());
    const cACTOR& a = s_actors[5];
    EXPECT_EQ(a.m_wCostume, 3);
    EXPECT_EQ(a.m_bCostumeArg, 9);
    EXPECT_EQ(a.m_wLookItem0, 0xffff);  // 15: none
    EXPECT_EQ(a.m_wLookItem1, 0xffff);
    EXPECT_EQ(a.m_wLookItem2, 0xffff);
    EXPECT_EQ(a.m_wLookEffect, 0xf5);
    EXPECT_EQ(a.m_wLookGrade, 5);

    // A message too short for its look word changes nothing; an unknown id is asked for.
    f.resize(12);
    writeU16LE(f.data(), 12);
    writeU16LE(f.data() + 8, 7);
    s_actorManager.updateLook(5, f.data());
    EXPECT_EQ(a.m_wCostume, 3);
    s_actorManager.updateLook(400, f.data());
    EXPECT_EQ(queued(s_actorManager.m_infoQueue), (std::vector<int>{400}));
}

TEST_F(ActorManager, ActorsInViewLeaveOutThePlayerAndStopAtTheirCount) {
    add(character(5, "Rin", 100, 100));
    add(character(6, "Kai", 200, 200));
    add(character(7, "Ann", 201, 200));
    add(character(8, "Zoe", 150, 150));
    s_pPlayerActor->setPosition(120, 120);
    s_worldViewRect = {100, 100, 200, 200};  // edges included
    cACTOR* out[4] = {};
    EXPECT_EQ(s_actorManager.collectActorsInView(out, 4), 3);
    EXPECT_EQ(out[0], &s_actors[5]);
    EXPECT_EQ(out[1], &s_actors[6]);
    EXPECT_EQ(out[2], &s_actors[8]);
    EXPECT_EQ(s_actorManager.collectActorsInView(out, 1), 1);
}

// ---- The batches on the wire ----

class ActorRequestsOnTheWire : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetWorld();
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
    }
    void TearDown() override {
        resetWorld();
        NetTest::TearDown();
    }

    static std::vector<int> idsOf(const testkit::ReceivedFrame& f, int perEntry = 1) {
        std::vector<int> ids;
        const int count = readU16LE(f.plain.data() + 6);
        for (int i = 0; i < count * perEntry; ++i) ids.push_back(readU16LE(f.plain.data() + 8 + 2 * i));
        return ids;
    }
};

TEST_F(ActorRequestsOnTheWire, UnknownIdsGoOutBatchedAtMostOnceEvery64Updates) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    s_actorManager.updatePositions(testkit::makePositionBatch({{300, 1, 1}, {301, 1, 1}, {300, 2, 2}}).data());
    s_actorManager.update();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1099) == 1; }));
    EXPECT_EQ(idsOf(*server.lastOf(0x1099)), (std::vector<int>{300, 301}));

    // While the batch waits, new ids are refused; after 64 updates it takes them again.
    EXPECT_EQ(s_actorManager.queueActorRequest(302), 0);
    for (int i = 0; i < kBatchWait - 1; ++i) s_actorManager.update();
    EXPECT_EQ(s_actorManager.queueActorRequest(302), 0);
    s_actorManager.update();
    EXPECT_EQ(s_actorManager.queueActorRequest(302), 1);
    s_actorManager.update();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1099) == 2; }));
    EXPECT_EQ(idsOf(*server.lastOf(0x1099)), (std::vector<int>{302}));
}

TEST_F(ActorRequestsOnTheWire, AFullStatusBatchIsSentWhole) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    for (int id = 100; id < 100 + kStatusBatchSize; ++id) {
        s_actors[id].m_wId = static_cast<uint16_t>(id);
        ASSERT_EQ(s_actorManager.queueStatusDetail(id, id % 3), 1);
    }
    s_actorManager.update();
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10be) == 2; }));
    std::vector<int> pairs;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x10be)
            for (int v : idsOf(f, 2)) pairs.push_back(v);
    ASSERT_EQ(pairs.size(), 2u * kStatusBatchSize);
    EXPECT_EQ(pairs[0], 100);
    EXPECT_EQ(pairs[198], 199);
    EXPECT_EQ(pairs[199], 199 % 3);
}

}  // namespace
