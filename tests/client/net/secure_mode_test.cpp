// The encrypted connection mode against the test server.
#include "client/net/secure_mode.h"
#include "net_fixture.h"
#include "platform/secure_channel.h"

namespace {

// The marks of the handled frames, in the order they were dispatched. The handler is a plain
// function with no context argument, so the list is global and SetUp empties it for each test.
std::vector<uint8_t> g_marks;

// Byte 6 is the first one after the packet header, where marked() puts the mark.
void recordMark(const uint8_t* frame) { g_marks.push_back(frame[6]); }

// Replaces the handler of 0x1122 with one that records marks, so the tests can see which frames
// came through and in what order. The handler table is shared by the whole process, so TearDown
// registers the usual handlers again.
class SecureModeTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_marks.clear();
        setPacketHandler(0x1122, recordMark);
    }
    void TearDown() override {
        registerPacketHandlers();
        NetTest::TearDown();
    }
    testkit::Frame marked(uint8_t mark) {
        testkit::Frame f = testkit::makeFrame(0x1122, 9);
        f[6] = mark;
        return f;
    }
};

TEST_F(SecureModeTest, HandshakeThenFramesBothWays) {
    testkit::TestServer server(0, true);
    ASSERT_TRUE(connectTo(server, 1));
    EXPECT_EQ(s_agent.m_handshakePending, 0);
    EXPECT_EQ(s_agent.m_awaitingSecureAnswer, 0);
    ASSERT_TRUE(server.handshakeDone(0));
    // A 0x1000 frame arrives before the test has sent a request of its own, which shows that the
    // client's records open on the server.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 1; }));
    ASSERT_EQ(s_agent.requestServerList(), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1007) == 1; }));
    // Inside its record the frame is in clear: length 8, opcode 0x1007 low byte first, a zero
    // word, then the body word 1.
    EXPECT_EQ(server.lastOf(0x1007)->wire, (testkit::Frame{8, 0, 0x07, 0x10, 0, 0, 1, 0}));

    // Two records in one write, then one cut in two writes.
    const testkit::Frame a = server.sealRecord(0, marked(1));
    // Records must be sealed in the order they will be sent, because the receiving channel refuses
    // one that is out of turn.
    const testkit::Frame b = server.sealRecord(0, marked(2));
    const testkit::Frame c = server.sealRecord(0, marked(3));
    testkit::Frame both = a;
    both.insert(both.end(), b.begin(), b.end());
    both.insert(both.end(), c.begin(), c.begin() + 5);
    server.sendBytes(0, both.data(), both.size());
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_queue.count() == 2; }));
    // The first write ended with five bytes of the third record. They must be kept until the rest
    // arrives, while the two whole records ahead of them are already queued.
    EXPECT_EQ(s_agent.m_socket.m_keptTail, 5u);
    server.sendBytes(0, c.data() + 5, c.size() - 5);
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_queue.count() == 3; }));
    s_agent.dispatchPackets();
    EXPECT_EQ(g_marks, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(server.refusedRecords(), 0);
}

TEST_F(SecureModeTest, TamperedRecordIsRefusedAndEndsTheConnection) {
    testkit::TestServer server(0, true);
    ASSERT_TRUE(connectTo(server, 1));
    testkit::Frame record = server.sealRecord(0, marked(7));
    // Flips one bit beyond the record header. The header itself is untouched, so it is the damaged
    // contents that get the record refused, and nothing from it may reach the queue.
    record[plat::kSecureRecordHeader + 6] ^= 0x01;
    server.sendBytes(0, record.data(), record.size());
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.isDisconnected() == 1; }));
    EXPECT_TRUE(logContains("cipher record refused"));
    EXPECT_EQ(s_agent.m_queue.count(), 0);
}

// With autoSecureAnswer off, the server finishes the handshake but holds back its answer. Until
// that comes, the client stays at kConnectWaiting, sends no requests, and treats any other frame,
// even a properly sealed one, as a reason to disconnect.
TEST_F(SecureModeTest, NothingButTheAnswerIsAcceptedWhileItIsAwaited) {
    testkit::TestServer server(0, true);
    server.autoSecureAnswer = false;
    ASSERT_TRUE(s_agent.connect("127.0.0.1", server.port(), 20, 1));
    // The connection count is tested first, so handshakeDone(0) is asked only once there is a
    // connection 0.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.connectionCount() == 1 && server.handshakeDone(0); }));
    EXPECT_EQ(s_agent.pollConnect(), kConnectWaiting);
    EXPECT_EQ(s_agent.requestServerList(), 0);  // refused while the answer is awaited
    server.send(0, marked(1));
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.isDisconnected() == 1; }));
    EXPECT_TRUE(logContains("CAgent::stackPacket"));
}

TEST_F(SecureModeTest, RefusedAnswerClosesTheConnection) {
    testkit::TestServer server(0, true);
    server.autoSecureAnswer = false;
    ASSERT_TRUE(s_agent.connect("127.0.0.1", server.port(), 20, 1));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.connectionCount() == 1 && server.handshakeDone(0); }));
    // The refusal and a frame behind it arrive in one read: closing the socket frees the
    // buffer they were read into, so the frame behind must not be looked at.
    testkit::Frame answer = testkit::makeFrame(0x1ffe, 8);
    testkit::Frame bytes = server.sealRecord(0, answer);
    const testkit::Frame behind = server.sealRecord(0, marked(1));
    bytes.insert(bytes.end(), behind.begin(), behind.end());
    server.sendBytes(0, bytes.data(), bytes.size());
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.isDisconnected() == 1; }));
    // The socket must be gone, the wait for the answer ended, and the queue empty, which shows
    // that the frame behind the refusal was never stacked.
    EXPECT_EQ(s_agent.m_socket.m_socket, plat::kNoSocket);
    EXPECT_EQ(s_agent.m_awaitingSecureAnswer, 0);
    EXPECT_EQ(s_agent.m_queue.count(), 0);
}

// A bundle whose members find too little room in the queue waits opened, the record read
// behind it waits too, and the connection stays: all come in order once there is room.
TEST_F(SecureModeTest, ABundleThatDoesNotFitWaitsForRoom) {
    testkit::TestServer server(0, true);
    ASSERT_TRUE(connectTo(server, 1));
    const testkit::Frame filler = marked(0);
    // Fills the queue to kPacketQueueSlots - 1 with frames marked 0, so the three members can't
    // all go in. The count is still the same once the bundle is waiting: it isn't split, and not
    // even its first member is queued.
    for (int i = 0; i < kPacketQueueSlots - 1; ++i) ASSERT_EQ(s_agent.m_queue.push(filler.data()), 1);
    testkit::Frame bytes = server.sealRecord(0, testkit::makeBundle({marked(1), marked(2), marked(3)}));
    const testkit::Frame behind = server.sealRecord(0, marked(4));
    bytes.insert(bytes.end(), behind.begin(), behind.end());
    server.sendBytes(0, bytes.data(), bytes.size());
    ASSERT_TRUE(pumpUntil(server, [] { return isBundleWaitingOpened() == 1; }));
    EXPECT_EQ(s_agent.isDisconnected(), 0);
    EXPECT_EQ(s_agent.m_queue.count(), kPacketQueueSlots - 1);
    // Dispatching inside the condition is what makes the room; pumping alone would leave the queue
    // full. The total is kPacketQueueSlots - 1 fillers, three bundle members and the record behind
    // them, so kPacketQueueSlots + 3 marks.
    ASSERT_TRUE(pumpUntil(server, [] {
        s_agent.dispatchPackets();
        return g_marks.size() >= kPacketQueueSlots + 3u;
    }));
    std::vector<uint8_t> expected(kPacketQueueSlots - 1, 0);
    expected.insert(expected.end(), {1, 2, 3, 4});
    EXPECT_EQ(g_marks, expected);
    EXPECT_EQ(isBundleWaitingOpened(), 0);
    EXPECT_EQ(s_agent.isDisconnected(), 0);
}

// Uses two bare channels with no sockets. Each end must process the other's handshake before
// anything can be sealed or opened.
TEST(SecureChannel, RecordsOutOfOrderOrReplayedAreRefused) {
    plat::SecureChannel* client = plat::createSecureChannel(false);
    plat::SecureChannel* server = plat::createSecureChannel(true);
    uint8_t hs[2][plat::kSecureHandshakeSize];
    ASSERT_GT(plat::gen_handshake(server, hs[0], sizeof(hs[0])), 0);
    ASSERT_GT(plat::gen_handshake(client, hs[1], sizeof(hs[1])), 0);
    ASSERT_EQ(plat::process_handshake(client, hs[0], sizeof(hs[0])), 1);
    ASSERT_EQ(plat::process_handshake(server, hs[1], sizeof(hs[1])), 1);
    const uint8_t frame[8] = {8, 0, 0x22, 0x11, 0, 0, 5, 6};
    uint8_t r1[64], r2[64], out[64];
    const long n1 = plat::encrypt_msg(client, r1, frame, sizeof(r1), 8, 0xfffb);
    const long n2 = plat::encrypt_msg(client, r2, frame, sizeof(r2), 8, 0xfffb);
    ASSERT_GT(n1, 0);
    // The second record is offered first and refused. The first one still opens afterwards, so a
    // refusal doesn't move the receiver's place in the sequence. Offered again, that same record
    // is refused as already used.
    EXPECT_EQ(plat::decrypt_msg(server, out, r2, sizeof(out), static_cast<size_t>(n2), 0), -1);
    EXPECT_EQ(plat::decrypt_msg(server, out, r1, sizeof(out), static_cast<size_t>(n1), 0), 8);
    EXPECT_EQ(std::memcmp(out, frame, 8), 0);
    EXPECT_EQ(plat::decrypt_msg(server, out, r1, sizeof(out), static_cast<size_t>(n1), 0), -1);
    // A record sealed by the server is not taken as one from the client.
    uint8_t r3[64];
    // The server is handed its own record. The two directions are kept apart, so a record sent
    // back to its sealer doesn't open.
    const long n3 = plat::encrypt_msg(server, r3, frame, sizeof(r3), 8, 0xfffb);
    EXPECT_EQ(plat::decrypt_msg(server, out, r3, sizeof(out), static_cast<size_t>(n3), 0), -1);
    plat::destroySecureChannel(client);
    plat::destroySecureChannel(server);
}

}  // namespace
