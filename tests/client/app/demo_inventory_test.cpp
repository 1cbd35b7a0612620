// The demo world's inventories on loopback, read with the demo item file: after the join
// every character's inventory and equipment arrive, the client's check word is the one the
// server computes from its own copy, a move request carries it and the server's answer
// keeps the two in step, and the key that opens the warehouse survives the repair pass.
#include <string>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/world_messages.h"
#include "testkit/data_writers.h"
#include "testkit/demo_item_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace {

class DemoInventory : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetItemTables();
        resetItemServices();
        installWorldNetServices();
        s_netServices.messageBox = [](const char*, const char*, int) {};
        testkit::writeDataFile(dir.path(), "data/scenario/Dusk Vale/item.dat",
                               testkit::writeNewItemFile(testkit::demoItemFile()));
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
        testkit::serveDemoWorld(server, world);
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetItemTables();
        resetItemServices();
        NetTest::TearDown();
    }
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    void enter(const char* character) {
        resetHero();
        setFieldSize(40, 40);
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), character), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(0x1143));
        ASSERT_STREQ(s_hero.m_name, character);
    }
    testkit::DemoInventoryState& serverSide() { return server.demoSessions.begin()->second.inventory; }
    testkit::TempDir dir;
    testkit::TestServer server;
    testkit::DemoWorld world;
};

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
