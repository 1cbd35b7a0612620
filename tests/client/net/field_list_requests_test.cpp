// The field lists' requests as the server reads them, byte for byte: a label's text, a visit
// to a labelled field object, and the always-28-byte information request.
#include <functional>

#include "net_fixture.h"

namespace {

class FieldListRequestsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
    }
    testkit::TestServer server;
};

TEST_F(FieldListRequestsTest, LayoutsAsTheServerReadsThem) {
    const uint16_t indexes[12] = {1023, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        testkit::Frame whole;  // the frame with its header's length and opcode
    } cases[] = {
        {0x10bd, [] { return s_agent.sendFieldRecordId(0x1234); }, {8, 0, 0xbd, 0x10, 0, 0, 0x34, 0x12}},
        {0x1093, [] { return s_agent.sendFieldObjectVisit(1023); }, {8, 0, 0x93, 0x10, 0, 0, 0xff, 0x03}},
        // Two indexes: the count, both, and eight places left 0.
        {0x1097, [&] { return s_agent.requestFieldObjectInfo(indexes, 2); },
         {28, 0, 0x97, 0x10, 0, 0, 2, 0, 0xff, 0x03, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.send(), 1) << std::hex << c.opcode;
        pumpUntil(server, [&] { return server.countOf(c.opcode) >= 1; });
        const testkit::ReceivedFrame* r = server.lastOf(c.opcode);
        ASSERT_NE(r, nullptr) << std::hex << c.opcode;
        EXPECT_TRUE(r->checkOk);
        ASSERT_EQ(r->plain.size(), c.whole.size()) << std::hex << c.opcode;
        // Bytes 4-5 are the send path's check word; the rest is the request as built.
        EXPECT_EQ(testkit::Frame(r->plain.begin(), r->plain.begin() + 4),
                  testkit::Frame(c.whole.begin(), c.whole.begin() + 4));
        EXPECT_EQ(testkit::Frame(r->plain.begin() + 6, r->plain.end()),
                  testkit::Frame(c.whole.begin() + 6, c.whole.end()));
    }
    // More than ten indexes: ten are sent, still in 28 bytes.
    ASSERT_EQ(s_agent.requestFieldObjectInfo(indexes, 12), 1);
    pumpUntil(server, [&] { return server.countOf(0x1097) >= 2; });
    const testkit::ReceivedFrame* r = server.lastOf(0x1097);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->plain.size(), 28u);
    EXPECT_EQ(r->plain[6], 10);
    EXPECT_EQ(r->plain[26], 10);
}

}  // namespace
