// The demo world's inventories on loopback, read with the demo item file: after the join
// every character's inventory and equipment arrive, the client's check word is the one the
// server computes from its own copy, a move request carries it and the server's answer
// keeps the two in step, and the key that opens the warehouse survives the repair pass.
#include <string>

#include "testkit/demo_item_writers.h"
#include "tests/client/app/demo_world_fixture.h"

namespace {

using DemoInventory = demotest::DemoWorldTest;

TEST_F(DemoInventory, EveryCharactersCheckWordIsTheServers) {
    for (const testkit::DemoCharacter& c : world.characters) {
        SCOPED_TRACE(c.name);
        enter(c.name.c_str());
        const testkit::DemoInventoryState& inv = serverSide();
        EXPECT_EQ(s_hero.m_gold, inv.gold);
        EXPECT_EQ(s_hero.extraBagRows(), inv.extraBagRows);
        EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(inv));
        int held = 0;
        for (int slot = 0; slot < 123; ++slot) held += s_hero.getItem(slot, 0, 0) != nullptr;
        EXPECT_EQ(held, static_cast<int>(inv.slots.size())) << "every item the server sent is held and usable";
    }
    // Lantern's key keeps the number in its option entry through the repair pass.
    enter("Lantern");
    EXPECT_NE(s_hero.findLinkedItem(testkit::kDemoWarehouseKey), nullptr);
}

TEST_F(DemoInventory, AMoveCarriesTheCheckWordAndTheAnswerKeepsBothInStep) {
    enter("Wanderer");
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendItemMove(1, 3), 1);
    ASSERT_TRUE(arrives(0x118b));
    pumpUntil(server, [&] {
        s_agent.dispatchPackets();
        return s_hero.m_bag[3].templateIndex() == testkit::kDemoArrows;
    });
    EXPECT_EQ(serverSide().moves, 1);
    EXPECT_EQ(s_hero.m_bag[1].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendInventoryCheck(), 1);
    ASSERT_TRUE(arrives(0x1144));
    EXPECT_EQ(serverSide().checksumsMatched, 2);
    EXPECT_TRUE(serverSide().checksumsWrong.empty());

    // A client out of step is told so and asks for the whole inventory, which puts it back.
    s_hero.m_gold += 1;
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendItemMove(2, 4), 1);
    ASSERT_TRUE(arrives(0x1145));
    ASSERT_TRUE(arrives(0x113e));
    EXPECT_EQ(serverSide().syncs, 1);
    EXPECT_EQ(serverSide().checksumsWrong.size(), 1u);
    EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
}

}  // namespace
