// The event channel, counter, mark, camera, carrot purchase and call-out messages decoded
// byte for byte: fields from raw bytes, bit fields at their edges, lists cut to their table
// and to the frame, frames cut short refused, texts terminated inside their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/net/messages/event_channel_messages.h"
#include "testkit/event_channel_writers.h"
#include "testkit/net_frames.h"

namespace {

using testkit::cutFrame;
using testkit::Frame;

// Feeds hand-written and testkit-built frames to the event decoders and checks the records they
// fill. Raw bodies pin each field to its offset, and the writers supply the longer lists and
// texts. The decoders take their bounds from the length inside the frame, so cutting a frame tests
// both refusal and partial lists. Several records are reused between decodes, which also shows
// whether old contents are replaced. Marks, actors and named entries keep what fits, but a named
// list announcing more than ten is refused.
Frame bytesFrame(uint16_t opcode, std::vector<uint8_t> body) {
    Frame f = testkit::makeFrame(opcode, static_cast<uint16_t>(6 + body.size()));
    std::memcpy(f.data() + 6, body.data(), body.size());
    return f;
}

TEST(EventChannelMessages, AnnouncementAndStartFromRawBytes) {
    static EventAnnounceRecord a;
    // The body starts at frame offset 6, so the amounts lie at 12 and 14, the map at 16, the flag
    // at 18, the channel at 20 and the title at 22. The 'x' after the 0 must not reach the title.
    ASSERT_TRUE(decodeEventAnnounce(bytesFrame(0x11f4, {0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x1e, 0x00, 0xff, 0x07, 0x01,
                                                        0x00, 0x01, 0x00, 'S', 'i', 0, 'x'})
                                        .data(),
                                    a));
    EXPECT_EQ(a.amountA, 2);
    EXPECT_EQ(a.amountB, 30);
    EXPECT_EQ(a.map, 2047);
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.channel, 1);
    EXPECT_STREQ(a.title, "Si");
    // The fixed part ends at 22, where the title begins; 21 bytes cut into the channel word.
    EXPECT_FALSE(decodeEventAnnounce(cutFrame(testkit::makeEventAnnounce(1, 2, 3, 4, 1), 21).data(), a));
    // A title that runs to the frame's end without a 0 is kept whole, terminated.
    Frame open = testkit::makeEventAnnounce(1, 2, 3, 4, 1, "Open");
    ASSERT_TRUE(decodeEventAnnounce(cutFrame(open, open.size() - 1).data(), a));
    EXPECT_STREQ(a.title, "Open");

    static EventStartRecord s;
    // The word at +8: bits 0-9 the value, 10-13 the channel, 14-15 nothing.
    ASSERT_TRUE(decodeEventStart(bytesFrame(0x11f7, {0x58, 0x02, 0xff, 0xff, 'A', 0}).data(), s));
    EXPECT_EQ(s.duration, 600);
    EXPECT_EQ(s.value, 0x3ff);
    EXPECT_EQ(s.channel, 0xf);
    EXPECT_STREQ(s.text, "A");
    // 0x0400 has only bit 10 set, the lowest channel bit: value 0, channel 1. The frame ends at
    // 10, right after this word, so the text may be absent altogether.
    ASSERT_TRUE(decodeEventStart(bytesFrame(0x11f7, {0, 0, 0x00, 0x04}).data(), s));
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.channel, 1);
    EXPECT_FALSE(decodeEventStart(testkit::makeFrame(0x11f7, 9).data(), s));
}

TEST(EventChannelMessages, FixedWordMessagesAndTheirShortestFrames) {
    uint16_t word = 0;
    EventOutcomeRecord o;
    EventResultRecord r;
    EventRewardRecord w;
    EventCountersRecord c;
    CameraPanRecord p;
    ASSERT_TRUE(decodeNoticeTimer(bytesFrame(0x11f5, {0x34, 0x12}).data(), word));
    EXPECT_EQ(word, 0x1234);
    ASSERT_TRUE(decodeEventOutcome(bytesFrame(0x11f6, {1, 0, 2, 0, 3, 0}).data(), o));
    EXPECT_EQ(o.outcome, 1);
    EXPECT_EQ(o.value8, 2);
    EXPECT_EQ(o.value10, 3);
    // The nines at 6 and 7 are filler that must not show up in a field; the values are read from
    // 8, 10 and 12.
    ASSERT_TRUE(decodeEventResult(bytesFrame(0x11f8, {9, 9, 4, 0, 5, 0, 1, 0}).data(), r));
    EXPECT_EQ(r.value8, 4);
    EXPECT_EQ(r.value10, 5);
    EXPECT_EQ(r.channel, 1);
    // Six filler bytes separate the skip word at 6 from the amounts at 14 and 16.
    ASSERT_TRUE(decodeEventReward(bytesFrame(0x11fa, {1, 0, 9, 9, 9, 9, 9, 9, 7, 0, 8, 0}).data(), w));
    EXPECT_EQ(w.skip, 1);
    EXPECT_EQ(w.amountA, 7);
    EXPECT_EQ(w.amountB, 8);
    ASSERT_TRUE(decodeEventCounters3(bytesFrame(0x11fd, {1, 0, 2, 0, 3, 0}).data(), c));
    EXPECT_EQ(c.values[2], 3);
    // Four words at 6, 8, 10 and 12; zero steps and the largest hold are passed on as they came,
    // without clamping.
    ASSERT_TRUE(decodeCameraPan(bytesFrame(0x1278, {10, 0, 20, 0, 0, 0, 0xff, 0xff}).data(), p));
    EXPECT_EQ(p.tileX, 10);
    EXPECT_EQ(p.tileY, 20);
    EXPECT_EQ(p.steps, 0);
    EXPECT_EQ(p.hold, 0xffff);

    // Each refused one byte short of its fixed part.
    const struct {
        Frame frame;
        // The shortest length the decoder may accept; the row is cut to one byte less.
        size_t need;
    } cases[] = {
        {testkit::makeNoticeTimer(1), 8},           {testkit::makeEventOutcome(0, 1, 2), 12},
        {testkit::makeEventResult(1, 2, 0), 14},    {testkit::makeEventReward(0, 1, 2), 18},
        {testkit::makeEventCounters2(1, 2), 10},    {testkit::makeEventCounters3(1, 2, 3), 12},
        {testkit::makeEventClosed(1), 8},           {testkit::makeCameraPan(1, 2, 3, 4), 14},
        {testkit::makeEventBytes({1, 2}), 24},      {testkit::makeLeaderCall(1, 2, 0, 1, "a", "b"), 42},
        {testkit::makeCarrotPurchase(1, 2, {}), 12}, {testkit::makeEventList(1, "t", {}), 48},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::hex);
        const Frame cut = cutFrame(k.frame, k.need - 1);
        static EventListRecord list;
        static LeaderCallRecord call;
        static CarrotPurchaseRecord carrot;
        EventBytesRecord bytes;
        // Starts as true so that a row whose opcode has no case below fails the final check as
        // well.
        bool decoded = true;
        // The opcode is stored low byte first at 2 and 3: 0xf5, 0x11 gives 0x11f5. It picks the
        // decoder for the row.
        switch (k.frame[2] | (k.frame[3] << 8)) {
            case 0x11f5: decoded = decodeNoticeTimer(cut.data(), word); break;
            case 0x11f6: decoded = decodeEventOutcome(cut.data(), o); break;
            case 0x11f8: decoded = decodeEventResult(cut.data(), r); break;
            case 0x11fa: decoded = decodeEventReward(cut.data(), w); break;
            case 0x11fc: decoded = decodeEventCounters2(cut.data(), c); break;
            case 0x11fd: decoded = decodeEventCounters3(cut.data(), c); break;
            case 0x11ff: decoded = decodeEventClosed(cut.data(), word); break;
            case 0x1278: decoded = decodeCameraPan(cut.data(), p); break;
            case 0x129e: decoded = decodeEventBytes(cut.data(), bytes); break;
            case 0x1299: decoded = decodeLeaderCall(cut.data(), call); break;
            case 0x1242: decoded = decodeCarrotPurchase(cut.data(), carrot); break;
            case 0x126f: decoded = decodeEventList(cut.data(), list); break;
            default: ADD_FAILURE() << "no decoder";
        }
        EXPECT_FALSE(decoded) << (k.frame[2] | (k.frame[3] << 8));
    }
}

TEST(EventChannelMessages, MarkListsAreCutToTheirBitsTheFrameAndTheTable) {
    static EventMarkRecord m;
    // Count 3 (bits 0-7), channel 0xf (bits 8-11), no follow-up (bit 12), bits 13-15 ignored.
    ASSERT_TRUE(decodeEventMarks(bytesFrame(0x11f9, {0x03, 0xff, 0x05, 0x00, 0x01, 0x00, 0x00, 0x08, 0xff, 0xff}).data(), m));
    EXPECT_EQ(m.announced, 3);
    EXPECT_EQ(m.channel, 0xf);
    EXPECT_TRUE(m.noFollowUp);
    EXPECT_EQ(m.value, 5);
    ASSERT_EQ(m.count, 3);
    EXPECT_EQ(m.actors[0], 1);
    EXPECT_EQ(m.actors[1], 2048);
    EXPECT_EQ(m.actors[2], 0xffff);
    // 255 announced, two in the frame and half of a third.
    ASSERT_TRUE(decodeEventMarks(cutFrame(testkit::makeEventMarks(1, false, 0, {4, 5, 6}, 255), 15).data(), m));
    EXPECT_EQ(m.announced, 255);
    EXPECT_EQ(m.count, 2);
    EXPECT_FALSE(m.noFollowUp);
    EXPECT_FALSE(decodeEventMarks(testkit::makeFrame(0x11f9, 9).data(), m));

    static EventActorListRecord l;
    // The same rule with a 16-bit count: 60000 announced, but only the two actors present are
    // counted.
    ASSERT_TRUE(decodeEventActorList(testkit::makeEventActorList({7, 8}, 60000).data(), l));
    EXPECT_EQ(l.announced, 60000);
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.actors[1], 8);
}

TEST(EventChannelMessages, TheSecondChannelsListKeepsTenEntriesWithinTheirNames) {
    static EventListRecord l;
    // Both texts fill their fields exactly, 16 bytes of title and 18 of name, so the record needs
    // room for a terminator beyond the field widths.
    ASSERT_TRUE(decodeEventList(testkit::makeEventList(0x0102, "Cup of the vale!", {{5, "Bo"}, {6, std::string(18, 'n')}})
                                    .data(),
                                l));
    EXPECT_EQ(l.value, 0x0102);
    EXPECT_STREQ(l.title, "Cup of the vale!") << "sixteen bytes without a 0";
    ASSERT_EQ(l.count, 2);
    EXPECT_EQ(l.entries[0].value, 5);
    EXPECT_STREQ(l.entries[0].name, "Bo");
    EXPECT_EQ(std::string(l.entries[1].name), std::string(18, 'n'));

    // A name longer than 18 bytes ends the list there; a name past the frame's end too.
    ASSERT_TRUE(decodeEventList(testkit::makeEventList(1, "t", {{1, "ok"}, {2, "x", 19}, {3, "later"}}).data(), l));
    EXPECT_EQ(l.count, 1);
    Frame cut = testkit::makeEventList(1, "t", {{1, "ok"}, {2, "four"}});
    // Losing one byte of "four" drops that entry whole; the name is not shortened to "fou".
    ASSERT_TRUE(decodeEventList(cutFrame(cut, cut.size() - 1).data(), l));
    EXPECT_EQ(l.count, 1);
    // Ten fit; eleven are refused whole.
    EXPECT_TRUE(decodeEventList(testkit::makeEventList(1, "t", std::vector<testkit::EventListWriter>(10, {1, "a"})).data(), l));
    EXPECT_EQ(l.count, 10);
    // Here the announced count alone decides: ten entries are present but 11 are claimed. The list
    // is not trimmed to ten, and count goes back to 0 instead of keeping the 10 of the previous
    // decode.
    EXPECT_FALSE(decodeEventList(testkit::makeEventList(1, "t", std::vector<testkit::EventListWriter>(10, {1, "a"}), 11).data(), l));
    EXPECT_EQ(l.count, 0);
}

TEST(EventChannelMessages, PurchaseCallOutAndEventBytes) {
    static CarrotPurchaseRecord c;
    std::vector<uint8_t> item(27);
    // Bytes 1 to 27, none of them zero, so a zero in the item later means that it was not copied.
    for (int i = 0; i < 27; ++i) item[i] = static_cast<uint8_t>(i + 1);
    ASSERT_TRUE(decodeCarrotPurchase(testkit::makeCarrotPurchase(3, -2, item).data(), c));
    EXPECT_EQ(c.result, 3);
    EXPECT_EQ(c.balance, -2);
    EXPECT_EQ(std::vector<uint8_t>(c.item.b, c.item.b + 27), item);
    // An item cut by the frame's end is not taken.
    ASSERT_TRUE(decodeCarrotPurchase(cutFrame(testkit::makeCarrotPurchase(0, 7, item), 38).data(), c));
    EXPECT_EQ(c.balance, 7);
    EXPECT_EQ(c.item.b[0], 0);

    static LeaderCallRecord l;
    // A negative time and a value above the signed range check the signedness of both 32-bit
    // fields. The 20-letter name is two longer than its field and must not run into the text.
    ASSERT_TRUE(decodeLeaderCall(testkit::makeLeaderCall(-61, 0xfffffff0u, 1, 0, std::string(20, 'N'), "here").data(), l));
    EXPECT_EQ(l.seconds, -61);
    EXPECT_EQ(l.value, 0xfffffff0u);
    EXPECT_EQ(l.mode, 1);
    EXPECT_EQ(l.keep, 0);
    EXPECT_EQ(std::string(l.name), std::string(18, 'N')) << "the name field ends at the text";
    EXPECT_STREQ(l.text, "here");

    EventBytesRecord b;
    ASSERT_TRUE(decodeEventBytes(testkit::makeEventBytes(std::vector<uint8_t>(16, 0xab)).data(), b));
    EXPECT_EQ(b.bytes[15], 0xab);
}

}  // namespace
