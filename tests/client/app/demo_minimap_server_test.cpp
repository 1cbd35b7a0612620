// The demo world's minimap side on loopback: the character data carries the demo quests,
// the quests' NPCs and the field markers follow the entry, a field marker's use (0x10bf
// command 11) takes the marker away and moves the quest on until the last use ends it, and
// a guide teleport (0x10c9) to a demo map moves the hero there. Frames are compared byte for
// byte as the client received them.
#include <array>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/world_messages.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/test_server_minimap.h"
#include "testkit/world_writers.h"
#include "tests/client/net/net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The frames of the numbers below as the client's dispatch handed them over; the marker's
// removal and the quest's end also go on to the client's own handlers.
std::vector<Bytes> s_caught;
std::array<PacketHandler, 0x1300> s_saved{};
constexpr uint16_t kCaught[] = {0x11a0, 0x11bd, 0x11cc, 0x1235, 0x1155};
void catchFrame(const uint8_t* frame) {
    s_caught.emplace_back(frame, frame + readU16LE(frame));
    const uint16_t op = readU16LE(frame + 2);
    if ((op == 0x1235 || op == 0x11cc) && s_saved[op]) s_saved[op](frame);
}

class DemoMinimapServer : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetTrapInstances();
        resetSceneContext();
        installWorldNetServices();
        installDuelTrapServices();
        s_caught.clear();
        for (uint16_t op : kCaught) {
            s_saved[op] = packetHandler(op);
            setPacketHandler(op, catchFrame);
        }
        testkit::addDemoQuests(world, script);
        testkit::serveDemoWorld(server, world);
        testkit::serveDemoMinimap(server, world, script, log);
        s_loginKey = world.loginKey;
        ASSERT_TRUE(connectTo(server));
        setFieldSize(40, 40);
        ASSERT_EQ(s_agent.sendEnterGame(0, world.account.c_str(), "Wanderer"), 1);
        ASSERT_TRUE(arrives(0x1121));
        ASSERT_EQ(s_agent.sendJoinReady(), 1);
        ASSERT_TRUE(arrives(0x1237));
    }
    void TearDown() override {
        for (uint16_t op : kCaught) setPacketHandler(op, s_saved[op]);
        resetActorTable();
        resetActorManager();
        resetHero();
        resetField();
        resetWorldMessageState();
        resetTrapInstances();
        resetSceneContext();
        resetCombatServices();
        plat::useSystemClock();
        NetTest::TearDown();
    }
    bool arrives(uint16_t opcode) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_agent.m_receivedThisPass[opcode - kFirstHandledOpcode] == 1;
        });
    }
    // Pumps until n frames were caught since the test began.
    bool caught(size_t n) {
        return pumpUntil(server, [&] {
            s_agent.dispatchPackets();
            return s_caught.size() >= n;
        });
    }
    testkit::TestServer server;
    testkit::DemoWorld world;
    testkit::DemoMinimapScript script;
    std::shared_ptr<testkit::DemoMinimapLog> log = std::make_shared<testkit::DemoMinimapLog>();
};

TEST_F(DemoMinimapServer, TheEntryBringsTheQuestsTheirNpcAndTheMarkers) {
    // Slot 0: the demo quest at step 0, slots 1 and 2 the quests 1 and 2, all active.
    EXPECT_EQ(std::vector<uint32_t>(s_hero.m_quests, s_hero.m_quests + 6),
              (std::vector<uint32_t>{0x001, 0x081, 0x101, 0, 0, 0}));
    ASSERT_TRUE(caught(1));
    EXPECT_EQ(s_caught[0], (Bytes{32, 0, 0xa0, 0x11, 0, 0, 0, 0, 1, 0, 0, 0, 0x81, 0, 0, 0, 1, 1, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Wanderer entered Oldharbor: its harbour master stands there, the Grassland warden not.
    const cACTOR* ilse = getLiveActor(500);
    ASSERT_NE(ilse, nullptr);
    EXPECT_STREQ(ilse->m_szName, "Harbormaster Ilse");
    EXPECT_EQ(ilse->m_wKind, 23);
    EXPECT_EQ(getLiveActor(501), nullptr);
    for (const TrapPlacement& m : script.markers) {
        SCOPED_TRACE(m.trapId);
        const TrapInstance* t = s_trapInstances.getEntry(m.trapId);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, m.x);
        EXPECT_EQ(t->y, m.y);
        EXPECT_EQ(t->radius, 24);
    }
}

TEST_F(DemoMinimapServer, EachMarkerUseMovesTheQuestOnAndTheLastEndsIt) {
    ASSERT_TRUE(caught(1));  // the quest slots
    // Not a marker use, a marker that is not placed, and extra arguments: nothing answers.
    ASSERT_EQ(s_agent.sendCommand(12, 0), 1);
    ASSERT_EQ(s_agent.sendCommand(11, 7), 1);
    ASSERT_EQ(s_agent.sendCommand(11, 0, 1), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return log->commands.size() == 3; }));
    pumpRounds(server, 20);
    s_agent.dispatchPackets();
    EXPECT_EQ(s_caught.size(), 1u);

    struct Use {
        uint16_t marker;
        Bytes answer;  // after the marker's removal
    };
    const Use uses[] = {
        {0, {14, 0, 0xbd, 0x11, 0, 0, 0, 0, 0x09, 0, 0, 0, 0, 0}},  // step 1
        {2, {14, 0, 0xbd, 0x11, 0, 0, 0, 0, 0x11, 0, 0, 0, 0, 0}},  // step 2
        {1, {10, 0, 0xcc, 0x11, 0, 0, 0, 0, 0, 0}},                 // the end
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.marker);
        const size_t before = s_caught.size();
        ASSERT_EQ(s_agent.sendCommand(11, u.marker), 1);
        ASSERT_TRUE(caught(before + 2));
        EXPECT_EQ(s_caught[before], (Bytes{8, 0, 0x35, 0x12, 0, 0, static_cast<uint8_t>(u.marker), 0}));
        EXPECT_EQ(s_caught[before + 1], u.answer);
        EXPECT_EQ(s_trapInstances.getEntry(u.marker), nullptr);
    }
    // A used marker is gone: using it again changes nothing.
    ASSERT_EQ(s_agent.sendCommand(11, 0), 1);
    ASSERT_TRUE(pumpUntil(server, [&] { return log->commands.size() == 7; }));
    pumpRounds(server, 20);
    s_agent.dispatchPackets();
    EXPECT_EQ(s_caught.size(), 7u);
    EXPECT_EQ(log->markersUsed, (std::vector<uint16_t>{0, 2, 1}));
    for (const testkit::GenericCommand& c : log->commands) EXPECT_TRUE(c.wellFormed);
    EXPECT_EQ(log->commands[2].args, (std::array<uint16_t, 6>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ((*log->questsOf(server.lastConnection()))[0], 0u);
}

TEST_F(DemoMinimapServer, AGuideTeleportToADemoMapMovesTheHeroThere) {
    ASSERT_TRUE(caught(1));
    plat::useManualClock(50'000'000);
    ASSERT_EQ(s_agent.sendItemRequestC9(100, 0, 1), 1);  // a guide map the world does not have
    ASSERT_TRUE(pumpUntil(server, [&] { return log->teleports.size() == 1; }));
    pumpRounds(server, 20);
    s_agent.dispatchPackets();
    EXPECT_EQ(s_caught.size(), 1u);

    // The unanswered teleport holds the item-request gate until it lapses a second later.
    EXPECT_EQ(s_agent.sendItemRequestC9(2, 0, 4), 0);
    plat::advanceManualClock(1'001'000);
    ASSERT_EQ(s_agent.sendItemRequestC9(2, 0, 4), 1);
    ASSERT_TRUE(caught(2));
    testkit::MapChange m;
    m.mapText = "[2]Grassland.rmd";
    m.mapNumber = 2;
    m.mapIndex = 2;
    EXPECT_EQ(s_caught[1], testkit::makeMapChange(m));
    ASSERT_EQ(log->teleports.size(), 2u);
    const testkit::GuideTeleport& t = log->teleports[1];
    EXPECT_EQ(t.map, 2);
    EXPECT_EQ(t.band, 0);
    EXPECT_EQ(t.line, 4);
    EXPECT_TRUE(t.wellFormed);
    EXPECT_TRUE(t.moved);
    EXPECT_FALSE(log->teleports[0].moved);
    EXPECT_EQ(server.demoSessions.at(server.lastConnection()).mapNumber, 2);
}

}  // namespace
