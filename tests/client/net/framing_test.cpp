// The receive path in memory: cutting, unbundling, queueing and dispatch.
#include <cstring>
#include <vector>

#include "net_fixture.h"
#include "testkit/net_frames.h"

using testkit::Frame;
using testkit::makeBundle;
using testkit::makeFrame;

namespace {

// Filled by recordOpcode in the order dispatchPackets hands frames over. It lives at file scope
// because a handler receives nothing but the frame, and SetUp empties it so each test compares
// only its own deliveries.
std::vector<uint16_t> g_seen;

void recordOpcode(const uint8_t* frame) { g_seen.push_back(packetOpcode(frame)); }

// The mark goes into the first byte after the six-byte header, so a frame of length 6 has no room
// for it and stays a bare header.
Frame numbered(uint16_t opcode, uint16_t length, uint8_t mark) {
    Frame f = makeFrame(opcode, length);
    if (length > 6) f[6] = mark;
    return f;
}

Frame join(const std::vector<Frame>& frames) {
    Frame all;
    for (const Frame& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

class FramingTest : public nettest::NetTest {
protected:
    // Three opcodes are rerouted to the recorder, and the connection is flagged open by hand
    // because bytes are fed straight to takeReceived without a socket.
    void SetUp() override {
        NetTest::SetUp();
        g_seen.clear();
        for (uint16_t op : {0x1122, 0x1123, 0x1124}) setPacketHandler(op, recordOpcode);
        s_agent.m_connectionOpen = 1;
    }
    void TearDown() override {
        // The handler table outlives a test, so the regular handlers go back in here, over
        // recordOpcode and over the entry a test has taken out.
        registerPacketHandlers();
        NetTest::TearDown();
    }
};

TEST_F(FramingTest, CutFrameIsKeptAndCompletedByTheNextRead) {
    const Frame bytes = join({numbered(0x1122, 10, 1), numbered(0x1123, 8, 2), numbered(0x1124, 20, 3)});
    // Two whole frames and four bytes of the third: its length and opcode have arrived, but not
    // its full header.
    const uint32_t firstRead = 10 + 8 + 4;
    ASSERT_EQ(s_agent.takeReceived(bytes.data(), firstRead), 1);
    EXPECT_EQ(s_agent.m_queue.count(), 2);
    EXPECT_EQ(s_agent.m_socket.m_keptTail, 4u);
    // The cut frame began at offset 18 (10 + 8) of the stream, and its four bytes must now sit at
    // the start of the buffer, where the next read continues them.
    EXPECT_EQ(std::memcmp(s_agent.m_socket.m_receiveBuffer, bytes.data() + 18, 4), 0);
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122, 0x1123}));
    // The remaining 16 bytes complete the 20-byte frame. g_seen keeps growing across both passes,
    // so a frame delivered twice would show in the last comparison.
    ASSERT_EQ(s_agent.takeReceived(bytes.data() + firstRead, static_cast<uint32_t>(bytes.size() - firstRead)), 1);
    EXPECT_EQ(s_agent.m_socket.m_keptTail, 0u);
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122, 0x1123, 0x1124}));
}

TEST_F(FramingTest, ByteByByteArrivalGivesTheSameFrames) {
    const Frame bytes = join({numbered(0x1122, 6, 0), makeBundle({numbered(0x1123, 9, 1), numbered(0x1124, 7, 2)})});
    // One-byte reads try each cut point, inside a length, an opcode or the bundle's count. A read
    // that completes nothing must still return 1.
    for (uint8_t b : bytes) ASSERT_EQ(s_agent.takeReceived(&b, 1), 1);
    s_agent.dispatchPackets();
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122, 0x1123, 0x1124}));
}

TEST_F(FramingTest, BundleUnpacksInOrderAndIsNeverQueuedItself) {
    // Lengths of 8, 30 and 6 make the unpacking step by each member's own length, and the opcodes
    // are out of numeric order so that only arrival order passes.
    const Frame bundle = makeBundle({numbered(0x1124, 8, 1), numbered(0x1122, 30, 2), numbered(0x1123, 6, 3)});
    s_agent.takeReceived(bundle.data(), static_cast<uint32_t>(bundle.size()));
    EXPECT_EQ(s_agent.m_queue.count(), 3);
    EXPECT_FALSE(s_agent.m_queue.contains(0x1128));
    s_agent.dispatchPackets();
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1124, 0x1122, 0x1123}));

    // A count of zero is valid: the bundle is consumed and leaves nothing in the queue that the
    // pass above emptied.
    const Frame empty = makeBundle({});
    s_agent.takeReceived(empty.data(), static_cast<uint32_t>(empty.size()));
    EXPECT_EQ(s_agent.m_queue.count(), 0);
}

TEST_F(FramingTest, MalformedFramesEndTheConnectionWithAReason) {
    Frame memberPastEnd = makeBundle({numbered(0x1122, 8, 1), numbered(0x1123, 8, 2)});
    // Members start at offset 12, after the count at 8, so the second one's length field is at 12
    // + 8 = 20. It claims 40 bytes where 8 are left.
    writeU16LE(memberPastEnd.data() + 12 + 8, 40);  // second member claims more than is left
    Frame countTooHigh = makeBundle({numbered(0x1122, 8, 1)});
    writeU32LE(countTooHigh.data() + 8, 2);
    Frame tinyMember = makeBundle({numbered(0x1122, 8, 1)});
    writeU16LE(tinyMember.data() + 12, 3);
    Frame tooShort = makeFrame(0x1122, 8);
    writeU16LE(tooShort.data(), 5);
    Frame zero = makeFrame(0x1122, 8);
    writeU16LE(zero.data(), 0);
    // Only eight bytes are supplied, so the refusal has to come from the length field itself and
    // not after waiting for 7181 bytes.
    Frame tooLong(8, 0);
    writeU16LE(tooLong.data(), 7181);
    writeU16LE(tooLong.data() + 2, 0x1122);
    // Ten bytes end in the middle of the four-byte count at offset 8.
    Frame shortBundle = makeFrame(0x1128, 10);

    const struct {
        const char* name;
        Frame bytes;
    } cases[] = {{"length below the header", tooShort}, {"length zero", zero},
                 {"length above a slot", tooLong},      {"member past its bundle", memberPastEnd},
                 {"count past the bundle", countTooHigh}, {"member below the header", tinyMember},
                 {"bundle without a count", shortBundle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A disconnect or a logged "protocol error" from the case before would satisfy the checks
        // below, so agent and logs start afresh. The reset comes before the open flag is set
        // again.
        resetAgent();
        resetTextLogs();
        s_agent.m_connectionOpen = 1;
        const Frame good = numbered(0x1123, 8, 9);
        const Frame bytes = join({good, c.bytes});
        EXPECT_EQ(s_agent.takeReceived(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
        EXPECT_TRUE(logContains("protocol error"));
        EXPECT_EQ(s_agent.isDisconnected(), 1);
        EXPECT_STREQ(s_agent.m_disconnectReason, "#12");
        // The good frame before the bad one is still delivered; nothing of the bad one is.
        EXPECT_EQ(s_agent.m_queue.count(), 1);
        EXPECT_TRUE(s_agent.m_queue.contains(0x1123));
    }
}

TEST_F(FramingTest, UnknownAndNotYetHandledFramesAreSkippedWithoutLosingWhatFollows) {
    // 0x11de stands for a known number whose part is not there: its handler taken out.
    setPacketHandler(0x11de, nullptr);
    const Frame bytes = join({numbered(0x1541, 8, 0), numbered(0x1122, 8, 1), numbered(0x1ffe, 8, 0),
                              numbered(0x11de, 8, 0), numbered(0x7011, 6, 0), numbered(0x1128 + 0, 12, 0),
                              numbered(0x1123, 8, 2), numbered(0x1273, 6, 0)});
    // The lone 0x1128 above is an empty bundle; a bundle inside a bundle is queued as a frame.
    const Frame nested = makeBundle({makeBundle({numbered(0x1124, 8, 0)}), numbered(0x1124, 8, 3)});
    s_agent.takeReceived(bytes.data(), static_cast<uint32_t>(bytes.size()));
    s_agent.takeReceived(nested.data(), static_cast<uint32_t>(nested.size()));
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122, 0x1123, 0x1124}));
    EXPECT_EQ(unknownFrameCount(), 4u);         // 0x1541, 0x1ffe, 0x7011, the nested bundle
    EXPECT_EQ(unhandledFrameCount(0x11de), 1u); // known, its handler not registered yet
    // The per-pass table is indexed by opcode minus kFirstHandledOpcode, and a frame is marked
    // there even when no handler is registered for it.
    EXPECT_EQ(s_agent.m_receivedThisPass[0x11de - kFirstHandledOpcode], 1);
    EXPECT_EQ(s_agent.m_receivedThisPass[0x1273 - kFirstHandledOpcode], 1);
    EXPECT_EQ(s_agent.isDisconnected(), 0);
}

TEST_F(FramingTest, RelayStopFrameEndsThePassButKeepsTheRest) {
    const Frame bytes = join({numbered(0x1122, 8, 0), numbered(0x700b, 6, 0), numbered(0x1123, 8, 0)});
    s_agent.takeReceived(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A result of 0 means the pass stopped at 0x700b with 0x1123 still queued; the next call goes
    // on from there without repeating 0x1122.
    EXPECT_EQ(s_agent.dispatchPackets(), 0);
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122}));
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    EXPECT_EQ(g_seen, (std::vector<uint16_t>{0x1122, 0x1123}));
}

TEST_F(FramingTest, FullQueueHoldsFramesBackInsteadOfDroppingThem) {
    std::vector<Frame> frames;
    for (int i = 0; i < 300; ++i) frames.push_back(numbered(0x1122, 8, static_cast<uint8_t>(i)));
    // The bundle comes last, so its two members have to be unpacked after the queue has already
    // been full.
    frames.push_back(makeBundle({numbered(0x1123, 8, 0), numbered(0x1124, 8, 0)}));
    const Frame bytes = join(frames);
    s_agent.takeReceived(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(s_agent.m_queue.count(), kPacketQueueSlots);
    EXPECT_EQ(s_agent.m_gameBacklog, 1);
    // One call drains the queue and then the held-back bytes: 300 single frames plus two bundle
    // members make 302.
    EXPECT_EQ(s_agent.dispatchPackets(), 1);
    ASSERT_EQ(g_seen.size(), 302u);
    EXPECT_EQ(g_seen[299], 0x1122);
    EXPECT_EQ(g_seen[300], 0x1123);
    EXPECT_EQ(g_seen[301], 0x1124);
    EXPECT_EQ(s_agent.m_socket.m_keptTail, 0u);
}

TEST_F(FramingTest, QueueContainsOnlyWhatIsStillQueued) {
    CPacketQueue& q = s_agent.m_queue;
    const Frame a = numbered(0x1122, 8, 0), b = numbered(0x1123, 8, 0);
    q.push(a.data());
    q.push(b.data());
    EXPECT_TRUE(q.contains(0x1122));
    q.pop();
    EXPECT_FALSE(q.contains(0x1122));
    EXPECT_TRUE(q.contains(0x1123));
    // Wrap-around: fill past the end of the slot array.
    q.clear();
    // Each push and pop pair moves the queue's position on without raising its count, so the ten
    // frames below straddle the end of the array and the only 0x1123 is the last of them.
    for (int i = 0; i < 250; ++i) q.push(a.data()), q.pop();
    for (int i = 0; i < 10; ++i) q.push(i == 9 ? b.data() : a.data());
    EXPECT_TRUE(q.contains(0x1123));
}

TEST_F(FramingTest, RelayNameKeyFoldsLowerCaseOnly) {
    EXPECT_EQ(relayNameKey("ab"), relayNameKey("AB"));
    // '[' (0x5b) and '{' (0x7b) differ by 0x20, just as the two cases of a letter do, so folding
    // by that bit alone would wrongly make them equal.
    EXPECT_NE(relayNameKey("a["), relayNameKey("a{"));
    // e = 'A' ^ 'B' = 3; f = 0x4142.
    EXPECT_EQ(relayNameKey("ab"), 0x03004142u);
}

}  // namespace
