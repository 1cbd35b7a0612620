// The hero's action requests on loopback: the attack and skill uses on an actor or a point,
// talking to a non-combatant, the quick slots, the rest toggle and form switch, and the
// requests of the map object the hero has reached. Frames are the clock (s_frameCounter);
// every refusal is checked by what did not reach the server and by the notice shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/map_objects.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/login_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/test_server_actions.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/net_fixture.h"

namespace {

using herotest::defineSkill;
using Bytes = std::vector<uint8_t>;

constexpr int kHero = 5, kRat = 9, kSpeaker = 11;
constexpr int kAttackSlot = 0, kPointSlot = 1, kSelfSlot = 2, kPinSlot = 3;
constexpr uint16_t kAttackSkill = 10, kPointSkill = 11, kSelfSkill = 12, kPinSkill = 13;
constexpr int kRange = 150;

void block(int cx, int cy) { s_field.blockLayer[cy * s_field.width + cx] = 1; }

uint32_t frameCounterForNet() { return static_cast<uint32_t>(s_frameCounter); }

// A record with a plain range of kRange and its targeting flags.
SkillRecord& skill(uint16_t id, uint8_t aim, uint16_t effectType = 1) {
    SkillRecord& r = defineSkill(id, effectType);
    r.b[64] = aim;
    writeU16LE(r.b + 192, 100);
    writeU16LE(r.b + 1074, kRange);
    return r;
}

cACTOR& place(int id, int x, int y, uint16_t kind, uint16_t side) {
    cACTOR& a = s_actors[id];
    a.m_wId = static_cast<uint16_t>(id);
    a.m_wState = kActorActive;
    a.m_iHP = a.m_iMaxHP = 10000;
    a.m_wKind = kind;
    a.m_wSide = side;
    a.setPosition(x, y);
    a.m_iWalkSpeed = 128;
    return a;
}

class HeroActions : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetSkillTable();
        resetActorTable();
        resetField();
        resetCenterNotice();
        setFieldSize(700, 30);  // wide enough for a point past the axis limit
        installWorldNetServices();
        s_netServices.frameCounter = frameCounterForNet;
        s_hero.resetSession(1);
        s_hero.m_job = 0;
        s_hero.m_mp = 100000;
        s_hero.m_actorIndex = kHero;
        s_pPlayerActor = &place(kHero, 400, 300, 0, 0);
        place(kRat, 520, 300, 2, 1);
        place(kSpeaker, 700, 300, 1, 0);
        skill(kAttackSkill, 0x01);
        skill(kPointSkill, 0x08);
        skill(kSelfSkill, 0x10);
        s_hero.m_skills[kAttackSlot] = {kAttackSkill, 1};
        s_hero.m_skills[kPointSlot] = {kPointSkill, 1};
        s_hero.m_skills[kSelfSlot] = {kSelfSkill, 1};
        s_hero.m_abilities[0] = kAttackSlot;
        s_hero.m_abilities[1] = 7;
        s_hero.m_abilities[2] = kPointSlot;
        s_frameCounter = 1000;
        s_fourthFrame = 1;
        s_hoveredActor = 0xffff;
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        server.clearReceived();
    }
    void TearDown() override {
        s_pPlayerActor = nullptr;
        s_rightDown = 0;
        s_hoveredActor = 0xffff;
        s_worldMouseX = s_worldMouseY = 0;
        resetActorTable();
        resetSkillTable();
        resetField();
        resetCenterNotice();
        resetHero();
        s_frameCounter = s_fourthFrame = 0;
        NetTest::TearDown();
    }

    // What reached the server since the last call, in order (the agent's answer gate opened
    // after each send, as the server's answer would).
    std::vector<Bytes> sentSince() {
        pumpRounds(server, 8);
        std::vector<Bytes> out;
        for (const testkit::ReceivedFrame& f : server.received())
            if (f.opcode != 0x1024 || keepStops) {
                out.push_back(Bytes(f.plain.begin(), f.plain.end()));
                out.back()[4] = out.back()[5] = 0;  // the check word counts the connection's frames
                EXPECT_EQ(testkit::checkActionRequest(f.plain), "") << "the server refuses 0x" << std::hex << f.opcode;
            }
        server.clearReceived();
        s_agent.m_awaitingAnswer = 0;
        return out;
    }
    std::vector<uint16_t> opcodesSince() {
        std::vector<uint16_t> ops;
        for (const Bytes& b : sentSince()) ops.push_back(readU16LE(b.data() + 2));
        return ops;
    }
    static std::string notice() { return s_centerNotice.shown ? s_centerNotice.text : ""; }
    static void pend(int target, int slot) {
        s_hero.m_pendingTargetActor = static_cast<uint16_t>(target);
        s_hero.m_pendingSkillSlot = static_cast<uint16_t>(slot);
    }

    testkit::TestServer server;
    bool keepStops = false;
};

Bytes frame(uint16_t opcode, std::initializer_list<uint8_t> body) {
    Bytes b(6 + body.size(), 0);
    writeU16LE(b.data(), static_cast<uint16_t>(b.size()));
    writeU16LE(b.data() + 2, opcode);
    std::copy(body.begin(), body.end(), b.begin() + 6);
    return b;
}

TEST_F(HeroActions, AnAttackOnACreatureSendsOneRequestPerThrottleAndEngagesIt) {
    pend(kRat, kAttackSlot);
    EXPECT_EQ(s_hero.actOnTarget(0), 1);
    // Byte 10 is 255 while the HUD's right-ability toggle (option bit 1) is off; byte 11 is 0.
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1025, {kRat, 0, kAttackSlot, kAttackSlot, 255, 0})}));
    EXPECT_EQ(s_hero.m_controlledUnit, kRat);
    EXPECT_EQ(s_hero.m_lastActionTick, 1000u);

    // Held on: nothing inside the 32 frames, then the engaged unit's attack goes again.
    s_frameCounter = 1031;
    s_hero.actOnTarget(1);
    EXPECT_TRUE(sentSince().empty());
    s_frameCounter = 1032;
    s_hero.m_userData.m_wOptionFlags = 2;
    s_hero.actOnTarget(2);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1025, {kRat, 0, kAttackSlot, kAttackSlot, kPointSlot, 0})}));
}

// The engaged unit's next strike asks the same question as the first: a skill usable in its
// group's cooldown strikes again while the group cools down; any other stops and says why.
TEST_F(HeroActions, TheEngagedUnitsNextStrikeIsRefusedOnlyWhereTheFirstWouldBe) {
    struct Case {
        const char* what;
        uint32_t flags208;
        std::vector<uint16_t> sent;
        std::string text;
        uint16_t engaged;
    };
    const std::vector<Case> cases = {
        {"usable in its cooldown: strikes again", 1u << 30, {0x1025}, "", kRat},
        {"any other skill: waits for the cooldown", 0, {}, "#1359", 0xffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkillRecord& r = skill(kAttackSkill, 0x01);
        writeU16LE(r.b + 228, 3);
        writeU32LE(r.b + 208, c.flags208);
        s_hero.m_groupCooldowns[3] = 0;
        s_hero.m_controlledUnit = 0xffff;
        s_hero.m_lastActionTick = 0;
        s_frameCounter = 1000;
        resetCenterNotice();
        pend(kRat, kAttackSlot);
        s_hero.actOnTarget(0);
        ASSERT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1025}));
        ASSERT_EQ(s_hero.m_controlledUnit, kRat);

        s_hero.m_groupCooldowns[3] = 5;  // the strike started the group's cooldown
        s_frameCounter = 1032;
        s_hero.actOnTarget(1);
        EXPECT_EQ(opcodesSince(), c.sent);
        EXPECT_EQ(notice(), c.text);
        EXPECT_EQ(s_hero.m_controlledUnit, c.engaged);
    }
}

TEST_F(HeroActions, AnAttackThatCannotGoWalksOrTellsWhy) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<uint16_t> sent;
        std::string text;
        bool walks;
    };
    const std::vector<Case> cases = {
        {"out of range: walks to the rat", [] { s_actors[kRat].setPosition(900, 300); }, {0x1023}, "", true},
        {"a wall between: walks and says so", [] { block(7, 9); }, {0x1023}, "#271", true},
        {"no MP for it", [] {
             writeU16LE(skillRecords()[kAttackSkill].b + 54, 2);
             writeU16LE(skillRecords()[kAttackSkill].b + 72, 100);
             s_hero.m_mp = 0;
         }, {}, "#174", false},
        {"the group cools down (code 14)", [] {
             writeU16LE(skillRecords()[kAttackSkill].b + 228, 3);
             s_hero.m_groupCooldowns[3] = 5;
         }, {}, "#1359", false},
        {"code 14 of a skill usable in its cooldown", [] {
             writeU16LE(skillRecords()[kAttackSkill].b + 228, 3);
             s_hero.m_groupCooldowns[3] = 5;
             writeU32LE(skillRecords()[kAttackSkill].b + 208, 1u << 30);
         }, {0x1025}, "", false},
        {"one's own side does not take the skill", [] { s_actors[kRat].m_wSide = 0; }, {}, "", false},
        {"the actor carried by another attacks plainly", [] {
             s_hero.m_leashActorId = 3;
             s_actors[kRat].setPosition(900, 300);
         }, {0x1025}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skill(kAttackSkill, 0x01);
        s_hero.m_mp = 100000;
        s_hero.m_groupCooldowns[3] = 0;
        s_hero.m_leashActorId = 0xffff;
        s_hero.m_lastActionTick = 0;
        s_hero.m_controlledUnit = 0xffff;
        std::memset(s_field.blockLayer, 0, sizeof s_field.blockLayer);
        s_actors[kRat].setPosition(520, 300);
        s_actors[kRat].m_wSide = 1;
        s_pPlayerActor->setPosition(400, 300);
        s_pPlayerActor->stopAction(1);
        s_hero.m_moveFlag = 0;
        s_hero.m_moveAwaitingAnswer = 0;
        s_hero.m_moveRequestTick = 0;
        resetCenterNotice();
        c.arrange();
        pend(kRat, kAttackSlot);
        s_hero.actOnTarget(0);
        EXPECT_EQ(opcodesSince(), c.sent);
        EXPECT_EQ(notice(), c.text);
        EXPECT_EQ(s_hero.m_moveFlag != 0, c.walks);
    }
}

TEST_F(HeroActions, ASelfSkillOnACombatTargetGoesOnceAndTheAttackStepWaits) {
    pend(kRat, kSelfSlot);
    s_hero.actOnTarget(0);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1038, {kSelfSlot, 0, 400 & 0xff, 400 >> 8, 300 & 0xff, 300 >> 8})}));
    s_frameCounter = 1010;
    s_hero.actOnTarget(1);
    EXPECT_TRUE(sentSince().empty());
}

// A self use stops the walk and reports the stand before it goes; when the action gate keeps
// the use back, the walk goes on and the action time stays, from both roads to the use. With
// the combat requests off the use counts as sent, so the stop is made.
TEST_F(HeroActions, ASelfUseTheGateKeepsBackLeavesTheWalkGoing) {
    keepStops = true;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<uint16_t> sent;
        bool walks;
    };
    const std::vector<Case> cases = {
        {"the gate open", [] {}, {0x1024, 0x1038}, false},
        {"an earlier answer awaited", [] { s_agent.m_awaitingAnswer = 1; }, {}, true},
        {"combat requests off", [] { s_agent.m_awaitingAnswer = 1; s_actionLock = 1; }, {0x1024}, false},
    };
    const std::function<void()> uses[] = {[] {
                                              pend(kRat, kSelfSlot);
                                              s_hero.actOnTarget(0);
                                          },
                                          [] { s_hero.useSkillAtPoint(0, 0, kSelfSlot); }};
    for (const Case& c : cases) {
        for (int road = 0; road < 2; ++road) {
            SCOPED_TRACE(testing::Message() << c.what << (road ? ", point use" : ", target step"));
            s_pPlayerActor->stopAction(1);
            s_hero.m_moveFlag = 0;
            s_hero.m_moveAwaitingAnswer = 0;
            s_hero.m_lastActionTick = 0;
            s_agent.m_throttleCount = 0;  // the test's clock stands: each case starts a fresh second
            ASSERT_EQ(s_hero.moveTo(400, 200), 1);
            sentSince();
            c.arrange();
            uses[road]();
            s_agent.m_awaitingAnswer = 0;
            EXPECT_EQ(opcodesSince(), c.sent);
            EXPECT_EQ(s_hero.m_moveFlag != 0, c.walks);
            EXPECT_EQ(s_pPlayerActor->m_bMoving != 0, c.walks);
            EXPECT_EQ(s_hero.m_lastActionTick, c.walks ? 0u : 1000u);
            s_actionLock = 0;
        }
    }
}

TEST_F(HeroActions, ANonCombatantIsTalkedToWithinReach) {
    pend(kSpeaker, kAttackSlot);
    s_hero.actOnTarget(0);  // 300 pixels away: a walk
    EXPECT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1023}));
    EXPECT_EQ(s_hero.m_moveFlag, 1);

    // Behind a wall on the big map sets, a speaker flagged for it is heard from 300.
    s_hero.m_moveFlag = 0;
    s_hero.m_moveAwaitingAnswer = 0;
    s_pPlayerActor->stopAction(1);
    s_pPlayerActor->setPosition(480, 300);
    block(9, 9);
    s_field.bigSetFlag = 1;
    s_actors[kSpeaker].m_dwFlags = 0x10;
    s_frameCounter = 1100;
    s_hero.actOnTarget(0);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x103f, {kSpeaker, 0})}));
    EXPECT_EQ(s_hero.m_lastActionTick, 1100u);
    s_field.bigSetFlag = 0;
    s_frameCounter = 1200;
    s_hero.actOnTarget(0);
    EXPECT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1023}));
}

TEST_F(HeroActions, APointUseGoesByTheSkillsAimAndReach) {
    struct Case {
        const char* what;
        int slot, x, y;
        std::function<void()> arrange;
        std::vector<uint16_t> sent;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a point skill within reach", kPointSlot, 480, 320, [] {}, {0x1026}, ""},
        {"a point skill too far", kPointSlot, 400, 500, [] {}, {}, "#179"},
        {"a point past the axis limit", kPointSlot, 40000, 300, [] { writeU16LE(skillRecords()[kPointSkill].b + 1074, 11000); }, {}, "#179"},
        {"a self skill, no line test", kSelfSlot, 900, 300, [] { block(7, 9); }, {0x1038}, ""},
        {"a target skill at a point", kAttackSlot, 480, 300, [] {}, {}, "#178"},
        {"a skill usable in its cooldown is sent as a self use", kAttackSlot, 480, 300,
         [] { writeU32LE(skillRecords()[kAttackSkill].b + 208, 1u << 30); }, {0x1038}, ""},
        {"a wall before the point", kPointSlot, 480, 300, [] { block(7, 9); }, {}, "#271"},
        {"within the throttle: silent", kPointSlot, 480, 300, [] { s_hero.m_lastActionTick = 990; }, {}, ""},
        {"an empty slot", 40, 480, 300, [] {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skill(kAttackSkill, 0x01);
        skill(kPointSkill, 0x08);
        std::memset(s_field.blockLayer, 0, sizeof s_field.blockLayer);
        s_hero.m_lastActionTick = 0;
        resetCenterNotice();
        c.arrange();
        s_hero.useSkillAtPoint(c.x, c.y, c.slot);
        EXPECT_EQ(opcodesSince(), c.sent);
        EXPECT_EQ(notice(), c.text);
    }
    // The point request byte for byte.
    s_hero.m_lastActionTick = 0;
    EXPECT_EQ(s_hero.useSkillAtPoint(480, 320, kPointSlot), 1);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1026, {480 & 0xff, 480 >> 8, 320 & 0xff, 320 >> 8, kPointSlot, 0})}));
}

TEST_F(HeroActions, UsabilityCodesShowTheirTexts) {
    const int texts[18] = {0, 130, 175, 176, 177, 174, 0, 456, 909, 934, 1346, 1347, 1348, 1349, 1359, 2128, 2129, 0};
    for (int code = 0; code < 18; ++code) {
        SCOPED_TRACE(code);
        resetCenterNotice();
        s_hero.showActionError(code);
        EXPECT_EQ(notice(), texts[code] ? "#" + std::to_string(texts[code]) : "");
    }
}

// A self-use skill of effect type 83 (a rider's skill) goes from its quick slot straight to
// the hero while the hero is mounted; the cast overlays the actor draws have no say.
TEST_F(HeroActions, AType83QuickSlotSkillGoesToTheMountedHero) {
    constexpr uint16_t kRiderSkill = 14;
    constexpr int kRiderSlot = 4;
    skill(kRiderSkill, 0x10, 83).b[226] |= 0x04;
    s_hero.m_skills[kRiderSlot] = {kRiderSkill, 1};
    s_hero.m_userData.m_wQuickSlots[0][5][0] = kRiderSlot;
    cACTOR& me = *s_pPlayerActor;
    me.m_wMount = 3;
    me.m_iLinkWord = -1;
    EXPECT_EQ(s_hero.useQuickSlot(5), 1);
    std::vector<Bytes> sent = sentSince();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(readU16LE(sent[0].data() + 2), 0x1025);
    EXPECT_EQ(readU16LE(sent[0].data() + 6), kHero);
    // On foot, with a cast overlay drawn, the skill takes its ordinary way.
    me.m_wMount = 0;
    me.m_iLinkWord = 0x00020001;
    s_frameCounter += 32;
    s_hero.useQuickSlot(5);
    for (uint16_t op : opcodesSince()) EXPECT_NE(op, 0x1025);
}

TEST_F(HeroActions, QuickSlotsRouteTheirSkill) {
    auto setSlot = [](int key, uint16_t value) { s_hero.m_userData.m_wQuickSlots[0][key][0] = value; };
    setSlot(0, kAttackSlot);
    setSlot(1, kPointSlot);
    setSlot(2, kSelfSlot);
    setSlot(3, 205);  // an item

    // The hovered actor takes a target skill.
    s_hoveredActor = kRat;
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    EXPECT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1025}));
    // Nothing hovered: the engaged unit, for a skill that may go there.
    s_hoveredActor = 0xffff;
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    EXPECT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1025}));
    // A point skill at the mouse, a self skill on the hero.
    s_worldMouseX = 460;
    s_worldMouseY = 300;
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(1), 1);
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(2), 1);
    EXPECT_EQ(opcodesSince(), (std::vector<uint16_t>{0x1026, 0x1038}));
    // Without the engaged unit a target skill falls to the point use, which it refuses.
    s_hero.m_controlledUnit = 0xffff;
    s_frameCounter += 32;
    resetCenterNotice();
    EXPECT_EQ(s_hero.useQuickSlot(0), 0);
    EXPECT_EQ(notice(), "#178");
    // Sitting, a blocking status, an item slot and a dead hero: nothing.
    s_pPlayerActor->m_iAction = 7;
    EXPECT_EQ(s_hero.useQuickSlot(2), 0);
    s_pPlayerActor->m_iAction = 0;
    s_pPlayerActor->m_dwStatus[2] = 1u << 19;
    EXPECT_EQ(s_hero.useQuickSlot(2), 0);
    s_pPlayerActor->m_dwStatus[2] = 0;
    EXPECT_EQ(s_hero.useQuickSlot(3), 0);
    s_pPlayerActor->m_wDeadTimer = 1;
    EXPECT_EQ(s_hero.useQuickSlot(2), 0);
    EXPECT_TRUE(sentSince().empty());
}

TEST_F(HeroActions, QuickSlotsGiveWayToTheCarrotShopAndAimAtTheHoveredGaugeFirst) {
    s_hero.m_userData.m_wQuickSlots[0][0][0] = kAttackSlot;
    s_hero.m_controlledUnit = 0xffff;

    // The carrot shop keeps the key: counted as used, nothing asked.
    ASSERT_EQ(openPanel(kCarrotShopPanel), 1);
    s_hoveredActor = kRat;
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    EXPECT_TRUE(sentSince().empty());
    EXPECT_EQ(closeCurrentPanel(), 1);

    // The request aimed at the rat by the mouse, to compare with the gauge's.
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    const std::vector<Bytes> byMouse = sentSince();
    ASSERT_EQ(byMouse.size(), 1u);

    // The gauge under the mouse names the rat while the mouse is on the speaker: the gauge wins.
    static uint16_t s_gauge;
    s_panelHooks.partyHoveredActor = [] { return s_gauge; };
    s_gauge = static_cast<uint16_t>(kRat);
    s_hoveredActor = kSpeaker;
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    EXPECT_EQ(sentSince(), byMouse);

    // A gauge whose actor is gone: a skill that aims neither at a point nor at the hero stops
    // there, the actor under the mouse is not taken instead.
    s_gauge = 700;
    s_hoveredActor = kRat;
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(0), 0);
    EXPECT_TRUE(sentSince().empty());

    // No gauge hovered: the mouse's actor as before.
    s_gauge = 0xffff;
    s_frameCounter += 32;
    EXPECT_EQ(s_hero.useQuickSlot(0), 1);
    EXPECT_EQ(sentSince(), byMouse);
    s_panelHooks = PanelHooks{};
}

TEST_F(HeroActions, AnItemOnAQuickSlotIsWornWithItsSlotSelectedMeanwhile) {
    static std::vector<int> s_selected;
    s_selected.clear();
    s_panelHooks.selectInventorySlot = [](uint16_t slot) { s_selected.push_back(slot); };
    itemfix::makeTemplate(61, 8);  // boots: every job may wear them
    s_hero.m_bagSize = 10;
    s_hero.m_bag[4] = itemfix::makeItem(61);
    s_hero.m_userData.m_wQuickSlots[0][6][0] = 204;
    s_pPlayerActor->m_bMoving = 1;

    EXPECT_EQ(s_hero.useQuickSlot(6), 1);
    const std::vector<Bytes> sent = sentSince();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(readU16LE(sent[0].data() + 2), 0x102d);
    EXPECT_EQ(readU16LE(sent[0].data() + 8), 4) << "the bag slot the quick slot names";
    EXPECT_EQ(s_selected, (std::vector<int>{4, 0xffff}));
    EXPECT_EQ(s_pPlayerActor->m_bMoving, 0) << "the hero stops to change";

    // An item the hero cannot wear asks nothing and leaves the actor as it was.
    s_hero.m_bag[4].setFlags(1);
    s_pPlayerActor->m_bMoving = 1;
    s_selected.clear();
    EXPECT_EQ(s_hero.useQuickSlot(6), 0);
    EXPECT_TRUE(sentSince().empty());
    EXPECT_EQ(s_selected, (std::vector<int>{4, 0xffff}));
    EXPECT_EQ(s_pPlayerActor->m_bMoving, 1);
    s_panelHooks = PanelHooks{};
    resetItemTables();
}

TEST_F(HeroActions, ASpecialUseSkillOnAQuickSlotFlipsItsPinAtMostOncePer320Frames) {
    SkillRecord& r = skill(kPinSkill, 0x10);
    writeU16LE(r.b + 58, 1);  // use kind 1
    s_hero.m_skills[kPinSlot] = {kPinSkill, 1};
    s_hero.m_userData.m_wQuickSlots[0][4][0] = kPinSlot;
    s_frameCounter = 0;  // the map's first frame
    EXPECT_EQ(s_hero.useQuickSlot(4), 1);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1043, {kPinSlot, 0, 1, 0})}));
    s_frameCounter += 319;
    EXPECT_EQ(s_hero.useQuickSlot(4), 1);
    EXPECT_TRUE(sentSince().empty());
    // Once pinned, the next flip unpins.
    s_hero.m_userData.m_wPinnedSkills[0][0] = kPinSlot;
    s_frameCounter += 1;
    EXPECT_EQ(s_hero.useQuickSlot(4), 1);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x1043, {kPinSlot, 0, 0, 0})}));
}

TEST_F(HeroActions, PinnedSkillsWithNothingValidSendNothing) {
    uint16_t* pins = s_hero.m_userData.m_wPinnedSkills[0];
    pins[0] = 0xffff;
    pins[1] = 30;  // an empty slot: no record
    pins[2] = 0xffff;
    pins[3] = 0xffff;
    s_hero.sendPinnedSkills();
    EXPECT_TRUE(sentSince().empty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pins[i], 0xffff);
}

TEST_F(HeroActions, RestAndFormSwitchAreRefusedWhileBlockedHeldOrTooSoon) {
    keepStops = true;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int rest, form;
    };
    const std::vector<Case> cases = {
        {"free", [] {}, 1, 1},
        {"blocked", [] { s_hero.m_blockTime = 3; }, 0, 0},
        {"carried by another", [] { s_hero.m_leashActorId = 3; }, 0, 0},
        {"held by a cast", [] { s_pPlayerActor->m_bHeld = 1; }, 0, 0},
        {"40 frames after an action: the slow throttle refuses the rest only", [] { s_hero.m_lastActionTick = 960; }, 0, 1},
        {"the carrot shop open: the rest only", [] { openPanel(kCarrotShopPanel); }, 0, 1},
        {"an earlier request's answer awaited: the action gate keeps both", [] { s_agent.m_awaitingAnswer = 1; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int which = 0; which < 2; ++which) {
            s_hero.m_blockTime = 0;
            s_hero.m_leashActorId = 0xffff;
            s_pPlayerActor->m_bHeld = 0;
            s_hero.m_lastActionTick = 0;
            s_hero.m_controlledUnit = kRat;
            c.arrange();
            const int sent = which == 0 ? s_hero.requestRestToggle() : s_hero.requestFormSwitch();
            resetPanelState();
            const uint16_t op = which == 0 ? 0x103c : 0x103a;
            EXPECT_EQ(sent, which == 0 ? c.rest : c.form);
            if (sent) {
                EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(op, {400 & 0xff, 400 >> 8, 300 & 0xff, 300 >> 8})}));
                EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
            } else {
                EXPECT_EQ(s_hero.m_controlledUnit, kRat) << "a request that did not go out changed the hero";
                EXPECT_TRUE(sentSince().empty());
            }
        }
    }
}

TEST_F(HeroActions, AWaitCutBeyondTheActionWaitLetsTheFormSwitchGoEarlyInTheMap) {
    // The map starts at frame 0 with no action yet; an item cuts the waits by 32 frames.
    s_frameCounter = 0;
    s_hero.enterWorld();
    s_hero.applyEffect(106, 100, 0, 0, 0);
    s_hero.m_mp = 100000;
    herotest::setJob(skillRecords()[kAttackSkill], static_cast<uint16_t>(s_hero.otherFormJob()));
    s_frameCounter = 200;
    server.clearReceived();
    EXPECT_EQ(s_hero.canSwitchForm(), 0);
    EXPECT_EQ(s_hero.requestFormSwitch(), 1);
    pumpRounds(server, 8);
    std::vector<uint16_t> ops;
    for (const testkit::ReceivedFrame& f : server.received()) ops.push_back(f.opcode);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), uint16_t{0x103a}), 1);
}

// A door object with its state word, lock and trap levels and holder.
struct DoorCase {
    const char* what;
    uint16_t state;
    uint8_t lock, trap;
    uint16_t holder;
    int action;
};

TEST_F(HeroActions, DoorActionsFollowTheStateWordLevelsAndHolder) {
    s_hero.m_lockLevel.value = 3;
    s_hero.m_trapLevel.value = 2;
    const DoorCase cases[] = {
        {"passable and held, no holder", 0x102, 0, 0, 0, 1},
        {"passable and held, a holder", 0x102, 0, 0, 77, 6},
        {"passable with a holder", 0x002, 0, 0, 77, 6},
        {"passable, no holder: as a shut door", 0x00b, 0, 0, 0xffff, 3},
        {"locked beyond the lock level", 0x011, 4, 0, 0, -1},
        {"locked within the lock level", 0x011, 3, 2, 0, 3},
        {"locked, state bit 0 clear", 0x010, 0, 0, 0, -1},
        {"trap beyond the trap level, bit 3", 0x009, 1, 3, 0, 0},
        {"trap bit set, no bit 3", 0x005, 1, 1, 0, 4},
        {"nothing to open with", 0x000, 0, 0, 0, 4},
    };
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.what);
        MapObject o;
        o.slot = 4;
        o.kind = kMapObjectDoor;
        o.state = c.state;
        o.record[76] = c.lock;
        o.record[86] = c.trap;
        o.keyItem = c.holder;
        EXPECT_EQ(s_hero.doorAction(o), c.action);
        s_hero.m_stateBits = 0;
        s_hero.useDoor(o);
        EXPECT_EQ(s_hero.m_stateBits & kHeroDoorRequest, kHeroDoorRequest);
        EXPECT_EQ(s_hero.m_actionLock, 16);
        const std::vector<Bytes> sent = sentSince();
        if (c.action < 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(sent, (std::vector<Bytes>{frame(0x10aa, {4, 0, static_cast<uint8_t>(c.action), 0})}));
        }
    }
}

TEST_F(HeroActions, ReachedObjectsAreAskedForByKind) {
    MapObject chest;
    chest.slot = 6;
    chest.kind = kMapObjectChest;
    chest.instance = 21;
    s_hero.m_controlledUnit = kRat;
    s_hero.useChest(chest);
    EXPECT_EQ(s_hero.m_stateBits & kHeroChestRequest, kHeroChestRequest);
    EXPECT_EQ(s_hero.m_controlledUnit, 0xffff);
    MapObject trap;
    trap.slot = 6;
    trap.kind = kMapObjectSpecialArea;
    s_hero.useTrap(trap);
    EXPECT_EQ(s_hero.m_stateBits & kHeroTrapRequest, kHeroTrapRequest);
    MapObject area;
    area.slot = 6;
    area.kind = kMapObjectEventArea;
    s_hero.m_stateBits |= kHeroObjectNoticeSeen;
    s_hero.useObjectKind12(area);
    EXPECT_EQ(s_hero.m_stateBits & kHeroObjectNoticeSeen, 0);
    EXPECT_EQ(s_hero.m_actionLock, 16);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x10af, {0, 0, 21, 0, 0, 0}), frame(0x10b2, {6, 0}),
                                              frame(0x10ae, {6, 0})}));
}

TEST_F(HeroActions, TheGateIsRefusedInCombatAndOtherwiseAskedFor) {
    MapObject& gate = s_field.mapObjects[8];
    gate.slot = 8;
    gate.kind = kMapObjectMarkedPlace;
    gate.left = gate.top = 280;
    gate.right = 420;
    gate.bottom = 320;
    s_field.hoverLock = 8;
    s_hero.m_hitCounter = 2;
    s_hero.m_stateBits = kHeroApproachArmed;
    EXPECT_EQ(s_hero.approachMapObject(), 0);
    EXPECT_EQ(notice(), "#485");
    EXPECT_TRUE(sentSince().empty());

    // Sub-kind 4 passes without the combat test.
    s_field.mapObjects[8].categoryDirection = 4 << 3;
    s_hero.m_stateBits = kHeroApproachArmed;
    EXPECT_EQ(s_hero.approachMapObject(), 1);
    EXPECT_EQ(s_hero.m_actionLock, 128);
    EXPECT_EQ(sentSince(), (std::vector<Bytes>{frame(0x103b, {})}));
}

// The server's check of the layouts refuses what a faulty builder would send.
TEST(ActionRequestChecks, TheServerRefusesMalformedRequests) {
    struct Case {
        const char* what;
        Bytes frame;
        bool refused;
    };
    const Case cases[] = {
        {"attack", frame(0x1025, {9, 0, 3, 0, 255, 0}), false},
        {"attack with byte 11 set", frame(0x1025, {9, 0, 3, 0, 255, 1}), true},
        {"attack past the skill slots", frame(0x1025, {9, 0, 52, 0, 255, 0}), true},
        {"attack cut short", frame(0x1025, {9, 0, 3, 0}), true},
        {"pins of 10 bytes", frame(0x1044, {3, 255, 255, 255}), true},
        {"pins", frame(0x1044, {3, 255, 255, 255, 255, 255}), false},
        {"pin flag 2", frame(0x1043, {3, 0, 2, 0}), true},
        {"door action 2", frame(0x10aa, {4, 0, 2, 0}), true},
        {"door action 6", frame(0x10aa, {4, 0, 6, 0}), false},
        {"not an action request", frame(0x1099, {1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!testkit::checkActionRequest(testkit::Frame(c.frame.begin(), c.frame.end())).empty(), c.refused);
    }
}

}  // namespace
