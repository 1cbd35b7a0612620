// The companion, summon, ride, unit-release and title-skill messages: every layout decoded
// from the writers' bytes (which set each field at its own offset), short frames and rows
// past the hero's slots refused, and the registered handlers handing the record on.
#include "client/net/messages/companion_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "testkit/companion_message_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

// Holds copies of what the handlers passed on. The block and actors members still point into the
// delivered frames, so only plain fields may be read from here once a frame is gone.
std::vector<CompanionMessage> s_applied;

// The agent, services, logs and clock are global, so each test starts by resetting them and gives
// the clock back at the end.
class CompanionMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // Time stands at a fixed value while a test runs, so nothing here depends on when it is
        // run.
        plat::useManualClock(1'000'000'000ull);
        resetAgent();
        resetNetServices();
        resetCompanionServices();
        resetTextLogs();
        registerPacketHandlers();
        s_applied.clear();
        // This has to come after resetCompanionServices, which removes an installed entry. The
        // message is copied because the reference is good only during the call.
        s_companionServices.apply = [](const CompanionMessage& m) { s_applied.push_back(m); };
    }
    void TearDown() override {
        resetCompanionServices();
        resetAgent();
        // Tests elsewhere in the same process would otherwise keep running on the stopped clock.
        plat::useSystemClock();
    }
};

// The fields a layout fills, compared whole; the block and actor pointers are checked as
// offsets into the frame.
void expectSame(const CompanionMessage& got, const CompanionMessage& want, const testkit::Frame& f,
                int blockAt) {
    // Fields that a layout does not carry are compared too, so a decoder that writes a stray value
    // into an unrelated member fails. The actors pointer is not compared here; the test of blocks
    // and actor lists reads through it.
    EXPECT_EQ(got.opcode, want.opcode);
    EXPECT_EQ(got.row, want.row);
    EXPECT_EQ(got.actor, want.actor);
    EXPECT_EQ(got.state, want.state);
    EXPECT_EQ(got.owner, want.owner);
    EXPECT_EQ(got.value, want.value);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got.values[i], want.values[i]) << "value " << i;
    EXPECT_EQ(got.valueA, want.valueA);
    EXPECT_EQ(got.valueB, want.valueB);
    EXPECT_EQ(got.valueC, want.valueC);
    EXPECT_EQ(got.maxHp, want.maxHp);
    EXPECT_EQ(got.hpPercent, want.hpPercent);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.grade, want.grade);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.rideMode, want.rideMode);
    EXPECT_EQ(got.notice, want.notice);
    EXPECT_EQ(got.isSummon, want.isSummon);
    EXPECT_EQ(got.isPet, want.isPet);
    EXPECT_EQ(got.announce, want.announce);
    EXPECT_EQ(got.mount, want.mount);
    EXPECT_EQ(got.itemSlot, want.itemSlot);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.count, want.count);
    // A negative blockAt stands for a layout without a block, and the pointer must then be null,
    // so that a caller can tell the two apart.
    if (blockAt < 0) {
        EXPECT_EQ(got.block, nullptr);
    } else {
        // Addresses are compared, not contents: got must have been decoded from this same frame f,
        // not from an equal copy.
        EXPECT_EQ(got.block, f.data() + blockAt);
    }
}

TEST_F(CompanionMessages, EveryLayoutDecodes) {
    const std::vector<uint8_t> head = testkit::makeCompanionHead("Brannoc", 0x201);
    // The values mix a full word, a set top bit and small numbers, so a signed read or a swapped
    // pair would show.
    const uint16_t five[5] = {0x1111, 0xffff, 3, 250, 0x8001};
    // Builds an expected message from a default one and sets only the fields named. What a case
    // leaves out is thereby expected to keep its default after decoding.
    auto with = [](auto set) {
        CompanionMessage m;
        set(m);
        return m;
    };
    struct Case {
        testkit::Frame frame;
        CompanionMessage expected;
        int blockAt;
    };
    const Case cases[] = {
        {testkit::makeCompanionSpawn(1, true, 2047, head.data(), 0xfffe, 7, 0xdeadbeefu), with([](auto& m) {
             // The notice flag is expected as 1, and the spawn block starts at offset 10, directly
             // in the frame.
             m.opcode = 0x1226, m.row = 1, m.notice = 1, m.actor = 2047, m.values[0] = 0xfffe, m.values[1] = 7,
             m.valueC = 0xdeadbeefu;
         }), 10},
        {testkit::makeCompanionState(1, 9, 1023, 0xffff, 0x1234), with([](auto& m) {
             m.opcode = 0x1227, m.row = 1, m.state = 9, m.owner = 1023, m.valueA = 0xffff, m.valueB = 0x1234;
         }), -1},
        {testkit::makeCompanionState(0, 15, 0, 1, 2), with([](auto& m) {
             m.opcode = 0x1227, m.row = 0, m.state = 15, m.owner = 0, m.valueA = 1, m.valueB = 2;
         }), -1},
        {testkit::makeUnitStatus(1, true, 10000, 0x1fffffff, five, 0x80000001u), with([&](auto& m) {
             // Only the lambdas that copy the array five need a capture. Here the summon flag is
             // set and maxHp has its 29 low bits filled; the next status case clears the flag and
             // leaves the row at 0.
             m.opcode = 0x1228, m.row = 1, m.isSummon = 1, m.hpPercent = 10000, m.maxHp = 0x1fffffff,
             std::memcpy(m.values, five, sizeof five), m.valueC = 0x80000001u;
         }), -1},
        {testkit::makeUnitStatus(0, false, 0, 1, five, 0), with([&](auto& m) {
             m.opcode = 0x1228, m.maxHp = 1, std::memcpy(m.values, five, sizeof five);
         }), -1},
        {testkit::makeCompanionFollow(1), with([](auto& m) { m.opcode = 0x1229, m.row = 1; }), -1},
        {testkit::makeCompanionGone(1), with([](auto& m) { m.opcode = 0x122b, m.row = 1; }), -1},
        {testkit::makeCompanionValues(1, 0x3ff, 0xffffffffu), with([](auto& m) {
             m.opcode = 0x122d, m.row = 1, m.value = 0x3ff, m.valueC = 0xffffffffu;
         }), -1},
        {testkit::makeCompanionName(1, false, "Brannoc", -1), with([](auto& m) {
             m.opcode = 0x1230, m.row = 1, m.itemSlot = -1;
         }), 10},
        {testkit::makeCompanionName(15, true, "TenLetters", 57), with([](auto& m) {
             // Row 15 is accepted here because the pet flag is set; without the flag a name
             // message is refused from row 2 on.
             m.opcode = 0x1230, m.row = 15, m.isPet = 1, m.itemSlot = 57;
         }), 10},
        {testkit::makeSummonSlot(1, 1023, 0x3fff, 3, 7), with([](auto& m) {
             // Actor 1023, flags 0x3fff, grade 3 and kind 7 are each all ones in binary, so a mask
             // one bit too narrow would lower one of them.
             m.opcode = 0x1231, m.row = 1, m.actor = 1023, m.flags = 0x3fff, m.grade = 3, m.kind = 7;
         }), -1},
        {testkit::makeSummonSlot(0, 5, 0, 0, 0), with([](auto& m) { m.opcode = 0x1231, m.actor = 5; }), -1},
        {testkit::makeCompanionRelease(1, false, true), with([](auto& m) {
             // Here announce is set and the pet flag clear, and the next case has them the other
             // way round, so swapping the two bits cannot pass.
             m.opcode = 0x1232, m.row = 1, m.announce = 1;
         }), -1},
        {testkit::makeCompanionRelease(12, true, false), with([](auto& m) {
             m.opcode = 0x1232, m.row = 12, m.isPet = 1;
         }), -1},
        {testkit::makeRide(true, 3, 0xffff, 17), with([](auto& m) {
             m.opcode = 0x1233, m.mount = 1, m.rideMode = 3, m.x = 0xffff, m.y = 17;
         }), -1},
        {testkit::makeRide(false, 0, 1, 2), with([](auto& m) { m.opcode = 0x1233, m.x = 1, m.y = 2; }), -1},
        {testkit::makeUnitRelease(0x8001), with([](auto& m) { m.opcode = 0x1239, m.flags = 0x8001; }), -1},
        {testkit::makeTitleSkillShow(255, {4, 2047}), with([](auto& m) {
             // Title 255 is the highest one accepted. The count is the number of actors in the
             // frame, and the actors themselves are read in the next test.
             m.opcode = 0x1287, m.title = 255, m.count = 2;
         }), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << c.expected.opcode);
        // A fresh message for each case keeps values of the previous layout out of the comparison,
        // which looks at unused fields as well.
        CompanionMessage m;
        ASSERT_TRUE(decodeCompanionMessage(c.frame.data(), m));
        expectSame(m, c.expected, c.frame, c.blockAt);
    }
}

TEST_F(CompanionMessages, BlocksAndActorListsPointIntoTheFrame) {
    const std::vector<uint8_t> head = testkit::makeCompanionHead("TenLetters", 0x3ff);
    // The frame is a named variable because m.block points into it. With a temporary, the pointer
    // would dangle as soon as the decoding statement ended.
    const testkit::Frame spawn = testkit::makeCompanionSpawn(0, false, 9, head.data(), 0, 0, 0);
    CompanionMessage m;
    ASSERT_TRUE(decodeCompanionMessage(spawn.data(), m));
    EXPECT_EQ(std::memcmp(m.block, head.data(), kSpawnBlockSize), 0);
    // The number given to makeCompanionHead is found at byte 14 of the block, stored low byte
    // first.
    EXPECT_EQ(readU32LE(m.block + 14), 0x3ffu);

    const testkit::Frame name = testkit::makeCompanionName(0, false, "TenLetters", -1);
    ASSERT_TRUE(decodeCompanionMessage(name.data(), m));
    // The ten letters are compared by length, as the block is raw frame bytes and nothing here
    // promises a terminator after them.
    EXPECT_EQ(std::memcmp(m.block, "TenLetters", 10), 0);

    const testkit::Frame show = testkit::makeTitleSkillShow(3, {7, 4095, 12});
    ASSERT_TRUE(decodeCompanionMessage(show.data(), m));
    // This is an ASSERT because the reads below follow the pointer into the frame, and with a
    // smaller count they could run past the listed actors.
    ASSERT_EQ(m.count, 3);
    EXPECT_EQ(readU16LE(m.actors), 7);
    // The list is a byte pointer to packed 16-bit words, so actor i lies at actors + 2 * i, and
    // readU16LE does not depend on alignment.
    EXPECT_EQ(readU16LE(m.actors + 2), 4095);
    EXPECT_EQ(readU16LE(m.actors + 4), 12);
}

// Each sample is shortened to one byte less than its layout needs, the tightest length that must
// be refused.
TEST_F(CompanionMessages, ShortFramesAreRefusedAtEveryLayout) {
    for (const testkit::Frame& whole : testkit::sampleCompanionMessages()) {
        const uint16_t opcode = readU16LE(whole.data() + 2);
        // The title show's list is cut to the frame instead; its head is what is needed.
        const size_t need = opcode == 0x1287 ? 10 : whole.size();
        testkit::Frame cut(whole.begin(), whole.begin() + static_cast<long>(need - 1));
        // The header has to state the new length. With the old one the decoder would take the
        // frame as complete and read beyond the vector.
        writeU16LE(cut.data(), static_cast<uint16_t>(cut.size()));
        CompanionMessage m;
        EXPECT_FALSE(decodeCompanionMessage(cut.data(), m)) << std::hex << opcode;
    }
}

TEST_F(CompanionMessages, RowsPastTheSlotsAreRefusedAndLogged) {
    const uint16_t five[5] = {};
    struct Case {
        testkit::Frame frame;
        bool accepted;
    };
    // The limit depends on the message: rows 0 and 1 for the hero's slots, up to 15 for a name or
    // release with the pet flag, and up to 255 for a title. Most cases sit on the first refused
    // value, and an empty actor list is no ground for refusal.
    const Case cases[] = {
        {testkit::makeCompanionSpawn(2, false, 1, nullptr, 0, 0, 0), false},
        {testkit::makeCompanionSpawn(15, false, 1, nullptr, 0, 0, 0), false},
        {testkit::makeCompanionState(2, 0, 0, 0, 0), false},
        {testkit::makeUnitStatus(3, true, 0, 0, five, 0), false},
        {testkit::makeCompanionFollow(2), false},
        {testkit::makeCompanionGone(0xffff), false},
        {testkit::makeCompanionValues(2, 0, 0), false},
        {testkit::makeCompanionName(2, false, "x", -1), false},
        {testkit::makeCompanionName(15, true, "x", -1), true},
        {testkit::makeCompanionName(16, true, "x", -1), false},
        {testkit::makeSummonSlot(2, 0, 1, 0, 0), false},
        {testkit::makeCompanionRelease(2, false, false), false},
        {testkit::makeCompanionRelease(16, true, false), false},
        {testkit::makeTitleSkillShow(255, {}), true},
        {testkit::makeTitleSkillShow(256, {1}), false},
    };
    for (const Case& c : cases) {
        // Clearing the log for each case ties the count below to this one frame.
        resetTextLogs();
        CompanionMessage m;
        EXPECT_EQ(decodeCompanionMessage(c.frame.data(), m), c.accepted) << std::hex << readU16LE(c.frame.data() + 2);
        // The check works in both directions: a refusal must leave a log record, and an accepted
        // message must leave none.
        EXPECT_EQ(logRecordCount() > 0, !c.accepted);
    }
}

TEST_F(CompanionMessages, TheActorListKeepsToTheFrame) {
    // 500 announced, three in the frame: only those three are handed on, and the cut logged.
    testkit::Frame f = testkit::makeTitleSkillShow(1, {1, 2, 3}, 500);
    CompanionMessage m;
    ASSERT_TRUE(decodeCompanionMessage(f.data(), m));
    // Ten bytes of head and three words make 16 bytes, so the count comes from the frame's length
    // and the announced 500 is not used.
    EXPECT_EQ(m.count, 3);
    EXPECT_GT(logRecordCount(), 0);
    // An odd byte after the last whole word is not an actor.
    f.push_back(0xff);
    // The length grows to 17, which leaves seven bytes after the head. Halved and rounded down,
    // that is still three actors.
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    ASSERT_TRUE(decodeCompanionMessage(f.data(), m));
    EXPECT_EQ(m.count, 3);
}

TEST_F(CompanionMessages, RegisteredHandlersHandOnOnlyWhatDecoded) {
    // Each sample goes through the agent's registered handlers, and the entry installed in SetUp
    // records what comes out.
    for (const testkit::Frame& f : testkit::sampleCompanionMessages()) deliverFrame(f);
    const std::vector<testkit::Frame> samples = testkit::sampleCompanionMessages();
    // The sizes must match before the loop below indexes both lists. Samples are then compared by
    // position, so the handlers have to hand messages on in the order of delivery.
    ASSERT_EQ(s_applied.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(s_applied[i].opcode, readU16LE(samples[i].data() + 2));
    deliverFrame(testkit::makeCompanionGone(2));
    // Row 2 is past the hero's slots, so the handler drops the message and the list keeps its
    // size.
    EXPECT_EQ(s_applied.size(), samples.size());
    // Without the hero's steps installed the messages are dropped quietly.
    resetCompanionServices();
    // Row 0 would decode, so the unchanged size now comes from the missing entry alone. A handler
    // has to check that one is installed before it calls it.
    deliverFrame(testkit::makeCompanionGone(0));
    EXPECT_EQ(s_applied.size(), samples.size());
}

}  // namespace
