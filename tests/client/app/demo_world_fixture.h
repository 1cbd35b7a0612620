#pragma once
// The demo world on loopback with the demo item file read by the client: the client's world
// state reset, the world's services installed, the agent connected to a test server that
// serves `world` (a test changes `world` in its constructor, before the server takes it),
// and the steps into the world as a character. The test runs inside its scratch folder, so
// what the hero reads and writes on entry (its user data) is its own.
#include <gtest/gtest.h>

#include <memory>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/world_messages.h"
#include "client/state/scene_context.h"
#include "testkit/data_writers.h"
#include "testkit/demo_item_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/net_fixture.h"

namespace demotest {

class DemoWorldTest : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetWorldState();
        installWorldNetServices();
        s_netServices.messageBox = [](const char*, const char*, int) {};
        testkit::writeDataFile(dir.path(), "data/scenario/Dusk Vale/item.dat",
                               testkit::writeNewItemFile(testkit::demoItemFile()));
        here = std::make_unique<testkit::ScopedCurrentDir>(dir.path());
        ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
        testkit::serveDemoWorld(server, world);
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetWorldState();
        NetTest::TearDown();
        here.reset();
    }
    static void resetWorldState() {
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetItemTables();
        resetItemServices();
        resetSceneContext();
    }
    // Runs the client's pass until the message was handled in it.
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    // Enters the world as the character and waits for the message that ends the steps the
    // test needs (the equipment 0x1143, or the join's completion 0x123e).
    void enter(const char* character, uint16_t last = 0x1143) {
        resetHero();
        setFieldSize(40, 40);  // the hero's requests need a free cell under it
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), character), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(last));
        ASSERT_STREQ(s_hero.m_name, character);
    }
    testkit::DemoSession& session() { return server.demoSessions.begin()->second; }
    testkit::DemoInventoryState& serverSide() { return session().inventory; }

    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedCurrentDir> here;
    testkit::TestServer server;
    testkit::DemoWorld world;
};

}  // namespace demotest
