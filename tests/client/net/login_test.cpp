// The login road end to end against the demo world: server list, login, character list,
// character choice and the join with each of its answers.
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "client/data/quest_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "net_fixture.h"
#include "tests/client/data/quest_record_at.h"

namespace {

// Drives the client's agent through login and join, either over a connection to a test server that
// plays the demo world or by handing frames straight to takeReceived. Replies land in shared
// globals that later steps read: the server list brings the login seed, the login result the key,
// and the join its result and the welcome's date. Tests that skip the login therefore set
// s_loginKey by hand before entering the game. Message boxes are collected in this vector, so a
// test can check both what was shown and that nothing was.
std::vector<std::string> g_boxes;

class LoginTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        g_boxes.clear();
        // Joins text, button and answer with bars, so one string such as "#204|#19|1011" checks
        // all three.
        s_netServices.messageBox = [](const char* text, const char* button, int answer) {
            g_boxes.push_back(std::string(text) + "|" + button + "|" + std::to_string(answer));
        };
        testkit::serveDemoWorld(server, world);
    }
    // Dispatches until the message arrives (flags are per pass).
    bool arrives(uint16_t opcode) {
        // The flag is read right after each dispatch because the next pass starts afresh. A
        // message handled in the same pass as the one awaited is therefore missed by a later call
        // and needs another sign of its arrival. Opcodes below kFirstHandledOpcode would index
        // before the array.
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    // Declared before the server, so it is destroyed after it.
    testkit::DemoWorld world;
    testkit::TestServer server{0};
};

// One connection carries the whole road, and each step uses what the reply before it stored, so
// the steps cannot be reordered.
TEST_F(LoginTest, ServerListLoginCharacterListAndChoice) {
    ASSERT_TRUE(connectTo(server));
    ASSERT_EQ(s_agent.requestServerList(), 1);
    ASSERT_TRUE(arrives(0x1102));
    ASSERT_EQ(s_serverCount, 2);
    EXPECT_STREQ(s_serverList[1].name, "Ember Gate");
    EXPECT_EQ(s_loginSeed, world.loginSeed);

    // With this set and a last argument of 0 the login's flags come out as 1; the short-form test
    // passes 1 as last argument and gets 2.
    s_portalLaunch = 1;
    ASSERT_EQ(s_agent.sendLogin("demo", "demo", s_serverList[0].name, 612, 0), 1);
    ASSERT_TRUE(arrives(0x1101));
    EXPECT_EQ(s_replyCodes[0], 0u);
    EXPECT_EQ(s_loginKey, world.loginKey);
    // The character list follows the login result (it may come in the same pass).
    ASSERT_TRUE(pumpUntil(server, [] { return s_agent.dispatchPackets() && s_awaitCharacterList == 0; }));
    // Unused slots still hold an entry: its name reads "EMPTY" and its first word is 0xFFFF.
    EXPECT_STREQ(s_characterList[0].name(), "Wanderer");
    EXPECT_STREQ(s_characterList[1].name(), "Lantern");
    EXPECT_STREQ(s_characterList[1].serverAddress(), "127.0.0.1");
    EXPECT_STREQ(s_characterList[4].name(), "EMPTY");
    EXPECT_EQ(readU16LE(s_characterList[5].bytes), 0xFFFF);  // no slot index

    // The login body, field by field, as the server reads it.
    const testkit::ReceivedFrame* r = server.lastOf(0x1001);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->wire.size(), 212u);
    const testkit::LoginFields l = testkit::readLoginFields(r->plain);
    EXPECT_EQ(l.clientVersion, 612);
    EXPECT_EQ(l.account, "demo");
    EXPECT_EQ(l.password, "demo");
    EXPECT_EQ(l.serverName, "Dusk Vale");
    EXPECT_EQ(l.address, s_agent.m_macText);
    // Taken by length, so the ten digits need no terminator.
    EXPECT_EQ(l.runDigits, std::string(s_agent.m_runDigits, 10));
    EXPECT_EQ(l.flags, 1);
    EXPECT_EQ(l.loginSeed, world.loginSeed);
    EXPECT_EQ(l.passwordSeed, kPasswordSeed);
    EXPECT_EQ(l.longPassword, "");
    // Layout check independent of the reader: the account field is the seeded scramble.
    std::vector<uint8_t> account(20, 0);
    std::memcpy(account.data(), "demo", 4);
    // The whole 20-byte field is scrambled, zero padding included, so the padding has to match as
    // well as the name.
    scrambleBytes(world.loginSeed, account.data(), 20);
    EXPECT_EQ(std::memcmp(r->plain.data() + 8, account.data(), 20), 0);
    EXPECT_EQ(r->plain[66 + 63], 0);

    s_agent.setRelayNames("demo", "Lantern");
    ASSERT_EQ(s_agent.sendSelectCharacter("Lantern"), 1);
    ASSERT_TRUE(arrives(0x1109));
    EXPECT_EQ(s_replyCodes[0], 0u);  // the server accepted the scrambled check value

    // The chosen slot's entry, as either builder of 0x1013 sends it back whole.
    const struct {
        // Brace initialisers run from left to right, so both sends happen here, in this order, and
        // row k belongs to the k-th 0x1013 frame the server receives.
        int sent;
        uint16_t value, kind;
    } entrySends[] = {
        {s_agent.sendCharacterEntry(s_characterList[1].bytes), 0, 1},
        {s_agent.sendCharacterEntry(s_characterList[1].bytes, 7), 7, 3},
    };
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1013) == 2; }));
    int k = 0;
    for (const testkit::ReceivedFrame& f : server.received()) {
        // The server also holds the earlier requests; k moves on only for 0x1013, which keeps rows
        // and frames in step.
        if (f.opcode != 0x1013) continue;
        SCOPED_TRACE(k);
        ASSERT_EQ(entrySends[k].sent, 1);
        ASSERT_EQ(f.plain.size(), 64u);
        EXPECT_EQ(std::memcmp(f.plain.data() + 6, s_characterList[1].bytes, kCharacterEntrySize), 0);
        EXPECT_EQ(readU16LE(f.plain.data() + 54), s_loginSeed);
        // The builder without a second argument sends value 0 and kind 1; the one given 7 sends 7
        // and kind 3. The kind at 62 ends the 64-byte frame.
        EXPECT_EQ(readU16LE(f.plain.data() + 60), entrySends[k].value);
        EXPECT_EQ(readU16LE(f.plain.data() + 62), entrySends[k].kind);
        ++k;
    }
}

// The server's date in the welcome is the date the quests' windows are compared with: a
// quest open from 2026-07-10 to 2026-07-20 is not offered before the welcome and is offered
// once the server says 2026-07-15.
TEST_F(LoginTest, TheWelcomesDateOpensTheQuestsDateWindow) {
    // The quest tables are global, so they are emptied before the test and again at its end.
    resetQuestTables();
    g_questTables[0].allocate(1);
    QuestRecord& q = questAt(0, 0u);
    // Stored as "Keeper" and searched for as "keeper": the match must ignore case.
    std::strcpy(reinterpret_cast<char*>(q.b + 602), "Keeper");
    writeU16LE(q.b + 620, 0xffff);
    const uint16_t window[6] = {2026, 7, 10, 2026, 7, 20};
    // Six 16-bit words from offset 380 to 391: year, month and day of the opening, then of the
    // closing.
    for (int i = 0; i < 6; ++i) writeU16LE(q.b + 380 + 2 * i, window[i]);
    writeU32LE(q.b + 758, 0xffffffffu);
    writeU16LE(q.b + 762, 3);
    // The position starts from 0 on each call, so the second search looks at the same record again
    // and does not go on from where the first one ended.
    auto offered = [] {
        uint32_t position = 0;
        return g_questTables[0].findNext(1, 0, 0, position, "keeper", 0) != nullptr;
    };
    EXPECT_FALSE(offered());

    // Year from 2000 in the lowest 6 bits, month in the next 4, day in the 5 after that: 26 + 448
    // + 15360 = 15834 for 2026-07-15.
    world.welcome.packedClock = 26 | (7u << 6) | (15u << 10);
    // SetUp served the world before this change, so it is served again before connecting.
    testkit::serveDemoWorld(server, world);
    ASSERT_TRUE(connectTo(server));
    s_loginKey = world.loginKey;
    ASSERT_EQ(s_agent.sendEnterGame(0, "demo", "Lantern"), 1);
    // The welcome has been handled by the time the join result 0x1121 has, so this one wait covers
    // both.
    ASSERT_TRUE(arrives(0x1121));
    EXPECT_TRUE(offered());
    resetQuestTables();
}

TEST_F(LoginTest, WrongPasswordThenTheRightOneInTheShortForm) {
    ASSERT_TRUE(connectTo(server));
    s_agent.requestServerList();
    ASSERT_TRUE(arrives(0x1102));
    // A wrong password gives reply code 2 and leaves the connection usable: the second login goes
    // out on it without connecting again.
    ASSERT_EQ(s_agent.sendLogin("demo", "nope", "Dusk Vale", 540, 0), 1);
    ASSERT_TRUE(arrives(0x1101));
    EXPECT_EQ(s_replyCodes[0], 2u);

    ASSERT_EQ(s_agent.sendLogin("demo", "demo", "Dusk Vale", 540, 1), 1);
    ASSERT_TRUE(arrives(0x1101));
    EXPECT_EQ(s_replyCodes[0], 0u);
    const testkit::LoginFields l = testkit::readLoginFields(server.lastOf(0x1001)->plain);
    EXPECT_EQ(l.password, "demo");
    EXPECT_EQ(l.longPassword, "");
    EXPECT_EQ(l.flags, 2);
    // The run digits are made once per run.
    const testkit::LoginFields first = testkit::readLoginFields(server.received()[2].plain);
    // Index 2 counts on two frames coming before the first login; this fails if that number
    // changes.
    ASSERT_EQ(server.received()[2].opcode, 0x1001);
    EXPECT_EQ(first.runDigits, l.runDigits);
}

TEST_F(LoginTest, JoinAcceptedSetsScramblerStateAndFlags) {
    // 1 + 4 * 1024 = 4097; the lowest bit is what s_fastAction is checked for below.
    world.join.flags = 1 | (4u << 10);  // fast action, privilege 4
    // Differs from the 0 the seed holds before a welcome, so a value that was never stored shows
    // up.
    world.welcome.checkSeed = 0x0102;
    world.welcome.sequenceStart = 77;
    world.welcome.mapText = "GHOakHall";
    world.welcome.guildHallName = "Oak";
    // The fields fill all 32 bits: year 6, month 4, day 5, hour 5, minute 6, second 6, lowest
    // first. Seconds of 32 and more reach the top bit, hence the unsigned literals.
    world.welcome.packedClock = 26 | (7u << 6) | (15u << 10) | (13u << 15) | (45u << 20) | (30u << 26);
    testkit::serveDemoWorld(server, world);
    ASSERT_TRUE(connectTo(server));
    s_loginKey = world.loginKey;
    ASSERT_EQ(s_agent.sendEnterGame(0, "demo", "Lantern"), 1);
    ASSERT_TRUE(arrives(0x1121));
    EXPECT_EQ(s_replyCodes[0], 0u);
    EXPECT_EQ(s_agent.m_checkSeed, 0x0102);
    EXPECT_EQ(s_guildHallFlag, 1);
    EXPECT_STREQ(s_guildHallName, "Oak");
    EXPECT_EQ(s_serverDate.year, 2026);
    EXPECT_EQ(s_serverDate.month, 7);
    EXPECT_EQ(s_serverDate.day, 15);
    EXPECT_EQ(s_serverDate.hour, 13);
    EXPECT_EQ(s_serverDate.minute, 45);
    EXPECT_EQ(s_serverDate.second, 30);
    EXPECT_EQ(s_fastAction, 1);
    EXPECT_EQ(s_actionLock, 1);
    EXPECT_EQ(s_moveInterval, 32);
    EXPECT_EQ(s_joinResult.skillGroups[9], 10);
    // The first keyed request after the join is accepted by the server's check.
    ASSERT_EQ(s_agent.sendJoinReady(), 1);
    // The send returning 1 does not mean the server has read the request, so the server is pumped
    // until it counts it.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1022) == 1; }));
    EXPECT_TRUE(server.lastOf(0x1022)->checkOk);
}

// The server pushes all eight refusals over one connection without being asked for a join. Results
// 2 and 3 share a text; the button and the answer are the same throughout.
TEST_F(LoginTest, JoinRefusalsShowTheirBoxes) {
    const struct {
        uint16_t result;
        const char* box;
    } cases[] = {{1, "#204|#19|1011"},  {2, "#64|#19|1011"},   {3, "#64|#19|1011"},   {4, "#467|#19|1011"},
                 {5, "#1166|#19|1011"}, {6, "#1167|#19|1011"}, {7, "#1168|#19|1011"}, {8, "#1169|#19|1011"}};
    ASSERT_TRUE(connectTo(server));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        g_boxes.clear();
        testkit::Join j;
        j.result = c.result;
        // A marker: a refused join must not store its fields, so 99 may not turn up in
        // s_joinResult.
        j.actorIndex = 99;
        server.send(server.lastConnection(), testkit::makeJoinResult(j));
        ASSERT_TRUE(arrives(0x1121));
        EXPECT_EQ(s_replyCodes[0], c.result);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0], c.box);
        EXPECT_NE(s_joinResult.actorIndex, 99);
    }
}

// Every row must clear the step words, even the accepted result 0 and the unknown result 10.
// Result 9 shows the text from the frame, while 10 shows no box although it carries one.
TEST_F(LoginTest, JoinRetryResultsClearTheJoinStepsAndShowTheRefusalOrTheServersText) {
    const struct {
        uint16_t result;
        const char* text;
        const char* box;  // null: no box
    } cases[] = {{0, "", nullptr},          {1, "", "#204|#19|1011"},  {3, "", "#64|#19|1011"},
                 {4, "", "#467|#19|1011"},   {8, "", "#1169|#19|1011"}, {9, "Try later", "Try later|#19|1011"},
                 {10, "Unknown", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        g_boxes.clear();
        s_joinStepWords[0] = s_joinStepWords[1] = s_joinStepWords[2] = 7;
        // Result at byte 6, text from byte 8, and one byte more for the terminator: "Try later"
        // makes 8 + 9 + 1 = 18. The copy leaves that last byte as makeFrame set it.
        testkit::Frame f = testkit::makeFrame(0x128e, static_cast<uint16_t>(8 + std::strlen(c.text) + 1));
        f[6] = static_cast<uint8_t>(c.result);
        std::memcpy(f.data() + 8, c.text, std::strlen(c.text));
        // Handed straight to the agent, so no server or connection is needed.
        s_agent.takeReceived(f.data(), static_cast<uint32_t>(f.size()));
        s_agent.dispatchPackets();
        EXPECT_EQ(s_replyCodes[0], c.result);
        EXPECT_EQ(s_joinStepWords[0] + s_joinStepWords[1] + s_joinStepWords[2], 0u);
        ASSERT_EQ(g_boxes.size(), c.box ? 1u : 0u);
        if (c.box) { EXPECT_EQ(g_boxes[0], c.box); }
    }
    // A text that fills the frame to its end without a terminator is cut there.
    g_boxes.clear();
    // 8 + 4 = 12 bytes, so "ABCD" ends with the frame and reading on for a terminator would leave
    // it.
    testkit::Frame open = testkit::makeFrame(0x128e, 12);
    open[6] = 9;
    std::memcpy(open.data() + 8, "ABCD", 4);
    s_agent.takeReceived(open.data(), static_cast<uint32_t>(open.size()));
    s_agent.dispatchPackets();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "ABCD|#19|1011");
}

TEST_F(LoginTest, JoinOnAnotherMapIsRefusedUnlessTheResultAllowsIt) {
    s_netServices.joinMapAccepted = [](uint16_t map) { return map == 5; };
    ASSERT_TRUE(connectTo(server));
    // The hook accepts map 5 only, so the first row is refused. Map 6 gets in with condition 1 or
    // with 0x800 in the level word, and map 2048 gets in although the hook says no.
    const struct {
        uint16_t map, condition, levelWord;
        bool skills;
        bool accepted;
    } cases[] = {{6, 0, 0, true, false}, {5, 0, 0, false, true}, {6, 1, 0, true, true},
                 {6, 0, 0x800, true, true}, {2048, 0, 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        g_boxes.clear();
        // Two accepted rows in a row use map 6; without clearing, the first one's result would
        // pass for the second's.
        s_joinResult = {};
        testkit::Join j;
        j.mapNumber = c.map;
        j.mapCondition = c.condition;
        j.levelWord = c.levelWord;
        j.skillBlock = c.skills;
        server.send(server.lastConnection(), testkit::makeJoinResult(j));
        ASSERT_TRUE(arrives(0x1121));
        EXPECT_EQ(s_joinResult.mapNumber == c.map, c.accepted);
        EXPECT_EQ(g_boxes.size(), c.accepted ? 0u : 1u);
        // Without a skill block the groups stay at the zero they were cleared to.
        if (c.accepted) { EXPECT_EQ(s_joinResult.skillGroups[0], c.skills ? 1 : 0); }
    }
}

TEST_F(LoginTest, ServerListRowsHiddenByStateAndCharacterListWithoutCharacters) {
    // 0x401 is the open state 1 with bit 10 added, so that bit alone must be enough to hide the
    // row.
    std::vector<testkit::DemoServerRow> rows = {{"Open", 1}, {"Closed", 2}, {"Flagged", 0x401}};
    const testkit::Frame list = testkit::makeServerList(9, rows);
    const testkit::Frame chars = testkit::makeCharacterList(9, {});
    s_agent.takeReceived(list.data(), static_cast<uint32_t>(list.size()));
    s_agent.takeReceived(chars.data(), static_cast<uint32_t>(chars.size()));
    // Both frames wait in the agent and a single pass handles them.
    s_agent.dispatchPackets();
    EXPECT_STREQ(s_serverList[0].name, "Open");
    EXPECT_STREQ(s_serverList[1].name, "");
    // A hidden row loses its name but keeps its place and status, so the rows after it do not move
    // up.
    EXPECT_EQ(s_serverList[1].status, 2);
    EXPECT_STREQ(s_serverList[2].name, "");
    for (const CharacterEntry& e : s_characterList) EXPECT_STREQ(e.name(), "EMPTY");
}

// The seed stays at 0 although the frame carries 0x7777: fields are taken only from a welcome
// whose result allows it.
TEST_F(LoginTest, WelcomeWithResultOneChangesOnlyTheReplyCode) {
    testkit::Welcome w;
    w.result = 1;
    w.checkSeed = 0x7777;
    const testkit::Frame f = testkit::makeWelcome(w);
    s_agent.takeReceived(f.data(), static_cast<uint32_t>(f.size()));
    s_agent.dispatchPackets();
    EXPECT_EQ(s_replyCodes[0], 1u);
    EXPECT_EQ(s_agent.m_checkSeed, 0);
}

TEST_F(LoginTest, ShortFramesAreIgnoredNotReadPastTheirEnd) {
    // Six bytes are the header alone, so each of these messages lacks its whole body.
    for (uint16_t op : {0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1109, 0x1111, 0x1112, 0x1120, 0x1121, 0x129b}) {
        const testkit::Frame f = testkit::makeFrame(op, 6);
        s_agent.takeReceived(f.data(), 6);
    }
    // Still 1: a frame that is too short is dropped without making the pass fail.
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    EXPECT_EQ(s_serverCount, 0);
    EXPECT_EQ(s_awaitCharacterList, 0);
}

// A server name that fills its field with a double-byte character across the cut keeps
// whole characters only; the address is cut likewise.
TEST(CharacterEntryText, LongTextIsCutOnACharacterBoundary) {
    // Sixteen letters fill offsets 2 to 17 and the lead byte at 18 is the 17th and last byte kept.
    // Its trail byte at 19 is cut off, so the lead byte must go too and 16 letters remain.
    CharacterEntry entry{};
    std::memset(entry.bytes + 2, 'a', 16);
    entry.bytes[2 + 16] = 0x82;  // lead byte whose trail byte lies beyond the 17 kept bytes
    entry.bytes[2 + 17] = 0xA0;
    EXPECT_EQ(std::string(entry.name()), std::string(16, 'a'));
    // Fourteen digits from offset 32 reach 45; the double-byte character at 46 and 47 straddles
    // the cut and is dropped whole.
    std::memset(entry.bytes + 32, '1', 14);
    entry.bytes[32 + 14] = 0x93;
    entry.bytes[32 + 15] = 0x8C;
    EXPECT_EQ(std::string(entry.serverAddress()), std::string(14, '1'));
}

}  // namespace
