// Connections, keep-alive, time-outs, loss of the connection and the action throttle.
#include "net_fixture.h"

namespace {

using AgentTest = nettest::NetTest;

TEST_F(AgentTest, ConnectPollsToDoneWithAKeepAliveAndThenKeepsItAlive) {
    testkit::TestServer server;
    ASSERT_TRUE(s_agent.connect("127.0.0.1", server.port(), 20, 0));
    EXPECT_EQ(s_agent.pollConnect(), kConnectWaiting);  // not connected before FD_CONNECT
    int result = kConnectWaiting;
    // The second stage of the connect runs inside pollConnect, so the condition itself has to call
    // it. Waiting on the server's frames alone would never finish the connection.
    ASSERT_TRUE(pumpUntil(server, [&] { return (result = s_agent.pollConnect()) != kConnectWaiting; }));
    EXPECT_EQ(result, kConnectDone);
    EXPECT_EQ(s_agent.m_keepAliveRunning, 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 1; }));

    // Periodic keep-alive: nothing within the period, one after it.
    s_agent.m_lastKeepAlive = plat::tickCount() / 1000;
    // The manual clock counts microseconds while m_lastKeepAlive holds whole seconds. At 30 s the
    // tick stays silent, and at 31 s it sends.
    plat::advanceManualClock(30'000'000);
    s_agent.tickKeepAlive();
    plat::advanceManualClock(1'000'000);
    s_agent.tickKeepAlive();
    s_agent.tickKeepAlive();
    EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 2; }));
    // pumpUntil returns as soon as the second keep-alive is in. These extra polls give a surplus
    // one from the repeated tick time to arrive and spoil the count.
    for (int i = 0; i < 20; ++i) server.poll(1);
    EXPECT_EQ(server.countOf(0x1000), 2);
}

// The time-out is 20 s from connect, and pollConnect compares it strictly: 19 s still waits, 20 s
// exactly completes, and 20.001 s reports a time-out although the socket is connected and an
// earlier poll said done.
TEST_F(AgentTest, PollConnectTimesOutOnTheManualClockEvenWhenConnected) {
    testkit::TestServer server;
    ASSERT_TRUE(s_agent.connect("127.0.0.1", server.port(), 20, 0));
    EXPECT_EQ(s_agent.connectSecondsLeft(), 20u);
    plat::advanceManualClock(19'000'000);
    EXPECT_EQ(s_agent.pollConnect(), kConnectWaiting);
    // Waits on the socket's own flag instead of pollConnect, so that the next poll is the one made
    // at exactly 20 s.
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_socket.m_connected == 1; }));
    plat::advanceManualClock(1'000'000);
    EXPECT_EQ(s_agent.pollConnect(), kConnectDone);  // exactly the time-out is not past it
    plat::advanceManualClock(1'000);
    EXPECT_EQ(s_agent.pollConnect(), kConnectTimedOut);
}

TEST_F(AgentTest, DefaultPortMarkerAndUnresolvableHost) {
    // Nothing listens there; only the port choice matters.
    s_agent.connect("127.0.0.1", kDefaultPortMarker, 20, 0);
    EXPECT_EQ(s_agent.m_socket.m_port, kDefaultPort);
    // The .invalid domain is reserved and never resolves, so connect returns 0 at once and logs
    // the host name.
    EXPECT_EQ(s_agent.connect("no-such-host.invalid", 1234, 20, 0), 0);
    EXPECT_TRUE(logContains("error in cSOCKET::connect - cannot resolve no-such-host.invalid"));
}

// A refused connect still completes its second stage; its first keep-alive fails, so the
// mode hears "failed" (2) rather than a lost connection, and no close is reported.
TEST_F(AgentTest, RefusedConnectFailsItsFirstKeepAlive) {
    // The inner scope ends the server but keeps its port number, which leaves a loopback port with
    // no listener to refuse the connect.
    uint16_t port = 0;
    {
        testkit::TestServer gone;
        port = gone.port();
    }
    // A second server that the agent never connects to; pumpUntil and pumpRounds need one to
    // drive.
    testkit::TestServer other;
    ASSERT_TRUE(s_agent.connect("127.0.0.1", port, 20, 0));
    int result = kConnectWaiting;
    ASSERT_TRUE(pumpUntil(other, [&] { return (result = s_agent.pollConnect()) != kConnectWaiting; }));
    EXPECT_EQ(result, kConnectFailed);
    EXPECT_EQ(s_agent.m_isEventDisconnect, 0);
    EXPECT_EQ(s_agent.m_keepAliveRunning, 0);
    pumpRounds(other, 20);
    EXPECT_EQ(s_agent.m_isEventDisconnect, 0);
    EXPECT_EQ(s_agent.isDisconnected(), 1);  // the failed send
    // This test installs no messageText service, so the reason is the bare message number. The
    // next test supplies a text for the same number 12.
    EXPECT_STREQ(s_agent.m_disconnectReason, "#12");
}

TEST_F(AgentTest, ServerClosingTheConnectionSetsTheReasonOnce) {
    testkit::TestServer server;
    s_netServices.messageText = [](int n) -> const char* { return n == 12 ? "Connection lost." : nullptr; };
    ASSERT_TRUE(connectTo(server));
    // A leave order first: its text is the reason and the later close keeps it.
    server.send(server.lastConnection(), testkit::makeLeaveOrder("Server maintenance"));
    // The leave order must be queued before dispatchPackets runs, since handling it is what stores
    // its text as the reason. Dropping the connection first would let the loss message take that
    // place.
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_queue.count() == 1; }));
    s_agent.dispatchPackets();
    server.drop(server.lastConnection());
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.m_socket.m_socket == plat::kNoSocket; }));
    EXPECT_EQ(s_agent.isDisconnected(), 1);
    EXPECT_STREQ(s_agent.m_disconnectReason, "Server maintenance");
    EXPECT_TRUE(logContains("SG_OUT"));

    // reset clears the lost state and the stored reason, so the second drop, with no leave order
    // before it, falls back to message 12.
    s_agent.reset();
    EXPECT_EQ(s_agent.isDisconnected(), 0);
    ASSERT_TRUE(connectTo(server));
    server.drop(server.lastConnection());
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.isDisconnected() == 1; }));
    EXPECT_STREQ(s_agent.m_disconnectReason, "Connection lost.");
}

// checkActionRate returns 0 to allow an action and 1 to refuse it. There are two separate grounds
// for refusal: too many actions in a short time, and an earlier action still unanswered.
TEST_F(AgentTest, ActionThrottleLimitsAndAsksForStateWhenUnanswered) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    auto answer = [] { s_agent.m_awaitingAnswer = 0; };
    for (int fast = 0; fast < 2; ++fast) {
        s_fastAction = fast;
        // Two seconds without an action empty the count left by the previous round. The clock then
        // stands still, so the fifth attempt, or the seventh with s_fastAction set, is over the
        // limit.
        plat::advanceManualClock(2'000'000);
        const int limit = fast ? 6 : 4;
        for (int i = 0; i < limit; ++i) {
            EXPECT_EQ(s_agent.checkActionRate(), 0) << i;
            // Clearing the flag after each action leaves the rate as the sole ground for refusal
            // in this loop.
            answer();
        }
        EXPECT_EQ(s_agent.checkActionRate(), 1);
    }
    // Unanswered: refused; after 1000 ms without data each attempt also asks for state.
    plat::advanceManualClock(2'000'000);
    s_netServices.heroActorIndex = [] { return uint16_t{42}; };
    EXPECT_EQ(s_agent.checkActionRate(), 0);
    // Restarts the silence measured from the last send. The first refusal comes at 0 ms and the
    // second at 1001 ms, past the limit, so that one also sends 0x1039 with the hero's actor index
    // at offset 6.
    s_agent.m_lastSendTime = plat::tickCount();
    EXPECT_EQ(s_agent.checkActionRate(), 1);
    plat::advanceManualClock(1'001'000);
    EXPECT_EQ(s_agent.checkActionRate(), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1039) == 1; }));
    EXPECT_EQ(readU16LE(server.lastOf(0x1039)->plain.data() + 6), 42);
}

// The gate holds at exactly 1000 ms and opens at 1001 ms.
TEST_F(AgentTest, ItemRequestGateClearsAfterOneSecond) {
    s_agent.setItemRequestPending(1);
    plat::advanceManualClock(1'000'000);
    EXPECT_EQ(s_agent.isItemRequestPending(), 1);
    plat::advanceManualClock(1'000);
    EXPECT_EQ(s_agent.isItemRequestPending(), 0);
}

// close returns 0 because no handle was open, yet it still wipes the flag and kept tail that an
// earlier connection could have left.
TEST_F(AgentTest, SocketCloseOnAClosedSocketClearsAndReportsNothingOpen) {
    cSOCKET s;
    s.m_disconnected = 1;
    s.m_keptTail = 3;
    EXPECT_EQ(s.close(), 0);
    EXPECT_EQ(s.isDisconnected(), 0);
    EXPECT_EQ(s.m_keptTail, 0u);
    EXPECT_EQ(s.m_receiveBuffer, nullptr);
}

// The ten kept bytes stay at the front and the new data follows them: 10 + 70000 gives 70010, so
// the last byte sits at index 70009.
TEST_F(AgentTest, BufferGrowsAndKeepsTheTailInFront) {
    cSOCKET s;
    const uint8_t tail[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    s.append(tail, 10);
    s.keepTail(0, 10);
    std::vector<uint8_t> more(70000, 0xAB);
    s.append(more.data(), static_cast<uint32_t>(more.size()));
    EXPECT_EQ(s.m_capacity, 70010u);
    EXPECT_EQ(s.m_available, 70010u);
    EXPECT_EQ(std::memcmp(s.m_receiveBuffer, tail, 10), 0);
    EXPECT_EQ(s.m_receiveBuffer[70009], 0xAB);
}

// The class-wide send and the host text the socket layer offers beside its connections.
TEST_F(AgentTest, ClassWideSendAndHostText) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    // Lets the connection's own first keep-alive arrive, so that the second one counted below must
    // come from the class-wide send.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 1; }));
    uint8_t frame[kPacketHeaderSize];
    writePacketHead(frame, sizeof frame, kOpKeepAlive);
    EXPECT_EQ(cSOCKET::Send(s_agent.m_socket.m_socket, frame, sizeof frame), 1);
    EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1000) == 2; }));
    EXPECT_EQ(cSOCKET::Send(plat::kNoSocket, frame, sizeof frame), 0);
    EXPECT_TRUE(logContains("error in cSOCKET::Send - "));

    EXPECT_STREQ(resolveHostText("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(resolveHostText("no-such-host.invalid"), nullptr);
}

// The texts are compared exactly, down to the trailing space of the first. A code outside the
// table gives a fixed text, never null.
TEST_F(AgentTest, SocketErrorTexts) {
    EXPECT_STREQ(winsockErrorText(10035), "The socket is marked as nonblocking and the requested operation would block. ");
    EXPECT_STREQ(winsockErrorText(11001), "Authoritive: Host not found");
    EXPECT_STREQ(winsockErrorText(12345), "Unknown error");
}

}  // namespace

namespace {

// Socket events carry the handle they were raised for. One still under way when the agent
// reconnects must be dropped by that handle, or a late FD_CLOSE would end the new connection.
TEST_F(AgentTest, EventsOfAnEarlierSocketDoNotTouchTheNewConnection) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    const plat::SocketHandle old = s_agent.m_socket.m_socket;
    s_agent.reset();
    ASSERT_TRUE(connectTo(server));
    // The test depends on this: with equal handles the stale events below would count as live
    // ones.
    EXPECT_NE(s_agent.m_socket.m_socket, old);
    s_agent.onSocketEvent(old, FD_READ);
    s_agent.onSocketEvent(old, FD_CLOSE);
    EXPECT_EQ(s_agent.isDisconnected(), 0);
    EXPECT_EQ(s_agent.m_socket.m_connected, 1);
}

}  // namespace
