// The actor under the cursor: creatures and NPCs in front of characters, the later of two
// characters, the states and keys that pick nothing, the targeting filters, and the hover
// report on loopback at most once per 128 frames.
#include "tests/client/field/world_input_fixture.h"

#include "client/field/hud_cover_hooks.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_objects.h"
#include "client/field/open_panel.h"
#include "client/hero/net_links.h"
#include "client/net/net_services.h"
#include "testkit/actor_record_writers.h"
#include "tests/client/net/frame_delivery.h"

#include <vector>

namespace {

using worldinput::kHeroSide;
using worldinput::kOtherSide;
using worldinput::kPlayer;

struct Standing {
    int id;
    uint16_t kind;
    uint16_t side;
    bool dead = false;
    uint16_t vanish = 0xffff;
};

struct OrderCase {
    const char* name;
    std::vector<Standing> actors;
    int expected;
};

class WorldPicking : public worldinput::WorldInput {};

TEST_F(WorldPicking, TheActorInFrontWins) {
    const OrderCase cases[] = {
        {"an NPC behind a character", {{3, 0, kOtherSide}, {7, 1, kOtherSide}}, 7},
        {"an NPC before a character", {{3, 1, kOtherSide}, {7, 0, kOtherSide}}, 3},
        {"a creature before an NPC", {{3, 2, kOtherSide}, {7, 1, kOtherSide}}, 3},
        {"two characters: the later slot", {{3, 0, kOtherSide}, {7, 0, kOtherSide}}, 7},
        {"a dead creature leaves no corpse", {{3, 0, kOtherSide}, {7, 2, kOtherSide, true}}, 3},
        {"a dead character is still picked", {{7, 0, kOtherSide, true}}, 7},
        {"an own-side actor on its way out", {{3, 0, kOtherSide}, {7, 0, kHeroSide, false, 64}}, 3},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Standing& s : c.actors) {
            cACTOR& a = actor(s.id, 600, 300, s.kind, s.side);
            if (s.dead) a.m_wDeadTimer = 0xffff;
            a.m_wVanishTimer = s.vanish;
        }
        mouseAt(600, 280);
        s_actorManager.pickHoveredActor();
        EXPECT_EQ(s_hoveredActor, c.expected);
        for (const Standing& s : c.actors) s_actors[s.id].resetActor();
        s_actorManager.rebuildActiveList();
    }
}

// A unit the client first hears of by a record (the answer to the request for an unknown id)
// is read into a free slot, whose removal word rests at 0: of the hero's side it is drawn
// like any other, and picked like one too. One record brings it as surely as a batch: the
// next frame picks it under the mouse and ticks it (this view shows no screen, so the map it
// keeps is the margin around its corner, and a unit at 600 is parked), and the draw collects
// it.
TEST_F(WorldPicking, AUnitReadIntoAFreeSlotIsPickedTickedAndDrawn) {
    registerPacketHandlers();
    installWorldNetServices();
    CompactCharacterRecord compact;
    compact.id = 7;
    compact.side = kHeroSide;
    compact.job = worldinput::kBody;
    compact.scale = 10;
    compact.x = 600;
    compact.y = 300;
    CharacterActorRecord full = testkit::sampleCharacterRecord(7, "Ann", 600, 300);
    full.side = kHeroSide;
    full.job = worldinput::kBody;
    const struct {
        const char* name;
        testkit::Frame frame;
    } cases[] = {
        {"a compact batch", testkit::makeCompactRecordList({compact})},
        {"one compact record", testkit::makeCompactRecordMessage(compact)},
        {"an entry list", testkit::makeActorEntryList({full})},
        {"one entry", testkit::makeActorEntryMessage(full)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nettest::deliverFrame(c.frame);
        ASSERT_EQ(s_actors[7].m_wId, 7);
        ASSERT_EQ(s_actors[7].m_wSide, kHeroSide);
        mouseAt(600, 280);
        s_actorManager.update();
        EXPECT_EQ(s_hoveredActor, 7);
        EXPECT_EQ(s_actors[7].m_wState, kActorParked);
        DrawEntry drawn[4] = {};
        const int count = s_actorManager.collectDrawEntries(drawn, 4, {0, 0, 800, 600});
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(drawn[i].id - kDrawKeyActorBase);
        EXPECT_EQ(ids, (std::vector<int>{kPlayer, 7}));
        s_actorManager.removeActor(7, 0);
        s_hoveredActor = 0xffff;
    }
    resetNetServices();
}

TEST_F(WorldPicking, StatesKeysAndTargetingThatPickNothing) {
    struct Case {
        const char* name;
        int id;                 // the actor under the mouse
        uint32_t targetMode;
        bool ctrl;
        uint32_t playerStatus3;
        int expected;
    };
    actor(5, 600, 300, 0, kOtherSide);
    actor(6, 800, 300, 1, kOtherSide);
    actor(8, 1000, 300, 0, kHeroSide);
    const Case cases[] = {
        {"plain", 5, 0, false, 0, 5},
        {"Ctrl held", 5, 0, true, 0, 0xffff},
        {"the player's actor bound", 5, 0, false, 0x200, 0xffff},
        {"own actor in targeting without self", kPlayer, 0x1, false, 0, 0xffff},
        {"own actor in targeting with self", kPlayer, 0x10, false, 0, kPlayer},
        {"own actor when targeting does not filter", kPlayer, 0x8, false, 0, kPlayer},
        {"an NPC while targeting", 6, 0x1, false, 0, 0xffff},
        {"a living own-side actor with bit 9", 8, 0x200, false, 0, 0xffff},
        {"a living own-side actor without it", 8, 0x1, false, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cACTOR& target = s_actors[c.id];
        mouseAt(target.m_iX, target.m_iY - 20);
        s_itemTargetMode = c.targetMode;
        keys(c.ctrl ? std::initializer_list<int>{plat::kKeyRightControl} : std::initializer_list<int>{});
        s_pPlayerActor->m_dwStatus[3] = c.playerStatus3;
        s_actorManager.pickHoveredActor();
        EXPECT_EQ(s_hoveredActor, c.expected);
    }
}

TEST_F(WorldPicking, SomethingElseHoveredOrAnotherOwnerKeepsTheActorsOut) {
    actor(5, 600, 300, 0, kOtherSide);
    mouseAt(600, 280);
    s_hoveredTrap = 4;
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 0xffff);
    s_hoveredTrap = 0xffff;
    s_hoverOwner = kHoverMapObject;
    s_hoveredActor = 9;
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 9);  // not this picker's turn: left as it was
    s_hoverOwner = kHoverPanelPick;
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 5);
}

// Only the chat pane's edge strips keep the mouse from the actors: under the pane's text a
// monster is still hovered.
TEST_F(WorldPicking, OnlyTheChatPanesEdgeStripsKeepTheActorsOut) {
    actor(5, 600, 300, 0, kOtherSide);
    mouseAt(600, 280);
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 5) << "the pane's text lets the mouse through";
    s_hudCoverHooks.isPointOnChatPaneEdge = [](int x, int y) { return x >= 590 && y >= 270 ? 1 : 0; };
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 0xffff);
    s_hudCoverHooks = HudCoverHooks{};
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, 5);
}

TEST_F(WorldPicking, TheHoverReportGoesOutOncePer128Frames) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    actor(5, 600, 300, 0, kOtherSide);
    mouseAt(400, 280);  // the player's own actor is never reported
    for (int f = 1000; f < 1010; ++f) {
        s_frameCounter = f;
        s_actorManager.pickHoveredActor();
    }
    ASSERT_EQ(s_hoveredActor, kPlayer);
    mouseAt(600, 280);
    for (int f = 1010; f <= 1300; ++f) {
        s_frameCounter = f;
        s_actorManager.pickHoveredActor();
    }
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1039) == 3; }));
    for (int i = 0; i < 50; ++i) server.poll(2), nettest::pumpClient();
    EXPECT_EQ(server.countOf(0x1039), 3);  // frames 1010, 1138 and 1266
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x1039) { EXPECT_EQ(readU16LE(f.plain.data() + 6), 5); }
    EXPECT_EQ(s_actorManager.m_lastHoverReport, 1266u);
}

TEST_F(WorldPicking, ACorpseIsPickedByItsFrameWhenNoBodyIs) {
    // The body box misses the point (the actor is unpickable by its body), the frame of its
    // current pose does not.
    cACTOR& a = actor(5, 600, 300, 0, kOtherSide);
    a.m_wDeadTimer = 0xffff;
    a.m_dwFlags |= 0x4;
    FrameRect r{};
    auto* anm = dynamic_cast<cANM*>(a.getAnimationSet());
    ASSERT_NE(anm, nullptr);
    ASSERT_TRUE(anm->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, &r, 100));
    mouseAt(600 + r.left, 300 + r.top);
    s_actorManager.pickHoveredActor();
    ASSERT_EQ(s_hoveredActor, 0xffff);
    s_actorManager.pickHoveredCorpse();
    EXPECT_EQ(s_hoveredActor, 5);
    mouseAt(600 + r.left - 1, 300 + r.top);
    s_hoveredActor = 0xffff;
    s_actorManager.pickHoveredCorpse();
    EXPECT_EQ(s_hoveredActor, 0xffff);
}

// On the half-size view a corpse drawn at half its height percentage covers twice as many
// map pixels as screen pixels: the whole drawn frame is picked, and nothing beside it, with
// the view far from the map's corner.
TEST_F(WorldPicking, OnTheHalfSizeViewACorpseIsPickedWhereItsFrameIsDrawn) {
    s_halfScaleView = 1;
    s_field.viewHalfX = 800;
    s_field.viewHalfY = 300;
    cACTOR& a = actor(5, 2000, 1000, 0, kOtherSide);
    a.m_wDeadTimer = 0xffff;
    a.m_dwFlags |= 0x4;  // out of reach by its body: only the corpse pick takes it
    a.m_wWidthPct = a.m_wHeightPct = 50;  // the size a half-size map gives
    auto* anm = dynamic_cast<cANM*>(a.getAnimationSet());
    ASSERT_NE(anm, nullptr);
    FrameRect drawn{};
    ASSERT_TRUE(anm->GetFrameRect(a.m_iAction, a.m_iDirection, a.m_iFrame, &drawn, 50));
    const int sx = worldToScreenX(a.m_iX), sy = worldToScreenY(a.m_iY);
    ASSERT_EQ(sx, 200);
    ASSERT_EQ(sy, 200);
    ASSERT_LT(drawn.left, 0);
    ASSERT_LT(drawn.top, 0);
    const struct {
        const char* where;
        int x, y;
        bool picked;
    } cases[] = {
        {"the drawn frame's top left", sx + drawn.left, sy + drawn.top, true},
        {"its bottom right", sx + drawn.right - 1, sy + drawn.bottom - 1, true},
        {"left of it", sx + drawn.left - 2, sy, false},
        {"above it", sx, sy + drawn.top - 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        s_mousePos = {c.x, c.y};
        s_worldMouseX = screenToWorldX(c.x);
        s_worldMouseY = screenToWorldY(c.y);
        s_hoveredActor = 0xffff;
        s_actorManager.pickHoveredCorpse();
        EXPECT_EQ(s_hoveredActor, c.picked ? 5 : 0xffff);
    }
}

TEST_F(WorldPicking, TheCarrotShopTakesTheWholeFrameOverItsWindowOrWhileItDrags) {
    static int s_dragging;
    s_panelHooks.carrotShopDragging = [] { return s_dragging; };
    const struct {
        const char* what;
        int panel;
        int mouseX, dragging;
        bool worldRuns;  // the frame's last step (the map-object hover dropped) runs
    } cases[] = {
        {"the shop, the mouse over it", kCarrotShopPanel, 200, 0, false},
        {"the shop, the mouse beside it", kCarrotShopPanel, 600, 0, true},
        {"the shop dragging, the mouse beside it", kCarrotShopPanel, 600, 1, false},
        {"another panel, the mouse over it", 2, 200, 0, true},
        {"another panel, a drag reported", 2, 600, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetPanelState();
        if (c.panel != kPanelNone) {
            ASSERT_EQ(openPanel(c.panel), 1);
        }
        setPanelRect(100, 100, 400, 400);
        s_dragging = c.dragging;
        mouseAt(c.mouseX, 200);
        s_field.hoverObject = 3;
        s_actorManager.updateHoverAndClicks();
        EXPECT_EQ(s_field.hoverObject == kNoMapObject, c.worldRuns);
    }
    s_panelHooks = PanelHooks{};
    resetPanelState();
}

}  // namespace
