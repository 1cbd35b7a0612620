// The field's small messages decoded byte for byte: every body from raw bytes, texts that
// fill or overrun their fields, short frames refused, the pose batch kept to the frame;
// and the dispatch handing each record on once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/field_event_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/field_event_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// Checks the field decoders on raw bodies, exact minimum lengths and overlong texts, then delivers
// whole frames through the registered packet handlers. Each decoder fills a record from a pointer
// and is bounded by the length word in the frame, so tests that resize a frame by hand must
// rewrite that word. The dispatch test hooks the shared s_combatServices table and logs each call
// in s_calls. It therefore registers the handlers and resets the table first, and resets the table
// again at the end.
Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

using testkit::cutFrame;

TEST(FieldEventMessages, ChestDoorAndTrapBodies) {
    ChestEventRecord chest;
    // Three words at 6, 8 and 10, then the text from 12. 0xfe, 0xff must come out as 0xfffe,
    // unsigned.
    ASSERT_TRUE(decodeChestEvent(bytesFrame(0x1252, {0x22, 0x00, 0x34, 0x12, 0xfe, 0xff, 'B', 'r', 'a', 'm', 0}).data(),
                                 chest));
    EXPECT_EQ(chest.subCode, 34);
    EXPECT_EQ(chest.chestId, 0x1234);
    EXPECT_EQ(chest.actorOrSlot, 0xfffe);
    EXPECT_STREQ(chest.text, "Bram");

    MapObjectEventRecord door;
    // 0xff, 0x01 is 511, which needs more than the low byte. The sub code sits at 12, after the
    // skipped pair, and the name starts at 14.
    ASSERT_TRUE(decodeMapObjectEvent(
        bytesFrame(0x1248, {0xff, 0x01, 0x2a, 0x00, 0xee, 0xee, 0x1e, 0x00, 'W', 'r', 'e', 'n'}).data(), door));
    EXPECT_EQ(door.objectSlot, 511);
    EXPECT_EQ(door.itemSlot, 42);
    EXPECT_EQ(door.subCode, 30);  // the two bytes at 10 are not read
    EXPECT_STREQ(door.name, "Wren");  // ends at the frame's end without a terminator

    TrapEventRecord trap;
    // The two 0x77 bytes at 10 and 11 lie before the text, which starts at 12. The frame ends
    // there, so the text is empty and must not pick them up.
    ASSERT_TRUE(decodeTrapEvent(bytesFrame(0x1258, {0x0e, 0x00, 0x00, 0x02, 0x77, 0x77}).data(), trap));
    EXPECT_EQ(trap.subCode, 14);
    EXPECT_EQ(trap.value, 512);
    EXPECT_STREQ(trap.text, "");
}

TEST(FieldEventMessages, ControlPoseNoticeAndTimedBodies) {
    FieldControlRecord control;
    // The 32-bit values sit at 8 and 12, right behind the 16-bit sub code, and are signed:
    // 0x80000000 is INT32_MIN and 0x7fffffff is INT32_MAX.
    ASSERT_TRUE(decodeFieldControl(
        bytesFrame(0x125c, {0x0b, 0x00, 0x00, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0x7f}).data(), control));
    EXPECT_EQ(control.subCode, 11);
    EXPECT_EQ(control.a, INT32_MIN);
    EXPECT_EQ(control.b, INT32_MAX);

    static ActorPoseBatchRecord poses;
    // After the count at 6 come entries of eight bytes, a packed word and a repeat. The bytes 05
    // f0 1f 00 give 0x001ff005, which the record keeps packed. A repeat of 0x80000001 shows that
    // the top bit survives.
    ASSERT_TRUE(decodeActorPoseBatch(bytesFrame(0x1260, {0x02, 0x00, 0x05, 0xf0, 0x1f, 0x00, 0xff, 0xff, 0x00, 0x00,
                                                          0xff, 0x0f, 0x00, 0x00, 0x01, 0x00, 0x00, 0x80})
                                         .data(),
                                     poses));
    EXPECT_EQ(poses.count, 2);
    EXPECT_EQ(poses.entries[0].w, 0x001ff005u);
    EXPECT_EQ(poses.entries[0].repeat, 0xffffu);
    EXPECT_EQ(poses.entries[1].w, 0xfffu);
    EXPECT_EQ(poses.entries[1].repeat, 0x80000001u);

    EventNoticeRecord notice;
    ASSERT_TRUE(decodeEventNotice(bytesFrame(0x1280, {0x05, 0x00, 0xff, 0xff}).data(), notice));
    EXPECT_EQ(notice.subCode, 5);
    EXPECT_EQ(notice.value, 0xffff);

    TimedNoticeRecord timed;
    ASSERT_TRUE(decodeTimedNotice(bytesFrame(0x124a, {0xaa, 0xaa, 0x8d, 0x0e, 0x00, 0x00}).data(), timed));
    EXPECT_EQ(timed.seconds, 3725u);  // from 8: the two bytes at 6 are not read
}

TEST(FieldEventMessages, BattleBodiesKeepTheirNameFields) {
    // Team names fill their 34 bytes without a terminator; scores at 76 and 80, flag at 84.
    Frame teams = testkit::makeFrame(0x126a, 88);
    // The first name covers 6 to 39 completely, so a decoder that looked for a terminator would
    // run on into the second name at 40.
    std::memset(teams.data() + 6, 'A', 34);
    // Copied without a terminator; the rest of the 34-byte field has to be zero for the name to
    // end after six letters.
    std::memcpy(teams.data() + 40, "Wolves", 6);
    writeU32LE(teams.data() + 76, 7);
    writeU32LE(teams.data() + 80, 0xffffffffu);
    writeU32LE(teams.data() + 84, 1);
    BattleTeamsRecord t;
    ASSERT_TRUE(decodeBattleTeams(teams.data(), t));
    EXPECT_EQ(std::string(t.names[0]), std::string(34, 'A'));
    EXPECT_STREQ(t.names[1], "Wolves");
    EXPECT_EQ(t.scores[0], 7u);
    EXPECT_EQ(t.scores[1], 0xffffffffu);
    EXPECT_EQ(t.flag, 1u);

    // The fixed words fill 6 to 19: side, value and flag as 16-bit words, then the two 32-bit
    // scores at 12 and 16.
    Frame kill = bytesFrame(0x1269, {0x01, 0x00, 0x09, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00,
                                     0x00, 0x00});
    kill.resize(56);
    // Resizing the buffer does not touch the length word, which still says 20; without this line
    // the decoder would see a frame that ends before the names.
    writeU16LE(kill.data(), 56);
    // The names take 18 bytes each, at 20 and 38, and end at 56. The first one fills its field
    // with no terminator.
    std::memset(kill.data() + 20, 'K', 18);
    std::memcpy(kill.data() + 38, "Wren", 4);
    BattleKillRecord k;
    ASSERT_TRUE(decodeBattleKill(kill.data(), k));
    EXPECT_EQ(k.side, 1);
    EXPECT_EQ(k.value, 9);
    EXPECT_EQ(k.flag, 1);
    EXPECT_EQ(k.scores[0], 3u);
    EXPECT_EQ(k.scores[1], 4u);
    EXPECT_EQ(std::string(k.names[0]), std::string(18, 'K'));
    EXPECT_STREQ(k.names[1], "Wren");
}

TEST(FieldEventMessages, ShortFramesAreRefused) {
    struct Case {
        const char* what;
        Frame frame;
        // The smallest length that must be accepted; one byte less must be refused.
        size_t need;
        // A plain function pointer lets decoders with different record types share one table. The
        // lambdas capture nothing, and each brings its own record.
        bool (*decode)(const uint8_t*);
    };
    const Case cases[] = {
        {"chest", testkit::makeChestEvent(1, 2, 3), 12,
         [](const uint8_t* f) { static ChestEventRecord r; return decodeChestEvent(f, r); }},
        {"door", testkit::makeMapObjectEvent(1, 2, 3), 14,
         [](const uint8_t* f) { static MapObjectEventRecord r; return decodeMapObjectEvent(f, r); }},
        {"trap", testkit::makeTrapEvent(1, 2), 12,
         [](const uint8_t* f) { static TrapEventRecord r; return decodeTrapEvent(f, r); }},
        {"control", testkit::makeFieldControl(1, 2, 3), 16,
         [](const uint8_t* f) { static FieldControlRecord r; return decodeFieldControl(f, r); }},
        {"poses", testkit::makeActorPoseBatch({}), 8,
         [](const uint8_t* f) { static ActorPoseBatchRecord r; return decodeActorPoseBatch(f, r); }},
        {"event", testkit::makeEventNotice(1, 2), 10,
         [](const uint8_t* f) { static EventNoticeRecord r; return decodeEventNotice(f, r); }},
        {"teams", testkit::makeBattleTeams("a", "b", 1, 2, 3), 88,
         [](const uint8_t* f) { static BattleTeamsRecord r; return decodeBattleTeams(f, r); }},
        {"kill", testkit::makeBattleKill(1, 2, 3, 4, 5, "a", "b"), 56,
         [](const uint8_t* f) { static BattleKillRecord r; return decodeBattleKill(f, r); }},
        {"timed", testkit::makeTimedNotice(5), 12,
         [](const uint8_t* f) { static TimedNoticeRecord r; return decodeTimedNotice(f, r); }},
    };
    for (const Case& c : cases) {
        // Both sides of the limit are tested: a chest frame passes at 12 bytes and fails at 11.
        // Success at the exact length also shows that the texts after the chest, door and trap
        // words are optional.
        EXPECT_TRUE(c.decode(cutFrame(c.frame, c.need).data())) << c.what;
        EXPECT_FALSE(c.decode(cutFrame(c.frame, c.need - 1).data())) << c.what;
    }
}

TEST(FieldEventMessages, TailTextsAreCutOnACharacterBoundary) {
    // 254 ASCII bytes, then a double-byte character that the 255-byte limit would split.
    const std::string text = std::string(254, 'x') + "\x93\xfa" + "tail";
    ChestEventRecord chest;
    // The first byte of the pair would be the 255th and its second the 256th. Keeping only the
    // first would leave half a character, so the text stops at 254.
    ASSERT_TRUE(decodeChestEvent(testkit::makeChestEvent(11, 1, 2, text).data(), chest));
    EXPECT_EQ(std::string(chest.text), std::string(254, 'x'));
    MapObjectEventRecord door;
    ASSERT_TRUE(decodeMapObjectEvent(testkit::makeMapObjectEvent(1, 2, 0, text).data(), door));
    EXPECT_EQ(std::strlen(door.name), 254u);
}

TEST(FieldEventMessages, PoseBatchKeepsTheEntriesInsideTheFrame) {
    static ActorPoseBatchRecord poses;
    const std::vector<testkit::PoseEntryWriter> two = {{1, 1, 2, false, 3}, {2, 0, 0, true, 0}};
    // The count claims 400 entries while the frame holds two; the claim is reported in announced,
    // and count covers only what may be read from entries.
    ASSERT_TRUE(decodeActorPoseBatch(testkit::makeActorPoseBatch(two, 400).data(), poses));
    EXPECT_EQ(poses.announced, 400);
    EXPECT_EQ(poses.count, 2);
    // Half an entry at the end is not read.
    Frame half = testkit::makeActorPoseBatch(two, 2);
    // Two entries make 8 + 16 = 24 bytes. Cut to 20, the frame has 12 bytes after the count, which
    // is one whole entry and four bytes over.
    ASSERT_TRUE(decodeActorPoseBatch(cutFrame(half, half.size() - 4).data(), poses));
    EXPECT_EQ(poses.count, 1);
    EXPECT_EQ(poses.entries[0].w, two[0].word());
}

// The log lives outside the test because the handlers capture nothing and can reach only static
// data.
std::vector<std::string> s_calls;
void put(const char* what, int value) { s_calls.push_back(std::string(what) + " " + std::to_string(value)); }

TEST(FieldEventMessages, DispatchHandsEachRecordOnOnce) {
    registerPacketHandlers();
    resetCombatServices();
    // The log outlives a test run, so it is emptied here in case the test is repeated in one
    // process.
    s_calls.clear();
    CombatServices& s = s_combatServices;
    s.chestEvent = [](const ChestEventRecord& r) { put("chest", r.subCode); };
    s.mapObjectEvent = [](const MapObjectEventRecord& r) { put("door", r.subCode); };
    s.trapEvent = [](const TrapEventRecord& r) { put("trap", r.subCode); };
    s.fieldControl = [](const FieldControlRecord& r) { put("control", r.subCode); };
    s.actorPoseBatch = [](const ActorPoseBatchRecord& r) { put("poses", r.count); };
    s.eventNotice = [](const EventNoticeRecord& r) { put("event", r.subCode); };
    s.battleTeams = [](const BattleTeamsRecord& r) { put("teams", static_cast<int>(r.flag)); };
    s.battleKill = [](const BattleKillRecord& r) { put("kill", r.side); };
    s.timedNotice = [](const TimedNoticeRecord& r) { put("timed", static_cast<int>(r.seconds)); };
    // Sub codes and other small fields number the frames, so each log line points to its sender;
    // the pose batch logs its count of 2 instead. Chest and trap frames come under two opcodes
    // each, which must reach the same handler. The control frame numbered 7 is cut to 15 bytes,
    // one short, and must produce no call.
    const std::vector<Frame> frames = {
        testkit::makeChestEvent(1, 0, 0, "", 0x1252), testkit::makeChestEvent(2, 0, 0, "", 0x1255),
        testkit::makeMapObjectEvent(0, 0, 3),         testkit::makeTrapEvent(4, 0, "", 0x1256),
        testkit::makeTrapEvent(5, 0, "", 0x1258),     testkit::makeFieldControl(6),
        cutFrame(testkit::makeFieldControl(7), 15),        testkit::makeActorPoseBatch({{}, {}}),
        testkit::makeEventNotice(8),                  testkit::makeBattleTeams("", "", 0, 0, 9),
        testkit::makeBattleKill(10, 0, 0, 0, 0, "", ""), testkit::makeTimedNotice(11),
    };
    for (const Frame& f : frames) deliverFrame(f);
    const std::vector<std::string> expected = {"chest 1", "chest 2", "door 3",   "trap 4",  "trap 5", "control 6",
                                               "poses 2", "event 8", "teams 9", "kill 10", "timed 11"};
    // Twelve frames give eleven calls. Comparing the whole list catches a missing, doubled or
    // reordered call, and a "control 7" that should not be there.
    EXPECT_EQ(s_calls, expected);
    // The table is shared, so these handlers are taken out before another test delivers frames.
    resetCombatServices();
}

}  // namespace
