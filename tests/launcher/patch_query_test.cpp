// The version query against a real server on loopback, the launcher.ini rules, the queue
// and the reply reader.
#include <cstring>
#include <memory>
#include <vector>

#include "launcher/patch_query.h"
#include "launcher_fixture.h"
#include "testkit/patch_server.h"

namespace {

// The page under test has static storage, so it outlives each test while the canvas belongs to the
// fixture. SetUp therefore ties the two together anew for each test.
class PatchQueryTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        testkit::registerInstallFolder(kTestProductKey, install);
        // The folder is stored with its closing slash.
        s_launcherPage.m_programFolder = program + "/";
        // The link is needed both ways: a packet goes to whatever page the canvas holds in
        // m_pPage, and the page knows its canvas through m_host.
        canvas.m_pPage = &s_launcherPage;
        s_launcherPage.m_host = &canvas;
    }
    fw::cDIBCANVAS canvas;
    // Has to run before Init, and after the server exists, because the port is taken from the
    // running server.
    void pointAt(const testkit::TestServer& server) { testkit::writeLauncherIni(program, "127.0.0.1", server.port()); }
    // Init on a window, then serve until the reply has been taken.
    bool initAndServe(testkit::TestServer& server) {
        if (!s_launcherPage.Init(makeWindow())) return false;
        // Leaving kLauncherAsking is the sign that a reply was taken. The wait ends for any
        // outcome, so the tests check for themselves whether patching or idle followed.
        return pumpUntil(&server, [] { return s_launcherPage.m_launcherState != kLauncherAsking; });
    }
};

TEST_F(PatchQueryTest, AsksWithTheEightByteRequestAndTakesTheReply) {
    testkit::TestServer server;
    pointAt(server);
    testkit::servePatchQuery(server, testkit::buildPatchReply(103, 0, "http://127.0.0.1:8080/patch", "Maintenance at 5"));
    ASSERT_TRUE(initAndServe(server));

    ASSERT_EQ(server.countOf(0x1007), 1);
    const testkit::Frame& wire = server.lastOf(0x1007)->wire;
    // Low byte first: 8, 0 is the length of the whole message, 0x07, 0x10 is the type 0x1007, and
    // four zero bytes fill it up to eight.
    EXPECT_EQ(wire, (testkit::Frame{8, 0, 0x07, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(s_launcherPage.m_latestVersion, 103);
    // The count is the distance between the versions: 103 with three patches means 101, 102 and
    // 103, counted from an installed 100.
    EXPECT_EQ(s_launcherPage.m_patchCount, 3);
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherPatching);
    // The server sent the address without a closing slash; the page adds it so that file names can
    // be appended directly.
    EXPECT_STREQ(s_launcherPage.m_baseUrl, "http://127.0.0.1:8080/patch/");
    EXPECT_STREQ(s_launcherPage.m_serverMessage, "Maintenance at 5");
    EXPECT_EQ(s_launcherPage.m_connectAttempts, 1);
    // The page hangs up as soon as it has the answer.
    EXPECT_EQ(s_launcherPage.m_agent.m_socket.m_socket, plat::kNoSocket);
}

TEST_F(PatchQueryTest, TheReplyGoesToTheWindowsCurrentPage) {
    // Another page stands in the window: the reply is its, not the launcher page's.
    struct OtherPage : fw::cCommonFrame {
        std::vector<uint8_t> reply;
        void OnPacket(const void* message) override {
            const auto* bytes = static_cast<const uint8_t*>(message);
            // The first two bytes hold the message's full length, low byte first, so the copy
            // includes the header and can be compared with the sent frame as a whole.
            reply.assign(bytes, bytes + (bytes[0] | bytes[1] << 8));
        }
    } other;
    testkit::TestServer server;
    pointAt(server);
    const testkit::Frame sent = testkit::buildPatchReply(103, 0, "http://h/", "");
    testkit::servePatchQuery(server, sent);
    canvas.m_pPage = &other;
    // initAndServe would not do here: it waits for the launcher page to leave kLauncherAsking, and
    // this page never sees the reply.
    ASSERT_EQ(s_launcherPage.Init(makeWindow()), 1);
    ASSERT_TRUE(pumpUntil(&server, [&other] { return !other.reply.empty(); }));
    EXPECT_EQ(other.reply, std::vector<uint8_t>(sent.begin(), sent.end()));
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherAsking);
    EXPECT_EQ(s_launcherPage.m_latestVersion, 0);
    // The page hangs up only on taking an answer. It got none, so the test has to close the
    // connection.
    s_launcherPage.m_agent.Disconnect();
}

TEST_F(PatchQueryTest, AReplyCutIntoPiecesIsTakenOnceWhole) {
    testkit::TestServer server;
    pointAt(server);
    testkit::servePatchQuery(server, testkit::buildPatchReply(101, 0, "ftp://h/", "x"), 7, 5);
    ASSERT_TRUE(initAndServe(server));
    EXPECT_EQ(s_launcherPage.m_latestVersion, 101);
    // An address that already ends in a slash gets no second one.
    EXPECT_STREQ(s_launcherPage.m_baseUrl, "ftp://h/");
}

TEST_F(PatchQueryTest, OtherMessagesAreDroppedAndTwoRepliesInOneReadReachThePageInOrder) {
    testkit::TestServer server;
    pointAt(server);
    // Length 6, type 0x1234. The reader has to step over exactly these six bytes to find the start
    // of the first reply.
    testkit::Frame bytes = {6, 0, 0x34, 0x12, 0, 0};  // another type
    const testkit::Frame first = testkit::buildPatchReply(100, 0, "", "");
    const testkit::Frame second = testkit::buildPatchReply(105, 1, "", "");
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    // The handler keeps its own copy of the bytes and sends all three messages with one call.
    server.on(0x1007, [bytes](testkit::TestServer& s, const testkit::ReceivedFrame& f) {
        s.sendBytes(f.connection, bytes.data(), bytes.size());
    });
    ASSERT_TRUE(initAndServe(server));
    // The second reply came last: no-patch mode, nothing to do.
    EXPECT_EQ(s_launcherPage.m_latestVersion, 105);
    EXPECT_EQ(s_launcherPage.m_noPatch, 1);
    // Version 105 is ahead of the installed one, yet the no-patch flag of the second reply sets
    // the count to 0.
    EXPECT_EQ(s_launcherPage.m_patchCount, 0);
    EXPECT_EQ(s_launcherPage.m_launcherState, kLauncherIdle);
}

TEST_F(PatchQueryTest, NoAnswerWithinTwentySecondsEndsTheLauncherWithTheCannotConnectBox) {
    testkit::TestServer server;  // accepts, never answers
    pointAt(server);
    ASSERT_EQ(s_launcherPage.Init(makeWindow()), 1);
    // Waiting for the connection first makes sure that the time-out below comes from the missing
    // answer and not from a failed connect.
    EXPECT_TRUE(pumpUntil(&server, [] { return s_launcherPage.m_agent.m_socket.m_connected != 0; }));
    EXPECT_EQ(s_launcherPage.Update(), 1);
    // One millisecond past the limit of 20,000. The count began at the connect, so the limit has
    // passed whatever time the steps above took.
    plat::sleepMs(20'001);
    EXPECT_EQ(s_launcherPage.Update(), 0);
    ASSERT_EQ(boxesWith(launcherText(29)), 1);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, launcherText(10));
}

// The agent's end: the connection goes, and so does the socket layer's event window, which
// the next Init binds again.
TEST_F(PatchQueryTest, ShutdownClosesTheConnectionAndEndsTheSocketLayer) {
    testkit::TestServer server;  // accepts, never answers
    pointAt(server);
    const plat::WindowId window = makeWindow();
    ASSERT_EQ(s_launcherPage.Init(window), 1);
    ASSERT_TRUE(pumpUntil(&server, [] { return s_launcherPage.m_agent.m_socket.m_connected != 0; }));
    ASSERT_EQ(cSOCKET::notifyWindow(), window);
    s_launcherPage.m_agent.Shutdown();
    EXPECT_EQ(s_launcherPage.m_agent.m_socket.m_connected, 0);
    EXPECT_EQ(s_launcherPage.m_agent.m_socket.m_socket, plat::kNoSocket);
    EXPECT_EQ(cSOCKET::notifyWindow(), plat::WindowId{0});
    EXPECT_EQ(s_launcherPage.m_agent.Init(window), 1);
    EXPECT_EQ(cSOCKET::notifyWindow(), window);
}

// The agent's offers the launcher does not take up: a new connect to the remembered host and
// port with a 20-second time-out, and the whole seconds left of it.
TEST_F(PatchQueryTest, ReconnectReturnsToTheRememberedServerAndSecondsLeftCountsDown) {
    // A new agent is needed for this check, since the page's agent may remember a server from an
    // earlier test.
    auto fresh = std::make_unique<cAGENT>();
    EXPECT_EQ(fresh->Reconnect(), 0);  // no server remembered
    testkit::TestServer server;        // accepts, never answers
    pointAt(server);
    cAGENT& agent = s_launcherPage.m_agent;
    ASSERT_EQ(s_launcherPage.Init(makeWindow()), 1);
    ASSERT_TRUE(pumpUntil(&server, [] { return s_launcherPage.m_agent.m_socket.m_connected != 0; }));
    // Sleeps until 5.5 seconds after the connect began, less what has already gone by. That leaves
    // 14.5 seconds, which is cut to 14, with half a second of slack before the result would
    // change.
    plat::sleepMs(5'500 - (plat::tickCount() - agent.m_connectStart));
    EXPECT_EQ(agent.SecondsLeft(), 14);
    agent.Disconnect();
    ASSERT_EQ(agent.Reconnect(), 1);
    // Reconnect starts the count afresh; with the old start time this would still be 14 or less.
    EXPECT_EQ(agent.SecondsLeft(), 20);
    // The server counts connections made, including the one closed above.
    EXPECT_TRUE(pumpUntil(&server, [&server] { return server.connectionCount() == 2; }));
    agent.Disconnect();
}

TEST_F(PatchQueryTest, LauncherIniPortRules) {
    // Section and key names match in any case. A port counts from 1 to 65535: 0, 70000 and -4 fall
    // back to the default, while 65535 is still taken.
    struct Case {
        const char* text;
        const char* host;
        int port;
    } cases[] = {
        {nullptr, "", kDefaultPatchPort},
        {"[Server]\nHost=patch.example\nPort=0\n", "patch.example", kDefaultPatchPort},
        {"[server]\nport=70000\n", "", kDefaultPatchPort},
        {"[SERVER]\nPORT=65535\n", "", 65535},
        {"[Server]\nPort=55000\n", "", 55000},
        {"[Server]\nPort=-4\n", "", kDefaultPatchPort},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("launcher.ini");
        // Without this the case with no text would read the file of an earlier run.
        std::remove(path.c_str());
        if (c.text) dir.write("launcher.ini", c.text);
        const PatchServerAddress a = readPatchServerAddress(path);
        EXPECT_EQ(a.host, c.host) << (c.text ? c.text : "(no file)");
        EXPECT_EQ(a.port, c.port) << (c.text ? c.text : "(no file)");
    }
    EXPECT_EQ(readPatchServerAddress("").port, kDefaultPatchPort);
}

TEST(PacketQueue, KeepsOrderAndDropsWhatDoesNotFit) {
    // Static, so it keeps its contents when the test is repeated in one process; hence the Clear.
    static PacketQueue queue;
    queue.Clear();
    uint8_t message[8] = {8, 0, 0x08, 0x11, 0, 0, 0, 0};
    for (int i = 0; i < PacketQueue::kSlots; ++i) {
        // Byte 6 numbers the messages. It is a single byte, so the comparison below holds only
        // while kSlots is at most 256.
        message[6] = static_cast<uint8_t>(i);
        ASSERT_EQ(queue.Push(message), 1);
    }
    // A full queue refuses the new message and leaves the stored ones alone, as the pops below
    // show.
    EXPECT_EQ(queue.Push(message), 0);
    EXPECT_EQ(queue.Contains(0x1108), 1);
    EXPECT_EQ(queue.Contains(0x1007), 0);
    for (int i = 0; i < PacketQueue::kSlots; ++i) {
        const uint8_t* m = queue.Pop();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m[6], i);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST(PatchReplyReader, CutsFieldsAtTheirEndsAndRefusesWhatIsNoReply) {
    // The address is cut to 255 characters plus terminator, but the reader still passes over all
    // 300, or the message after it would start with left-over letters.
    testkit::Frame reply = testkit::buildPatchReply(7, 0, std::string(300, 'u'), "hello");
    PatchReply out;
    ASSERT_TRUE(readPatchReply(reply.data(), reply.size(), out));
    EXPECT_EQ(std::strlen(out.baseUrl), 255u);
    EXPECT_STREQ(out.message, "hello");

    // A message without its terminator ends at the message's end.
    reply.pop_back();
    // The length field has to shrink along with the frame, or it would promise one byte more than
    // there is.
    writeU16LE(reply.data(), static_cast<uint16_t>(reply.size()));
    ASSERT_TRUE(readPatchReply(reply.data(), reply.size(), out));
    EXPECT_STREQ(out.message, "hello");

    // Length and type are those of a reply, but four bytes after the header cannot hold its
    // fields.
    const uint8_t tooShort[8] = {8, 0, 0x08, 0x11, 1, 0, 2, 0};
    EXPECT_FALSE(readPatchReply(tooShort, sizeof tooShort, out));
    size_t length = 0;
    // A length of zero would never move the reader forward, so it is an error (-1) and not a wait
    // for more bytes.
    const uint8_t zeroLength[4] = {0, 0, 0x08, 0x11};
    EXPECT_EQ(cutPatchMessage(zeroLength, sizeof zeroLength, &length), -1);
    const uint8_t huge[4] = {0xFF, 0xFF, 0x08, 0x11};
    EXPECT_EQ(cutPatchMessage(huge, sizeof huge, &length), -1);
    // Only 100 bytes of a longer, valid message are there: 0 means incomplete, try again when more
    // has arrived.
    EXPECT_EQ(cutPatchMessage(reply.data(), 100, &length), 0);
}

}  // namespace
