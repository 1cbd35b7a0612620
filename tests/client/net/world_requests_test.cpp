// World actions and general requests: their layouts as the server reads them, and their
// gates (blocked cell, action throttle, action lock, skill-selection interval).
#include <cstring>
#include <functional>
#include <vector>

#include "net_fixture.h"

namespace {

using testkit::wordsLE;

// Each test drives s_agent against a local test server and checks two things: the send call's
// return value and, where something should go out, the body the server received. The agent asks
// s_netServices for the hero's position, the map block, the frame and the pending bits, and SetUp
// points those hooks at these globals. A test therefore changes the game's state by plain
// assignment between sends. The globals outlive a fixture, so SetUp must reset them or one test's
// state would leak into the next.
uint16_t g_heroX = 130, g_heroY = 70;
uint8_t g_block = 0;
uint32_t g_frame = 0;
uint32_t g_pending = 0;

class WorldRequestsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_heroX = 130, g_heroY = 70, g_block = 0, g_frame = 0, g_pending = 0;  // a map's first frame
        s_netServices.heroPosition = [](uint16_t* x, uint16_t* y) { *x = g_heroX, *y = g_heroY; };
        s_netServices.heroTargetPoint = [](uint16_t* x, uint16_t* y) { *x = 500, *y = 600; };
        s_netServices.heroDirection = [] { return uint16_t{5}; };
        s_netServices.heroWalkRun = [] { return uint8_t{1}; };
        s_netServices.heroAbilityFlags = [] { return uint32_t{0}; };
        // Only cell (2, 2) can ever be blocked, so moving the hero out of it opens the gate even
        // while g_block stays 1.
        s_netServices.mapBlockAt = [](int cx, int cy) { return (cx == 2 && cy == 2) ? g_block : uint8_t{0}; };
        s_netServices.frameCounter = [] { return g_frame; };
        s_netServices.heroPendingBits = [] { return g_pending; };
        s_netServices.setHeroPendingBits = [](uint32_t b) { g_pending = b; };
        // A fatal failure here makes googletest skip the test body, so no test runs unconnected.
        ASSERT_TRUE(connectTo(server));
    }
    // The body the server read for the last request of that opcode.
    testkit::Frame bodyOf(uint16_t opcode, int count = 1) {
        // Waits for a total since the connection, not for a new frame: a test that sends the same
        // opcode twice must raise count, or it may get the earlier body.
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        EXPECT_TRUE(r->checkOk) << std::hex << opcode;
        return testkit::Frame(r->plain.begin() + 6, r->plain.end());
    }
    // Clears the awaiting-answer flag by hand; while it is set, a further sendMove returns 0.
    void answered() { s_agent.m_awaitingAnswer = 0; }
    testkit::TestServer server;
};

TEST_F(WorldRequestsTest, LayoutsOfTheWorldActions) {
    // Some rows show values changed on the way: a walk/run state of 1 goes out as 0, menu options
    // (0, 1) become 2 because the second option is bit 1, and the packed choice is cut to 11 and 6
    // bits, 0x7FF and 0x3F.
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        testkit::Frame body;
    } cases[] = {
        {0x1023, [] { return s_agent.sendMove(300, 310); }, wordsLE({130, 70, 300, 310})},
        {0x1024, [] { return s_agent.sendStandPosition(0); }, wordsLE({5, 130, 70})},
        {0x1025, [] { return s_agent.sendAttackTarget(77, 2, 3, 4); }, {77, 0, 2, 3, 255, 0}},
        {0x1026, [] { return s_agent.sendUseSkillAtPoint(11, 12, 13); }, wordsLE({11, 12, 13})},
        {0x1027, [] { return s_agent.sendMoveMode(); }, wordsLE({0})},
        {0x102b, [] { return s_agent.sendReleaseControlledUnit(); }, {}},
        {0x1038, [] { return s_agent.sendUseSkillOnSelf(9); }, wordsLE({9, 130, 70})},
        {0x103a, [] { return s_agent.sendPositionA(); }, wordsLE({130, 70})},
        {0x103b, [] { return s_agent.sendStop(); }, {}},
        {0x103c, [] { return s_agent.sendPositionB(); }, wordsLE({130, 70})},
        {0x1043, [] { return s_agent.sendSkillSelect(4, 1); }, wordsLE({4, 1})},
        {0x1036, [] { return s_agent.sendStatPointUse(2, 100); }, wordsLE({2, 100})},
        {0x1037, [] { return s_agent.sendSkillPointUse(3, 50, 7); }, wordsLE({3, 50, 7})},
        {0x104f, [] { return s_agent.sendRespawnChoice(2); }, wordsLE({2})},
        {0x1069, [] { return s_agent.sendMenuOptions(0, 1); }, wordsLE({2})},
        {0x109f, [] { return s_agent.sendPackedChoice(0xFFFF, 0xFF); }, wordsLE({0x7FF, 0x3F})},
        {0x10a2, [] { return s_agent.sendEnterValue(0x01020304); }, {0, 0, 4, 3, 2, 1}},
        {0x1067, [] { return s_agent.sendNameInvite("Ash", 1, 0x81, 9); },
         [] {
             // A zero-padded name fills the first 18 bytes. The word after it holds the 1 in bit 0
             // and 0x81 above it: 1 | 0x102 = 0x103, sent as 3, 1.
             testkit::Frame b(22, 0);
             std::memcpy(b.data(), "Ash", 3);
             writeU16LE(b.data() + 18, 1 | (0x81 << 1));
             writeU16LE(b.data() + 20, 9);
             return b;
         }()},
        {0x10b3, [] { return s_agent.sendBytes10b3(1, 2, 0x0304); }, {1, 2, 4, 3}},
        {0x102a, [] { return s_agent.sendPair102a(0x0102, 0x0304); }, wordsLE({0x0102, 0x0304})},
        {0x1028, [] { const uint16_t ids[2] = {5, 6}; return s_agent.requestNewCharacterInfo(ids, 2); }, wordsLE({2, 5, 6})},
        {0x10be, [] { const uint16_t p[4] = {5, 1, 6, 2}; return s_agent.requestActorStatusDetails(p, 2); },
         wordsLE({2, 5, 1, 6, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.opcode);
        answered();
        // All rows share one agent, so the clock must move on, or the throttle could refuse a row
        // because of the one before it.
        plat::advanceManualClock(1'100'000);
        ASSERT_EQ(c.send(), 1);
        EXPECT_EQ(bodyOf(c.opcode), c.body);
    }
}

TEST_F(WorldRequestsTest, MoveGates) {
    // The hero's own target point for -1.
    ASSERT_EQ(s_agent.sendMove(0xFFFF, 0xFFFF), 1);
    EXPECT_EQ(bodyOf(0x1023), wordsLE({130, 70, 500, 600}));
    // Unanswered: refused.
    EXPECT_EQ(s_agent.sendMove(1, 1), 0);
    answered();
    // Blocked cell (130 / 64, 70 / 32) = (2, 2).
    g_block = 1;
    // The flag was cleared just above, so these zeros come from the blocked cell. A refused move
    // does not set it again: the last move succeeds without another answered().
    EXPECT_EQ(s_agent.sendMove(1, 1), 0);
    EXPECT_EQ(s_agent.sendStandPosition(0), 0);
    g_heroX = 128 + 63;  // still cell 2
    EXPECT_EQ(s_agent.sendMove(1, 1), 0);
    // 191 / 64 is still 2, while 192 / 64 is 3, the first x outside the blocked cell.
    g_heroX = 192;       // cell 3
    EXPECT_EQ(s_agent.sendMove(1, 1), 1);
}

TEST_F(WorldRequestsTest, ActionLockSkipsAttacksWithoutSending) {
    s_actionLock = 1;
    // Under the lock these return 1 although nothing is sent, unlike the 0 of a refused request.
    EXPECT_EQ(s_agent.sendAttackTarget(1, 0, 0, 0), 1);
    EXPECT_EQ(s_agent.sendUseSkillAtPoint(1, 1, 1), 1);
    EXPECT_EQ(s_agent.sendUseSkillOnSelf(1), 1);
    s_actionLock = 0;
    // The skipped self-skill took no turn of the throttle: the move still goes.
    EXPECT_EQ(s_agent.sendMove(300, 310), 1);
    s_netServices.heroAbilityFlags = [] { return uint32_t{2}; };
    // The move above is still unanswered, yet the attack goes out. With ability flags 2 the last
    // argument is sent as given; with flags 0 the layout table expects 255 in its place.
    ASSERT_EQ(s_agent.sendAttackTarget(8, 1, 2, 3), 1);
    EXPECT_EQ(bodyOf(0x1025), (testkit::Frame{8, 0, 1, 2, 3, 0}));
    // Checked once the later attack has arrived, so a skill request sent before it would have been
    // counted by now.
    EXPECT_EQ(server.countOf(0x1026) + server.countOf(0x1038), 0);
}

// A pinned-skill request waits 320 frames for the previous one, counted on the frame
// counter that starts at 0 on every map: the first request of a map goes at once, also on
// the map after one whose last request came late.
TEST_F(WorldRequestsTest, SkillSelectionInterval) {
    // The refusal at 319 does not restart the wait, since 320 still goes. 5100 is only 100 frames
    // after 5000. Frame 3 lies below the last sent frame and goes at once, then starts a new wait
    // that holds back frame 4.
    const struct {
        uint32_t frame;
        int sent;
    } steps[] = {{0, 1}, {319, 0}, {320, 1}, {5000, 1}, {5100, 0},
                 {3, 1},  // the next map
                 {4, 0}};
    for (const auto& step : steps) {
        g_frame = step.frame;
        EXPECT_EQ(s_agent.sendSkillSelect(1, 0), step.sent) << step.frame;
    }
    pumpUntil(server, [&] { return server.countOf(0x1043) >= 4; });
    EXPECT_EQ(server.countOf(0x1043), 4);
    s_netServices.heroTransformed = [] { return true; };
    // Far past the 320 frames, so only the transformed state can cause this refusal.
    g_frame = 9000;
    EXPECT_EQ(s_agent.sendSkillSelect(1, 0), 0);
}

TEST_F(WorldRequestsTest, TextLimitsAndPendingToggle) {
    EXPECT_EQ(s_agent.sendTextCommand(1, 2, ""), 0);
    // Ten characters are one too many; nine is the longest text accepted, and an empty one is
    // refused too.
    EXPECT_EQ(s_agent.sendTextCommand(1, 2, "0123456789"), 0);
    ASSERT_EQ(s_agent.sendTextCommand(1, 2, "012345678"), 1);
    testkit::Frame expected = wordsLE({1, 2});
    for (char c : std::string("012345678")) expected.push_back(static_cast<uint8_t>(c));
    // Two words and nine characters make 13 bytes, so three zeros are added.
    expected.resize(16, 0);  // the field's terminator and two bytes that carry nothing
    EXPECT_EQ(bodyOf(0x109e), expected);
    // Four characters is the shortest name accepted.
    EXPECT_EQ(s_agent.sendNameCommand("abc"), 0);
    EXPECT_EQ(s_agent.sendNameCommand("abcd"), 1);
    // The accepted values run from 1 to 7; both ends and their outer neighbours are tried.
    EXPECT_EQ(s_agent.sendChatCommandValue(8), 0);
    EXPECT_EQ(s_agent.sendChatCommandValue(7), 1);
    EXPECT_EQ(s_agent.sendChatCommandValue(0), 0);
    EXPECT_EQ(s_agent.sendChatCommandValue(1), 1) << "the operator's menu sends 1";
    EXPECT_EQ(s_agent.sendToggleA(1), 1);
    // The toggle writes bit 0x20 through setHeroPendingBits, and with it set the other toggle is
    // refused.
    EXPECT_EQ(g_pending & 0x20, 0x20u);
    EXPECT_EQ(s_agent.sendToggleB(1), 0);
    const std::string longText(40, 'z');
    ASSERT_EQ(s_agent.sendText10ab(3, longText.c_str()), 1);
    const testkit::Frame t = bodyOf(0x10ab);
    // A two-byte word and a 32-byte text field. Of the 40 characters 30 are kept, and because the
    // string is read up to its first zero, the comparison also proves that a terminator follows
    // them.
    ASSERT_EQ(t.size(), 34u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.data() + 2)), std::string(30, 'z'));
}

}  // namespace#include "testkit/net_frames.h"

