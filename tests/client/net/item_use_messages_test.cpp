// The item-use, item-service, companion and waypoint messages: every layout decoded from
// the writers' bytes, short frames refused, the item-request gate opened by the answers
// only, and the companions' and panels' messages counted.
#include "client/net/messages/item_use_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/item_use_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

// Builds frames with the testkit writers and checks them by two roads: decodeItemUseMessage called
// directly, and deliverFrame, which goes through the registered handlers to the apply hook. The
// hook stores what it is given in this vector, so an empty vector after a delivery means the
// message was refused on the way. The fixture resets the agent and the services around each test,
// and the tests clear the vector themselves before each delivery they count.
std::vector<ItemUseMessage> s_applied;

class ItemUseMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // Manual time stands still during a test, so the gate's 1000 ms limit cannot run out and
        // pass for an answer that opened it.
        plat::useManualClock(1'000'000'000ull);
        resetAgent();
        resetNetServices();
        resetItemUseServices();
        registerPacketHandlers();
        s_applied.clear();
        // Set after resetItemUseServices, which would otherwise undo it. The stored copy carries
        // the block pointer, not the bytes behind it.
        s_itemUseServices.apply = [](const ItemUseMessage& m) { s_applied.push_back(m); };
    }
    void TearDown() override {
        resetItemUseServices();
        resetAgent();
        // The clock is shared by the whole program, so tests that run later need real time back.
        plat::useSystemClock();
    }
};

TEST_F(ItemUseMessages, EveryLayoutDecodes) {
    // The last value differs from the counting ones because it is read back alone, at 15 * 4 = 60
    // bytes into the block.
    const uint32_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xfedcba98u};
    const uint16_t places[3] = {4, 0xffff, 6};
    uint8_t pet[52];
    // Bytes 1 to 52, no two alike and none zero, so a block pointer that is off by one fails the
    // comparison.
    for (int i = 0; i < 52; ++i) pet[i] = static_cast<uint8_t>(i + 1);
    // Starts from a default message and sets only the named fields. The fields a row leaves out
    // are compared too, so a decoder that writes one it should not is caught.
    auto with = [](auto set) {
        ItemUseMessage m;
        set(m);
        return m;
    };
    struct Case {
        testkit::Frame frame;
        ItemUseMessage expected;
    };
    // Values sit at the edges of their fields: 4095 and 1023 have all of 12 and 10 bits set, and
    // -70000 needs more than 16 bits and a sign. In the 0x1286 row 0xffe1 is expected as activeA 1
    // and 0x22 as activeB 2, so the bits from 5 upwards must be dropped.
    const Case cases[] = {
        {testkit::makeItemUseResult(0x113c, 28, 0x1234, 0xfffe),
         with([](ItemUseMessage& m) { m.opcode = 0x113c, m.code = 28, m.slot = 0x1234, m.target = 0xfffe; })},
        {testkit::makeItemUseResult(0x113b, 2, 41, 3),
         with([](ItemUseMessage& m) { m.opcode = 0x113b, m.code = 2, m.slot = 41, m.target = 3; })},
        {testkit::makeItemServiceResult(147, 250, 7),
         with([](ItemUseMessage& m) { m.opcode = 0x11c4, m.code = 147, m.slot = 250, m.target = 7; })},
        {testkit::makeItemsTaken(0x1abc, 0x3fff, true, false, 2),
         with([](ItemUseMessage& m) { m.opcode = 0x11cb, m.slot = 0x1abc, m.count = 0x3fff, m.slotFlag = 1, m.kind = 2; })},
        {testkit::makeItemsTaken(9, 5, false, true, 0),
         with([](ItemUseMessage& m) { m.opcode = 0x11cb, m.slot = 9, m.count = 5, m.flag = 1; })},
        {testkit::makeOptionRemoved(2, 40, 101),
         with([](ItemUseMessage& m) { m.opcode = 0x1262, m.index = 2, m.slot = 40, m.target = 101; })},
        {testkit::makeEquipmentQuality(17, 200),
         with([](ItemUseMessage& m) { m.opcode = 0x1212, m.slot = 17, m.value = 200; })},
        {testkit::makeActorHpChange(2047, -70000),
         with([](ItemUseMessage& m) { m.opcode = 0x11e2, m.target = 2047, m.amount = -70000; })},
        {testkit::makeMiniPetRecord(pet, 3, 2, 40, 0xffe1, 0x22, 0x181),
         with([](ItemUseMessage& m) { m.opcode = 0x1286, m.slot = 3, m.code = 2, m.value = 40, m.activeA = 1, m.activeB = 2, m.flags = 0x181; })},
        {testkit::makeHeroRecordBlock(values, "abc", 0x00070001, places),
         with([](ItemUseMessage& m) { m.opcode = 0x1289, m.amount = 0x00070001, m.places[0] = 4, m.places[1] = 0xffff, m.places[2] = 6; })},
        {testkit::makeItemSelection(), with([](ItemUseMessage& m) { m.opcode = 0x12e0; })},
        {testkit::makeItemPriceList(77), with([](ItemUseMessage& m) { m.opcode = 0x1219, m.value = 77; })},
        {testkit::makeItemPriceListResult(122), with([](ItemUseMessage& m) { m.opcode = 0x1218, m.value = 122; })},
        {testkit::makeServiceWindowData(9, 0x5a), with([](ItemUseMessage& m) { m.opcode = 0x1285, m.value = 9; })},
        {testkit::makeWayPointWord(4095, 1023, 512, 9),
         with([](ItemUseMessage& m) { m.opcode = 0x11e3, m.map = 4095, m.x = 1023, m.y = 512, m.index = 9; })},
        {testkit::makeWayPointResult(1, 10, 7, 8, 9),
         with([](ItemUseMessage& m) { m.opcode = 0x11e7, m.code = 1, m.index = 10, m.map = 7, m.x = 8, m.y = 9; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.expected.opcode);
        ItemUseMessage m;
        // The decoder gets no length argument; the frame's own size word is what tells it how much
        // there is.
        ASSERT_TRUE(decodeItemUseMessage(c.frame.data(), m));
        const ItemUseMessage& e = c.expected;
        EXPECT_EQ(m.opcode, e.opcode);
        EXPECT_EQ(m.code, e.code);
        EXPECT_EQ(m.slot, e.slot);
        EXPECT_EQ(m.target, e.target);
        EXPECT_EQ(m.value, e.value);
        EXPECT_EQ(m.index, e.index);
        EXPECT_EQ(m.count, e.count);
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.slotFlag, e.slotFlag);
        EXPECT_EQ(m.flag, e.flag);
        EXPECT_EQ(m.map, e.map);
        EXPECT_EQ(m.x, e.x);
        EXPECT_EQ(m.y, e.y);
        EXPECT_EQ(m.activeA, e.activeA);
        EXPECT_EQ(m.activeB, e.activeB);
        EXPECT_EQ(m.flags, e.flags);
        EXPECT_EQ(m.amount, e.amount);
        // Copied into vectors because comparing the arrays themselves would compare addresses.
        EXPECT_EQ(std::vector<uint16_t>(m.places, m.places + 3), std::vector<uint16_t>(e.places, e.places + 3));
        switch (m.opcode) {
        case 0x1286: EXPECT_EQ(std::memcmp(m.block, pet, 52), 0); break;
        case 0x1289:
            // Sixteen values of 4 bytes fill offsets 0 to 63 and the text follows at 64. Comparing
            // 4 bytes of "abc" takes in its terminator.
            EXPECT_EQ(readU32LE(m.block + 60), 0xfedcba98u);
            EXPECT_EQ(std::memcmp(m.block + 64, "abc", 4), 0);
            break;
        case 0x1285: EXPECT_EQ(m.block[3639], 0x5a); break;
        default: EXPECT_EQ(m.block, nullptr);
        }
        // One byte short of its layout: refused, and nothing reaches the hero.
        testkit::Frame shorter(c.frame.begin(), c.frame.end() - 1);
        // The size word is rewritten to match the cut frame, so the refusal comes from the missing
        // byte and not from a size that disagrees with the data.
        writeU16LE(shorter.data(), static_cast<uint16_t>(shorter.size()));
        EXPECT_FALSE(decodeItemUseMessage(shorter.data(), m));
        s_applied.clear();
        deliverFrame(shorter);
        EXPECT_TRUE(s_applied.empty());
    }
}

TEST_F(ItemUseMessages, OnlyTheAnswersOpenTheItemRequestGate) {
    for (const testkit::Frame& f : testkit::sampleItemUseMessages()) {
        const uint16_t op = readU16LE(f.data() + 2);
        SCOPED_TRACE(testing::Message() << std::hex << op);
        // Shut again for every frame, since an answer earlier in the loop leaves it open.
        s_agent.setItemRequestPending(1);
        s_applied.clear();
        deliverFrame(f);
        // Without this a frame that was dropped would look like one that rightly left the gate
        // shut.
        ASSERT_EQ(s_applied.size(), 1u);
        // The price list result 0x1218 counts as an answer, while the price list 0x1219 does not.
        const bool answers = op == 0x113c || op == 0x113b || op == 0x11c4 || op == 0x1218;
        EXPECT_EQ(s_agent.isItemRequestPending(), answers ? 0 : 1);
    }
}

}  // namespace
