// Requests on the wire: which go out as built, which are scrambled with their seed, which
// carry the key row and the check word, and what a refused or partial send does.
#include <cstring>

#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "net_fixture.h"

namespace {

using testkit::Frame;

// Each test starts with a connected client whose first frame has already reached the server. The
// cases read the frames back from the server, both as they arrived (wire) and after the server
// undid the scrambling (plain).
class SendPathTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(connectTo(server));
        // Waiting for the 0x1000 frame here means lastOf(0x1000) has something to return when the
        // first test reads it.
        ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 1; }));
    }
    // The result of the wait is dropped, so on a timeout the caller gets whatever lastOf holds,
    // which may be null or an earlier frame.
    const testkit::ReceivedFrame* waitFor(uint16_t opcode, int count = 1) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        return server.lastOf(opcode);
    }
    testkit::TestServer server;
};

TEST_F(SendPathTest, UnscrambledRequestsGoOutByteForByte) {
    // The six bytes are the whole head: length 6, opcode 0x1000, then the check word, all
    // little-endian and here zero in bytes 4-5.
    const Frame keepAlive = {6, 0, 0x00, 0x10, 0, 0};
    EXPECT_EQ(server.lastOf(0x1000)->wire, keepAlive);

    ASSERT_EQ(s_agent.requestServerList(), 1);
    EXPECT_EQ(waitFor(0x1007)->wire, (Frame{8, 0, 0x07, 0x10, 0, 0, 1, 0}));

    s_loginKey = 0x11223344;
    ASSERT_EQ(s_agent.sendEnterGame(1, "acct", "Hero"), 1);
    const Frame& join = waitFor(0x1021)->wire;
    ASSERT_EQ(join.size(), 128u);
    // The frame starts zeroed, so padding is compared too: "acct" fills 4 of the 20 bytes from 8
    // to 27, and the other 16 must arrive as zeros. The digits end at byte 125, leaving two zero
    // bytes.
    Frame expected(128, 0);
    writeU16LE(expected.data(), 128);
    writeU16LE(expected.data() + 2, 0x1021);
    writeU16LE(expected.data() + 6, 1);
    std::memcpy(expected.data() + 8, "acct", 4);
    writeU32LE(expected.data() + 28, 0x11223344);
    std::memcpy(expected.data() + 32, "Hero", 4);
    std::memcpy(expected.data() + 50, s_agent.m_macText.c_str(), s_agent.m_macText.size());
    std::memcpy(expected.data() + 114, s_agent.m_runDigits, 12);
    EXPECT_EQ(join, expected);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(s_agent.m_runDigits[i] >= '0' && s_agent.m_runDigits[i] <= '9');
}

TEST_F(SendPathTest, LoginPhaseRequestIsScrambledWithItsOpcode) {
    s_loginSeed = 0x4242;
    ASSERT_EQ(s_agent.sendDeleteCharacter("Lantern"), 1);
    const testkit::ReceivedFrame* r = waitFor(0x1005);
    ASSERT_NE(r, nullptr);
    // The six-byte head stays readable on the wire; only what follows it is scrambled.
    Frame body(r->wire.begin() + 6, r->wire.end());
    unscramblePacketBody(body.data(), body.size(), 0x1005);
    EXPECT_EQ(Frame(r->plain.begin() + 6, r->plain.end()), body);
    EXPECT_EQ(readU16LE(body.data()), 0x4242);
    EXPECT_STREQ(reinterpret_cast<const char*>(body.data() + 6), "Lantern");
    EXPECT_NE(r->wire, r->plain);
}

TEST_F(SendPathTest, KeyedRequestsCarryTheKeyRowAndACheckWordTheServerAccepts) {
    testkit::Welcome w;
    w.checkSeed = 0x5A5A;
    w.sequenceStart = 1234;
    w.keyRow = testkit::makeKeyRow(7);
    server.sendWelcome(server.lastConnection(), w);
    // The client must have processed the welcome before it sends, or the requests would be built
    // with the old seed and key row.
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.dispatchPackets() && s_agent.m_checkSeed == 0x5A5A; }));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s_agent.sendCommand(5, static_cast<uint16_t>(i), 7), 1);
    ASSERT_NE(waitFor(0x10bf, 3), nullptr);
    int n = 0;
    for (const auto& r : server.received()) {
        if (r.opcode != 0x10bf) continue;
        EXPECT_TRUE(r.checkOk);
        EXPECT_EQ(readU16LE(r.plain.data() + 6), 5);
        // The second word carries the loop index, so this also shows that the three requests
        // arrived in the order sent.
        EXPECT_EQ(readU16LE(r.plain.data() + 8), n);
        EXPECT_EQ(readU16LE(r.plain.data() + 10), 7);
        EXPECT_NE(r.wire, r.plain);
        ++n;
    }
    // A new key row from the server: requests after it use it.
    server.sendKeyRefresh(server.lastConnection(), 3, testkit::makeKeyRow(99));
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.dispatchPackets() && s_agent.m_keyNumber == 3; }));
    ASSERT_EQ(s_agent.sendLeaveGame(2), 1);
    const testkit::ReceivedFrame* leave = waitFor(0x1065);
    ASSERT_NE(leave, nullptr);
    EXPECT_TRUE(leave->checkOk);
    EXPECT_EQ(readU16LE(leave->plain.data() + 6), 2);
}

// The two ends count requests separately. Had the refused one advanced the client's count, the
// next accepted request would fail the server's check.
TEST_F(SendPathTest, RefusedRequestNeitherScramblesNorAdvancesTheSequence) {
    const uint32_t before = s_agent.m_sendSequence;
    s_agent.m_socket.m_sendSuppress = 1;
    uint8_t f[8];
    writePacketHead(f, 8, 0x1039);
    writeU16LE(f + 6, 77);
    EXPECT_EQ(s_agent.sendPacket(f, 8), 0);
    EXPECT_EQ(s_agent.m_sendSequence, before);
    // The caller's buffer must still hold 77 in the clear, so that the same frame can be sent
    // again.
    EXPECT_EQ(readU16LE(f + 6), 77);
    s_agent.m_socket.m_sendSuppress = 0;
    ASSERT_EQ(s_agent.requestActorState(77), 1);
    const testkit::ReceivedFrame* r = waitFor(0x1039);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->checkOk);  // the server's sequence and the client's still agree
    EXPECT_NE(s_agent.m_sendSequence, before);
}

// The longest accepted text gives 6 bytes of head, 255 characters and a closing NUL, 262 in all.
TEST_F(SendPathTest, ClientReportLengthLimit) {
    const std::string text(255, 'x');
    ASSERT_EQ(s_agent.sendClientReport(text.c_str()), 1);
    EXPECT_EQ(waitFor(0x106f)->wire.size(), 262u);
    EXPECT_EQ(s_agent.sendClientReport(std::string(256, 'x').c_str()), 0);
}

TEST_F(SendPathTest, WhatTheSocketCannotTakeAtOnceIsSentLaterInOrder) {
    // Far more than the loopback buffers hold while the server does not read.
    constexpr int kFrames = 3000;
    // One buffer serves all the sends, 21,000,000 bytes in total. Queued frames must therefore be
    // copies: a queue that kept only the pointer would deliver a later index in place of an
    // earlier one.
    Frame big(7000, 0);
    writePacketHead(big.data(), 7000, 0x1099);
    for (int i = 0; i < kFrames; ++i) {
        writeU16LE(big.data() + 8, static_cast<uint16_t>(i));
        ASSERT_EQ(s_agent.sendRawPacket(big.data()), 1) << i;
    }
    // Guards the test itself: with nothing left over, the path for partial sends would not have
    // been taken.
    EXPECT_FALSE(s_agent.m_socket.m_unsent.empty());
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1099) == kFrames; }));
    int expect = 0;
    for (const auto& r : server.received()) {
        if (r.opcode != 0x1099) continue;
        EXPECT_TRUE(r.checkOk);
        EXPECT_EQ(readU16LE(r.plain.data() + 8), expect++);
    }
    EXPECT_TRUE(s_agent.m_socket.m_unsent.empty());
}

}  // namespace
