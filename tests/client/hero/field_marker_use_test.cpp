// Using a placed field marker on loopback: the marker under the mouse is used while the left
// button is held; out of reach the hero walks toward it, in reach the use request 0x10bf
// (command 11, the marker's slot) goes at most once every 64 frames. Frames are the clock.
#include <gtest/gtest.h>

#include <vector>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "tests/client/net/net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Serves as both the index in s_actors and the actor's id.
constexpr int kHero = 5;
constexpr int kHeroX = 400, kHeroY = 300;

// Hands the network layer the test's own counter, so time moves only when a test sets
// s_frameCounter.
uint32_t frameCounterForNet() { return static_cast<uint32_t>(s_frameCounter); }

// Runs the hero against a loopback server, so a test can check both the return value of
// useFieldMarker and what really went out.
class FieldMarkerUse : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetActorTable();
        resetField();
        resetTrapInstances();
        setFieldSize(1000, 200);  // wide enough for a marker past the axis limit
        installWorldNetServices();
        // Has to come after installWorldNetServices, which fills the same service table.
        s_netServices.frameCounter = frameCounterForNet;
        s_hero.resetSession(1);
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.m_iHP = a.m_iMaxHP = 10000;
        a.setPosition(kHeroX, kHeroY);
        a.m_iWalkSpeed = 128;
        s_pPlayerActor = &a;
        // Well past 64, so a last action tick of 0 does not hold back the first request.
        s_frameCounter = 1000;
        s_fourthFrame = 1;
        s_leftDown = 1;
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        // Drops what arrived while connecting, so that sent() reports just the frames a test
        // caused.
        server.clearReceived();
    }
    void TearDown() override {
        // The pointer leads into s_actors and is cleared before that table is reset.
        s_pPlayerActor = nullptr;
        s_leftDown = 0;
        resetTrapInstances();
        resetActorTable();
        resetField();
        resetHero();
        s_frameCounter = s_fourthFrame = 0;
        NetTest::TearDown();
    }

    // Places a marker in slot `slot` and points the mouse at it.
    void place(int slot, int x, int y, int radius) {
        TrapInstance t;
        t.id = static_cast<uint16_t>(slot);
        t.x = x;
        t.y = y;
        t.radius = static_cast<uint16_t>(radius);
        ASSERT_EQ(s_trapInstances.addIndexedRecord(t), 1);
        // The hovered slot is set directly, so no mouse position or hit test is involved.
        s_trapInstances.hovered = slot;
    }
    // Lets the loopback deliver first, then keeps the frames with this opcode and empties the
    // server's list. Each call therefore covers only what was sent since the one before.
    std::vector<Bytes> sent(uint16_t opcode) {
        pumpRounds(server, 8);
        std::vector<Bytes> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode == opcode) out.push_back(Bytes(f.plain.begin(), f.plain.end()));
        server.clearReceived();
        return out;
    }

    testkit::TestServer server;
};

TEST_F(FieldMarkerUse, InReachTheUseRequestGoesOncePer64Frames) {
    // Slot 40 lies far beyond the two live markers: the slot, not the count, bounds it.
    place(3, 100, 100, 10);
    place(40, kHeroX + 50, kHeroY + 10, 20);
    ASSERT_EQ(s_trapInstances.count, 2);
    EXPECT_EQ(s_hero.useFieldMarker(), 1);
    EXPECT_EQ(s_trapInstances.clicked, 40);
    const std::vector<Bytes> first = sent(0x10bf);
    ASSERT_EQ(first.size(), 1u);
    const Bytes& f = first[0];
    // The frame is 20 bytes long: its length at 0, the command at 6, the slot at 8, and five zero
    // words from 10 on.
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(readU16LE(f.data()), 20);
    EXPECT_EQ(readU16LE(f.data() + 6), 11);
    EXPECT_EQ(readU16LE(f.data() + 8), 40);
    for (int i = 10; i < 20; i += 2) EXPECT_EQ(readU16LE(f.data() + i), 0) << i;
    EXPECT_EQ(s_hero.m_lastActionTick, 1000u);

    // 1063 - 1000 = 63 frames is one too few; at 1064 the gap is 64 and the request goes again.
    s_frameCounter = 1063;
    EXPECT_EQ(s_hero.useFieldMarker(), 0);
    EXPECT_TRUE(sent(0x10bf).empty());
    s_frameCounter = 1064;
    EXPECT_EQ(s_hero.useFieldMarker(), 1);
    EXPECT_EQ(sent(0x10bf).size(), 1u);
}

// The reach is marker radius + body radius + 100, and the vertical distance counts double. Halving
// the reach for the vertical case rounds down, so the doubled value never exceeds it.
TEST_F(FieldMarkerUse, TheReachEdgeAndFarMarkersDecideBetweenUseAndWalk) {
    const int r = s_pPlayerActor->getRadius(0);
    struct Case {
        const char* what;
        int dx, dy;  // from the hero; the vertical distance counts double
        int radius;
        bool used;
    };
    const Case cases[] = {
        {"exactly at reach + body + 100", 30 + r + 100, 0, 30, true},
        {"at the reach along the doubled vertical", 0, (30 + r + 100) / 2, 30, true},
        {"one pixel past the reach", 30 + r + 101, 0, 30, false},
        {"past the axis limit, counted as far", 32767, 0, 30, false},
        {"past the axis limit but a reach whose square passes it", 32767, 0, 12000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTrapInstances();
        // The frame counter stands still through the loop, so without this the 64-frame gap would
        // block the second case.
        s_hero.m_lastActionTick = 0;
        // An earlier case may have started a walk. Its movement state is cleared, so that
        // m_moveFlag afterwards speaks for this case alone.
        s_hero.m_moveFlag = 0;
        s_hero.m_moveAwaitingAnswer = 0;
        s_hero.m_moveRequestTick = 0;
        s_hero.m_leashActorId = 0xffff;
        s_hero.m_controlledUnit = 0xffff;
        s_pPlayerActor->setPosition(kHeroX, kHeroY);
        s_pPlayerActor->stopAction(1);
        place(7, kHeroX + c.dx, kHeroY + c.dy, c.radius);
        EXPECT_EQ(s_hero.useFieldMarker(), 1);
        EXPECT_EQ(sent(0x10bf).size(), c.used ? 1u : 0u);
        // Using and walking exclude each other: a marker in reach sends the request and starts no
        // walk, one out of reach does the opposite.
        EXPECT_EQ(s_hero.m_moveFlag != 0, !c.used) << "out of reach the hero walks toward the marker";
    }
}

TEST_F(FieldMarkerUse, NothingIsUsedWithoutAMarkerOrTheButton) {
    // The marker lies right under the hero, so distance cannot be the reason for a refusal.
    place(9, kHeroX, kHeroY, 10);
    s_leftDown = 0;
    EXPECT_EQ(s_hero.useFieldMarker(), 0);
    s_leftDown = 1;
    s_trapInstances.hovered = 0xffff;
    EXPECT_EQ(s_hero.useFieldMarker(), 0);
    s_trapInstances.hovered = 8;  // an empty slot
    EXPECT_EQ(s_hero.useFieldMarker(), 0);
    // The first index past the last slot, which has to be turned down before the slot is read.
    s_trapInstances.hovered = kTrapCapacity;
    EXPECT_EQ(s_hero.useFieldMarker(), 0);
    // A refused use must also leave the clicked marker unset.
    EXPECT_EQ(s_trapInstances.clicked, 0xffff);
    EXPECT_TRUE(sent(0x10bf).empty());
}

}  // namespace
