// The first group of world messages, sent by the test server and taken through the real
// receive path, dispatch and handlers into the actor table, the hero and the map-object
// table: the rule for the actor an index names, units that move, stop and change, door
// states, the messages counted while their parts are not built, and frames too short for
// what they announce.
#include <cstring>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/duel_timer.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_net_links.h"
#include "client/field/unit_event_effects.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/world_messages.h"
#include "net_fixture.h"
#include "testkit/actor_message_writers.h"
#include "testkit/actor_record_writers.h"
#include "testkit/net_frames.h"
#include "testkit/world_writers.h"

namespace {

using testkit::Frame;

std::vector<std::string> g_boxes;

Frame frameOf(uint16_t opcode, std::vector<uint16_t> words) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + 2 * words.size()));
    for (size_t i = 0; i < words.size(); ++i) writeU16LE(f.data() + 6 + 2 * i, words[i]);
    return f;
}

Frame moveOf(uint16_t index, uint16_t fromX, uint16_t toX, uint16_t speed, uint16_t opcode = 0x1123) {
    testkit::UnitMoveMessage m;
    m.actorId = index;
    m.fromX = fromX;
    m.toX = toX;
    m.fromY = m.toY = 100;
    m.speed = speed;
    return testkit::makeUnitMoveMessage(m, opcode);
}

Frame stopOf(uint16_t index, uint16_t x, uint16_t y, bool noActor = false) {
    testkit::UnitStopMessage m;
    m.actorId = index;
    m.noActor = noActor;
    m.direction = 3;
    m.snap = true;
    m.x = x;
    m.y = y;
    return testkit::makeUnitStopMessage(m);
}

Frame lookOf(uint16_t index, uint16_t job, uint16_t x, uint16_t y) {
    testkit::LookChangeMessage m;
    m.actorId = index;
    m.job = job;
    m.x = x;
    m.y = y;
    return testkit::makeLookChangeMessage(m);
}

using testkit::cutFrame;

class WorldMessagesTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        installWorldNetServices();
        g_boxes.clear();
        s_netServices.messageBox = [](const char* text, const char*, int) { g_boxes.push_back(text); };
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        NetTest::TearDown();
    }
    // Sends the frames and dispatches until a marker behind them has been handled.
    void deliver(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) server.send(server.lastConnection(), f);
        server.send(server.lastConnection(), testkit::makeFrame(0x1273, 6));
        ASSERT_TRUE(pumpUntil(server, [] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[0x1273 - kFirstHandledOpcode] == 1;
        }));
    }
    // An actor standing in its slot, as the world controller leaves it after an entry.
    cACTOR& place(uint16_t index, int x, int y) {
        cACTOR& a = s_actors[index];
        a.m_wId = index;
        a.m_wState = kActorActive;
        a.m_iMaxHP = 6000;
        a.m_iHP = 6000;
        a.setPosition(x, y);
        return a;
    }
    testkit::TestServer server;
};

TEST_F(WorldMessagesTest, MessagesOnLiveActorsApply) {
    cACTOR& walker = place(5, 100, 100);
    cACTOR& warped = place(6, 100, 100);
    cACTOR& levelled = place(7, 100, 100);
    cACTOR& hero = place(8, 100, 100);
    s_hero.m_actorIndex = 8;
    levelled.m_iHP = 10;
    deliver({
        frameOf(0x1127, {5 | 0x8000, 640, 320}),
        frameOf(0x1156, {6 * 2 + 1, 1280, 96}),
        frameOf(0x1159, {7, 33}),
        frameOf(0x1147, {30000, 45, 8}),
    });
    EXPECT_EQ(walker.m_iX, 640);
    EXPECT_EQ(walker.m_iY, 320);
    EXPECT_EQ(warped.m_iX, 1280);
    EXPECT_EQ(warped.m_iCellY, 3);
    EXPECT_EQ(levelled.m_wLevel, 33);
    EXPECT_EQ(levelled.m_iHP, 6000);
    EXPECT_EQ(hero.m_iHP, 3000);
    EXPECT_EQ(s_hero.m_hp, 3000);
    EXPECT_EQ(s_hero.m_mp, 4500);

    // Maximum HP: the HP follow the ratio of the previous maximum; flag bit 1 fixes 50000.
    Frame maxHp = testkit::makeFrame(0x11a5, 18);
    writeU32LE(maxHp.data() + 8, 9000);
    writeU16LE(maxHp.data() + 12, 20000);
    writeU16LE(maxHp.data() + 14, 7);
    Frame fixed = maxHp;
    writeU16LE(fixed.data() + 14, 8);
    writeU16LE(fixed.data() + 16, 2);
    deliver({maxHp, fixed});
    EXPECT_EQ(levelled.m_iMaxHP, 9000);
    EXPECT_EQ(levelled.m_iHP, 2000);  // 6000 x 20000 / 60000
    EXPECT_EQ(hero.m_iMaxHP, 50000);
    EXPECT_EQ(hero.m_iHP, 16666);
    EXPECT_EQ(s_hero.m_hp, 16666);
}

TEST_F(WorldMessagesTest, AnIndexNamingNoActorQueuesAnInfoRequestAndChangesNothing) {
    place(3, 100, 100);
    s_actors[4].m_wId = 4;
    s_actors[4].m_wState = kActorPlaceholder;
    struct Case {
        const char* name;
        Frame frame;
        int queued;  // the index queued, or -1 for none
    };
    const Case cases[] = {
        {"position, free slot", frameOf(0x1127, {9, 640, 320}), 9},
        {"position, placeholder", frameOf(0x1127, {4, 640, 320}), 4},
        {"warp", frameOf(0x1156, {10 * 2, 640, 320}), 10},
        {"level", frameOf(0x1159, {11, 40}), 11},
        {"HP and MP", frameOf(0x1147, {100, 5, 12}), 12},
        {"maximum HP", frameOf(0x11a5, {0, 0, 0, 100, 13, 0}), 13},
        {"unit move", moveOf(14, 100, 400, 256), 14},
        {"unit move as 0x125a", moveOf(15, 100, 400, 256, 0x125a), 15},
        {"unit stop", stopOf(16, 640, 320), 16},
        {"look change", lookOf(17, 3, 640, 320), 17},
        {"index 2048", frameOf(0x1127, {2048, 640, 320}), -1},
        {"warp value above 4095", frameOf(0x1156, {4096 + 2 * 15, 640, 320}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_actorManager.m_infoQueue.clear();
        deliver({c.frame});
        const auto& queue = s_actorManager.m_infoQueue;
        if (c.queued < 0) {
            EXPECT_EQ(queue.count, 0);
        } else {
            ASSERT_EQ(queue.count, 1);
            EXPECT_EQ(queue.ids[0], c.queued);
            EXPECT_EQ(s_actors[c.queued].m_iX == 640, false);
        }
        EXPECT_EQ(s_actors[3].m_iX, 100);
    }
}

TEST_F(WorldMessagesTest, ActorsEnterAndLeaveTheTable) {
    // The player's actor first: creatures enter only beside it.
    s_hero.m_actorIndex = 1;
    s_actorManager.setPlayerActor(s_hero);
    CharacterActorRecord c{};
    c.id = 50;
    c.hpRatio = 255;  // alive: a record at HP 0 adds a character lying dead
    c.maxHp = 100;
    c.x = 640;
    c.y = 320;
    std::strcpy(c.name, "Tessel");
    CreatureActorRecord m{};
    m.id = 51;
    m.level = 3;
    m.side = 1;
    m.hpRatio = 255;
    m.maxHp = 120;
    m.jobAsSent = 1;
    m.scale = 100;
    m.x = 700;
    m.y = 320;
    std::strcpy(m.name, "Marsh Rat");
    deliver({testkit::makeCharacterRecordMessage(c), testkit::makeCreatureRecordMessage(m)});
    ASSERT_NE(getLiveActor(50), nullptr);
    ASSERT_NE(getLiveActor(51), nullptr);
    EXPECT_STREQ(s_actors[50].m_szName, "Tessel");
    EXPECT_EQ(s_actors[51].m_iX, 700);

    // Batches go to the table whole: positions, then names and grades.
    Frame names = testkit::makeFrame(0x11fb, 8 + 22);
    writeU16LE(names.data() + 6, 1);
    writeU16LE(names.data() + 8, 50);
    writeU16LE(names.data() + 10, 3);
    std::memcpy(names.data() + 12, "Tessa", 5);
    deliver({testkit::makePositionBatch({{50, 960, 480}}), names});
    EXPECT_EQ(s_actors[50].m_iX, 960);
    EXPECT_EQ(s_actors[50].m_iY, 480);
    EXPECT_STREQ(s_actors[50].m_szName, "Tessa");
    EXPECT_EQ(s_actors[50].m_wDisplayGrade, 3);

    // A kill leaves the actor in its slot, dead.
    deliver({frameOf(0x1132, {51, 0})});
    EXPECT_TRUE(s_actors[51].isDead());
    EXPECT_FALSE(s_actors[50].isDead());

    // Removal: 0x112b for a live actor; 0x114f keeps the player's own actor with bit 15.
    deliver({frameOf(0x112b, {50}), frameOf(0x114f, {1 | 0x8000}), frameOf(0x114f, {51})});
    EXPECT_EQ(getLiveActor(50), nullptr);
    EXPECT_EQ(getLiveActor(51), nullptr);
    EXPECT_NE(getLiveActor(1), nullptr);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
    // A dead actor revived stands with 1 HP.
    s_actors[1].m_wDeadTimer = 0xffff;
    s_actors[1].m_iHP = 0;
    deliver({frameOf(0x122e, {1})});
    EXPECT_FALSE(s_actors[1].isDead());
    EXPECT_EQ(s_actors[1].m_iHP, 1);
}

TEST_F(WorldMessagesTest, UnitsWalkStopAndChangeThroughTheirRecords) {
    setFieldSize(40, 40);
    cACTOR& walker = place(5, 100, 100);
    cACTOR& other = place(6, 100, 100);
    cACTOR& stopped = place(7, 1000, 400);
    cACTOR& changed = place(8, 100, 100);
    cACTOR& hero = place(9, 100, 100);
    s_hero.m_actorIndex = 9;
    s_pPlayerActor = &hero;
    s_hero.m_moveAwaitingAnswer = 1;
    deliver({
        moveOf(5, 100, 400, 256),
        moveOf(6, 100, 300, 128, 0x125a),
        stopOf(7, 640, 320),
        lookOf(8, 3, 640, 320),
        testkit::makeHeroSpeedMessage({true, 300, 5000, false, false, 45}),
    });
    EXPECT_EQ(walker.m_bMoving, 1);
    EXPECT_EQ(walker.m_iDestX, 400);
    EXPECT_EQ(walker.m_iWalkSpeed, 256);
    EXPECT_EQ(other.m_bMoving, 1);
    EXPECT_EQ(other.m_iDestX, 300);
    // 200 pixels or more away, a stop puts the unit on its point.
    EXPECT_EQ(stopped.m_iX, 640);
    EXPECT_EQ(stopped.m_iY, 320);
    EXPECT_EQ(stopped.m_bMoving, 0);
    EXPECT_EQ(changed.m_iX, 640);
    EXPECT_EQ(changed.m_wJob, 3);
    // The hero's speed message answers its walk request.
    EXPECT_EQ(hero.m_iWalkSpeed, 300);
    EXPECT_EQ(hero.m_bRunMode, 1);
    EXPECT_EQ(hero.m_iHP, 3000);
    EXPECT_EQ(s_hero.m_hp, 3000);
    EXPECT_EQ(s_hero.m_mp, 4500);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
    EXPECT_EQ(unknownFrameCount(), 0u);
}

TEST_F(WorldMessagesTest, DeadUnitsAreAskedForAgainAndAStopNamingNoUnitChangesNothing) {
    setFieldSize(40, 40);
    struct Case {
        const char* name;
        Frame frame;
        int queued;  // the index queued, or -1 for none
    };
    const Case cases[] = {
        {"move, dead unit", moveOf(5, 100, 400, 256), 5},
        {"stop, dead unit", stopOf(5, 640, 320), 5},
        {"hero speed, dead hero", testkit::makeHeroSpeedMessage({true, 300, 5000, false, false, 45}), -1},
        // Bit 11 set: the low bits (6) name no unit, not actor 6.
        {"stop naming no unit", stopOf(6, 640, 320, true), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetActorTable();
        s_actorManager.m_infoQueue.clear();
        cACTOR& dead = place(5, 100, 100);
        dead.m_wDeadTimer = 30;
        cACTOR& live = place(6, 100, 100);
        s_hero.m_actorIndex = 5;
        s_pPlayerActor = &dead;
        s_hero.m_moveAwaitingAnswer = 1;
        s_hero.m_moveFlag = 1;
        deliver({c.frame});
        const auto& queue = s_actorManager.m_infoQueue;
        ASSERT_EQ(queue.count, c.queued < 0 ? 0 : 1);
        if (c.queued >= 0) { EXPECT_EQ(queue.ids[0], c.queued); }
        for (const cACTOR* a : {&dead, &live}) {
            EXPECT_EQ(a->m_iX, 100);
            EXPECT_EQ(a->m_bMoving, 0);
            EXPECT_EQ(a->m_iHP, 6000);
        }
        EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 1u);
        EXPECT_EQ(s_hero.m_moveFlag, 1);
    }
}

TEST_F(WorldMessagesTest, DoorStatesReachTheDoorObjectAndItsDoors) {
    setFieldSize(20, 20);
    auto doorObject = [](uint16_t slot, bool linked) {
        uint8_t r[160] = {};
        writeU16LE(r, slot);
        writeI32LE(r + 2, 0);
        writeI32LE(r + 10, 191);
        writeI32LE(r + 14, 95);
        writeU16LE(r + 18, kMapObjectDoor);
        writeI16LE(r + 24, -1);
        writeU16LE(r + 96, 0xffff);
        r[76] = r[86] = 1;  // lock and trap levels above a fresh hero's: no hero marks
        for (int i = 0; i < 4; ++i) writeU16LE(r + 104 + 2 * i, (linked && i == 0) ? 0 : 0xffff);
        ASSERT_EQ(s_field.insertMapObject(slot, r, false), 1);
    };
    doorObject(3, true);
    doorObject(4, false);
    s_field.doorCount = 1;
    const MapObject& three = s_field.mapObjects[3];
    const MapObject& four = s_field.mapObjects[4];
    // The six bits in the order closed, locked, unlock mark A, unlock mark B, blocking, key
    // mark; the state word keeps "open", "passable", "not unlock B", "not unlock A", locked,
    // two marks of the hero and the key mark.
    struct Case {
        testkit::DoorState door;
        uint16_t state;
    };
    const Case cases[] = {
        {{3, true, true, false, false, true, false}, 0x1c},
        {{3, false, false, true, false, false, true}, 0x87},
        {{3, false, false, false, true, false, false}, 0x0b},
        {{3}, 0x0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        s_hero.m_stateBits = 0x20 | 0x40;
        s_hero.m_pendingFlags = 0x20;
        deliver({testkit::makeDoorState(c.door)});
        EXPECT_EQ(three.state & 0xff, c.state);
        EXPECT_EQ(s_field.doors[0].state & 0x7f, c.state & 0x7f);
        // The door request is answered; the chest request still waits, and the chat
        // toggles' gate among the pending bits stays.
        EXPECT_EQ(s_hero.m_stateBits, 0x40u);
        EXPECT_EQ(s_hero.m_pendingFlags, 0x20u);
    }

    // A list applies each whole entry; a count beyond the frame stops at the last.
    Frame list = testkit::makeDoorStates({{4, true}, {3, false, false, false, false, true}});
    writeU16LE(list.data() + 6, 3);
    s_hero.m_pendingFlags = 0x20;
    deliver({list});
    EXPECT_EQ(four.state & 0xff, 0x0e);
    EXPECT_EQ(three.state & 0xff, 0x0d);
    EXPECT_EQ(s_hero.m_pendingFlags, 0x20u);
    EXPECT_TRUE(logContains("door states: 3 entries announced, 2 in the frame"));

    // Objects 512..1023 fit the message but not the table.
    deliver({testkit::makeDoorState({600, true})});
    EXPECT_TRUE(logContains("door state: map object 600 is outside the table"));

    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
    deliver({testkit::makeKeptDoor(4, 77)});
    EXPECT_EQ(s_field.selectedObject, 4);
}

TEST_F(WorldMessagesTest, PositionBatchSkipsFreeSlotsAndMovesAndPinsTheOthers) {
    cACTOR& first = place(20, 0, 0);
    cACTOR& last = place(22, 0, 0);
    // A placeholder is a used slot: it moves, so its record is asked for where it now stands.
    cACTOR& placeholder = place(23, 0, 0);
    placeholder.m_wState = kActorPlaceholder;
    Frame batch = testkit::makeFrame(0x1178, 8 + 4 * 8);
    writeU16LE(batch.data() + 6, 4);
    const uint16_t entries[4][3] = {{20, 64, 32}, {21, 128, 64}, {22, 192, 96}, {23, 40, 48}};
    for (int i = 0; i < 4; ++i) {
        writeU32LE(batch.data() + 8 + 8 * i, entries[i][0] | (0x55u << 11));
        writeU16LE(batch.data() + 12 + 8 * i, entries[i][1]);
        writeU16LE(batch.data() + 14 + 8 * i, entries[i][2]);
    }
    // A count beyond the frame stops at the last whole entry.
    writeU16LE(batch.data() + 6, 9);
    deliver({batch});
    EXPECT_EQ(first.m_iX, 64);
    EXPECT_EQ(last.m_iX, 192);
    EXPECT_EQ(last.m_iY, 96);
    EXPECT_EQ(s_actors[21].m_wId, 0xffff);
    // The batch's moved mark: both stay in the table when they leave the view.
    EXPECT_EQ(first.m_wPinned, 1);
    EXPECT_EQ(last.m_wPinned, 1);
    EXPECT_EQ(s_actors[21].m_wPinned, 0);
    EXPECT_EQ(placeholder.m_iX, 40);
    EXPECT_EQ(placeholder.m_iY, 48);
    EXPECT_EQ(placeholder.m_wPinned, 1);
    EXPECT_TRUE(logContains("actor positions: 9 entries announced, 4 in the frame"));
}

TEST_F(WorldMessagesTest, TheWalkRunAnswerTimesItsRequest) {
    // Measured by hand: each time weighs a quarter of the average after the first.
    s_agent.m_pingWaiting = 1;
    s_agent.m_pingSentAt = plat::tickCount();
    plat::advanceManualClock(100'000);
    EXPECT_EQ(s_agent.measurePing(), 100);
    EXPECT_EQ(s_agent.measurePing(), -1);  // nothing waits any more
    s_agent.m_pingWaiting = 1;
    s_agent.m_pingSentAt = plat::tickCount();
    plat::advanceManualClock(200'000);
    EXPECT_EQ(s_agent.measurePing(), 200);
    EXPECT_EQ(s_agent.m_pingAverage, 125u);

    // Through the wire: the request starts the watch, its answer stops it.
    ASSERT_EQ(s_agent.sendMoveMode(), 1);
    EXPECT_EQ(s_agent.m_pingWaiting, 1);
    plat::advanceManualClock(400'000);
    deliver({frameOf(0x1129, {2, 0, 0})});
    EXPECT_EQ(s_agent.m_pingWaiting, 0);
    EXPECT_GE(s_agent.m_pingAverage, (125u * 3 + 400u) / 4);
    // A speed the server changes on its own times nothing.
    const uint32_t last = s_agent.m_pingAverage;
    deliver({frameOf(0x1129, {4, 0, 0})});
    EXPECT_EQ(s_agent.m_pingAverage, last);
    s_agent.reset();
    EXPECT_EQ(s_agent.m_pingAverage, 0u);
}

TEST_F(WorldMessagesTest, FramesShorterThanTheirFieldsAreRefusedAndTheRestStillRuns) {
    cACTOR& a = place(40, 100, 100);
    s_hero.m_actorIndex = 40;
    s_pPlayerActor = &a;
    a.m_iWalkSpeed = 77;
    Frame values = testkit::makeFrame(0x146e, 8 + 600 + 8);
    writeU16LE(values.data() + 6, 3);  // three values need 620 bytes
    testkit::MapChange change;
    change.mapText = "grassland.rmd";
    const Frame shortFrames[] = {
        cutFrame(frameOf(0x1127, {40, 640, 320}), 10),
        cutFrame(frameOf(0x11a5, {0, 9000, 0, 30000, 40, 0}), 16),
        cutFrame(frameOf(0x1147, {60000, 10, 40}), 11),
        cutFrame(frameOf(0x1149, {1, 77, 5}), 11),
        cutFrame(testkit::makeMapChange(change), 120),
        values,
        cutFrame(testkit::makeCharacterRecordMessage(CharacterActorRecord{}), 40),
        cutFrame(testkit::makeCharacterData({}), 3000),
        cutFrame(moveOf(40, 100, 400, 256), 17),
        cutFrame(moveOf(40, 100, 400, 256, 0x125a), 17),
        cutFrame(stopOf(40, 640, 320), 11),
        cutFrame(lookOf(40, 3, 640, 320), 21),
        cutFrame(testkit::makeHeroSpeedMessage({true, 300, 5000, false, false, 9}), 11),
        cutFrame(testkit::makeDoorState({}), 7),
        cutFrame(testkit::makeKeptDoor(0), 9),
    };
    for (const Frame& f : shortFrames) deliver({f});
    EXPECT_EQ(a.m_iX, 100);
    EXPECT_EQ(a.m_bMoving, 0);
    EXPECT_EQ(a.m_iWalkSpeed, 77);
    EXPECT_EQ(a.m_wJob, 0);
    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
    EXPECT_EQ(a.m_iHP, 6000);
    EXPECT_EQ(s_hero.m_baseStats[kStatAgility], 0);
    EXPECT_EQ(s_hero.m_level, 0u);
    EXPECT_EQ(s_mapText[0], 0);
    EXPECT_TRUE(logContains("actor position: frame of 10 bytes is shorter than 12"));
    EXPECT_TRUE(logContains("server values: frame of 616 bytes is shorter than 620"));
    EXPECT_TRUE(logContains("character actor: frame of 40 bytes holds no whole record"));
    EXPECT_TRUE(logContains("map change: frame of 120 bytes is shorter than 128"));
    for (const char* line : {"unit move: frame of 17 bytes is shorter than 18", "unit stop: frame of 11 bytes is shorter than 12",
                             "look change: frame of 21 bytes is shorter than 22", "hero speed: frame of 11 bytes is shorter than 12",
                             "door state: frame of 7 bytes is shorter than 8", "kept door: frame of 9 bytes is shorter than 10"})
        EXPECT_TRUE(logContains(line)) << line;
    // A whole frame behind them is still applied.
    deliver({frameOf(0x1149, {1, 77, 5})});
    EXPECT_EQ(s_hero.m_baseStats[kStatAgility], 77);
    EXPECT_EQ(s_hero.m_freeStatPoints, 5);
}

TEST_F(WorldMessagesTest, NoticesAndPlayerCountsBecomeSystemLinesAndKindTwoABanner) {
    static std::vector<std::pair<std::string, uint32_t>> lines;
    static std::vector<std::string> banners;
    lines.clear();
    banners.clear();
    s_netServices.printSystemMessage = [](const char* text, uint32_t colour) { lines.emplace_back(text, colour); };
    s_netServices.showNoticeBanner = [](const char* text, int seconds, int blink, int alpha, int spacing) {
        banners.push_back(std::string(text) + " " + std::to_string(seconds) + " " + std::to_string(blink) + " " +
                          std::to_string(alpha) + " " + std::to_string(spacing));
    };
    deliver({frameOf(0x11a4, {2, 0x4141})});
    EXPECT_EQ(banners, std::vector<std::string>{"AA 30 1 -1 -1"});
    EXPECT_TRUE(lines.empty());
    Frame notice = testkit::makeFrame(0x11a4, 8 + 6);
    std::memcpy(notice.data() + 8, "%s%n!", 6);  // a server text is never a format
    Frame counts = testkit::makeFrame(0x1243, 48);
    writeU32LE(counts.data() + 8, 3);
    writeU32LE(counts.data() + 8 + 4 * 9, 4);
    deliver({notice, counts});
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"%s%n!", 0xf7dfef},
        {"server <c:LTYELLOW>#1<n> : exist <c:LTGREEN>3<n> numbers Player", 0xffffff},
        {"server <c:LTYELLOW>#10<n> : exist <c:LTGREEN>4<n> numbers Player", 0xffffff},
        {"Total <c:LTGREEN>7<n> numbers Player Connected", 0xffffff},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(WorldMessagesTest, ServerValuesReplaceTheTableOrAreIgnoredWhole) {
    auto valueList = [](int16_t n, std::vector<std::pair<uint16_t, float>> entries) {
        Frame f = testkit::makeFrame(0x146e, static_cast<uint16_t>(608 + 4 * (n > 0 ? n : 0)));
        writeU16LE(f.data() + 6, static_cast<uint16_t>(n));
        for (size_t i = 0; i < entries.size(); ++i) {
            writeU16LE(f.data() + 8 + 2 * i, entries[i].first);
            uint32_t bits;
            std::memcpy(&bits, &entries[i].second, 4);
            writeU32LE(f.data() + 608 + 4 * i, bits);
        }
        return f;
    };
    deliver({valueList(3, {{0, 1.5f}, {1199, -2.0f}, {1200, 9.0f}})});
    EXPECT_EQ(s_serverValueTable[0], 1.5f);
    EXPECT_EQ(s_serverValueTable[1199], -2.0f);
    deliver({valueList(301, {})});
    EXPECT_EQ(s_serverValueTable[0], 1.5f);  // ignored whole
    deliver({valueList(0, {})});
    EXPECT_EQ(s_serverValueTable[0], 0.0f);
    EXPECT_EQ(s_serverValueTable[1199], 0.0f);
}

TEST_F(WorldMessagesTest, MapChangeStoresTheNextMapOrShowsItsRefusal) {
    testkit::MapChange change;
    change.mapText = "GHgrassland.rmd";
    change.mapIndex = 2;
    change.hallWord = 1 | (0x123 << 4);
    change.hallName = "Oak";
    installFieldNetServices();
    s_field.snow[0].spawn(800, 600);
    s_field.snow[49].spawn(800, 600);
    deliver({testkit::makeMapChange(change)});
    for (const cSnow& flake : s_field.snow) ASSERT_EQ(flake.alive, 0);
    EXPECT_EQ(s_field.snow[49].x, 0.0f);
    EXPECT_STREQ(s_mapText, "GHgrassland.rmd");
    EXPECT_EQ(s_mapIndex, 2);
    EXPECT_EQ(s_guildHallFlag, 1);
    EXPECT_STREQ(s_guildHallName, "Oak");
    EXPECT_EQ(s_mapChangeWorldValue, 0x123);

    testkit::MapChange refused;
    refused.result = 4;
    testkit::MapChange quiet;
    quiet.result = 5;
    deliver({testkit::makeMapChange(refused), testkit::makeMapChange(quiet)});
    EXPECT_EQ(g_boxes, std::vector<std::string>{"#133"});
    EXPECT_STREQ(s_mapText, "GHgrassland.rmd");

    // Leaving the hall for an expansion map: its path is the map text, which is no hall's.
    testkit::MapChange expansion;
    expansion.result = 9;
    expansion.mapText = "GHreef";
    expansion.mapNumber = 7;
    deliver({testkit::makeMapChange(expansion)});
    EXPECT_STREQ(s_mapText, "expansion/[GHreef]007.rmd");
    EXPECT_EQ(s_guildHallFlag, 0);
}

// Every map change the server grants, to a named map or an expansion map, holds the weather
// and clears the flakes until the scene enters the new map; a refusal changes neither.
TEST_F(WorldMessagesTest, AGrantedMapChangeHoldsTheWeatherUntilTheNewMap) {
    installFieldNetServices();
    const struct {
        uint16_t result;
        int ready;
    } cases[] = {{1, 0}, {9, 0}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        s_field.fieldReady = 1;
        s_field.snow[7].spawn(800, 600);
        testkit::MapChange change;
        change.result = c.result;
        change.mapText = "reef";
        deliver({testkit::makeMapChange(change)});
        EXPECT_EQ(s_field.fieldReady, c.ready);
        EXPECT_EQ(s_field.snow[7].alive == 0, c.ready == 0);
    }
}

// The next map is the field's to keep (the in-game scene only reads it), in order: the map
// text with the server the next world is on; a refusal keeps what was stored; an expansion
// map has its path built and no server.
TEST_F(WorldMessagesTest, MapChangeKeepsTheNextMapAndItsServer) {
    installFieldNetServices();
    setPendingMap("", "");
    struct Case {
        uint16_t result;
        const char* mapText;
        uint16_t mapNumber;
        const char* map;
        const char* host;
    };
    const Case cases[] = {
        {1, "[3]Saltmarsh.rmd", 0, "[3]Saltmarsh.rmd", "10.20.30.40"},
        {2, "[4]Elsewhere.rmd", 0, "[3]Saltmarsh.rmd", "10.20.30.40"},
        {9, "Reef", 7, "expansion/[Reef]007.rmd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        testkit::MapChange change;
        change.result = c.result;
        change.serverHost = c.result == 1 ? "10.20.30.40" : "10.0.0.9";
        change.mapText = c.mapText;
        change.mapNumber = c.mapNumber;
        deliver({testkit::makeMapChange(change)});
        EXPECT_STREQ(s_pendingMapName, c.map);
        EXPECT_STREQ(s_pendingServerHost, c.host);
    }
}

TEST_F(WorldMessagesTest, CharacterDataFillsTheHeroAndReportsItsSum) {
    testkit::HeroData h;
    h.name = "Lantern";
    h.level = 7;
    s_hero.m_awaitCharacterData = 1;
    deliver({testkit::makeCharacterData(h)});
    EXPECT_STREQ(s_hero.m_name, "Lantern");
    EXPECT_EQ(s_hero.m_awaitCharacterData, 0u);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a2) == 1; }));
    EXPECT_EQ(readU32LE(server.lastOf(0x10a2)->plain.data() + 8), s_hero.computeRecordSum());
    EXPECT_EQ(server.countOf(0x10a1), 0);
}

}  // namespace

namespace {

class DemoWorldEntryTest : public WorldMessagesTest {
protected:
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    testkit::DemoWorld world;
};

TEST_F(DemoWorldEntryTest, EnterGameBringsTheHeroTheOthersAndJoinCompletionThenAMapChange) {
    testkit::serveDemoWorld(server, world);
    s_loginKey = world.loginKey;
    s_hero.m_awaitCharacterData = 1;
    setFieldSize(40, 40);  // the hero's requests need a free cell under it
    ASSERT_EQ(s_agent.sendEnterGame(0, "demo", "Lantern"), 1);
    ASSERT_TRUE(arrives(0x1121));
    EXPECT_STREQ(s_mapText, "[2]Grassland.rmd");  // Lantern's last map
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a1) == 1; }));

    ASSERT_EQ(s_agent.sendJoinReady(), 1);
    ASSERT_TRUE(arrives(0x123e));
    EXPECT_STREQ(s_hero.m_name, "Lantern");
    EXPECT_EQ(s_hero.m_level, 7u);
    EXPECT_EQ(s_hero.m_mapNumber, 2);
    EXPECT_EQ(s_hero.m_actorIndex, world.join.actorIndex);
    EXPECT_EQ(s_hero.m_equip[0].templateIndex(), 101);
    EXPECT_EQ(s_hero.m_awaitCharacterData, 0u);
    // The hero's actor is the player's; the others stand where the server put them.
    EXPECT_EQ(s_pPlayerActor, &s_actors[world.join.actorIndex]);
    EXPECT_EQ(s_pPlayerActor->m_iX, world.heroX);
    EXPECT_EQ(s_pPlayerActor->m_iY, world.heroY);
    EXPECT_EQ(s_pPlayerActor->m_wRecordValid, 1);
    for (const testkit::DemoWorld::Other& o : world.others) {
        SCOPED_TRACE(o.name);
        const cACTOR* a = getLiveActor(o.index);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->m_szName, o.name.c_str());
        EXPECT_EQ(a->m_iX, world.heroX + o.dx);
        EXPECT_EQ(a->m_iY, world.heroY + o.dy);
    }
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a2) == 1; }));
    // The second hero entry came while the data was still awaited.
    EXPECT_EQ(server.countOf(0x10a1), 2);

    ASSERT_EQ(s_agent.sendStandPosition(0), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1024) == 1; }));
    const std::vector<testkit::HeroWalkRequest>& walks = server.demoSessions[server.lastConnection()].walks;
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0].opcode, 0x1024);
    EXPECT_EQ(walks[0].at, (testkit::MapPoint{world.heroX, world.heroY}));

    ASSERT_TRUE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 1));
    EXPECT_FALSE(testkit::sendDemoMapChange(server, server.lastConnection(), world, 9));  // no such map
    ASSERT_TRUE(arrives(0x11e4));
    EXPECT_STREQ(s_mapText, "[1]Oldharbor.rmd");
    EXPECT_EQ(s_mapIndex, 1);
    EXPECT_EQ(s_guildHallFlag, 0);
    // The next entry on the same connection is on the new map.
    ASSERT_EQ(s_agent.sendJoinReady(), 1);
    ASSERT_TRUE(arrives(0x123e));
    EXPECT_EQ(s_hero.m_mapNumber, 1);
}


// The join block's stat percentage and flags are the server's for the session: the world
// entry that ends the join and the one that ends the character data keep them.
TEST_F(DemoWorldEntryTest, TheJoinsStatPercentageAndFlagsOutliveTheWorldEntries) {
    world.join.statPercent = 50;
    world.join.joinFlags = 1;
    testkit::serveDemoWorld(server, world);
    s_loginKey = world.loginKey;
    s_hero.m_awaitCharacterData = 1;
    setFieldSize(40, 40);
    ASSERT_EQ(s_agent.sendEnterGame(0, "demo", "Lantern"), 1);
    ASSERT_TRUE(arrives(0x1121));
    ASSERT_EQ(s_agent.sendJoinReady(), 1);
    ASSERT_TRUE(arrives(0x123e));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10a2) == 1; }));
    EXPECT_EQ(s_hero.joinU16(kJoinFlagsAt) & 1, 1) << "the kind-82 rules of the quick slots apply";
    const int half = s_hero.getStrength(0, 0);
    s_hero.setJoinU16(kStatPercentAt, 100);
    const int whole = s_hero.getStrength(0, 0);
    ASSERT_GT(whole, 3);
    EXPECT_NEAR(2 * half, whole, 1) << "every derived stat at the server's half";
}

TEST_F(WorldMessagesTest, ALevelShowsItsSpriteAndTheLookChangeItsNoticeOnTheHeroOnly) {
    installFieldNetServices();
    writeU16LE(s_effectSpriteTable.m_header + kLevelUpSlot, 12);
    cACTOR& other = place(7, 100, 100);
    place(8, 100, 100);
    s_hero.m_actorIndex = 8;
    std::vector<std::pair<uint16_t, int>> notices;
    static std::vector<std::pair<uint16_t, int>>* seen;
    seen = &notices;
    s_netServices.showActorNotice = [](uint16_t index, int text) { seen->emplace_back(index, text); };
    // Bits 8-11 of the word at 8 equal to 1 ask for the notice.
    auto look = [](uint16_t index, uint16_t bits) {
        Frame f = lookOf(index, 0, 100, 100);
        writeU16LE(f.data() + 8, static_cast<uint16_t>(readU16LE(f.data() + 8) | bits << 8));
        return f;
    };
    deliver({frameOf(0x1159, {7, 12}), look(8, 1), look(8, 2), look(8, 3), look(7, 1)});
    int levelUps = 0;
    for (uint16_t id : other.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) levelUps += e->effect == 12;
    EXPECT_EQ(levelUps, 1);
    EXPECT_EQ(other.m_wLevel, 12);
    EXPECT_EQ(notices, (std::vector<std::pair<uint16_t, int>>{{8, 192}}));
    s_effectManager.reset();
    resetSpriteRegistry();
}

TEST_F(WorldMessagesTest, APositionWithItsEffectFlagShowsTheTeleportOnTheActor) {
    installFieldNetServices();
    writeU16LE(s_effectSpriteTable.m_header + kTeleportSlot, 14);
    cACTOR& flagged = place(5, 100, 100);
    cACTOR& plain = place(6, 100, 100);
    deliver({frameOf(0x1127, {5 | 0x8000, 640, 320}), frameOf(0x1127, {6, 640, 320})});
    auto teleports = [](const cACTOR& a) {
        int n = 0;
        for (uint16_t id : a.m_wEffectIds)
            if (const EffectPoolEntry* e = s_effectManager.entry(id)) n += e->effect == 14;
        return n;
    };
    EXPECT_EQ(teleports(flagged), 1);
    EXPECT_EQ(teleports(plain), 0);
    EXPECT_EQ(flagged.m_iX, 640);
    s_effectManager.reset();
    resetSpriteRegistry();
}
}  // namespace
