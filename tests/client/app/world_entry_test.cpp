// World entry (mode 4) against the demo world's game server, and the pass-through modes.
#include "client/app/world_entry.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "tests/client/app/front_end_fixture.h"

namespace {

using testkit::TestServer;

class WorldEntry : public frontend::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::snprintf(s_gameServerHost, sizeof s_gameServerHost, "127.0.0.1");
        std::snprintf(s_characterName, sizeof s_characterName, "Lantern");
        s_loginKey = world.loginKey;
        // The in-game scene that follows an accepted entry is not what these tests look at.
        s_gameModes[kModeInGame] = {[] { return 1; }, [] {}};
    }
    // Serves the world, enters mode 4 and runs it until the join answer has been handled
    // (or the entry is left).
    void enter(TestServer& server) {
        testkit::serveDemoWorld(server, world);
        s_gameServerPort = server.port();
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1021) == 1; }));
        settle(server, 30);
    }
};

TEST_F(WorldEntry, TheJoinRequestCarriesAccountKeyNameAddressAndRunDigits) {
    TestServer server;
    enter(server);
    const testkit::ReceivedFrame* r = server.lastOf(0x1021);
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> expected(128, 0);
    writeU16LE(expected.data(), 128);
    writeU16LE(expected.data() + 2, 0x1021);
    std::memcpy(expected.data() + 8, "demo", 4);
    writeU32LE(expected.data() + 28, world.loginKey);
    std::memcpy(expected.data() + 32, "Lantern", 7);
    std::memcpy(expected.data() + 50, s_agent.m_macText.data(), std::min<size_t>(s_agent.m_macText.size(), 63));
    std::memcpy(expected.data() + 114, s_agent.m_runDigits, 10);
    std::vector<uint8_t> sent = r->wire;
    writeU16LE(sent.data() + 4, 0);  // the check word is the send path's
    EXPECT_EQ(sent, expected);
    // Accepted: the box goes and the in-game scene is asked for in the same frame.
    EXPECT_FALSE(s_messageBox.m_bActive);
    EXPECT_EQ(s_gameModeState.nextMode, kModeInGame);
    EXPECT_EQ(s_gameServerConnecting, 0);
}

TEST_F(WorldEntry, EachJoinAnswerLeadsOnOrShowsItsBox) {
    struct Case {
        uint16_t result;
        const char* box;
        int nextMode;
        bool agentKept;
    } cases[] = {
        {0, "<no box>", kModeInGame, true},
        {1, "cannot enter", kModeWorldEntry, false},
        {2, "refused", kModeWorldEntry, false},
        {3, "connecting", kModeWorldEntry, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
        s_gameModes[kModeInGame] = {[] { return 1; }, [] {}};
        world.welcome.result = c.result;
        TestServer server;
        enter(server);
        EXPECT_EQ(boxText().substr(0, std::strlen(c.box)), c.box);
        EXPECT_EQ(s_gameModeState.nextMode, c.nextMode);
        EXPECT_EQ(s_agent.m_connectionOpen == 1, c.agentKept);
        if (c.result == 0) continue;
        // A refusal's box, or the wait box of an answer the client does not know, leads
        // back to the title when answered.
        answerBox(kAnswerBackToTitle);
        EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
        frame();
        EXPECT_EQ(s_gameModeState.phase, kPhaseFadeOut);
        s_agent.reset();
    }
}

// A welcome cut short is no answer: under 8 bytes, or an entry (result 0) without its date,
// map text and key row (215 bytes), it neither enters play nor ends the wait.
TEST_F(WorldEntry, AWelcomeCutShortDoesNotEnterPlay) {
    const struct {
        uint16_t result;
        size_t length;
    } cases[] = {{0, 6}, {0, 7}, {1, 7}, {0, 8}, {0, 88}, {0, 214}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result << ", " << c.length << " bytes");
        resetMessageBox();
        resetGameModes();
        s_frameSteps = frontend::testSteps();
        s_gameModes[kModeInGame] = {[] { return 1; }, [] {}};
        TestServer server;
        testkit::serveDemoWorld(server, world);
        testkit::Welcome welcome = world.welcome;
        welcome.result = c.result;
        welcome.keyRow = testkit::makeKeyRow(world.loginKey);
        server.on(0x1021, [&](TestServer& s, const testkit::ReceivedFrame& r) {
            s.send(r.connection, testkit::cutFrame(testkit::makeWelcome(welcome), c.length));
        });
        s_gameServerPort = server.port();
        resetTextLogs();
        at(kModeWorldEntry, kPhaseEnter);
        ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1021) == 1; }));
        ASSERT_TRUE(framesUntil(server, [&] { return logContains("is shorter than") && s_agent.m_queue.count() == 0; }));
        settle(server, 5);
        EXPECT_EQ(s_gameModeState.nextMode, kModeWorldEntry);
        EXPECT_EQ(boxText().substr(0, 10), "connecting");
        EXPECT_EQ(s_agent.m_connectionOpen, 1);
        s_agent.reset();
    }
}

TEST_F(WorldEntry, TheWaitBoxCountsDownAndTheConnectTimesOut) {
    TestServer server;
    s_gameServerPort = server.port();
    at(kModeWorldEntry, kPhaseEnter);
    // The client's socket events are not pumped: the connect never completes.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(updateFrame(), 1);
    EXPECT_EQ(s_gameModeState.phase, kPhaseRun);
    plat::advanceManualClock(5'000'000);
    ASSERT_EQ(updateFrame(), 1);
    EXPECT_EQ(boxText(), "connecting\n\n15");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    plat::advanceManualClock(15'001'000);
    ASSERT_EQ(updateFrame(), 1);
    EXPECT_EQ(boxText(), "cannot enter");
    EXPECT_EQ(s_gameServerConnecting, 0);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
    EXPECT_EQ(server.countOf(0x1021), 0);
}

TEST_F(WorldEntry, AServerMoveWaitsWithoutTheCountdownAndSaysSoInTheRequest) {
    TestServer server;
    s_serverMoveFlag = 1;
    s_gameServerPort = server.port();
    at(kModeWorldEntry, kPhaseEnter);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(updateFrame(), 1);
    EXPECT_EQ(boxText(), "connecting");
    ASSERT_TRUE(framesUntil(server, [&] { return server.countOf(0x1021) == 1; }));
    EXPECT_EQ(readU16LE(server.lastOf(0x1021)->wire.data() + 6), 1);
}

TEST_F(WorldEntry, AConnectRefusedAtOnceKeepsTheClientAndLeadsBackToTheTitle) {
    s_gameServerHost[0] = '\0';
    at(kModeWorldEntry, kPhaseEnter);
    frame();
    EXPECT_EQ(boxText(), "cannot connect");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    // No second try while the box waits.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(s_gameModeState.phase, kPhaseEnter);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
    answerBox(kAnswerBackToTitle);
    EXPECT_EQ(s_gameModeState.nextMode, kModeTitle);
    // The fade-out ends, the mode leaves, the title begins.
    s_gameModes[kModeTitle] = {[] { return 1; }, [] {}};
    for (int i = 0; i < 40 && s_gameModeState.currentMode != kModeTitle; ++i) frame();
    EXPECT_EQ(s_gameModeState.currentMode, kModeTitle);
    EXPECT_EQ(s_errorCount, 0);
}

// A game server that refuses the connect: the connect completes its second stage, its first
// keep-alive fails, and the player sees "cannot enter" (40), not a lost connection's text.
TEST_F(WorldEntry, AGameServerThatRefusesTheConnectShowsCannotEnter) {
    uint16_t port = 0;
    {
        TestServer gone;
        port = gone.port();
    }
    TestServer other;
    s_gameServerPort = port;
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(other, [&] {
        return s_gameServerConnecting == 0 && s_messageBox.m_bActive && boxText().rfind("connecting", 0) != 0;
    }));
    EXPECT_EQ(boxText(), "cannot enter");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
}

TEST_F(WorldEntry, ADroppedConnectionShowsTheServerText) {
    TestServer server;
    testkit::serveDemoWorld(server, world);
    server.on(0x1021, [](TestServer& s, const testkit::ReceivedFrame& r) {
        s.send(r.connection, testkit::makeLeaveOrder("server closing"));
    });
    s_gameServerPort = server.port();
    at(kModeWorldEntry, kPhaseEnter);
    ASSERT_TRUE(framesUntil(server, [] { return std::string(s_messageBox.m_text) == "server closing"; }));
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerBackToTitle);
    EXPECT_EQ(s_agent.m_connectionOpen, 0);
}

TEST_F(WorldEntry, PassThroughModesLeadOnToTheTitle) {
    for (int start : {1, 2, 5, 9, 10}) {
        SCOPED_TRACE(start);
        resetGameModes();
        s_frameSteps = frontend::testSteps();
        s_gameModes[kModeTitle] = {[] { return 1; }, [] {}};
        at(start, kPhaseEnter);
        std::vector<int> modes{start};
        for (int i = 0; i < 20 && s_gameModeState.currentMode != kModeTitle; ++i) {
            frame();
            if (modes.back() != s_gameModeState.currentMode) modes.push_back(s_gameModeState.currentMode);
        }
        const std::vector<int> expected = start == 1 ? std::vector<int>{1, 2, 3} : std::vector<int>{start, 3};
        EXPECT_EQ(modes, expected);
    }
}

}  // namespace
