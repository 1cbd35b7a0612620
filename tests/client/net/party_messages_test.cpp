// The party, friend, quest-end and title messages decoded from the writers' frames (each in
// a buffer of exactly its length): fixed fields at their offsets, names at 17 and 18 bytes
// and cut by the frame's end, and frames missing a fixed field; the party window's messages
// forwarded whole to their handler. The party requests over loopback, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/net/messages/party_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/chat_message_writers.h"
#include "testkit/name_samples.h"
#include "testkit/net_frames.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

using testkit::cutFrame;

using testkit::kName17;
using testkit::kName18;
using testkit::kNameWideAtEnd;

// Names start at offset 6, right after the header. The decoder keeps at most 17 bytes, stops at
// the frame's end, and drops a double-byte character it can't keep whole. A frame cut to 9 bytes
// holds offsets 6 to 8, so "Lantern" reads as "Lan". One cut to 8 holds 'A' and a lone lead byte,
// and only "A" is kept. With sixteen K's before it, a pair would need bytes 17 and 18, so the name
// ends at 16.
TEST(PartyMessagesDecode, NamesAtTheirLimits) {
    struct Case {
        const char* what;
        Frame frame;
        std::string name;
    };
    const Case cases[] = {
        {"friend removed", testkit::makeFriendRemoved("Lantern"), "Lantern"},
        {"17 bytes", testkit::makeFriendRemoved(kName17), kName17},
        {"18 bytes without an end", testkit::makeFriendRemoved(kName18), kName17},
        {"double-byte pair at the field's end", testkit::makeFriendInvitation(kNameWideAtEnd), std::string(16, 'K')},
        {"frame ends inside the name", cutFrame(testkit::makeFriendInvitation("Lantern"), 9), "Lan"},
        {"frame ends inside a pair", cutFrame(testkit::makeFriendInvitation("A\x82\xa0"), 8), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SocialNameRecord r;
        ASSERT_TRUE(decodeSocialName(c.frame.data(), r));
        EXPECT_EQ(r.name, c.name);
    }
    // The party name has a limit of its own: 21 bytes are kept whole and a 22nd is cut off, not
    // refused. The same record is decoded into twice, so the second result must replace the first
    // and still be terminated.
    PartyNameRecord party;
    ASSERT_TRUE(decodePartyName(testkit::makePartyName(std::string(21, 'P')).data(), party));
    EXPECT_EQ(std::string(party.name), std::string(21, 'P'));
    ASSERT_TRUE(decodePartyName(testkit::makePartyName(std::string(22, 'P')).data(), party));
    EXPECT_EQ(std::string(party.name), std::string(21, 'P'));
}

TEST(PartyMessagesDecode, FixedFieldsAtTheirOffsets) {
    FriendLineRecord line;
    // An 18-byte name leaves no NUL in its field, directly before the kind. The name must stop at
    // 17 bytes without running on into the kind, and the kind must still read as the full word.
    // 0xbeef has its top bit set, so a signed 16-bit field would fail the comparison.
    ASSERT_TRUE(decodeFriendLine(testkit::makeFriendLine(kName18, 0xbeef).data(), line));
    EXPECT_EQ(std::string(line.name), kName17);
    EXPECT_EQ(line.kind, 0xbeef);

    FriendAddRecord add;
    ASSERT_TRUE(decodeFriendAdd(testkit::makeFriendAdd(4, 0x0123, "Quill").data(), add));
    EXPECT_EQ(add.code, 4);
    EXPECT_EQ(add.groupBits, 0x0123);
    EXPECT_STREQ(add.name, "Quill");

    QuestEndRecord quest;
    // 0xfffe shows that the slot is read as an unsigned word: held as a signed one it would
    // compare as -2.
    ASSERT_TRUE(decodeQuestEnd(testkit::makeQuestEnd(0xfffe, 1).data(), quest));
    EXPECT_EQ(quest.slot, 0xfffe);
    EXPECT_EQ(quest.code, 1);

    TitleChangeRecord title;
    // Three different values, so two fields read from each other's offsets can't pass.
    ASSERT_TRUE(decodeTitleChange(testkit::makeTitleLost(49, 200, 7).data(), title));
    EXPECT_EQ(title.slot, 49);
    EXPECT_EQ(title.titleId, 200);
    EXPECT_EQ(title.level, 7);

    PartyCodeRecord code;
    ASSERT_TRUE(decodePartyCode(testkit::makePartyResult(19).data(), code));
    EXPECT_EQ(code.code, 19);
}

// Each frame is cut just short of a field its decoder can't do without. A name may be cut short
// but must have at least one byte: a friend name frame of 6 bytes, the bare header, is refused
// here, while the 8-byte one in the names test still decodes. The decoders are given only a
// pointer, so the length they check has to come from the frame itself.
TEST(PartyMessagesDecode, FramesMissingAFixedFieldAreRefused) {
    const struct {
        const char* what;
        // Each decoder fills a different record type, so a lambda makes the record itself and
        // leaves one common signature for the table.
        std::function<bool(const uint8_t*)> decode;
        Frame frame;
    } cases[] = {
        {"party code", [](const uint8_t* f) { PartyCodeRecord r; return decodePartyCode(f, r); },
         cutFrame(testkit::makePartyResult(7), 7)},
        {"party name", [](const uint8_t* f) { PartyNameRecord r; return decodePartyName(f, r); },
         cutFrame(testkit::makePartyName("P"), 6)},
        {"friend name", [](const uint8_t* f) { SocialNameRecord r; return decodeSocialName(f, r); },
         cutFrame(testkit::makeFriendRemoved("F"), 6)},
        {"friend line without its kind", [](const uint8_t* f) { FriendLineRecord r; return decodeFriendLine(f, r); },
         cutFrame(testkit::makeFriendLine("F", 1), 25)},
        {"friend added without a name byte", [](const uint8_t* f) { FriendAddRecord r; return decodeFriendAdd(f, r); },
         cutFrame(testkit::makeFriendAdd(0, 0, "F"), 10)},
        {"quest end", [](const uint8_t* f) { QuestEndRecord r; return decodeQuestEnd(f, r); },
         cutFrame(testkit::makeQuestEnd(1, 0), 9)},
        {"title", [](const uint8_t* f) { TitleChangeRecord r; return decodeTitleChange(f, r); },
         cutFrame(testkit::makeTitleGained(1, 2, 3), 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.decode(c.frame.data()));
    }
}

TEST(PartyMessagesDecode, PartyWindowMessagesGoWholeToTheirHandler) {
    resetPartyServices();
    registerPacketHandlers();
    // Being static, the list can be used by the listeners below without a capture. It also
    // outlives the test body, so it is emptied first in case the test is repeated in one process.
    static std::vector<std::pair<int, Frame>> seen;
    seen.clear();
    s_partyServices.forwards[kForwardPartyLeft] = [](const uint8_t* f) {
        // A listener gets no length, so the copy takes it from the frame's first two bytes.
        // Copying the bytes lets the check after the dispatch compare the whole frame.
        seen.push_back({kForwardPartyLeft, Frame(f, f + readU16LE(f))});
    };
    s_partyServices.forwards[kForwardGroupListReset] = [](const uint8_t* f) {
        seen.push_back({kForwardGroupListReset, Frame(f, f + readU16LE(f))});
    };
    // The mark sits in the last of the 12 bytes, so a forward that lost the frame's tail would
    // fail the comparison with the original.
    Frame left = testkit::makeFrame(0x1185, 12);
    left[11] = 0x5a;
    packetHandler(0x1185)(left.data());
    const Frame reset = testkit::makeFrame(0x1315, 6);
    packetHandler(0x1315)(reset.data());
    packetHandler(0x117d)(testkit::makeFrame(0x117d, 8).data());  // nobody listens: dropped
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, kForwardPartyLeft);
    EXPECT_EQ(seen[0].second, left);
    EXPECT_EQ(seen[1].first, kForwardGroupListReset);
    // Every forwarded opcode must have a handler in the registry, whether or not a listener is set
    // for it.
    for (int i = 0; i < kPartyForwardCount; ++i) EXPECT_NE(packetHandler(kPartyForwardOpcodes[i]), nullptr);
    // The service table is global, so the listeners set here must not stay behind for later tests.
    resetPartyServices();
}

// partyOptionBits puts its three flags in bits 0, 1 and 2, so 1, 0, 1 gives 5. packPartyOptions
// gives its first three values three bits each and the last one bit 9: 7, 7, 7, 1 is 7 + 56 + 448
// + 512 = 0x3ff. Each value is masked to its own width, which is why 0xffff in the first place
// leaves only 7.
TEST(PartyOptions, PackedBits) {
    EXPECT_EQ(partyOptionBits(1, 0, 1), 0x5);
    EXPECT_EQ(partyOptionBits(7, 7, 7), 0x7);  // any nonzero flag is one bit
    EXPECT_EQ(packPartyOptions(7, 7, 7, 1), 0x3ff);
    EXPECT_EQ(packPartyOptions(0xffff, 0, 0, 0), 0x7);  // no value spills into another's bits
    EXPECT_EQ(packPartyOptions(1, 2, 3, 0), 1 | (2 << 3) | (3 << 6));
    EXPECT_EQ(acknowledgeStub(), 1);
}

// The server is a member, so it is already listening when SetUp connects and lives until after
// TearDown. If the connection fails, the fatal assertion in SetUp keeps the test body from
// running.
class PartyRequestTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
    }
    testkit::TestServer server;
};

// Builds an expected body: the words low byte first, then, if nameField isn't 0, the name padded
// with zeros to that many bytes. {6, 1} with a field of 18 gives 06 00 01 00 and 18 name bytes, 22
// in all. The name must not be longer than its field, since the copy has no bound of its own.
Frame bodyWords(std::initializer_list<uint16_t> words, const std::string& name = "", size_t nameField = 0) {
    Frame out;
    for (uint16_t w : words) out.push_back(static_cast<uint8_t>(w)), out.push_back(static_cast<uint8_t>(w >> 8));
    if (nameField) {
        Frame field(nameField, 0);
        std::copy(name.begin(), name.end(), field.begin());
        out.insert(out.end(), field.begin(), field.end());
    }
    return out;
}

// The invite's flags 1, 0, 1 travel as the word 5. The invite answer's 1, 0, 1, 1 become the words
// 6 and 1: the last three are packed as bits (0 + 2 + 4), and the leading 1 follows as a word of
// its own.
TEST_F(PartyRequestTest, LayoutsByteForByte) {
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        Frame body;
    } cases[] = {
        {0x1046, [] { return s_agent.sendPartyRequest1046(); }, Frame(4, 0)},
        {0x1048, [] { return s_agent.requestPartyUpdate(); }, {}},
        {0x1049, [] { return s_agent.sendPartyInvite("Tessel", 1, 0, 1); }, bodyWords({5}, "Tessel", 18)},
        {0x104a, [] { return s_agent.sendPartyInviteAnswer(kName17.c_str(), 1, 0, 1, 1); }, bodyWords({6, 1}, kName17, 18)},
        {0x104b, [] { return s_agent.sendPartyLeave(); }, {}},
        {0x104c, [] { return s_agent.sendPartyMemberCommand(1, "Corvin"); }, bodyWords({1}, "Corvin", 18)},
        {0x104d, [] { return s_agent.sendPartyName(std::string(21, 'P').c_str()); },
         bodyWords({}, std::string(21, 'P'), 22)},
        {0x10b5, [] { return s_agent.sendPartyOptions(5, 2, 7, 1); }, bodyWords({5 | (2 << 3) | (7 << 6) | (1 << 9)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        ASSERT_EQ(c.send(), 1);
        // No opcode appears twice in the table, so a count of one can only come from the send just
        // made.
        ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(c.opcode) == 1; }));
        const Frame& plain = server.lastOf(c.opcode)->plain;
        // The first six bytes are the packet header; only what follows is compared.
        EXPECT_EQ(Frame(plain.begin() + 6, plain.end()), c.body);
    }
}

// Unlike the decoders, which cut a long name, the requests refuse it and return 0. The limits are
// one byte under the field sizes: 17 in a field of 18, and 21 in one of 22.
TEST_F(PartyRequestTest, NamesThatDoNotFitAreRefused) {
    EXPECT_EQ(s_agent.sendPartyInvite(kName18.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(s_agent.sendPartyInviteAnswer(kName18.c_str(), 1, 0, 0, 0), 0);
    EXPECT_EQ(s_agent.sendPartyMemberCommand(0, kName18.c_str()), 0);
    EXPECT_EQ(s_agent.sendPartyName(std::string(22, 'P').c_str()), 0);
    // This request is a marker. The connection delivers in order, so once 0x1048 has arrived, a
    // refused request that had gone out after all would have arrived before it, and the zero
    // counts below mean something.
    ASSERT_EQ(s_agent.requestPartyUpdate(), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1048) == 1; }));
    for (uint16_t op : {0x1049, 0x104a, 0x104c, 0x104d}) EXPECT_EQ(server.countOf(op), 0) << op;
}

}  // namespace
