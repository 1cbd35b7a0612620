// The party record: its messages decoded from the writers' frames (fields at their bits,
// frames cut short, counts and indexes past the tables), the handlers through the real
// handler table into g_party (joins, leaves, leader changes, the application list on the
// manual clock, the board page and its averages, the relay's settings and their party check),
// and the relay requests byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/scene_answers.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/map_objects.h"
#include "client/hero/net_links.h"
#include "client/net/messages/combat_services.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/hero/hero.h"
#include "client/hud/hud_bar.h"
#include "client/data/sprite_registry.h"
#include "client/net/messages/party_messages.h"
#include "client/net/net_services.h"
#include "client/panels/party_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"
#include "testkit/net_frames.h"
#include "testkit/party_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "testkit/field_event_writers.h"
#include "testkit/world_writers.h"
#include "testkit/test_server_party.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

// Large enough to cover every message id the cases name, so each of those ids finds a text rather
// than the end of the table.
constexpr int kTexts = 2100;
constexpr uint16_t kHeroActor = 1;

// Collects what the code under test prints as system messages. It lives at namespace scope because
// the print service's lambda captures nothing; lines() reads and empties it.
std::vector<std::string> s_lines;

// Two roads lead into the handlers. deliver() looks the opcode up and calls its handler at once,
// with no connection. connectRelay() and fromRelay() send the frame over a loopback connection
// instead, so the client's own queue and dispatch run too. Cases about the record use the first,
// cases about relay traffic the second.
class PartyInfoTest : public nettest::NetTest {
protected:
    // Resets come before installs: the panel hooks are emptied and then filled again by the
    // party's registration, and the print service is set only after resetNetServices().
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetMessageBox();
        resetPartyServices();
        resetNetServices();
        s_panelHooks = {};
        registerPartyMessageHandlers();
        installPartyInfo();
        // Both vectors get their full size before any pointer is taken. Growing the store later
        // would move its strings and leave the char pointers in texts dangling.
        store.assign(kTexts, "");
        texts.assign(kTexts, nullptr);
        for (int i = 0; i < kTexts; ++i) {
            // Each message reads as its own id, so an expected "T216;" says that message 216 was
            // printed.
            store[i] = "T" + std::to_string(i);
            texts[i] = store[i].data();
        }
        // Only messages whose arguments matter get a real format. The others keep their "T<id>"
        // text and print without arguments.
        setText(212, "%s(%s Lv%d) joined");
        setText(214, "Party %s formed");
        setText(217, "%s left");
        setText(228, "Leader %s");
        setText(1200, "A:%s");
        g_textTables[kMessageSlot] = texts.data();
        s_loadTextData.m_counts[kMessageSlot] = kTexts;
        s_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        s_actors[kHeroActor].m_wId = kHeroActor;
        s_hero.m_actorIndex = kHeroActor;
        copyTextDbcs(s_hero.m_name, "Hero", sizeof s_hero.m_name);
        s_pPlayerActor = &s_actors[kHeroActor];
    }
    // The global text table points into this fixture's vectors, so it is cleared here, before they
    // are destroyed with the fixture.
    void TearDown() override {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetMessageBox();
        resetPartyServices();
        resetNetServices();
        resetPartyInfo();
        s_panelHooks = {};
        resetHero();
        NetTest::TearDown();
    }
    // The game server and an accepted relay login: relay frames reach the dispatcher, and the
    // client's relay requests reach the relay server.
    void connectRelay() {
        // The login runs in a fixed order: the game connection, the relay connection, the client's
        // 0x7001, and then the 0x7008 reply with 2 in the word at offset 6. m_relayUp turns 1 only
        // when that reply is dispatched, so the reply must not be sent before the request has
        // arrived.
        ASSERT_TRUE(connectTo(game));
        s_agent.setRelayNames("demo", "Hero");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
        Frame f = testkit::makeFrame(0x7008, 12);
        writeU16LE(f.data() + 6, 2);
        fromRelay(f);
        ASSERT_EQ(s_agent.m_relayUp, 1);
    }
    // Sends one frame on the relay's first connection and waits until the client has queued it
    // before dispatching. Dispatching straight after the send could find an empty queue and leave
    // the frame for a later step.
    void fromRelay(const Frame& f) {
        relay.send(0, f);
        pumpUntil(relay, [] { return s_agent.m_queue.count() > 0; });
        s_agent.dispatchPackets();
    }
    // The last relay request of that opcode, whole, once `count` arrived.
    Frame toRelay(uint16_t opcode, int count = 1) {
        // The count is cumulative over the whole test: the second request of an opcode needs count
        // 2, or the wait ends at once on the first one. If nothing arrives, the empty frame makes
        // the caller's comparison fail without reading through a null pointer.
        pumpUntil(relay, [&] { return relay.countOf(opcode) >= count; });
        const auto* r = relay.lastOf(opcode);
        return r ? r->wire : Frame{};
    }
    testkit::TestServer game, relay;
    // Assigning a longer string can move its buffer, so the table's pointer is taken again after
    // the change.
    void setText(int n, const char* t) {
        store[n] = t;
        texts[n] = store[n].data();
    }
    static void deliver(const Frame& f) { packetHandler(packetOpcode(f.data()))(f.data()); }
    // Reading also empties the list. A bare lines() call therefore throws away what the setup
    // printed, so that the next comparison sees only the step under test.
    static std::string lines() {
        std::string out;
        for (const std::string& l : s_lines) out += l + ";";
        s_lines.clear();
        return out;
    }
    // Walks only the first m_memberCount entries, so stale entries behind the count don't show.
    // Each name is followed by a space, the last one included.
    static std::string order() {
        std::string out;
        for (int i = 0; i < g_party.m_memberCount; ++i) out += std::string(g_party.m_members[i].m_name) + " ";
        return out;
    }
    // A party of the given names (the hero first unless listed), away flags by '*' before the name.
    static void party(const std::vector<std::string>& names, uint16_t relayId = 5) {
        // Forms the party through its real message, so the hero's relay id and the "formed" line
        // are produced as in play. The first name is the leader.
        testkit::PartyInfoFields p;
        p.name = "Lanterns";
        p.relayPartyId = relayId;
        p.memberCount = static_cast<uint16_t>(names.size());
        // Ids are handed out from 10 in list order, and the hero doesn't use one up: {"Hero",
        // "Ann", "Bo"} gives Ann 10 and Bo 11, {"Lead", "Hero"} gives Lead 10. Several cases rely
        // on actor 10 being the first member who isn't the hero.
        uint16_t actor = 10;
        for (const std::string& n : names) {
            testkit::PartyMemberFields m;
            m.away = n[0] == '*';
            m.name = m.away ? n.substr(1) : n;
            m.level = 10;
            m.actorId = m.name == "Hero" ? kHeroActor : actor++;
            p.members.push_back(m);
        }
        deliver(testkit::makePartyInfo(p));
    }
    std::vector<std::string> store;
    std::vector<char*> texts;
};

// ---- decoding ----

TEST_F(PartyInfoTest, PartyInfoFieldsAtTheirBitEdges) {
    // Names are one character longer than their fields keep: 22 letters come back as 21, a
    // member's 18 as 17, which leaves room for the terminator. Only the last of the eight members
    // is away, so a flag read from the neighbouring entry would show in member 6.
    testkit::PartyInfoFields p;
    p.name = std::string(22, 'P');
    p.openNotice = true;
    p.relayPartyId = 1023;
    p.instanceMap = 0xfffe;
    p.memberCount = 8;
    p.instanceId = 1023;
    p.ruleA = 2;
    p.ruleB = 4;
    p.ruleC = 1;
    p.recruiting = true;
    for (int i = 0; i < 8; ++i)
        p.members.push_back({std::string(18, 'M'), 255, 0x3fff, 0x1ff, i == 7, 15, 15, 0xfedcba98u, 0xabcd,
                             static_cast<uint16_t>(100 + i)});
    // The rule word is checked as one value: the instance id fills bits 0 to 9, A starts at bit
    // 10, B at 13, C at 16 and the recruiting flag is bit 19. With 1023, 2, 4, 1 and true that
    // makes 0x98BFF.
    PartyInfoRecord r;
    ASSERT_TRUE(decodePartyInfo(testkit::makePartyInfo(p).data(), r));
    EXPECT_EQ(std::string(r.name), std::string(21, 'P'));
    EXPECT_EQ(r.openNotice, 1);
    EXPECT_EQ(r.relayPartyId, 1023);
    EXPECT_EQ(r.instanceMap, 0xfffe);
    EXPECT_EQ(r.memberCount, 8);
    // instance 1023, A 2, B 4, C 1, recruiting, as m_rules packs them
    EXPECT_EQ(r.ruleBits, 1023u | 2u << 10 | 4u << 13 | 1u << 16 | 1u << 19);
    const PartyMemberEntry& m = r.members[7];
    EXPECT_EQ(std::string(m.name), std::string(17, 'M'));
    EXPECT_EQ(m.job, 255);
    EXPECT_EQ(m.level, 0x3fff);
    EXPECT_EQ(m.value44, 0x1ff);
    EXPECT_EQ(m.away, 1);
    EXPECT_EQ(r.members[6].away, 0);
    EXPECT_EQ(m.value46, 15);
    EXPECT_EQ(m.value42, 15);
    EXPECT_EQ(m.value52, 0xfedcba98u);
    EXPECT_EQ(m.value40, 0xabcd);
    EXPECT_EQ(m.actorId, 107);
}

// Large values stand beside small ones so that a field read at the wrong bit, or with the wrong
// width, changes at least one expected number.
TEST_F(PartyInfoTest, SmallMessagesFieldsAtTheirBitEdges) {
    PartyMemberJoinedRecord j;
    ASSERT_TRUE(decodePartyMemberJoined(
        testkit::makePartyMemberJoined("Joiner", 0xfff0, 25, 2047, 7, 0x1234, 0x89abcdefu, 0x3ff, 15, 15).data(), j));
    EXPECT_EQ(std::string(j.name), "Joiner");
    EXPECT_EQ(j.level, 0xfff0);
    EXPECT_EQ(j.job, 25);
    EXPECT_EQ(j.actorId, 2047);
    EXPECT_EQ(j.slot, 7);
    EXPECT_EQ(j.value40, 0x1234);
    EXPECT_EQ(j.value52, 0x89abcdefu);
    EXPECT_EQ(j.value44, 0x3ff);
    EXPECT_EQ(j.value46, 15);
    EXPECT_EQ(j.value42, 15);

    // value46 is 0 while value44 and value42 are full, so a bit of theirs read into it would make
    // it nonzero.
    PartyMemberInfoRecord i;
    ASSERT_TRUE(decodePartyMemberInfo(
        testkit::makePartyMemberInfo(3, 77, 321, 0xffff, 0x3ff, 0, true, 15, 255, 42).data(), i));
    EXPECT_EQ(i.index, 3);
    EXPECT_EQ(i.hpPercent, 77);
    EXPECT_EQ(i.level, 321);
    EXPECT_EQ(i.value40, 0xffff);
    EXPECT_EQ(i.value44, 0x3ff);
    EXPECT_EQ(i.value46, 0);
    EXPECT_EQ(i.away, 1);
    EXPECT_EQ(i.value42, 15);
    EXPECT_EQ(i.job, 255);
    EXPECT_EQ(i.value52, 42u);

    PartyRulesRecord rules;
    // B is 0 between a full A and a full C, so a shift of one bit in either direction shows.
    ASSERT_TRUE(decodePartyRules(testkit::makePartyRules(7, 0, 7, true).data(), rules));
    EXPECT_EQ(rules.ruleA, 7);
    EXPECT_EQ(rules.ruleB, 0);
    EXPECT_EQ(rules.ruleC, 7);
    EXPECT_EQ(rules.recruiting, 1);

    PartyRequestRecord q;
    ASSERT_TRUE(decodePartyRequest(testkit::makePartyRequest(3, std::string(18, 'Q'), 9, 500).data(), q));
    EXPECT_EQ(q.flags, 3);
    EXPECT_EQ(std::string(q.name), std::string(17, 'Q'));
    EXPECT_EQ(q.job, 9);
    EXPECT_EQ(q.level, 500);

    PartyInvitationRecord inv;
    ASSERT_TRUE(decodePartyInvitation(testkit::makePartyInvitation("Host", 2, 30, 4, 29, 1).data(), inv));
    EXPECT_EQ(inv.job, 2);
    EXPECT_EQ(inv.level, 30);
    EXPECT_EQ(inv.memberCount, 4);
    EXPECT_EQ(inv.averageLevel, 29);
    EXPECT_EQ(inv.ruleC, 1);

    ActorGaugeRecord g;
    ASSERT_TRUE(decodeActorGauge(testkit::makeActorGauge(60000, 2047, 0xffffffffu).data(), g));
    EXPECT_EQ(g.fraction, 60000);
    EXPECT_EQ(g.actorIndex, 2047);
    EXPECT_EQ(g.maxHealth, 0xffffffffu);

    GroupListRowRecord row;
    // Group and row differ, so swapping them would be noticed, and 7 is the last group the table
    // takes; group 8 is refused in a later case.
    ASSERT_TRUE(decodeGroupListRow(testkit::makeGroupListRow(7, 6, {"Row", 0xbeef, 0xcafef00du}).data(), row));
    EXPECT_EQ(row.group, 7);
    EXPECT_EQ(row.row, 6);
    EXPECT_EQ(std::string(row.entry.name), "Row");
    EXPECT_EQ(row.entry.value, 0xbeef);
    EXPECT_EQ(row.entry.value2, 0xcafef00du);
}

TEST_F(PartyInfoTest, FramesOneByteShortAreRefused) {
    // Every decoder fills a record type of its own. The lambdas hide that record behind one
    // signature, so a single loop can run them all.
    struct Case {
        Frame frame;
        bool (*decode)(const uint8_t*);
    };
    const Case cases[] = {
        {testkit::makePartyInfo({}), [](const uint8_t* f) { PartyInfoRecord r; return decodePartyInfo(f, r); }},
        {testkit::makePartyRequest(0, "A", 1, 1),
         [](const uint8_t* f) { PartyRequestRecord r; return decodePartyRequest(f, r); }},
        {testkit::makePartyMemberJoined("A", 1, 1, 1, 1, 1, 1, 1, 1, 1),
         [](const uint8_t* f) { PartyMemberJoinedRecord r; return decodePartyMemberJoined(f, r); }},
        {testkit::makePartyMemberChanged(0, 0),
         [](const uint8_t* f) { PartyMemberChangedRecord r; return decodePartyMemberChanged(f, r); }},
        {testkit::makePartyMemberInfo(0, 0, 0, 0, 0, 0, false, 0, 0, 0),
         [](const uint8_t* f) { PartyMemberInfoRecord r; return decodePartyMemberInfo(f, r); }},
        {testkit::makePartyRules(0, 0, 0, false),
         [](const uint8_t* f) { PartyRulesRecord r; return decodePartyRules(f, r); }},
        {testkit::makeActorGauge(0, 0, 0), [](const uint8_t* f) { ActorGaugeRecord r; return decodeActorGauge(f, r); }},
        {testkit::makePartyInvitation("A", 0, 0, 0, 0, 0),
         [](const uint8_t* f) { PartyInvitationRecord r; return decodePartyInvitation(f, r); }},
        {testkit::makeGroupListRows(0, 0, {}),
         [](const uint8_t* f) { GroupListRowsRecord r; return decodeGroupListRows(f, r); }},
        {testkit::makeGroupListRow(0, 0, {}),
         [](const uint8_t* f) { GroupListRowRecord r; return decodeGroupListRow(f, r); }},
        {testkit::makeGroupListReset(0),
         [](const uint8_t* f) { GroupListWordsRecord r; return decodeGroupListWords(f, r); }},
    };
    // The whole frame has to decode first; only then does the refusal of the cut one prove that
    // the missing byte was the reason. The decoders receive a bare pointer, so the length they
    // check can come only from the frame itself.
    for (const Case& c : cases) {
        const uint16_t op = packetOpcode(c.frame.data());
        EXPECT_TRUE(c.decode(c.frame.data())) << std::hex << op;
        const Frame cut = testkit::cutFrame(c.frame, c.frame.size() - 1);
        EXPECT_FALSE(c.decode(cut.data())) << std::hex << op;
    }
}

TEST_F(PartyInfoTest, CountsPastTheTablesAreRefusedOrCut) {
    // The two messages treat a count that is too high differently. A party of nine members, one
    // past the table of eight, is refused whole, while the row list below keeps the rows the frame
    // really holds.
    testkit::PartyInfoFields p;
    p.memberCount = 9;
    PartyInfoRecord info;
    EXPECT_FALSE(decodePartyInfo(testkit::makePartyInfo(p).data(), info));

    // nine rows announced, two in the frame
    GroupListRowsRecord rows;
    ASSERT_TRUE(decodeGroupListRows(testkit::makeGroupListRows(2, 9, {{"One", 1, 2}, {"Two", 3, 4}}).data(), rows));
    EXPECT_EQ(rows.count, 2);
    EXPECT_EQ(std::string(rows.rows[1].name), "Two");
    EXPECT_EQ(rows.rows[1].value2, 4u);

    // a group or row past the table changes nothing
    deliver(testkit::makeGroupListRow(8, 0, {"Past", 1, 1}));
    deliver(testkit::makeGroupListRow(0, 8, {"Past", 1, 1}));
    deliver(testkit::makeGroupListRows(8, 1, {{"Past", 1, 1}}));
    for (const auto& group : g_partyGroups.m_groups)
        for (const PartyGroupEntry& e : group) EXPECT_EQ(e.m_group, kPartyNone);
    // A group count of 9 rejects the whole status message, so the active flag beside it isn't
    // taken either. 8 is the highest count accepted.
    deliver(testkit::makeGroupListStatus(1, 9));
    EXPECT_EQ(g_partyGroups.m_active, 0u);
    deliver(testkit::makeGroupListStatus(1, 8));
    EXPECT_EQ(g_partyGroups.m_active, 1u);
    EXPECT_EQ(g_partyGroups.m_groupCount, 8);
}

// ---- requests ----

TEST_F(PartyInfoTest, RelayRequestsByteForByte) {
    // The last word holds the level range shifted up by one, with bit 0 saying that a comment
    // follows. 1000 without a comment gives 2000, the bytes d0 07. A bare request is 14 bytes
    // long.
    uint8_t out[kBoardSettingsWithComment];
    ASSERT_EQ(writeBoardSettings(out, 0x3ff, 0x01ffffffu, 1000, nullptr), 14);
    EXPECT_EQ(Frame(out, out + 14),
              (Frame{14, 0, 0x0a, 0x70, 0, 0, 0xff, 0x03, 0xff, 0xff, 0xff, 0x01, 0xd0, 0x07}));

    // a comment of 70 characters keeps 62 and byte 76 stays 0
    ASSERT_EQ(writeBoardSettings(out, 5, 3, 75, std::string(70, 'c').c_str()), 78);
    // 75 with a comment gives 75 * 2 + 1 = 151, or 0x97. The comment takes 64 bytes from offset
    // 14, which makes 78 in all: 62 characters at 14 to 75, then two zero bytes.
    Frame expected = {78, 0, 0x0a, 0x70, 0, 0, 5, 0, 3, 0, 0, 0, 0x97, 0};
    expected.resize(78, 0);
    for (int i = 14; i < 76; ++i) expected[i] = 'c';
    EXPECT_EQ(Frame(out, out + 78), expected);

    // The id takes the low ten bits and the direction is bit 10: 1023 going forward is 0x7ff, sent
    // as ff 07. An id of 0x7ff is cut to ten bits below, so it can't set the direction by itself.
    ASSERT_EQ(writeBoardPageRequest(out, 1023, 1), 8);
    EXPECT_EQ(Frame(out, out + 8), (Frame{8, 0, 0x0c, 0x70, 0, 0, 0xff, 0x07}));
    writeBoardPageRequest(out, 0x7ff, 0);
    EXPECT_EQ(Frame(out, out + 8), (Frame{8, 0, 0x0c, 0x70, 0, 0, 0xff, 0x03}));
}

TEST_F(PartyInfoTest, BoardRequestsReachTheRelayByteForByteAndOnlyFromAParty) {
    connectRelay();
    // outside a party the settings stay home
    EXPECT_EQ(sendBoardComment("Come along"), 0);
    EXPECT_EQ(sendBoardJobMask(1), 0);
    EXPECT_EQ(sendBoardLevelRange(10), 0);
    // Nothing should arrive, and there is nothing to wait for. The rounds give a wrongly sent
    // frame time to reach the relay before the zero is believed.
    pumpRounds(relay, 10);
    EXPECT_EQ(relay.countOf(0x700a), 0);

    party({"Hero", "Ann"}, 0x2a5);
    // Each sender below changes one setting and takes the others from the record. These two values
    // are chosen so that the borrowed fields can be recognised in the frames: 80 is sent as a0 00,
    // the mask as 0f 00 a0 00.
    g_party.m_boardJobMask = 0x00a0000fu;
    g_party.m_boardLevelRange = 80;
    ASSERT_EQ(sendBoardJobMask(0x01000001u), 1);
    EXPECT_EQ(toRelay(0x700a), (Frame{14, 0, 0x0a, 0x70, 0, 0, 0xa5, 0x02, 0x01, 0, 0, 0x01, 0xa0, 0}));
    ASSERT_EQ(sendBoardLevelRange(1000), 1);
    EXPECT_EQ(toRelay(0x700a, 2), (Frame{14, 0, 0x0a, 0x70, 0, 0, 0xa5, 0x02, 0x0f, 0, 0xa0, 0, 0xd0, 0x07}));
    // The range stays 80 from the record, now with the comment bit: 80 * 2 + 1 = 161, or 0xa1. The
    // rest of the comment field must be zero, hence the resize to 78.
    ASSERT_EQ(sendBoardComment("Hi"), 1);
    Frame comment = {78, 0, 0x0a, 0x70, 0, 0, 0xa5, 0x02, 0x0f, 0, 0xa0, 0, 0xa1, 0, 'H', 'i'};
    comment.resize(78, 0);
    EXPECT_EQ(toRelay(0x700a, 3), comment);
    // none of them changes the record: the relay's echo does
    EXPECT_EQ(g_party.m_boardJobMask, 0x00a0000fu);
    EXPECT_EQ(g_party.m_boardLevelRange, 80);

    // 77 with the direction bit is 77 + 1024 = 0x44d, sent as 4d 04.
    ASSERT_EQ(sendBoardPageRequest(77, 1), 1);
    EXPECT_EQ(toRelay(0x700c), (Frame{8, 0, 0x0c, 0x70, 0, 0, 77, 0x04}));

    // the hero's party number came with 0x117d, so the echo is taken
    fromRelay(testkit::makeBoardSettings(0x2a5, 0x01000001u, 1000, nullptr));
    EXPECT_EQ(g_party.m_boardJobMask, 0x01000001u);
    EXPECT_EQ(g_party.m_boardLevelRange, 1000);
}

// Settings for party 0xFFFF ("no party") are not the settings of a hero without a party,
// whose party word is 0xFFFF too.
TEST_F(PartyInfoTest, AHeroWithoutAPartyTakesNoSettingsForNoParty) {
    connectRelay();
    // The case means something only while the hero's word equals the one in the frame. If it
    // started with any other value, the settings would be turned down for the ordinary reason of a
    // different party.
    ASSERT_EQ(s_hero.m_relayPartyId, kPartyNone);
    const uint32_t mask = g_party.m_boardJobMask;
    const uint16_t range = g_party.m_boardLevelRange;
    fromRelay(testkit::makeBoardSettings(kPartyNone, 0x5u, 7, nullptr));
    EXPECT_EQ(g_party.m_boardJobMask, mask);
    EXPECT_EQ(g_party.m_boardLevelRange, range);
}

// Every end of the party takes its relay id from the record and from the hero alike: the
// relay's settings for the party that was are no longer taken.
TEST_F(PartyInfoTest, EveryEndOfThePartyLeavesNoRelayIdBehind) {
    connectRelay();
    // In makePartyMemberChanged the second argument is the member's index. The first is 0 or 1
    // where the member leaves and 2 where the member takes the lead.
    const struct {
        const char* what;
        std::vector<std::string> names;
        Frame end;
    } cases[] = {
        {"the party left", {"Hero", "Ann"}, testkit::makePartyLeft()},
        {"the hero leaves", {"Hero", "Ann", "Bo"}, testkit::makePartyMemberChanged(0, 0)},
        {"the last other member leaves", {"Hero", "Ann"}, testkit::makePartyMemberChanged(1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        party(c.names);
        // Guards the check after the end: without the id in place beforehand, finding none later
        // would prove nothing.
        ASSERT_EQ(s_hero.m_relayPartyId, 5);
        deliver(c.end);
        EXPECT_EQ(g_party.m_relayPartyId, kPartyNone);
        EXPECT_EQ(s_hero.m_relayPartyId, kPartyNone);
        // The mask is read after the party has ended, so the comparison isolates the late settings
        // frame, which still carries the old id 5.
        const uint32_t mask = g_party.m_boardJobMask;
        fromRelay(testkit::makeBoardSettings(5, 0x5u, 7, nullptr));
        EXPECT_EQ(g_party.m_boardJobMask, mask);
    }
}

TEST_F(PartyInfoTest, BoardPagesThroughTheRelay) {
    // The neighbours' ids come from the page's own entries: previous is the first id minus one,
    // next is the last id plus one. They wrap in ten bits, so a first id of 0 gives 1023, and a
    // last id of 41 gives 42.
    connectRelay();
    fromRelay(testkit::makeBoardPage(
        2, {{0, 1, {{10, 4}}, 5, "Lead", "Come"}, {41, 2, {{20, 16}, {22, 1}}, 0, std::string(18, 'L'), "Go"}}));
    EXPECT_EQ(g_party.m_boardCount, 2);
    EXPECT_EQ(g_party.m_boardPrevId, 1023);
    EXPECT_EQ(g_party.m_boardNextId, 42);
    char name[20];
    g_party.m_board[1].leaderName(name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(17, 'L'));
    EXPECT_EQ(g_party.m_board[1].memberJob(0), 16);

    // more entries announced than the frame holds: the frame's entries only
    fromRelay(testkit::makeBoardPage(9, {{300, 0, {}, 0, "X", "Y"}}));
    EXPECT_EQ(g_party.m_boardCount, 1);
    EXPECT_EQ(g_party.m_boardPrevId, 299);

    // A page without entries is stored as a count of -1, not 0, and its next id goes back to 0.
    fromRelay(testkit::makeBoardPage(0, {}));
    EXPECT_EQ(g_party.m_boardCount, -1);
    EXPECT_EQ(g_party.m_boardNextId, 0);
}

TEST_F(PartyInfoTest, BoardSettingsOfAnotherPartyChangeNothing) {
    connectRelay();
    party({"Hero", "Ann"}, 7);
    const std::string comment = std::string(70, 'w');
    fromRelay(testkit::makeBoardSettings(8, 0xff, 300, &comment));
    // The record still has its defaults: no field of a refused frame is taken, the comment
    // included.
    EXPECT_EQ(g_party.m_boardLevelRange, kDefaultBoardLevelRange);
    EXPECT_EQ(g_party.m_boardJobMask, 0u);
    EXPECT_EQ(g_party.m_boardComment[0], 0);

    fromRelay(testkit::makeBoardSettings(7, 0xff, 300, &comment));
    EXPECT_EQ(g_party.m_boardLevelRange, 300);
    EXPECT_EQ(g_party.m_boardJobMask, 0xffu);
    EXPECT_EQ(std::string(g_party.m_boardComment), std::string(62, 'w'));

    // A double-byte character across the 62nd byte is left out whole.
    const std::string wide = std::string(61, 'w') + "\x83\x41" + std::string(7, 'w');
    fromRelay(testkit::makeBoardSettings(7, 0xff, 300, &wide));
    EXPECT_EQ(std::string(g_party.m_boardComment), std::string(61, 'w'));
}

// The door the server keeps open for the player is the instance id the party answers with when
// it ends: one word, whichever message lets it go first. Its answer goes out once, and a party
// that ends leaves no door open.
TEST_F(PartyInfoTest, TheKeptDoorIsThePartysInstanceAndIsAnsweredOnce) {
    // One 0x10b4 frame is one answer for the door. The cases differ in which message lets the door
    // go first, and so in how many answers the server counts.
    constexpr uint16_t kDoor = 12;
    const struct {
        const char* name;
        std::vector<Frame> frames;  // after 0x125b names the door
        int replies;
    } cases[] = {
        {"the door let go, then the party left",
         {testkit::makeMapObjectEvent(kDoor, 0, 33), testkit::makePartyLeft()},
         1},
        {"the party left, then the door let go",
         {testkit::makePartyLeft(), testkit::makeMapObjectEvent(kDoor, 0, 33)},
         2},
        {"the party left alone", {testkit::makePartyLeft()}, 1},
    };
    ASSERT_TRUE(connectTo(game));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one connection but not their state. The resets also drop services, so
        // the handlers and hooks are installed again before each party is formed.
        resetField();
        resetCombatServices();
        registerPacketHandlers();
        installWorldNetServices();
        installCombatServices();
        registerPartyMessageHandlers();
        installPartyInfo();
        party({"Hero", "Ann"});
        // The server's log runs on across the cases, so each one counts from where the previous
        // one stopped.
        const int before = game.countOf(0x10b4);
        auto fromGame = [&](const Frame& f) {
            game.send(game.lastConnection(), f);
            pumpUntil(game, [] { return s_agent.m_queue.count() > 0; });
            s_agent.dispatchPackets();
        };
        fromGame(testkit::makeKeptDoor(kDoor, s_hero.m_mapNumber));
        EXPECT_EQ(s_field.selectedObject, kDoor);
        // With the door event first, the kept id is answered and cleared, so the end of the party
        // has nothing left to send: one answer. In the reverse order the end answers for the kept
        // door, and the event then answers for its own slot: two.
        for (const Frame& f : c.frames) fromGame(f);
        EXPECT_EQ(s_field.selectedObject, kNoMapObject);
        // A marker sent last arrives after every answer before it on the one connection.
        ASSERT_EQ(s_agent.sendDeferredReply(0x7777), 1);
        // The marker has the same opcode as the answers, so it is recognised by its word at offset
        // 6 and taken off again by the "- 1" in the count.
        ASSERT_TRUE(pumpUntil(game, [&] {
            const testkit::ReceivedFrame* r = game.lastOf(0x10b4);
            return r && readU16LE(r->plain.data() + 6) == 0x7777;
        }));
        // The door event after the party left answers with its own slot, as its message asks.
        EXPECT_EQ(game.countOf(0x10b4) - before - 1, c.replies);
    }
}

TEST_F(PartyInfoTest, TheDemoPartyOverLoopback) {
    connectRelay();
    // The script and the log are shared by the game server and the relay server, so both answer
    // from the same party and the requests to either can be looked up in one place.
    auto script = std::make_shared<testkit::DemoPartyScript>();
    script->heroActor = kHeroActor;
    auto log = std::make_shared<testkit::DemoPartyLog>();
    testkit::serveDemoParty(game, script, log);
    testkit::serveDemoPartyRelay(relay, script, log);
    auto fromGame = [&](const Frame& f) {
        game.send(game.lastConnection(), f);
        pumpUntil(game, [] { return s_agent.m_queue.count() > 0; });
        s_agent.dispatchPackets();
    };
    // pumpUntil() turns only the game server. The relay is polled by hand in each round, or its
    // scripted replies would never go out and the wait for the board page would run out.
    auto dispatchUntil = [&](const std::function<bool()>& done) {
        return pumpUntil(game, [&] {
            relay.poll(0);
            s_agent.dispatchPackets();
            return done();
        });
    };

    // the leader's invitation, accepted through the box's answer
    fromGame(testkit::makePartyRequest(0, "Lantern", 2, 7));
    ASSERT_EQ(s_messageBox.m_buttonIds[0], 1012);
    runSceneAnswer(1012);
    ASSERT_TRUE(dispatchUntil([] { return g_party.m_memberCount == 3; }));
    // Past the six-byte header the answer holds the words 0 and 1 and an 18-byte name field filled
    // up with zeros, 22 bytes in all.
    const testkit::ReceivedFrame* sent = log->lastOf(0x104a);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(Frame(sent->plain.begin() + 6, sent->plain.end()),
              (Frame{0, 0, 1, 0, 'L', 'a', 'n', 't', 'e', 'r', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(g_party.m_name), "Lanterns");
    EXPECT_EQ(std::string(g_party.m_members[0].m_name), "Lantern");
    EXPECT_EQ(isPlayerOutsideParty(), 0);
    EXPECT_EQ(g_party.m_members[2].m_offline, 1);
    // The rules come in a frame of their own, which may arrive after the members, so they need a
    // second wait.
    ASSERT_TRUE(dispatchUntil([] { return g_party.ruleB() == 2; }));
    EXPECT_EQ(g_party.ruleA(), 1);

    // the relay's board page
    ASSERT_EQ(sendBoardPageRequest(0, 1), 1);
    ASSERT_TRUE(dispatchUntil([] { return g_party.m_boardCount == 2; }));
    EXPECT_EQ(g_party.m_board[1].getAverageLevel(), 30);
    EXPECT_EQ(g_party.m_boardNextId, 14);

    // leaving
    runSceneAnswer(1016);
    // The record isn't emptied by the request itself, so the wait runs until the server's reply
    // has been dispatched. Only after that is the log's count of 0x104b final.
    ASSERT_TRUE(dispatchUntil([] { return g_party.m_memberCount == 0; }));
    EXPECT_EQ(log->countOf(0x104b), 1);
}

// ---- the record ----

TEST_F(PartyInfoTest, LeaderPromotionSwapsEveryPresentMemberInTurn) {
    party({"*Away1", "A", "B", "*Away2"});
    // Every present member in list order is swapped with whoever holds slot 0. A goes first,
    // giving A Away1 B Away2; then B, giving B Away1 A Away2. So the last present member ends up
    // leading, and away members are never moved up by a turn of their own.
    promoteOnlineLeader();
    EXPECT_EQ(order(), "B Away1 A Away2 ");
}

TEST_F(PartyInfoTest, AnAwayLeaderInTheMemberInfoHandsTheLeadOn) {
    party({"Lead", "A", "Hero"});
    // Drops the "formed" line, so that only the change of leader is compared.
    lines();
    // Marking member 0 as away starts the swaps: Lead A Hero becomes A Lead Hero, then Hero Lead
    // A. The 50 percent was meant for Lead and has to travel with that entry, which is why it is
    // looked up at index 1 afterwards.
    deliver(testkit::makePartyMemberInfo(0, 50, 12, 0xffff, 0, 0, true, 0, 3, 0));
    EXPECT_EQ(order(), "Hero Lead A ");
    EXPECT_EQ(lines(), "Leader Hero;");
    EXPECT_EQ(g_party.m_members[1].m_hpPercent, 50);
    EXPECT_EQ(g_party.m_members[1].m_offline, 1);
    // an index past the members changes nothing
    deliver(testkit::makePartyMemberInfo(3, 1, 1, 1, 1, 1, false, 1, 1, 1));
    EXPECT_EQ(order(), "Hero Lead A ");
}

TEST_F(PartyInfoTest, JoinsLeavesAndTheLeadOverTheHandlerTable) {
    party({"Hero", "Ann"});
    EXPECT_EQ(lines(), "Party Lanterns formed;");
    EXPECT_EQ(g_party.m_relayPartyId, 5);
    EXPECT_EQ(s_hero.m_relayPartyId, 5);

    // a joiner under a name already listed keeps the count and goes to the slot given
    g_party.m_applications.add("Bo", 1, 1);
    // Joining also removes the newcomer's pending application, which is matched by name.
    deliver(testkit::makePartyMemberJoined("Bo", 20, 2, 0xffff, 2, 0, 0, 0, 0, 0));
    EXPECT_EQ(g_party.m_memberCount, 3);
    EXPECT_EQ(g_party.m_applications.m_count, 0u);
    // Names compare without regard to case, so "ann" counts as Ann and the count stays 3. The
    // entry is still written to slot 3, behind the counted members, and is wiped by hand below to
    // keep it out of the later steps.
    deliver(testkit::makePartyMemberJoined("ann", 21, 2, 0xffff, 3, 0, 0, 0, 0, 0));
    EXPECT_EQ(g_party.m_memberCount, 3);
    EXPECT_EQ(std::string(g_party.m_members[3].m_name), "ann");
    g_party.m_members[3] = PartyMember{};
    // a slot past the table is ignored
    deliver(testkit::makePartyMemberJoined("Cy", 20, 2, 0xffff, 8, 0, 0, 0, 0, 0));
    EXPECT_EQ(g_party.m_memberCount, 3);
    lines();

    // Index 2 trades places with the leader in slot 0; the member between them doesn't move.
    deliver(testkit::makePartyMemberChanged(2, 2));
    EXPECT_EQ(order(), "Bo Ann Hero ");
    EXPECT_EQ(lines(), "Leader Bo;");

    // Ann leaves from index 1 and the entries behind her move up. The leader line is printed again
    // even though Bo was leading already.
    deliver(testkit::makePartyMemberChanged(0, 1));
    EXPECT_EQ(order(), "Bo Hero ");
    EXPECT_EQ(lines(), "Ann left;Leader Bo;");

    // the second-to-last member leaving empties the party
    deliver(testkit::makePartyMemberChanged(1, 0));
    EXPECT_EQ(g_party.m_memberCount, 0);
    EXPECT_EQ(lines(), "Bo left;T227;");

    // the hero's own entry leaving prints 216 instead
    party({"Hero", "Ann", "Bo"});
    lines();
    // Any value other than kNoMapObject will do here; it shows that the hero's leaving lets go of
    // the selected object as well.
    s_field.selectedObject = 4;
    deliver(testkit::makePartyMemberChanged(0, 0));
    EXPECT_EQ(g_party.m_memberCount, 0);
    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
    EXPECT_EQ(lines(), "T216;");
}

// Only the server's resend after the map change is the kept party: a party that ends and a
// party formed later on the same map is new again.
TEST_F(PartyInfoTest, AfterAMapChangeOnlyTheResentPartyKeepsItsHealthAndSaysNothing) {
    struct Case {
        const char* name;
        bool leaveFirst;  // the resent party ends before the next one forms
        Frame (*leave)();
    };
    const Case cases[] = {
        {"the resend", false, nullptr},
        {"left by 0x1185", true, [] { return testkit::makePartyLeft(); }},
        {"the hero's own entry leaving", true, [] { return testkit::makePartyMemberChanged(0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartyInfo();
        party({"Hero", "Ann"});
        // 40 differs from the 100 a new party starts with, so the value left at the end tells a
        // kept entry from a fresh one.
        g_party.m_members[1].m_hpPercent = 40;
        // Takes the count to zero but leaves the entries and the knowledge that a party was there.
        // The next party info relies on both to stay silent and keep the percentage.
        resetPartyForMap();
        EXPECT_EQ(g_party.m_memberCount, 0);
        lines();
        party({"Hero", "Ann"});
        EXPECT_EQ(lines(), "");
        // setPartyMember writes only what the message holds, so the kept percentage stays
        EXPECT_EQ(g_party.m_members[1].m_hpPercent, 40);
        if (!c.leaveFirst) continue;
        deliver(c.leave());
        ASSERT_EQ(g_party.m_memberCount, 0);
        lines();
        // Same names, but the kept state was used up by the end of the resent party. This one is
        // announced, and Ann is back at 100 percent.
        party({"Hero", "Ann"}, 6);
        EXPECT_EQ(lines(), "Party Lanterns formed;");
        EXPECT_EQ(g_party.m_members[1].m_hpPercent, 100);
    }
    // A party first formed on the map after the change is new as well, after the resend.
    resetPartyInfo();
    // No party existed when the map changed, so there is nothing to keep and the first one to form
    // is announced.
    resetPartyForMap();
    party({"Hero", "Bo"});
    EXPECT_EQ(lines(), "Party Lanterns formed;");
}

// A join application makes the HUD's party button blink (its hover frame over it in the
// first half of every second) until the party window has seen it.
TEST_F(PartyInfoTest, TheHudsPartyButtonBlinksWhileAnApplicationIsNew) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    testkit::TempDir dir;
    // Every frame is one black pixel except the button's hover frame, 10 x 10 in a colour nothing
    // else uses. Counting that colour gives 100 when the button is lit and 0 when it isn't.
    std::vector<testkit::SolidFrame> frames(60, testkit::SolidFrame{1, 1, 0});
    constexpr uint16_t kBlink = 0x7C00;
    frames[28] = {10, 10, kBlink};
    ASSERT_TRUE(testkit::loadSolidSprite(s_bottomSprite, dir.file("bottom.sd"), frames));
    resetHud();
    installPartyInfo();  // the party fills the bar's hook
    buildHudButtons();
    const auto blinking = [&] {
        surface.clear(0);
        drawHudBar();
        return surface.count(670, 562, 680, 572, kBlink);
    };
    // Moves the clock to the next full second so that the blink starts in its lit half. At tick
    // 1250 this adds 750 ms; the outer remainder makes it 0 when the tick is already on a full
    // second. The clock is advanced in microseconds, hence the factor of 1000.
    plat::advanceManualClock((1000 - plat::tickCount() % 1000) % 1000 * 1000ull);
    EXPECT_EQ(blinking(), 0);
    deliver(testkit::makePartyRequest(1, "Early", 1, 10));
    EXPECT_EQ(blinking(), 100);
    plat::advanceManualClock(500 * 1000ull);
    EXPECT_EQ(blinking(), 0);
    plat::advanceManualClock(500 * 1000ull);
    EXPECT_EQ(blinking(), 100);
    // Only the "new" mark is cleared. The application stays listed, yet the button goes dark in a
    // half second in which it was just lit.
    clearNewApplication();
    EXPECT_EQ(blinking(), 0);
    resetHud();
    s_bottomSprite.Release();
    testkit::resetUiState();
}

TEST_F(PartyInfoTest, ApplicationsExpireOnTheManualClockAndKeepTheNewestTwenty) {
    PartyApplicationList& apps = g_party.m_applications;
    deliver(testkit::makePartyRequest(1, "Early", 1, 10));
    EXPECT_EQ(hasNewApplication(), 1u);
    plat::advanceManualClock(300000 * 1000ull);
    apps.add("Late", 2, 20);
    // Early is now 599,999 ms old and Late 299,999, and both stay. One more millisecond takes
    // Early to 600,000, the age at which an application is dropped.
    plat::advanceManualClock(299999 * 1000ull);
    apps.expireOld();
    EXPECT_EQ(apps.m_count, 2u);
    plat::advanceManualClock(1000);
    apps.expireOld();
    ASSERT_EQ(apps.m_count, 1u);
    EXPECT_EQ(std::string(apps.m_entries[0].m_name), "Late");

    // a listed name moves to the end with a fresh time; the 21st drops the oldest
    apps.clear();
    // Fills the list to its limit with N0 to N19. Adding "n0" matches N0 regardless of case, so it
    // moves to index 19 in its new spelling and N1 becomes first. "New" is then a 21st name and
    // pushes out N1, leaving N2 in front.
    for (int i = 0; i < 20; ++i) apps.add(("N" + std::to_string(i)).c_str(), 0, 0);
    apps.add("n0", 0, 0);
    EXPECT_EQ(std::string(apps.m_entries[19].m_name), "n0");
    EXPECT_EQ(std::string(apps.m_entries[0].m_name), "N1");
    apps.add("New", 0, 0);
    EXPECT_EQ(apps.m_count, 20u);
    EXPECT_EQ(std::string(apps.m_entries[0].m_name), "N2");
    EXPECT_EQ(apps.indexOf("NEW"), 19);
    // Index 20 is just past the last entry; nothing is removed and the result is 0.
    EXPECT_EQ(apps.removeAt(20), 0);
    // The choice is held as a name and not as an index, so it still finds its entry after others
    // have moved or dropped out.
    std::snprintf(apps.m_chosenName, sizeof apps.m_chosenName, "%s", "N5");
    EXPECT_EQ(apps.removeChosen(), 1);
    EXPECT_EQ(apps.indexOf("N5"), kPartyNone);
}

TEST_F(PartyInfoTest, BoardAveragesLeaveOutTheEdgesFromFiveMembers) {
    struct Case {
        std::vector<uint16_t> levels;
        int average;
    };
    // From five members on, one lowest and one highest level are left out: 10 and 90 go, and 20 +
    // 30 + 40 over 3 is 30. Four members are averaged whole, 100 / 4 = 25, and an empty entry
    // gives 0 without dividing. In the last row only one of the two equal highest and one of the
    // two equal lowest levels is dropped, and the division rounds down.
    const Case cases[] = {
        {{10, 20, 30, 40, 90}, 30},
        {{10, 20, 30, 40}, 25},
        {{}, 0},
        {{7}, 7},
        {{0x3fff, 0x3fff, 1, 1, 5, 5, 5}, (0x3fff + 1 + 5 + 5 + 5) / 5},
    };
    for (const Case& c : cases) {
        testkit::BoardEntryFields f;
        for (uint16_t l : c.levels) f.members.push_back({l, 3});
        PartyBoardEntry e;
        const std::vector<uint8_t> bytes = testkit::makeBoardEntry(f);
        std::memcpy(e.bytes, bytes.data(), sizeof e.bytes);
        EXPECT_EQ(e.getAverageLevel(), c.average) << c.levels.size();
    }
}

TEST_F(PartyInfoTest, RequestsAndInvitationsOpenTheirBoxes) {
    struct Case {
        Frame frame;
        int first, second;
    };
    const Case cases[] = {
        {testkit::makePartyRequest(0, "Inviter", 1, 10), 1012, 1014},
        {testkit::makePartyRequest(2, "Inviter", 1, 10), 1132, 1133},
        {testkit::makePartyInvitation("Inviter", 1, 10, 3, 12, 2), 1120, 1121},
    };
    for (const Case& c : cases) {
        resetMessageBox();
        // Wiped for each case, because the same name is expected every time and a leftover from
        // the case before would pass for a fresh one.
        std::memset(s_pendingInviterName, 0, sizeof s_pendingInviterName);
        deliver(c.frame);
        EXPECT_TRUE(s_messageBox.m_bActive);
        EXPECT_EQ(s_messageBox.m_buttonIds[0], c.first);
        EXPECT_EQ(s_messageBox.m_buttonIds[1], c.second);
        EXPECT_EQ(std::string(s_pendingInviterName), "Inviter");
    }
    // the invitation's text names the rule in green after the rule label
    EXPECT_NE(std::string(s_messageBox.m_text).find("T1198 <c:LTGREEN>[T1188]<n>"), std::string::npos);
}

TEST_F(PartyInfoTest, ActorGaugesUseAWideProductAndTheMembersPercent) {
    party({"Hero", "Ann"});
    cACTOR& ann = s_actors[10];
    ann.m_wId = 10;
    copyTextDbcs(ann.m_szName, "Ann", sizeof ann.m_szName);
    // The fraction is out of 60000, so 30000 means half of 2,000,000,000. The product on the way,
    // 6 * 10^13, doesn't fit in 32 bits and has to be computed wider. The same half also reaches
    // Ann's party entry as 50 percent.
    deliver(testkit::makeActorGauge(30000, 10, 2000000000u));
    EXPECT_EQ(ann.m_iMaxHP, 2000000000);
    EXPECT_EQ(ann.m_iHP, 1000000000);
    EXPECT_EQ(g_party.m_members[1].m_hpPercent, 50);
    // the hero's own actor is left to the hero
    const int32_t heroMax = s_actors[kHeroActor].m_iMaxHP;
    deliver(testkit::makeActorGauge(30000, kHeroActor, 12345));
    EXPECT_EQ(s_actors[kHeroActor].m_iMaxHP, heroMax);
}

TEST_F(PartyInfoTest, RuleChangesPrintOnlyWhatChanged) {
    party({"Hero"});
    lines();
    // Text 1200 is "A:%s" here, so the line shows the name of the new option as its argument.
    deliver(testkit::makePartyRules(1, 0, 0, false));
    EXPECT_EQ(lines(), "A:T1190;");
    EXPECT_EQ(g_party.ruleA(), 1);
    // A stays 1 and prints nothing. B, C and the recruiting flag change, and each adds one line.
    deliver(testkit::makePartyRules(1, 3, 2, true));
    EXPECT_EQ(lines(), "T1199;T1201;T1204;");
    EXPECT_EQ(g_party.recruiting(), 1);
    // Option numbers outside the lists still give a string: -1 for B falls back to text 1193, and
    // 5 for A is a single space.
    EXPECT_EQ(std::string(getPartyOptionTextB(-1)), "T1193");
    EXPECT_EQ(std::string(getPartyOptionTextA(5)), " ");
}

TEST_F(PartyInfoTest, TheFieldAsksThePartyThroughItsHooks) {
    party({"Lead", "Hero"});
    // The index is optional: a null pointer asks only whether the actor is a member.
    EXPECT_EQ(isPartyMember(kHeroActor, nullptr), 1);
    int index = -1;
    EXPECT_EQ(isPartyMember(10, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(isPartyLeader(10), 1);
    EXPECT_EQ(isPartyLeader(kHeroActor), 0);
    // An actor leaving the client's view clears only the member's actor id; the entry itself
    // stays. Its return is matched by name without regard to case, and may bring a different id.
    s_panelHooks.partyActorGone(10);
    EXPECT_EQ(g_party.m_members[0].m_actorId, 0xffff);
    s_panelHooks.partyActorArrived("LEAD", 12);
    EXPECT_EQ(g_party.m_members[0].m_actorId, 12);
    g_party.m_hoverGauge = 0;
    EXPECT_EQ(getSelectedMemberActorId(), 12);
    // 8 is one past the last gauge, and no member may be read for it.
    g_party.m_hoverGauge = 8;
    EXPECT_EQ(getSelectedMemberActorId(), 0xffff);
}

TEST_F(PartyInfoTest, ThePartyStateIsAskedForOnceUntilItComes) {
    // A party without the hero in it is the state that calls for a request.
    party({"Ann", "Bo"});
    EXPECT_EQ(isPlayerOutsideParty(), 1);
    // The flag makes isPlayerOutsideParty() answer 0 while the reply is on its way, which keeps
    // the request from being repeated. The next party info clears it, and from then on the member
    // list decides again.
    requestPartyStateIfOutside();
    EXPECT_EQ(g_party.m_updateRequested, 1);
    EXPECT_EQ(isPlayerOutsideParty(), 0);
    party({"Ann", "Hero"});
    EXPECT_EQ(g_party.m_updateRequested, 0);
    EXPECT_EQ(isPlayerOutsideParty(), 0);
}

}  // namespace
