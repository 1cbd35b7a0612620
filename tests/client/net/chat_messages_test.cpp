// The talking messages decoded from frames the writers build, each in a buffer of exactly
// its length so that a read past the frame is caught: chat lines with names and texts at
// their limits, double-byte names cut on a character boundary, lines without an end; the
// whisper result, banner line and item in chat with fields crossing the frame's end. The
// chat request over loopback, byte for byte, with its kinds and length limit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/net/messages/chat_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/chat_message_writers.h"
#include "testkit/name_samples.h"
#include "testkit/net_frames.h"
#include "testkit/test_server_chat_relay.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;

using testkit::cutFrame;

using testkit::kName17;
using testkit::kName18;
using testkit::kNameWideAtEnd;

// The lengths are checked apart from the strings because they differ when a field is cut: the
// record keeps the length as sent, while the string holds what fitted.
TEST(ChatLineDecode, FieldsAndLimits) {
    struct Case {
        const char* what;
        Frame frame;
        uint16_t speaker;
        uint8_t kind;
        std::string name, text;
        uint16_t nameLength, textLength;
    };
    // Bits 0-10 of the word are the speaker and bits 22-27 the kind. All bits set therefore give
    // 2047 and 63, and 0xf03ff805 gives 5 and 0. A name keeps at most 17 bytes and a text 127. The
    // wide name has 16 single bytes and then a pair that would straddle the limit, so it is cut to
    // 16 rather than left with half a character.
    const Case cases[] = {
        {"plain", testkit::makeChatLine(testkit::chatLineWord(40, 3), "Tessel", "hello"), 40, 3, "Tessel", "hello", 6, 5},
        {"every bit set", testkit::makeChatLine(0xffffffffu, "A", "b"), 0x7ff, 0x3f, "A", "b", 1, 1},
        {"bits 11-21 and 28-31 ignored", testkit::makeChatLine(0xf03ff805u, "A", "b"), 5, 0, "A", "b", 1, 1},
        {"empty name and text", testkit::makeChatLine(0, "", ""), 0, 0, "", "", 0, 0},
        {"17-byte name", testkit::makeChatLine(0, kName17, "x"), 0, 0, kName17, "x", 17, 1},
        {"18-byte name kept cut, length as sent", testkit::makeChatLine(0, kName18, "x"), 0, 0, kName17, "x", 18, 1},
        {"double-byte name cut before its pair", testkit::makeChatLine(0, kNameWideAtEnd, "x"), 0, 0,
         std::string(16, 'K'), "x", 18, 1},
        {"127-byte text", testkit::makeChatLine(0, "A", std::string(127, 't')), 0, 0, "A", std::string(127, 't'), 1, 127},
        {"128-byte text cut, length as sent", testkit::makeChatLine(0, "A", std::string(128, 't')), 0, 0, "A",
         std::string(127, 't'), 1, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChatLineRecord r;
        // The decoder gets no length argument and must take the limit from the length in the
        // frame's own head.
        ASSERT_TRUE(decodeChatLine(c.frame.data(), r));
        EXPECT_EQ(r.speakerIndex, c.speaker);
        EXPECT_EQ(r.chatKind, c.kind);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.nameLength, c.nameLength);
        EXPECT_EQ(r.textLength, c.textLength);
        // The word is also kept raw, with the bits that neither field uses.
        EXPECT_EQ(r.word, readU32LE(c.frame.data() + 8));
    }
}

// Unlike the whisper and banner decoders, which accept a text cut off by the frame, this one
// refuses a line unless both name and text have their terminating zero inside the frame.
TEST(ChatLineDecode, LinesWithoutAnEndAreDroppedAndLogged) {
    // The strings with an inner zero are built with an explicit length, because the plain
    // constructor would stop at that zero: 6 + 1 + 5 makes 12. The word takes bytes 8 to 11, so a
    // frame of 11 bytes lacks its last one.
    const struct {
        const char* what;
        Frame frame;
    } cases[] = {
        {"header and word only", testkit::makeChatLineBytes(0, "")},
        {"name without an end", testkit::makeChatLineBytes(0, "Tessel")},
        {"text without an end", testkit::makeChatLineBytes(0, std::string("Tessel\0hello", 12))},
        {"name ends, no text byte", testkit::makeChatLineBytes(0, std::string("Tessel\0", 7))},
        {"frame too short for the word", cutFrame(testkit::makeChatLine(0, "A", "b"), 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, so that record 0 below belongs to this case.
        resetTextLogs();
        ChatLineRecord r;
        // A value no case sends, so that the check after the failed decode proves the record was
        // cleared and not merely left alone.
        r.nameLength = 99;
        EXPECT_FALSE(decodeChatLine(c.frame.data(), r));
        EXPECT_EQ(r.nameLength, 0);  // nothing half-decoded is left behind
        ASSERT_EQ(logRecordCount(), 1);
        EXPECT_NE(std::string(getLogRecord(0)).find("chat line"), std::string::npos) << getLogRecord(0);
    }
}

// A cut whisper result still decodes as long as at least one byte of the name is there; a frame
// that stops after the result word is refused.
TEST(WhisperResultDecode, NamesTextsAndTheFramesEnd) {
    struct Case {
        const char* what;
        Frame frame;
        bool ok;
        uint16_t result;
        std::string name, text;
    };
    // The name field starts at offset 8 and is 18 bytes wide, so the text starts at 26. Cut to 30
    // bytes, the frame keeps four text bytes, "see "; cut to 11, it keeps three name bytes, "Tes".
    const Frame full = testkit::makeWhisperResult(0, "Tessel", "see you at the quay");
    const Case cases[] = {
        {"whole", full, true, 0, "Tessel", "see you at the quay"},
        {"refused", testkit::makeWhisperResult(3, "Nobody", ""), true, 3, "Nobody", ""},
        {"18-byte name", testkit::makeWhisperResult(1, kName18, "x"), true, 1, kName17, "x"},
        {"double-byte name at the field's end", testkit::makeWhisperResult(1, kNameWideAtEnd, "x"), true, 1,
         std::string(16, 'K'), "x"},
        {"128-byte text without an end", testkit::makeWhisperResult(0, "A", std::string(128, 'x')), true, 0, "A",
         std::string(127, 'x')},
        {"text crossing the frame's end", cutFrame(full, 30), true, 0, "Tessel", "see "},
        {"frame ends inside the name", cutFrame(full, 11), true, 0, "Tes", ""},
        {"only the result", cutFrame(full, 8), false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WhisperResultRecord r;
        ASSERT_EQ(decodeWhisperResult(c.frame.data(), r), c.ok);
        // After a refused decode the fields of the record are not part of what is checked.
        if (!c.ok) continue;
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.text, c.text);
    }
}

// The text starts right after the 6-byte head. It ends at its zero, at the frame's end or at the
// record's size, whichever comes first, and a frame with no byte after the head is refused.
TEST(BannerLineDecode, TextToItsEndOrTheFrames) {
    BannerLineRecord r;
    // The frame is a temporary that is gone after this statement, so the record has to hold its
    // own copy of the text for the next check.
    ASSERT_TRUE(decodeBannerLine(testkit::makeBannerLine("The gates close at dusk.").data(), r));
    EXPECT_STREQ(r.text, "The gates close at dusk.");
    // Four bytes past the head and no zero: the decoder must end the text itself, and the longer
    // line decoded into the same record before must not show through.
    const Frame unended = cutFrame(testkit::makeBannerLine("The gates"), 6 + 4);
    ASSERT_TRUE(decodeBannerLine(unended.data(), r));
    EXPECT_STREQ(r.text, "The ");
    const Frame longest = testkit::makeBannerLine(std::string(300, 'b'));
    ASSERT_TRUE(decodeBannerLine(longest.data(), r));
    EXPECT_EQ(std::strlen(r.text), size_t{kBannerTextSize - 1});
    EXPECT_FALSE(decodeBannerLine(testkit::makeFrame(0x123b, 6).data(), r));
}

// One message carries either an item or a text. The decoder decides by the template word, and the
// side not sent stays empty.
TEST(ChatItemDecode, ItemOrTextByTheTemplateWord) {
    ItemInstance sword;
    sword.clear();
    sword.setTemplateIndex(100);
    // A byte beyond the template word, so that the comparison covers more of the item than the
    // word that selects it.
    sword.b[6] = 3;
    ChatItemRecord r;
    const Frame item = testkit::makeChatItem("Bramble", sword);
    ASSERT_TRUE(decodeChatItem(item.data(), r));
    EXPECT_STREQ(r.name, "Bramble");
    EXPECT_TRUE(r.hasItem);
    EXPECT_EQ(std::memcmp(r.item.b, sword.b, kItemInstanceSize), 0);
    EXPECT_STREQ(r.text, "");

    ASSERT_TRUE(decodeChatItem(testkit::makeChatItemText(kName18, "hi").data(), r));
    EXPECT_EQ(std::string(r.name), kName17);
    EXPECT_FALSE(r.hasItem);
    EXPECT_STREQ(r.text, "hi");

    // The frame ends inside the template word: no item, and only the bytes the frame holds.
    const Frame halfWord = cutFrame(item, 31);
    // The item starts at offset 26, so a frame of 31 bytes ends with item byte 4. Byte 6 is the
    // telling check: the sword has 3 there, and the record must show 0, not a value read past the
    // frame.
    ASSERT_TRUE(decodeChatItem(halfWord.data(), r));
    EXPECT_FALSE(r.hasItem);
    EXPECT_EQ(r.item.b[4], sword.b[4]);
    EXPECT_EQ(r.item.b[5], 0);
    EXPECT_EQ(r.item.b[6], 0);

    // The name starts at offset 6, so nine bytes hold "Bra". With no name byte at all the message
    // is refused.
    ASSERT_TRUE(decodeChatItem(cutFrame(item, 9).data(), r));
    EXPECT_STREQ(r.name, "Bra");
    EXPECT_FALSE(decodeChatItem(cutFrame(item, 6).data(), r));
}

// The input type and the kind sent are separate numberings that agree for normal and party chat
// but not for guild.
TEST(ChatKinds, InputTypesAndShouts) {
    EXPECT_EQ(chatKindFor(kChatTypeNormal, 0), kChatKindNormal);
    EXPECT_EQ(chatKindFor(kChatTypeParty, 0), kChatKindParty);
    EXPECT_EQ(chatKindFor(kChatTypeGuild, 0), kChatKindGuild);  // 3, never the whisper's 2
    // The shout flag wins before the type is looked at, so even 7, which is no input type, gives a
    // shout.
    for (int type : {0, 1, 2, 7}) EXPECT_EQ(chatKindFor(type, 1), kChatKindShout);
    // 3 is the guild's kind but not an input type, so passing a kind where a type belongs is
    // refused with -1.
    EXPECT_EQ(chatKindFor(3, 0), -1);
    EXPECT_EQ(chatKindFor(-1, 0), -1);
}

// Each test gets its own server with the agent already connected, so the counts of received
// requests start at zero.
class ChatRequestTest : public nettest::NetTest {
protected:
    // The base set-up must run before connectTo. A failed assertion here keeps the test body from
    // running without a connection.
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
    }
    // The whole request the server read last of that opcode (after `count` arrived).
    Frame plainOf(uint16_t opcode, int count = 1) {
        // The result of the wait is not checked. If nothing came, the caller gets an empty frame;
        // if too few came, it gets the previous one, and the comparison there fails.
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        return r ? r->plain : Frame{};
    }
    testkit::TestServer server;
};

TEST_F(ChatRequestTest, ChatAndWhisperByteForByte) {
    // Each case pairs a call with the frame the writer builds for it. The request takes 27 bytes
    // besides its text, so 127 characters make 154 bytes, the longest one sent.
    const struct {
        const char* what;
        std::function<int()> send;
        Frame expected;
    } cases[] = {
        {"normal", [] { return s_agent.sendChat("hello", kChatTypeNormal, 0); }, testkit::makeChatRequest(0, "", "hello")},
        {"party", [] { return s_agent.sendChat("to the party", kChatTypeParty, 0); },
         testkit::makeChatRequest(1, "", "to the party")},
        {"guild goes as kind 3", [] { return s_agent.sendChat("guild", kChatTypeGuild, 0); },
         testkit::makeChatRequest(3, "", "guild")},
        {"shout whatever the type", [] { return s_agent.sendChat("HEAR ME", kChatTypeGuild, 1); },
         testkit::makeChatRequest(4, "", "HEAR ME")},
        {"whisper", [] { return s_agent.sendWhisper("Tessel", "psst"); }, testkit::makeChatRequest(2, "Tessel", "psst")},
        {"17-character addressee", [] { return s_agent.sendWhisper(kName17.c_str(), "x"); },
         testkit::makeChatRequest(2, kName17, "x")},
        {"empty text", [] { return s_agent.sendChat("", kChatTypeNormal, 0); }, testkit::makeChatRequest(0, "", "")},
        {"127 characters: 154 bytes", [] { return s_agent.sendChat(std::string(127, 'z').c_str(), 0, 0); },
         testkit::makeChatRequest(0, "", std::string(127, 'z'))},
    };
    // Counts the requests so far. Waiting for that many keeps lastOf from returning the request of
    // the case before.
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.send(), 1);
        const Frame got = plainOf(0x1029, ++sent);
        // Must stop the test on a mismatch: the comparison below skips six bytes of both frames,
        // which an empty one does not have.
        ASSERT_EQ(got.size(), c.expected.size());
        // The check word (4-5) is the send path's; the rest is the request's own.
        EXPECT_EQ(Frame(got.begin() + 6, got.end()), Frame(c.expected.begin() + 6, c.expected.end()));
        EXPECT_EQ(readU16LE(got.data() + 2), 0x1029);
        EXPECT_TRUE(testkit::readChatRequest(got).wellFormed);
    }
}

// A request that is too long, has an unknown type or has a name that would not fit is refused
// whole with 0 instead of being shortened.
TEST_F(ChatRequestTest, RefusedRequestsSendNothing) {
    EXPECT_EQ(s_agent.sendChat(std::string(128, 'z').c_str(), 0, 0), 0);  // 155 bytes
    EXPECT_EQ(s_agent.sendChat("x", 3, 0), 0);                             // no such input type
    EXPECT_EQ(s_agent.sendWhisper(kName18.c_str(), "x"), 0);                   // addressee would be cut
    EXPECT_EQ(s_agent.sendWhisper("Tessel", std::string(128, 'z').c_str()), 0);
    // An accepted request serves as a marker. The connection keeps order, so anything sent by the
    // refused calls would have arrived first and raised the count above 1.
    ASSERT_EQ(s_agent.sendChat("after", 0, 0), 1);
    const Frame got = plainOf(0x1029);
    EXPECT_EQ(server.countOf(0x1029), 1);
    EXPECT_EQ(testkit::readChatRequest(got).text, "after");
}

// The service lambdas below capture nothing, so the records they receive are gathered at namespace
// scope and cleared at the start of the test.
std::vector<ChatLineRecord> s_lines;
std::vector<WhisperResultRecord> s_whispers;

// A full round trip: the request goes to the relay, its answer is queued at the agent, and
// dispatchPackets decodes it and hands the record to the service.
TEST_F(ChatRequestTest, DemoServerRelaysLinesAndAnswersWhispers) {
    testkit::DemoWorld world;
    testkit::serveChatRelay(server, world);
    // The relay signs a line with the session's character name, so the session is given one and
    // marked as entered before any chat is sent.
    server.demoSessions[0].character = "Wanderer";
    server.demoSessions[0].entered = true;
    s_lines.clear();
    s_whispers.clear();
    resetChatServices();
    s_chatServices.chatLine = [](const ChatLineRecord& r) { s_lines.push_back(r); };
    s_chatServices.whisperResult = [](const WhisperResultRecord& r) { s_whispers.push_back(r); };
    auto arrive = [&](size_t lines, size_t whispers) {
        EXPECT_TRUE(pumpUntil(server, [&] {
            // Received frames wait in the agent's queue until dispatched, so the condition
            // dispatches on every pass. The numbers asked for are totals since the start of the
            // test, not new arrivals.
            s_agent.dispatchPackets();
            return s_lines.size() >= lines && s_whispers.size() >= whispers;
        }));
    };

    ASSERT_EQ(s_agent.sendChat("to the party", kChatTypeParty, 0), 1);
    arrive(1, 0);
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_STREQ(s_lines[0].name, "Wanderer");
    EXPECT_STREQ(s_lines[0].text, "to the party");
    EXPECT_EQ(s_lines[0].chatKind, kChatLineParty);  // the request's kind 1 arrives as type 2
    EXPECT_EQ(s_lines[0].speakerIndex, world.join.actorIndex);
    ASSERT_EQ(s_agent.sendChat("HEAR ME", kChatTypeNormal, 1), 1);
    arrive(2, 0);
    EXPECT_EQ(s_lines[1].chatKind, kChatLineShout);

    // Both whispers are sent before waiting, and their results come back in the order of sending.
    // Each names the addressee, whether or not the relay knew that character.
    ASSERT_EQ(s_agent.sendWhisper("Tessel", "psst"), 1);
    ASSERT_EQ(s_agent.sendWhisper("Nobody", "psst"), 1);
    arrive(2, 2);
    ASSERT_EQ(s_whispers.size(), 2u);
    EXPECT_EQ(s_whispers[0].result, testkit::kWhisperDelivered);
    EXPECT_STREQ(s_whispers[0].name, "Tessel");
    EXPECT_STREQ(s_whispers[0].text, "psst");
    EXPECT_EQ(s_whispers[1].result, testkit::kWhisperNobody);
    EXPECT_STREQ(s_whispers[1].name, "Nobody");
    EXPECT_EQ(s_lines.size(), 2u) << "a whisper is no line for everyone";
    // Takes the recording lambdas out again, so that later tests do not write into these lists.
    resetChatServices();
}

}  // namespace
