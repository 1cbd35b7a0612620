// The relay connection beside the game server: login, its answers, and its loss.
#include <string>
#include <vector>

#include "net_fixture.h"

namespace {

std::vector<std::string> g_lines;

// A relay notice (0x7003, a quick-slot change) as the hero sends it.
void sendRelayNotice() {
    uint8_t notice[16] = {};
    writePacketHead(notice, sizeof(notice), 0x7003);
    s_agent.sendRelay(notice);
}

class RelayTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            g_lines.push_back(std::string(text) + "@" + std::to_string(colour));
        };
        s_netServices.relayLoginFields = [](uint32_t* sum, uint16_t* guild, uint16_t* index) {
            *sum = 0xCAFEBABE;
            *guild = 31;
            *index = 4;
        };
        ASSERT_TRUE(connectTo(game));
        s_agent.setRelayNames("demo", "Lantern");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
    }
    void answer(uint16_t result) {
        testkit::Frame f = testkit::makeFrame(0x7008, 12);
        writeU16LE(f.data() + 6, result);
        writeU16LE(f.data() + 10, 12);
        relay.send(0, f);
        pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; });
        s_agent.dispatchPackets();
    }
    testkit::TestServer game, relay;
};

TEST_F(RelayTest, LoginCarriesTheNamesAndTheHeroFields) {
    const testkit::Frame& f = relay.lastOf(0x7001)->wire;
    ASSERT_EQ(f.size(), 54u);
    EXPECT_EQ(readU16LE(f.data() + 6), 9);
    EXPECT_EQ(readU32LE(f.data() + 8), 0xCAFEBABEu);
    EXPECT_EQ(readU16LE(f.data() + 12), 31);
    EXPECT_STREQ(reinterpret_cast<const char*>(f.data() + 14), "demo");
    EXPECT_STREQ(reinterpret_cast<const char*>(f.data() + 34), "Lantern");
    EXPECT_EQ(readU16LE(f.data() + 52), 4);
    // The same id again while connected does nothing.
    EXPECT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 0);
}

TEST_F(RelayTest, AcceptedThenLostTellsThePlayerAndTheGameServer) {
    answer(2);
    EXPECT_EQ(s_agent.m_relayUp, 1);
    EXPECT_EQ(s_agent.m_relayId, 12);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "#1398@65280");
    // Keep-alives go to the relay too while it is up.
    s_agent.sendKeepAlive();
    ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x1000) == 1; }));

    relay.drop(0);
    ASSERT_TRUE(pumpUntil(game, [&] {
        relay.poll(0);
        return game.countOf(0x10bf) == 1;
    }));
    EXPECT_EQ(readU16LE(game.lastOf(0x10bf)->plain.data() + 6), 8);
    EXPECT_EQ(g_lines.back(), "#1399@65535");
    EXPECT_EQ(s_agent.m_relayUp, 0);
    EXPECT_EQ(s_agent.isDisconnected(), 0);  // the game connection stays
}

// Once the relay is lost its notices go nowhere, and the game server, told once, is not
// asked again. A keep-alive sent behind them shows what would have come first.
TEST_F(RelayTest, ANoticeAfterTheRelayWasLostAsksForNothing) {
    answer(2);
    relay.drop(0);
    ASSERT_TRUE(pumpUntil(game, [&] {
        relay.poll(0);
        return game.countOf(0x10bf) == 1;
    }));
    sendRelayNotice();
    const int keepAlives = game.countOf(0x1000);
    ASSERT_EQ(s_agent.sendKeepAlive(), 1);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x1000) == keepAlives + 1; }));
    EXPECT_EQ(game.countOf(0x10bf), 1);
}

TEST_F(RelayTest, RefusedLoginAsksTheGameServerForRelayLost) {
    answer(0);
    EXPECT_EQ(s_agent.m_relayUp, 0);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x10bf) == 1; }));
    EXPECT_EQ(readU16LE(game.lastOf(0x10bf)->plain.data() + 6), 8);
    EXPECT_TRUE(g_lines.empty());
}

// The relay closing before it answered the login: the game server never counted it as up
// and is not told, but the player still reads that the relay is gone.
TEST_F(RelayTest, ClosedBeforeItsAnswerTellsOnlyThePlayer) {
    relay.drop(0);
    ASSERT_TRUE(pumpUntil(game, [&] {
        relay.poll(0);
        return !g_lines.empty();
    }));
    EXPECT_EQ(g_lines.back(), "#1399@65535");
    EXPECT_EQ(game.countOf(0x10bf), 0);
    EXPECT_EQ(s_agent.m_relayUp, 0);
    EXPECT_EQ(s_agent.m_relaySocket.m_connected, 0);
}

// Before any relay is connected (the world entry's quick-slot repair runs before the relay
// answers) a notice is neither sent nor a reason to tell the game server the relay is lost.
using RelayDownTest = nettest::NetTest;

TEST_F(RelayDownTest, ANoticeWithNoRelaySendsNothing) {
    testkit::TestServer game;
    ASSERT_TRUE(connectTo(game));
    sendRelayNotice();
    ASSERT_EQ(s_agent.sendKeepAlive(), 1);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x1000) == 2; }));
    EXPECT_EQ(game.countOf(0x10bf), 0);
}

// A relay that refuses the connect: the login cannot go out, so the game server hears
// "relay lost" (general request 8) and the relay never counts as up.
using RelayRefusedTest = nettest::NetTest;

TEST_F(RelayRefusedTest, TheLoginThatCannotGoOutAsksTheGameServerForRelayLost) {
    testkit::TestServer game;
    uint16_t port = 0;
    {
        testkit::TestServer gone;
        port = gone.port();
    }
    ASSERT_TRUE(connectTo(game));
    s_agent.setRelayNames("demo", "Lantern");
    ASSERT_EQ(s_agent.connectRelay("127.0.0.1", port, 9), 1);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x10bf) == 1; }));
    EXPECT_EQ(readU16LE(game.lastOf(0x10bf)->plain.data() + 6), 8);
    EXPECT_EQ(s_agent.m_relayUp, 0);
    // The game connection stays as it was.
    EXPECT_EQ(s_agent.isDisconnected(), 0);
}

}  // namespace
