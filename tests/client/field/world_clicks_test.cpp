// What the buttons do in the world: presses on actors set the pending target, a held button
// repeats it and the release forgets it; a door under the cursor comes first; a ground click
// walks the hero on loopback unless the picking took it; a pressed map object keeps the hover
// while the button is held; traps and trap areas.
#include "tests/client/field/world_input_fixture.h"

#include "client/field/hero_hooks.h"
#include "client/field/map_object_hover.h"
#include "client/field/minimap_state.h"
#include "client/field/open_panel.h"
#include "client/data/sprite_registry.h"
#include "testkit/sprite_effect_writers.h"
#include "tests/client/hero/hero_skill_fixture.h"

namespace {

using worldinput::kHeroSide;
using worldinput::kOtherSide;
using worldinput::kPlayer;

constexpr uint16_t kEnemy = 5, kFriend = 8;
constexpr uint16_t kLeft = 4, kRight = 6, kSupport = 9;
constexpr uint16_t kGroundSkill = 100;

class WorldClicks : public worldinput::WorldInput {
protected:
    void SetUp() override {
        WorldInput::SetUp();
        actor(kEnemy, 600, 300, 0, kOtherSide);
        actor(kFriend, 800, 300, 0, kHeroSide);
        s_hero.m_abilities[0] = kLeft;
        s_hero.m_abilities[2] = kRight;
    }
    static void pendingNone() {
        s_hero.m_pendingTargetActor = s_hero.m_pendingSkillSlot = 0xffff;
        s_hoverOwner = kHoverNone;
    }
    // A one-pass frame of the world input.
    static void frame() { s_actorManager.updateHoverAndClicks(); }
};

TEST_F(WorldClicks, PressesOnActorsChooseThePendingTarget) {
    struct Case {
        const char* name;
        uint16_t hovered;
        bool left, right;
        bool shift = false;
        uint16_t privilege = 0;
        uint16_t support = 0xffff;
        bool groundSkill = false;
        int result;
        uint16_t target, slot;
    };
    SkillRecord& ground = skillRecords()[kGroundSkill];
    writeU16LE(ground.b, kGroundSkill);
    ground.b[64] = 0x10;
    const Case cases[] = {
        {"left on an enemy", kEnemy, true, false, false, 0, 0xffff, false, 1, kEnemy, kLeft},
        {"left with left Shift held", kEnemy, true, false, true, 0, 0xffff, false, 0, 0xffff, 0xffff},
        {"left on nothing", 0xffff, true, false, false, 0, 0xffff, false, 0, 0xffff, 0xffff},
        {"left on oneself", kPlayer, true, false, false, 0, 0xffff, false, 0, 0xffff, 0xffff},
        {"left on the own side", kFriend, true, false, false, 0, 0xffff, false, 0, 0xffff, 0xffff},
        {"left on the own side as an operator", kFriend, true, false, false, 3, 0xffff, false, 1, kFriend, kLeft},
        {"right on the ground", 0xffff, false, true, false, 0, kSupport, false, 0, 0xffff, 0xffff},
        {"right on the own side", kFriend, false, true, false, 0, kSupport, false, 1, kFriend, kSupport},
        {"right on the own side without support", kFriend, false, true, false, 0, 0xffff, false, 0, 0xffff, 0xffff},
        {"right on an enemy", kEnemy, false, true, false, 0, kSupport, false, 1, kEnemy, kRight},
        {"right on an enemy with a ground skill", kEnemy, false, true, false, 0, kSupport, true, 0, 0xffff, 0xffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pendingNone();
        s_hoveredActor = c.hovered;
        s_hero.m_privilege = c.privilege;
        s_hero.m_abilities[3] = c.support;
        s_hero.m_skills[kRight] = c.groundSkill ? SkillRef{kGroundSkill, 1} : SkillRef{0xffff, 0};
        keys(c.shift ? std::initializer_list<int>{plat::kKeyLeftShift} : std::initializer_list<int>{});
        buttons(false, c.left, false, c.right);
        EXPECT_EQ(s_actorManager.clickActor(), c.result);
        EXPECT_EQ(s_hero.m_pendingTargetActor, c.target);
        EXPECT_EQ(s_hero.m_pendingSkillSlot, c.slot);
        EXPECT_EQ(s_hoverOwner, c.result ? kHoverActorAction : kHoverNone);
    }
}

// A press on one's own side is taken only while the player's actor is transformed by a skill
// or the target is transformed into something that cannot act; a press taken that way is not
// refused by the attack skill's target rule, so holding the button sends the attack.
TEST_F(WorldClicks, AnOwnSideActorThePressTakesIsAttackedWhileTheButtonIsHeld) {
    constexpr uint16_t kStrike = 20, kShape = 21, kStill = 22;
    struct Case {
        const char* name;
        uint16_t target;
        uint16_t playerShape, friendShape;  // transformation skills, 0xffff none
        int attacks;
    };
    const Case cases[] = {
        {"an enemy", kEnemy, 0xffff, 0xffff, 1},
        {"the own side", kFriend, 0xffff, 0xffff, 0},
        {"the own side transformed into something still", kFriend, 0xffff, kStill, 1},
        {"the own side while the player is transformed", kFriend, kShape, 0xffff, 1},
    };
    SkillRecord& strike = herotest::defineSkill(kStrike, 1);
    strike.b[64] = 0x01;  // another side only, or one open to its own side
    writeU16LE(strike.b + 192, 100);
    writeU16LE(strike.b + 1074, 1000);
    // Transformations with a sprite: the entry 192 lets its bearer act (0) or not (1), and the
    // sprite's step marks the body of one that cannot.
    constexpr uint16_t kShapeSprite = 30;
    ASSERT_TRUE(testkit::installEffectSprite(dir.path(), kShapeSprite,
                                             testkit::shapedEffectAnimation({{2, 32}}, 0x7c00)));
    for (const uint16_t shape : {kShape, kStill}) {
        SkillRecord& r = herotest::defineSkill(shape);
        writeU16LE(r.b + 1614, kShapeSprite);
        writeI16LE(r.b + kSkillStatusOffset, 192);
        writeI16LE(r.b + kSkillStatusOffset + 2, shape == kStill ? 1 : 0);
    }
    auto transform = [](cACTOR& a, uint16_t shape) {
        a.m_dwStatus[3] = shape == 0xffff ? 0 : 0x8;
        a.m_wTransformSkill = shape;
        a.m_transformAnim[4] = 0;
        a.stepTransformSprite();
    };
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pendingNone();
        s_hero.m_skills[kLeft] = {kStrike, 1};
        s_hero.m_lastActionTick = 0;
        transform(*s_pPlayerActor, c.playerShape);
        transform(s_actors[kFriend], c.friendShape);
        const cACTOR& target = s_actors[c.target];
        mouseAt(target.m_iX, target.m_iY - 20);
        buttons(true, true);
        s_actorManager.update();
        buttons(true);
        s_actorManager.update();
        s_actorManager.update();
        pumpRounds(server, 8);
        EXPECT_EQ(server.countOf(0x1025), c.attacks);
        server.clearReceived();
        buttons(false);
        s_actorManager.update();
        s_frameCounter += 100;
    }
    s_effectSpriteTable.release();
}

// With no actor under the mouse, the party window's selected member is the right button's
// target: one of the hero's side gets the support ability; one of another side gets nothing,
// as the attack ability needs the actor under the mouse.
TEST_F(WorldClicks, ARightPressOnTheGroundAimsAtThePartySelectionOnlyOnTheHerosSide) {
    static uint16_t s_selected;
    s_panelHooks.partyHoveredActor = [] { return s_selected; };
    s_hero.m_abilities[3] = kSupport;
    s_hoveredActor = 0xffff;
    keys({});

    s_selected = kFriend;
    pendingNone();
    buttons(false, false, false, true);
    EXPECT_EQ(s_actorManager.clickActor(), 1);
    EXPECT_EQ(s_hero.m_pendingTargetActor, kFriend);
    EXPECT_EQ(s_hero.m_pendingSkillSlot, kSupport);

    s_selected = kEnemy;
    pendingNone();
    buttons(false, false, false, true);
    EXPECT_EQ(s_actorManager.clickActor(), 0);
    EXPECT_EQ(s_hero.m_pendingTargetActor, 0xffff);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    s_panelHooks = PanelHooks{};
}

TEST_F(WorldClicks, AHeldButtonRepeatsTheActionAndTheReleaseForgetsIt) {
    s_hoveredActor = kEnemy;
    buttons(true, true);
    ASSERT_EQ(s_actorManager.clickActor(), 1);
    buttons(true);
    EXPECT_EQ(s_actorManager.clickActor(), 1);
    EXPECT_EQ(s_actorManager.clickActor(), 1);
    EXPECT_EQ(s_hero.m_holdCount, 2);
    EXPECT_EQ(s_hoverOwner, kHoverActorAction);
    // Another owner of the mouse keeps the actor part out.
    s_hoverOwner = kHoverMapObject;
    EXPECT_EQ(s_actorManager.clickActor(), 0);
    s_hoverOwner = kHoverActorAction;
    buttons(false);
    EXPECT_EQ(s_actorManager.clickActor(), 0);
    EXPECT_EQ(s_hero.m_pendingTargetActor, 0xffff);
    EXPECT_EQ(s_hero.m_holdCount, 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    // A dead player gives the mouse back at once.
    s_hoverOwner = kHoverActorAction;
    s_pPlayerActor->m_wDeadTimer = 0xffff;
    buttons(true, true);
    EXPECT_EQ(s_actorManager.clickActor(), 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

TEST_F(WorldClicks, ADoorTheHeroCanOpenComesBeforeTheActorOnIt) {
    const int door = mapObject(kMapObjectDoor, 560, 260, 640, 320);
    ASSERT_GE(door, 0);
    s_hoveredMapObject = static_cast<uint16_t>(door);
    s_hoveredActor = kEnemy;
    buttons(true, true);
    s_field.mapObjects[door].state = kObjectStateOpen;
    s_field.mapObjects[door].record[76] = 2;  // lock level above the hero's
    EXPECT_EQ(s_actorManager.clickActor(), 1);
    pendingNone();
    s_hero.m_lockLevel.value = 2;
    EXPECT_EQ(s_actorManager.clickActor(), 0);
    EXPECT_EQ(s_hero.m_pendingTargetActor, 0xffff);
}

TEST_F(WorldClicks, AGroundClickWalksTheHeroUnlessThePickingTookIt) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    mouseAt(700, 500);
    buttons(true, true);
    frame();
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_hoverOwner, kHoverGroundWalk);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1023) == 1; }));
    buttons(false);
    frame();
    EXPECT_EQ(s_hoverOwner, kHoverNone);

    // Held over an actor: the picking blocks the walk.
    s_hero.stopMove(0);
    s_hero.m_moveAwaitingAnswer = 0;
    s_frameCounter += 200;
    mouseAt(600, 280);
    buttons(true);
    frame();
    EXPECT_EQ(s_hoveredActor, kEnemy);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
}

TEST_F(WorldClicks, TheOpenPanelAndTheQuestListKeepTheGroundClick) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    mouseAt(700, 500);
    ASSERT_EQ(openPanel(2), 1);  // the status window
    setPanelRect(600, 400, 800, 600);
    buttons(true, true);
    frame();
    EXPECT_EQ(s_hero.m_moveFlag, 0) << "a press on the open panel";
    buttons(false);
    frame();
    resetPanelState();
    s_minimapHooks.questListCoversPoint = [](int x, int y) { return x >= 650 && y >= 450 ? 1 : 0; };
    buttons(true, true);
    frame();
    EXPECT_EQ(s_hero.m_moveFlag, 0) << "a press on the tracked-quest list";
    buttons(false);
    frame();
    s_minimapHooks = MinimapHooks{};
    buttons(true, true);
    frame();
    EXPECT_EQ(s_hero.m_moveFlag, 1) << "the same press on the bare ground";
    buttons(false);
    frame();
}

// Over the minimap the world's input box is empty: a held press is the minimap's walk, not a
// walk to the ground hidden under it, and a right press uses no ability at that ground.
TEST_F(WorldClicks, APressOnTheMinimapNeitherWalksNorAimsAtTheGroundUnderIt) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    static int s_pointUses;
    s_pointUses = 0;
    const HeroHooks installed = s_heroHooks;
    s_heroHooks.useSkillAtPoint = [](int, int, int) { return ++s_pointUses; };
    s_minimapHooks.hitTest = [](int*, int*) { return 1; };
    s_minimapHooks.coversPoint = [](int, int) { return 1; };
    mouseAt(700, 500);
    buttons(true, true);
    s_actorManager.update();
    buttons(true);
    for (int f = 0; f < 8; ++f) {
        s_fourthFrame = 1;
        s_actorManager.update();
    }
    EXPECT_EQ(s_hero.m_moveFlag, 0);
    EXPECT_NE(s_hoverOwner, kHoverGroundWalk);
    buttons(false);
    s_actorManager.update();
    buttons(false, false, false, true);
    s_actorManager.update();
    EXPECT_EQ(s_pointUses, 0);

    // Off the minimap the same presses reach the ground.
    s_minimapHooks = MinimapHooks{};
    buttons(false, false, false, true);
    s_actorManager.update();
    EXPECT_EQ(s_pointUses, 1);
    buttons(true, true);
    s_actorManager.update();
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    s_heroHooks = installed;
}

TEST_F(WorldClicks, TheQuestListTakesOnlyAPressNotTheHover) {
    s_minimapHooks.questListCoversPoint = [](int, int) { return 1; };
    mouseAt(600, 280);
    buttons(false);
    s_hoveredActor = 0xffff;
    frame();
    EXPECT_EQ(s_hoveredActor, kEnemy) << "the pointer over the list still finds the actor under it";
    s_hoveredActor = 0xffff;
    buttons(true, true);
    frame();
    EXPECT_EQ(s_hoveredActor, 0xffff) << "a press on the list is the list's";
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    buttons(false);
    s_minimapHooks = MinimapHooks{};
}

TEST_F(WorldClicks, APressedMapObjectKeepsTheMouseUntilTheRelease) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    const int slot = mapObject(kMapObjectChest2, 600, 460, 700, 540);
    ASSERT_GE(slot, 0);
    mouseAt(650, 500);
    // The world's tick with no button held arms the approach (the hero's update); the press
    // that follows finds it armed.
    buttons(false);
    s_actorManager.update();
    EXPECT_NE(s_hero.m_stateBits & kHeroApproachArmed, 0);
    buttons(true, true);
    frame();
    EXPECT_EQ(s_field.hoverLock, static_cast<uint32_t>(slot));
    EXPECT_EQ(s_hoverOwner, kHoverMapObject);
    EXPECT_EQ(s_hero.m_moveFlag, 1);  // walking up to it
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1023) == 1; }));

    // Held elsewhere: the object keeps the hover, the ground walk stays out.
    mouseAt(100, 100);
    buttons(true);
    frame();
    EXPECT_EQ(s_hoveredMapObject, slot);
    EXPECT_EQ(s_hoverOwner, kHoverMapObject);
    EXPECT_NE(s_hero.m_enterValues[0], 100u);
    // Arrived inside: the approach is used up.
    s_pPlayerActor->setPosition(650, 500);
    frame();
    EXPECT_EQ(s_hero.m_stateBits & kHeroApproachArmed, 0);

    buttons(false);
    frame();
    EXPECT_EQ(s_field.hoverLock, kNoMapObject);
    EXPECT_EQ(s_hoveredMapObject, 0xffff);
    EXPECT_EQ(s_hoverOwner, kHoverNone);
    EXPECT_EQ(s_hero.m_moveFlag, 0);
}

TEST_F(WorldClicks, ATrapAreaIsHoveredOnlyWhenTheHeroCanDisarmIt) {
    struct Case {
        const char* name;
        uint16_t armed;
        uint16_t level;
        bool trapWins;
    };
    const int below = mapObject(kMapObjectChest2, 600, 460, 700, 540);
    const int trap = mapObject(kMapObjectSpecialArea, 600, 460, 700, 540);
    ASSERT_GE(trap, 0);
    s_hero.m_trapLevel.value = 3;
    const Case cases[] = {
        {"not armed", 0, 0, false},
        {"armed within the hero's level", 1, 3, true},
        {"armed above the hero's level", 1, 4, false},
    };
    mouseAt(650, 500);
    buttons(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapObject& o = s_field.mapObjects[trap];
        o.triggered = c.armed;
        writeU16LE(o.record + 64, c.level);
        s_hoveredMapObject = 0xffff;
        s_actorManager.clickMapObject();
        EXPECT_EQ(s_hoveredMapObject, c.trapWins ? trap : below);
    }
}

TEST_F(WorldClicks, APressOnAPlacedTrapAsksToUseItAndCtrlCancels) {
    testkit::TestServer server;
    ASSERT_TRUE(connectTo(server));
    SkillRecord& r = skillRecords()[200];
    writeU16LE(r.b, 200);
    writeU16LE(r.b + 16, 0xffff);
    writeU16LE(r.b + 196, 1);
    s_hero.m_skills[0] = SkillRef{200, 1};
    // Slots are the server's trap ids: one trap in slot 7 is the list's only entry.
    constexpr int kTrapId = 7;
    TrapInstance t;
    t.id = kTrapId;
    t.x = 450;
    t.y = 300;
    t.radius = 30;
    t.bits = kOtherSide;
    ASSERT_EQ(s_trapInstances.addIndexedRecord(t), 1);

    mouseAt(450, 300);
    buttons(true, true);
    s_actorManager.handleWorldClicks();
    EXPECT_EQ(s_hoveredTrap, kTrapId);
    EXPECT_EQ(s_hoverOwner, kHoverTrap);
    EXPECT_EQ(s_trapInstances.clicked, kTrapId);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 1; }));
    // Within 64 frames the held button asks nothing more.
    s_frameCounter += 10;
    buttons(true);
    s_actorManager.handleWorldClicks();
    EXPECT_EQ(s_hoverOwner, kHoverTrap);

    keys({plat::kKeyLeftControl});
    s_actorManager.handleWorldClicks();
    EXPECT_EQ(s_trapInstances.clicked, 0xffff);
    EXPECT_EQ(s_hoveredTrap, 0xffff);
    keys({});
    buttons(false);
    s_actorManager.handleWorldClicks();
    EXPECT_EQ(s_hoverOwner, kHoverNone);

    // A trap of the hero's own side is never hovered.
    s_trapInstances.slots[kTrapId].bits = kHeroSide;
    s_actorManager.handleWorldClicks();
    EXPECT_EQ(s_hoveredTrap, 0xffff);
    for (int i = 0; i < 50; ++i) server.poll(2), nettest::pumpClient();
    EXPECT_EQ(server.countOf(0x10bf), 1);
}

TEST_F(WorldClicks, APressOnAClosedDoorWalksTheHeroUpToIt) {
    // The door's box lies to the right of the hero: the walk ends 60 pixels short of its
    // centre, on the hero's side.
    const int door = mapObject(kMapObjectDoor, 900, 260, 1000, 340);
    s_hoveredMapObject = static_cast<uint16_t>(door);
    buttons(true, true);
    s_field.mapObjects[door].state = kObjectStatePassable;
    updateDoorHover();
    EXPECT_EQ(s_hero.m_moveFlag, 0);  // an open passage needs no walk
    s_field.mapObjects[door].state = 0;
    updateDoorHover();
    EXPECT_EQ(s_hero.m_moveFlag, 1);
    EXPECT_EQ(s_pPlayerActor->m_iDestX, 950 - 60);
    EXPECT_EQ(s_pPlayerActor->m_iDestY, 300);
}

TEST_F(WorldClicks, HoveredDoorsAndEventAreasHighlightTheirBuildings) {
    cOBJECT& o = s_field.objects;
    s_field.doorCount = 2;
    s_field.doors[0].instance = 3;
    s_field.doors[1].instance = 4;
    const int door = mapObject(kMapObjectDoor, 900, 260, 1000, 340);
    s_field.mapObjects[door].doors[0] = 0;  // the object drives door 0 only
    s_field.mapObjects[door].state = kObjectStatePassable;  // no walk, no menu
    o.setInstanceHighlight(4, true);
    o.setInstanceCounter(3, 9, 2, false);
    s_hoveredMapObject = static_cast<uint16_t>(door);
    updateDoorHover();
    EXPECT_TRUE(o.instances[3].state & kInstanceStateHighlighted);
    EXPECT_FALSE(o.instances[4].state & kInstanceStateHighlighted);
    EXPECT_EQ(o.instances[3].countdown, 1);
    s_hoveredMapObject = kNoMapObject;
    updateDoorHover();
    updateDoorHover();  // a finished countdown stays at 0 and keeps its value
    EXPECT_FALSE(o.instances[3].state & kInstanceStateHighlighted);
    EXPECT_EQ(o.instances[3].countdown, 0);
    EXPECT_EQ(o.instances[3].counterValue, 9);

    // Event areas: kind 12 and 14 light their instance; every kind-12 instance goes dark first.
    const int area = mapObject(kMapObjectEventArea, 0, 0, 10, 10);
    s_field.mapObjects[area].instance = 5;
    const int lit = mapObject(kMapObjectEventAreaLit, 0, 0, 10, 10);
    s_field.mapObjects[lit].instance = 6;
    s_hoveredMapObject = static_cast<uint16_t>(area);
    updateEventAreaHover();
    EXPECT_TRUE(o.instances[5].state & kInstanceStateHighlighted);
    s_hoveredMapObject = static_cast<uint16_t>(lit);
    updateEventAreaHover();
    EXPECT_FALSE(o.instances[5].state & kInstanceStateHighlighted);
    EXPECT_TRUE(o.instances[6].state & kInstanceStateHighlighted);
}

TEST_F(WorldClicks, TheWorldUpdateRunsThePickingAndTheClicks) {
    mouseAt(600, 280);
    buttons(true, true);
    s_actorManager.update();
    EXPECT_EQ(s_hoveredActor, kEnemy);
    EXPECT_EQ(s_hero.m_pendingTargetActor, kEnemy);
    EXPECT_EQ(s_hoverOwner, kHoverActorAction);
    // A scripted pan keeps the world input out.
    s_hoveredActor = 0xffff;
    s_panActive = 1;
    s_actorManager.update();
    EXPECT_EQ(s_hoveredActor, 0xffff);
}

}  // namespace
