// The item requests as the server reads them, byte for byte, and the one-at-a-time gate:
// a second gated request within 1000 ms of the first is not sent, one after it is; the
// requests that need an item, a drop slot or a ground item send nothing without one.
#include <functional>
#include <vector>

#include "net_fixture.h"
#include "client/net/messages/item_messages.h"
#include "platform/clock.h"

namespace {

using testkit::wordsLE;

constexpr uint16_t kCheck = 0xbeef;

class ItemRequestsTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetItemServices();
        s_itemServices.inventoryChecksum = [] { return kCheck; };
        // Slot 4 holds template 0x0123; slot 5 is usable and empty; the belt's slot 120
        // holds 0x0456; nothing else is usable.
        s_itemServices.slotTemplate = [](int slot, int held) -> int {
            if (slot == 4) return 0x0123;
            if (slot == 5) return held ? -1 : 0xffff;
            if (slot == 120) return 0x0456;
            return -1;
        };
        s_itemServices.dropSlot = [] { return s_dropSlot; };
        s_itemServices.selectedGroundItem = [] { return s_ground; };
        s_netServices.heroActorIndex = [] { return uint16_t{0x0077}; };
        s_dropSlot = 4;
        s_ground = 0x0321;
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetItemServices();
        NetTest::TearDown();
    }
    // Sends through the gate as if the last request had been answered long ago.
    int sendFresh(const std::function<int()>& send) {
        s_agent.setItemRequestPending(0);
        return send();
    }
    testkit::Frame bodyOf(uint16_t opcode, int count) {
        pumpUntil(server, [&] { return server.countOf(opcode) >= count; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        if (!r) return {};
        EXPECT_TRUE(r->checkOk) << std::hex << opcode;
        return testkit::Frame(r->plain.begin() + 6, r->plain.end());
    }
    testkit::TestServer server;
    static inline uint16_t s_dropSlot = 0xffff;
    static inline uint16_t s_ground = 0xffff;
};

TEST_F(ItemRequestsTest, LayoutsByteForByte) {
    const struct {
        uint16_t opcode;
        std::function<int()> send;
        testkit::Frame body;
    } cases[] = {
        {0x102c, [] { return s_agent.sendPickUpItem(); }, wordsLE({kCheck, 0x0321})},
        {0x102d, [] { return s_agent.sendUseItem(4, 9); }, wordsLE({kCheck, 4, 0x0123, 9})},
        {0x102e, [] { return s_agent.sendInventoryCheck(); }, wordsLE({kCheck})},
        {0x102f, [] { return s_agent.sendUseItemOnTarget(4, 0xffff); }, wordsLE({kCheck, 4, 0x0123, 0x0077})},
        {0x1030, [] { return s_agent.sendUseBagItemOnTarget(2, 300); }, wordsLE({kCheck, 2, 0x0456, 300})},
        {0x1031, [] { return s_agent.requestInventorySync(); }, {}},
        {0x1034, [] { return s_agent.sendDropItem(11, 12, 13, 0x01020304); },
         wordsLE({kCheck, 11, 12, 13, 0, 0x0304, 0x0102, 0x0123, 0})},
        {0x1035, [] { return s_agent.sendItemMove(3, 42); }, wordsLE({kCheck, 3, 42})},
        {0x104e, [] { return s_agent.sendUnequip(17); }, wordsLE({kCheck, 17})},
        {0x1066, [] { return s_agent.sendSpecialItemUse(0x0999, 4, 0xffff); }, wordsLE({kCheck, 0x0999, 0x7704})},
        {0x1082, [] { return s_agent.sendItemConfirm(6); }, wordsLE({kCheck, 6})},
        {0x1098, [] { return s_agent.sendItemChoice(0x1111, 2, 3); }, wordsLE({0x1111, 2, 3})},
        {0x10b7, [] { return s_agent.sendItemRequestB7(1, 2, 3); }, wordsLE({3, 1, 2})},
        {0x10b8, [] { return s_agent.sendItemRequestB8(4, 5); }, wordsLE({4, 5})},
        {0x10b9, [] { return s_agent.sendItemRequestB9(6, 7); }, wordsLE({6, 7})},
        {0x10bb, [] { return s_agent.sendItemRequestBB(0, 8, 0x0a0b0c0d); }, wordsLE({8, 0x0c0d, 0x0a0b})},
        {0x10c6, [] { return s_agent.sendItemRequestBB(1, 9, 1); }, wordsLE({9, 1, 0})},
        {0x10c9, [] { return s_agent.sendItemRequestC9(10, 11, 12); }, wordsLE({10, 11, 12})},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sendFresh(c.send), 1) << std::hex << c.opcode;
        EXPECT_EQ(bodyOf(c.opcode, 1), c.body) << std::hex << c.opcode;
    }
    // The slot list: the count, the values, and always the length of 32 values.
    const uint16_t keys[3] = {5, 6, 7};
    ASSERT_EQ(s_agent.sendSlotList(keys, 3), 1);
    testkit::Frame list = wordsLE({3, 5, 6, 7});
    list.resize(66, 0);
    EXPECT_EQ(bodyOf(0x10ad, 1), list);
    EXPECT_EQ(s_agent.sendSlotList(keys, 0), 0);
    // Gold drops name template 0.
    s_dropSlot = 0xfffe;
    ASSERT_EQ(sendFresh([] { return s_agent.sendDropItem(1, 2, 3, 4); }), 1);
    EXPECT_EQ(bodyOf(0x1034, 2), wordsLE({kCheck, 1, 2, 3, 0, 4, 0, 0, 0}));
}

TEST_F(ItemRequestsTest, RequestsWithoutTheirItemSendNothingAndLeaveTheGateOpen) {
    s_dropSlot = 0xffff;
    s_ground = 0xffff;
    const std::function<int()> refused[] = {
        [] { return s_agent.sendPickUpItem(); },
        [] { return s_agent.sendDropItem(1, 2, 3, 4); },
        [] { return s_agent.sendUseItem(41, 1); },          // not a usable slot
        [] { return s_agent.sendUseItemOnTarget(5, 1); },   // usable, holds nothing
        [] { return s_agent.sendSpecialItemUse(1, 5, 1); },
        [] { return s_agent.sendUseBagItemOnTarget(5, 1); },  // belt indexes are 0-4
        [] { return s_agent.sendSlotList(nullptr, 0); },
    };
    for (const auto& send : refused) {
        EXPECT_EQ(sendFresh(send), 0);
        EXPECT_EQ(s_agent.isItemRequestPending(), 0);
    }
    pumpRounds(server, 20);
    for (const testkit::ReceivedFrame& f : server.received())
        EXPECT_TRUE(f.opcode < 0x102c || f.opcode > 0x10c9) << std::hex << f.opcode;
}

TEST_F(ItemRequestsTest, OneGatedRequestAtATimeForUpTo1000Ms) {
    ASSERT_EQ(s_agent.sendItemMove(1, 2), 1);
    plat::sleepMs(1000);
    EXPECT_EQ(s_agent.sendItemMove(3, 4), 0) << "a second request 1000 ms after the first";
    EXPECT_EQ(s_agent.requestInventorySync(), 0) << "the resync goes through the gate too";
    // Not gated: the confirmation goes out while the gate is shut.
    EXPECT_EQ(s_agent.sendItemConfirm(6), 1);
    plat::sleepMs(1);
    EXPECT_EQ(s_agent.sendItemMove(5, 6), 1) << "the gate gives up after 1000 ms";
    // An answer opens it at once.
    s_agent.setItemRequestPending(0);
    EXPECT_EQ(s_agent.sendUnequip(1), 1);
    EXPECT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1035) == 2 && server.countOf(0x104e) == 1; }));
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x1035), 2);
    EXPECT_EQ(server.countOf(0x1031), 0);
    EXPECT_EQ(bodyOf(0x1035, 2), wordsLE({kCheck, 5, 6}));
}

}  // namespace#include "testkit/net_frames.h"

