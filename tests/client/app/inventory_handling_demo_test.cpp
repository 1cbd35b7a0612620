// The demo world's answers to the inventory window's item handling on loopback, read with
// the demo item file: a take-off, an equip by the item's class, a split and a drop each
// change both sides alike, so the check word the next request carries is still right.
#include <string>

#include "client/data/item_file.h"
#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/item_messages.h"
#include "client/net/messages/world_messages.h"
#include "engine/core/random.h"
#include "platform/crt_random.h"
#include "testkit/data_writers.h"
#include "testkit/demo_inventory.h"
#include "testkit/demo_item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server_inventory.h"
#include "tests/client/net/net_fixture.h"

namespace {

// Runs the client's item handling against a demo server in the same process and compares the two
// inventories after each answer. SetUp writes and loads the demo item file, then connects and
// joins the world, so a test starts with the inventory the server gave. A test clears the pending
// mark, sends a request, pumps both ends with arrives and then checks the client's slots, the
// shared checksum and, in the second test, the bytes the server read. The client's state is
// global, so it is reset on both sides of a test.
class InventoryHandlingDemo : public nettest::NetTest {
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
        // The database is asked for by scenario name alone, so the temporary folder must be the
        // current one while it loads.
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadItemDatabase("Dusk Vale"), 1);
        testkit::serveDemoWorld(server, world);
        // The client has to hold the demo world's key before it connects and enters the game.
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
        resetHero();
        setFieldSize(40, 40);
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), "Wanderer"), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(0x1143));
    }
    // The tables are globals that outlive the fixture; without these resets the next test would
    // see this one's hero and items.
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
    // Pumps the server and the client's dispatch until a pass in which the opcode came exactly
    // once. The count is per pass, so an answer dispatched earlier does not satisfy a later wait.
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    // Takes the first session, so a client must have joined before this is called.
    testkit::DemoInventoryState& serverSide() { return server.demoSessions.begin()->second.inventory; }
    // The first check compares both inventories as they are now; the second covers the check words
    // the server has already received in requests.
    void expectInStep() {
        EXPECT_EQ(s_hero.getInventoryChecksum(), testkit::expectedInventoryChecksum(serverSide()));
        EXPECT_TRUE(serverSide().checksumsWrong.empty());
    }
    // The frame the server read last of an opcode, its head's packet check verified.
    const testkit::ReceivedFrame& lastRead(uint16_t opcode) {
        // An ASSERT cannot be used in a function that returns a value, so a missing frame fails
        // the EXPECT and this empty one is returned instead of a null dereference.
        static const testkit::ReceivedFrame kNone{};
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        EXPECT_TRUE(r && r->checkOk);
        return r ? *r : kNone;
    }
    testkit::TempDir dir;
    testkit::TestServer server;
    testkit::DemoWorld world;
};

TEST_F(InventoryHandlingDemo, TheRingComesOffIntoTheBagAndGoesBackByItsClass) {
    ASSERT_EQ(s_hero.m_equip[1].templateIndex(), testkit::kDemoRing);
    s_agent.setItemRequestPending(0);
    // Worn items are numbered from 100, so slot 101 is m_equip[1].
    s_hero.unequipFollowingQuickSlot(101);
    ASSERT_TRUE(arrives(0x1189));
    EXPECT_EQ(s_hero.m_equip[1].templateIndex(), kNoItem);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), testkit::kDemoRing);  // the first free cell
    expectInStep();

    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendUseItem(0, 0xffff), 1);
    ASSERT_TRUE(arrives(0x1139));
    EXPECT_EQ(s_hero.m_equip[1].templateIndex(), testkit::kDemoRing);
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), kNoItem);
    expectInStep();
}

TEST_F(InventoryHandlingDemo, ASplitAndADropChangeTheStacksOnBothSides) {
    s_agent.setItemRequestPending(0);
    ASSERT_EQ(s_agent.sendCommand(testkit::kDemoSplitCommand, 1, 3, 20), 1);
    ASSERT_TRUE(arrives(0x118b));
    // The stack of 60 gives 20 to the empty cell 3 and keeps 40.
    EXPECT_EQ(s_hero.m_bag[1].count(), 40);
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), testkit::kDemoArrows);
    EXPECT_EQ(s_hero.m_bag[3].count(), 20);
    expectInStep();
    const testkit::ReceivedFrame& split = lastRead(0x10bf);
    EXPECT_EQ(split.plain,
              testkit::expectedItemRequest(split, 20, {{6, testkit::kDemoSplitCommand}, {8, 1}, {10, 3}, {12, 20}}));

    // The drop lands within 20 pixels of the hero, where the client's own draws put it.
    constexpr unsigned kSeed = 4711;
    plat::crtSrand(kSeed);
    // Two separate declarators fix the order of the draws: x first, then y. Seeding again below
    // makes confirmDrop draw the same two numbers.
    const int dx = randomInt(40) - 20, dy = randomInt(40) - 20;
    plat::crtSrand(kSeed);
    const auto x = static_cast<uint16_t>(s_pPlayerActor->m_iX + dx), y = static_cast<uint16_t>(s_pPlayerActor->m_iY + dy);
    // Taken before the drop, because the request carries the checksum of the inventory as it stood
    // before the stack shrank.
    uint16_t check = s_hero.getInventoryChecksum();
    s_agent.setItemRequestPending(0);
    s_hero.setPendingDrop(2);
    ASSERT_EQ(s_hero.confirmDrop(30), 1);
    ASSERT_TRUE(arrives(0x1141));
    EXPECT_EQ(s_hero.m_bag[2].count(), 70);
    expectInStep();
    const testkit::ReceivedFrame& drop = lastRead(0x1034);
    EXPECT_EQ(drop.plain, testkit::expectedItemRequest(
                              drop, 24, {{6, check}, {8, x}, {10, y}, {12, 2}, {20, testkit::kDemoArrows}}, {{16, 30}}));

    // Gold: slot 0xfffe, template 0, the amount as a 32-bit word.
    const uint32_t gold = s_hero.m_gold;
    // With more than one coin, gold - 1 is a real amount and exactly 1 is left.
    ASSERT_GT(gold, 1u);
    // The same seed again, with the hero not moved, lets x and y serve for this drop too.
    plat::crtSrand(kSeed);
    check = s_hero.getInventoryChecksum();
    s_agent.setItemRequestPending(0);
    s_hero.setPendingDrop(0xfffe);
    ASSERT_EQ(s_hero.confirmDrop(gold - 1), 1);
    ASSERT_TRUE(arrives(0x1141));
    EXPECT_EQ(s_hero.m_gold, 1u);
    expectInStep();
    const testkit::ReceivedFrame& goldDrop = lastRead(0x1034);
    EXPECT_EQ(goldDrop.plain, testkit::expectedItemRequest(goldDrop, 24, {{6, check}, {8, x}, {10, y}, {12, 0xfffe}, {20, 0}},
                                                           {{16, gold - 1}}));
}

}  // namespace
