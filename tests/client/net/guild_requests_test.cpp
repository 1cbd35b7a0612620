// The guild requests as the server reads them, byte for byte, on a real connection; names
// longer than their fields arrive cut and terminated.
#include <functional>
#include <string>
#include <vector>

#include "net_fixture.h"

namespace {

// A fixture that gives each test a connection to its own test server, so what s_agent sends can be
// compared with what the server took in.
class GuildRequests : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no request is
        // sent without a connection.
        ASSERT_TRUE(connectTo(server));
    }
    // Pumps until the server has counted a frame of this opcode, then takes the last one. One
    // earlier frame already ends the wait, so a test should send each opcode once and read it
    // before sending it again.
    testkit::Frame bodyOf(uint16_t opcode) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        EXPECT_TRUE(r->checkOk) << std::hex << opcode;
        // The six header bytes are dropped, so expected bodies begin at offset 6 of the frame.
        return testkit::Frame(r->plain.begin() + 6, r->plain.end());
    }
    testkit::TestServer server;
};

// Taking ints lets the tables list plain numbers without casts; each keeps only its low eight
// bits.
testkit::Frame bytes(std::initializer_list<int> values) {
    testkit::Frame out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A text in a field of n bytes, NUL-padded.
testkit::Frame field(const std::string& text, size_t n) {
    testkit::Frame out(text.begin(), text.end());
    // The resize pads with zeros but would also cut a longer text without a terminator, so texts
    // given here stay below n. "Cid" in 18 bytes is three letters and 15 zeros.
    out.resize(n, 0);
    return out;
}

// The parts follow each other with nothing between them: a 34-byte and an 18-byte field make a
// 52-byte body.
testkit::Frame join(std::initializer_list<testkit::Frame> parts) {
    testkit::Frame out;
    for (const testkit::Frame& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Words are expected low byte first, so 0x0203 arrives as 3, 2.
TEST_F(GuildRequests, LayoutsByteForByte) {
    // Sixteen different values, so a shifted or swapped byte shows.
    const uint8_t mark[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const struct {
        uint16_t opcode;
        // The mark's lambda captures, which a plain function pointer could not hold.
        std::function<int()> send;
        testkit::Frame body;
    } cases[] = {
        {0x106d, [] { return s_agent.sendGuildFound("Lanterns", "Aldo"); }, join({field("Lanterns", 34), field("Aldo", 18)})},
        {0x106e, [] { return s_agent.sendGuildWindowOpened(1); }, bytes({1, 0})},
        {0x1070, [] { return s_agent.sendGuildInvite(0x0203); }, bytes({3, 2})},
        {0x1071, [] { return s_agent.sendGuildInviteAnswer(2, "Bea", 0x0506); }, join({bytes({2, 0, 6, 5}), field("Bea", 18)})},
        {0x1072, [] { return s_agent.sendGuildNotice("Meet at noon"); }, field("Meet at noon", 256)},
        {0x1073, [] { return s_agent.sendGuildValue1073(7); }, bytes({7, 0})},
        {0x1074, [] { return s_agent.sendGuildMember1074("Cid"); }, field("Cid", 18)},
        {0x1075, [] { return s_agent.sendGuildMember1075("Cid"); }, field("Cid", 18)},
        {0x1076, [] { return s_agent.sendGuildMember1076("Cid"); }, field("Cid", 18)},
        {0x1078, [] { return s_agent.sendGuildMember1078("Cid"); }, field("Cid", 18)},
        {0x1079, [] { return s_agent.sendGuildMember1079("Cid"); }, field("Cid", 18)},
        {0x108a, [] { return s_agent.sendGuildMember108A("Cid"); }, field("Cid", 18)},
        {0x108b, [] { return s_agent.sendGuildMember108B("Cid"); }, field("Cid", 18)},
        {0x1077, [] { return s_agent.sendGuildCommand1077(); }, {}},
        {0x107a, [] { return s_agent.sendGuildCommand107A(); }, {}},
        {0x1096, [] { return s_agent.sendGuildCommand1096(); }, {}},
        {0x1083, [] { return s_agent.sendGuildValue1083(0x1234); }, bytes({0x34, 0x12})},
        {0x1087, [] { return s_agent.sendGuildValue1087(0); }, bytes({0, 0})},
        {0x1088, [&] { return s_agent.sendGuildMark(mark); },
         join({bytes({0, 0}), testkit::Frame(mark, mark + 16)})},
        {0x108c, [] { return s_agent.requestGuildInfo(1); }, bytes({0, 0, 1, 0, 0, 0})},
        {0x109c, [] { return s_agent.sendGuildValue109C(9); }, bytes({9, 0})},
        {0x10a9, [] { return s_agent.sendGuildValue10A9(0x01020304); }, bytes({0, 0, 4, 3, 2, 1})},
        {0x1084, [] { return s_agent.requestGuildTimetable(3); }, bytes({3, 0})},
        {0x1085, [] { return s_agent.sendGuildTimetableEntry(3, 9); }, bytes({3, 0, 9, 0})},
        {0x1086, [] { return s_agent.sendGuildTimetableClose(); }, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.send(), 1) << std::hex << c.opcode;
        EXPECT_EQ(bodyOf(c.opcode), c.body) << std::hex << c.opcode;
    }
}

// Of 40 characters, an 18-byte field keeps 17 and the NUL.
TEST_F(GuildRequests, NamesLongerThanTheirFieldsArriveTerminated) {
    ASSERT_EQ(s_agent.sendGuildMember1074(std::string(40, 'x').c_str()), 1);
    EXPECT_EQ(bodyOf(0x1074), field(std::string(17, 'x'), 18));
    // The guild name's last place would hold the lead byte of a double-byte character: it
    // is left out rather than sent without its second byte.
    const std::string name = std::string(32, 'g') + "\x82\xa0";
    // The 34-byte field has 33 places for text: 32 letters leave one, too few for the two-byte
    // character, so two zeros follow. The empty second name still fills its 18 bytes.
    ASSERT_EQ(s_agent.sendGuildFound(name.c_str(), ""), 1);
    EXPECT_EQ(bodyOf(0x106d), join({field(std::string(32, 'g'), 34), field("", 18)}));
}

}  // namespace
