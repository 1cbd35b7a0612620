// The demo world on loopback: the character data of Lantern brings the warehouse gate's key
// in its bag, and the demo item file read by the client makes it a linked item, so the
// hero's search finds it; Wanderer enters without it.
#include <string>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/world_messages.h"
#include "testkit/data_writers.h"
#include "testkit/demo_item_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace {

class DemoKeys : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetItemTables();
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
        NetTest::TearDown();
    }
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    testkit::TempDir dir;
    testkit::TestServer server;
    testkit::DemoWorld world;
};

TEST_F(DemoKeys, LanternEntersCarryingTheWarehouseKeyAndWandererDoesNot) {
    const ItemTemplate& key = itemTemplateTable()[testkit::kDemoWarehouseKey];
    EXPECT_STREQ(key.name(), "Warehouse Key");
    EXPECT_EQ(key.kind(), 212);
    struct Case {
        const char* character;
        bool carries;
    } cases[] = {{"Lantern", true}, {"Wanderer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        resetHero();
        setFieldSize(40, 40);  // the hero's requests need a free cell under it
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), c.character), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(0x123e));
        ASSERT_STREQ(s_hero.m_name, c.character);
        const ItemInstance* carried = s_hero.findLinkedItem(testkit::kDemoWarehouseKey);
        EXPECT_EQ(carried != nullptr, c.carries);
        if (carried) EXPECT_EQ(carried->templateIndex(), testkit::kDemoWarehouseKey);
    }
}

}  // namespace
