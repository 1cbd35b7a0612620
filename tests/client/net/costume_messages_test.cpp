// The costume messages as the server sends them and the costume requests as it reads them,
// byte for byte: the shop's list and purchase result, the bag, the wear result, and the
// list, buy, inventory-opened and wear requests.
#include <functional>

#include "client/net/messages/costume_messages.h"
#include "engine/core/byte_order.h"
#include "net_fixture.h"
#include "testkit/costume_writers.h"

namespace {

using testkit::Frame;

// Decodes costume frames built by the testkit writers and compares the resulting fields, then
// sends requests through s_agent to a test server and compares the bytes that arrive. The decoders
// get a bare pointer, so the frame's own length word is their only bound, and the shortened frames
// exercise it. A list count is cut to the table and to the frame, while a frame too short for its
// fixed part is refused. The request test depends on the connection that its fixture opens
// beforehand.
TEST(CostumeMessages, ListKeepsAtMost64AndNothingPastTheFrame) {
    std::vector<uint16_t> seventy;
    // Distinct ids 1000 to 1069, so a shifted or repeated entry shows; the last one kept is 1063.
    for (uint16_t i = 0; i < 70; ++i) seventy.push_back(static_cast<uint16_t>(1000 + i));
    const struct {
        Frame frame;
        bool ok;
        int32_t balance;
        uint16_t count;
    } cases[] = {
        {testkit::makeCostumeList(2500, {140, 141, 142}), true, 2500, 3},
        {testkit::makeCostumeList(-1, {}), true, -1, 0},
        {testkit::makeCostumeList(7, seventy), true, 7, 64},
        // The count says 5, the frame holds 2.
        {testkit::makeCostumeList(9, {140, 141}, 5), true, 9, 2},
        {testkit::cutFrame(testkit::makeCostumeList(9, {}), 11), false, -1, 0},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh record: the refused row expects balance -1 and count 0,
        // with nothing left from the row before.
        CostumeListMessage m;
        EXPECT_EQ(decodeCostumeList(c.frame.data(), m), c.ok);
        EXPECT_EQ(m.balance, c.balance);
        ASSERT_EQ(m.count, c.count);
        // Ids start at 12, two bytes each, so entry 63 is read at 12 + 126 = 138.
        for (int i = 0; i < m.count; ++i) EXPECT_EQ(m.items[i], readU16LE(c.frame.data() + 12 + 2 * i));
    }
}

TEST(CostumeMessages, BoughtBagAndWearLayouts) {
    CostumeBoughtMessage b;
    ASSERT_TRUE(decodeCostumeBought(testkit::makeCostumeBought(1, 1500, 0xBEEF).data(), b));
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.balance, 1500);
    EXPECT_EQ(b.value, 0xBEEF);
    EXPECT_FALSE(decodeCostumeBought(testkit::cutFrame(testkit::makeCostumeBought(1, 0), 12).data(), b));

    testkit::CostumeBagContent content;
    content.count = 40;  // more than the bag holds
    // Three different number ranges tell the arrays apart: entry 29 holds 129, 29 and 229.
    for (int i = 0; i < 30; ++i) {
        content.items.push_back(static_cast<uint16_t>(100 + i));
        content.firstBytes.push_back(static_cast<uint8_t>(i));
        content.secondBytes.push_back(static_cast<uint8_t>(200 + i));
    }
    content.worn[0] = 105;
    content.worn[1] = 0xffff;
    content.wornSlot[0] = 5;
    content.wornSlot[1] = 9;
    CostumeBagMessage bag;
    ASSERT_TRUE(decodeCostumeBag(testkit::makeCostumeBag(content).data(), bag));
    EXPECT_EQ(bag.announced, 40);
    EXPECT_EQ(bag.count, 30);
    EXPECT_EQ(bag.items[29], 129);
    EXPECT_EQ(bag.firstBytes[7], 7);
    EXPECT_EQ(bag.secondBytes[29], 229);
    EXPECT_EQ(bag.worn[0], 105);
    EXPECT_EQ(bag.worn[1], 0xffff);
    EXPECT_EQ(bag.wornSlot[0], 5);
    EXPECT_EQ(bag.wornSlot[1], 9);
    // The bag has no partial form: at 133 bytes it is refused, not shortened as the list is.
    EXPECT_FALSE(decodeCostumeBag(testkit::cutFrame(testkit::makeCostumeBag(content), 133).data(), bag));

    CostumeWearMessage w;
    ASSERT_TRUE(decodeCostumeWear(testkit::makeCostumeWear(1, 1, 141, 3).data(), w));
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(w.index, 1);
    EXPECT_EQ(w.item, 141);
    EXPECT_EQ(w.slotByte, 3);
    EXPECT_FALSE(decodeCostumeWear(testkit::cutFrame(testkit::makeCostumeWear(1, 0, 1, 1), 12).data(), w));
}

class CostumeRequestsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        // The base fixture is set up before connecting; a failed assertion here keeps the test
        // body from running.
        NetTest::SetUp();
        ASSERT_TRUE(connectTo(server));
    }
    testkit::TestServer server;
};

TEST_F(CostumeRequestsTest, LayoutsAsTheServerReadsThem) {
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        Frame whole;
    } cases[] = {
        {0x10ca, [] { return s_agent.sendByteOption(25); }, {7, 0, 0xca, 0x10, 0, 0, 25}},
        {0x10cb, [] { return s_agent.sendCostumeBuy(0x1234); }, {8, 0, 0xcb, 0x10, 0, 0, 0x34, 0x12}},
        {0x10cc, [] { return s_agent.sendInventoryOpened(); }, {6, 0, 0xcc, 0x10, 0, 0}},
        {0x10cd, [] { return s_agent.sendSlotFlag(255, 1); }, {8, 0, 0xcd, 0x10, 0, 0, 255, 1}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.send(), 1) << std::hex << c.opcode;
        // The opcodes differ from row to row, so an earlier row's frame cannot satisfy this wait.
        pumpUntil(server, [&] { return server.countOf(c.opcode) >= 1; });
        const testkit::ReceivedFrame* r = server.lastOf(c.opcode);
        ASSERT_NE(r, nullptr) << std::hex << c.opcode;
        EXPECT_TRUE(r->checkOk);
        // The sizes must match before the ranges below are formed from fixed offsets.
        ASSERT_EQ(r->plain.size(), c.whole.size()) << std::hex << c.opcode;
        EXPECT_EQ(Frame(r->plain.begin(), r->plain.begin() + 4), Frame(c.whole.begin(), c.whole.begin() + 4));
        // Bytes 4 and 5 are left out of the comparison; the zeros in the table only hold their
        // place.
        EXPECT_EQ(Frame(r->plain.begin() + 6, r->plain.end()), Frame(c.whole.begin() + 6, c.whole.end()));
    }
}

}  // namespace
