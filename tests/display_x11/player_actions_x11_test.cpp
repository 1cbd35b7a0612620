// The player's actions on a real X display, from the demo data set, against the test
// server's demo world and its relay: Wanderer joins Oldharbor and the relay's copy of the
// user record sets the left ability and the quick slots; a click on the ground walks (the
// walk is reported as 0x1023 (-1, -1), at most once per move interval); a click on the Marsh
// Rat attacks it (0x1025) and the first quick slot, pressed with the rat under the mouse,
// attacks again; Inferno goes on the hero itself (0x1038) and Flame Lance at a ground point
// (0x1026), byte for byte (the server answers each with the hero's cast); a click on the cellar door walks the hero to it and the
// door opens on arrival; the server's notice (0x11ba) shows on the banner and in the
// system log. The server checks every action request's layout. A picture is written at
// each stage for a person to look at (their paths are printed).
//
// The scene presses the quick-slot keys through what the HUD's key handling calls
// (CHero::useQuickSlot), and Inferno and Flame Lance are put on the page as its drag would
// put them (CHero::setSlotAbility). Frames are the clock. Skips itself when Xvfb or the
// demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/hover_state.h"
#include "client/field/map_object_hover.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hud/notice_banner.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/demo_action_objects.h"
#include "testkit/demo_skill_tree.h"
#include "testkit/net_frames.h"
#include "testkit/test_server.h"
#include "testkit/test_server_actions.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kClickFrames = 8;
constexpr uint16_t kCreature = x11test::kShowCreature;  // the Marsh Rat
constexpr int kSelfUseKey = 2, kPointUseKey = 3;
constexpr char kBannerText[] = "The cellar door creaks open.";
constexpr char kLogText[] = "A draught comes up from the cellar.";

enum Stage { kJoining, kGroundWalk, kAimRat, kRatClick, kQuickSlot, kSelfUse, kPointUse, kDoor, kNotice, kDone, kFailed };
Stage g_stage = kJoining;
x11test::MouseHand g_hand;
uint16_t g_relayPort = 0;

int g_walkX = 0, g_walkY = 0;
int g_pointX = 0, g_pointY = 0;
uint32_t g_lastMoveTick = 0;
std::vector<int> g_moveTickGaps;  // frames between walk reports

x11test::ShowScene<Stage> g_show("player actions", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"joined", "walked", "rat-attacked", "skills-used", "door-open", "notice-banner",
                                  "done"});

using X11PlayerActions = x11test::ShowOnDisplay;

// What the client logged tells why a stage failed.
void fail(const char* why) {
    g_show.fail(why);
    for (int i = 0; getLogRecord(i); ++i) std::fprintf(stderr, "client log: %s\n", getLogRecord(i));
}

void pointAt(int mapX, int mapY) {
    g_hand.x = mapX - s_field.viewX;
    g_hand.y = mapY - s_field.viewY;
}

void clickAt(int mapX, int mapY, bool hold) {
    pointAt(mapX, mapY);
    g_hand.press = true;
    g_hand.hold = hold;
    g_hand.held = kClickFrames;
}

void release() {
    g_hand.hold = false;
    g_hand.held = 0;
}

// After the real poll.
void scriptedInput() {
    g_hand.apply();
    // The walk reports, as the hero stamps them.
    if (s_hero.m_moveRequestTick != g_lastMoveTick) {
        if (g_lastMoveTick != 0) g_moveTickGaps.push_back(static_cast<int>(s_hero.m_moveRequestTick - g_lastMoveTick));
        g_lastMoveTick = s_hero.m_moveRequestTick;
    }
}

// A map point on the cellar door's picture (the mouse finds a door by its picture).
bool doorPicturePoint(int* x, int* y) {
    const MapObject& door = s_field.mapObjects[testkit::kDemoDoorObject];
    const int cx = testkit::kDemoDoorCellX * 64 + 32, cy = testkit::kDemoDoorCellY * 32 + 16;
    for (int dy = 4; dy < 200; ++dy)
        if (hitDoorImages(door, cx - s_field.viewX, cy - dy - s_field.viewY)) {
            *x = cx;
            *y = cy - dy - 4;
            return true;
        }
    return false;
}

bool doorShut() {
    return s_field.blockLayer[testkit::kDemoDoorCellY * s_field.width + testkit::kDemoDoorCellX] != 0;
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    const cACTOR& rat = s_actors[kCreature];
    CHero& h = s_hero;
    if (g_show.frames >= x11test::kShowStageFrames) return fail("the stage waited too long");
    if (!g_show.tick()) return;
    switch (g_stage) {
    case kJoining: {
        if (g_show.frames < x11test::kFirstClickFrames || !hero || !s_agent.m_relayUp) return;
        // The relay's copy: the first skill is the left ability and stands in quick slots Q and W.
        const UserDataRecord relay = testkit::demoRelayRecord();
        if (h.m_userData.m_wQuickSlots[0][0][0] != relay.m_wQuickSlots[0][0][0] ||
            h.m_userData.m_wQuickSlots[0][1][0] != relay.m_wQuickSlots[0][1][0] || h.m_abilities[0] != 0)
            return;
        g_show.picture(0);
        g_walkX = hero->m_iX - 3 * 64;
        g_walkY = hero->m_iY;
        g_lastMoveTick = h.m_moveRequestTick;
        g_moveTickGaps.clear();
        clickAt(g_walkX, g_walkY, false);
        return g_show.next(kGroundWalk);
    }
    case kGroundWalk:
        // A held button walks toward the pointer, and the view scrolls with the hero: the hand
        // keeps the pointer on the clicked ground while it holds, so the walk's point is the
        // click's whichever frame the first walk report goes out in.
        if (g_hand.held > 0) pointAt(g_walkX, g_walkY);
        if (g_show.frames < kClickFrames + 2 || hero->m_bMoving || h.m_moveFlag) return;
        if (hero->m_iX / 64 != g_walkX / 64 || hero->m_iY / 32 != g_walkY / 32) return fail("the hero did not walk to the click");
        for (int gap : g_moveTickGaps)
            if (gap < s_moveInterval) return fail("two walk reports inside one move interval");
        g_show.picture(1);
        return g_show.next(kAimRat);
    case kAimRat:
        // Up the rat's body from its feet until the picking finds it, then the press.
        pointAt(rat.m_iX, rat.m_iY - 4 * (g_show.frames % 16));
        if (s_hoveredActor != kCreature) return;
        clickAt(rat.m_iX, rat.m_iY - 4 * ((g_show.frames - 1) % 16), true);
        return g_show.next(kRatClick);
    case kRatClick:
        if (g_show.frames == 2 && h.m_pendingTargetActor != kCreature)
            return fail("the press on the rat did not make it the target");
        if (h.m_controlledUnit != kCreature) return;
        release();
        g_show.picture(2);
        return g_show.next(kQuickSlot);
    case kQuickSlot:
        // Over the rat without a press, until the throttle lets the next request go: Q.
        if (s_hoveredActor != kCreature) pointAt(rat.m_iX, rat.m_iY - 4 * (g_show.frames % 16));
        if (s_hoveredActor != kCreature || !h.isActionReady()) return;
        if (h.useQuickSlot(0) != 1) return;
        h.setSlotAbility(testkit::kDemoSelfUseSlot, kSelfUseKey);
        h.setSlotAbility(testkit::kDemoPointUseSlot, kPointUseKey);
        return g_show.next(kSelfUse);
    case kSelfUse:
        if (!h.isActionReady()) return;
        // The agent lets one outstanding request through at a time: pressed again until it goes.
        if (h.useQuickSlot(kSelfUseKey) != 1) return;
        g_pointX = hero->m_iX - 96;
        g_pointY = hero->m_iY + 48;
        return g_show.next(kPointUse);
    case kPointUse:
        pointAt(g_pointX, g_pointY);
        if (!h.isActionReady() || s_hoveredActor != 0xffff || s_worldMouseX != g_pointX) return;
        if (h.useQuickSlot(kPointUseKey) != 1) return;
        g_show.picture(3);
        g_show.next(kDoor);
        return;
    case kDoor: {
        // The pointer rests on the door's picture a few frames, then presses and holds.
        if (g_show.frames == 1 || g_show.frames == 6) {
            if (!doorShut()) return fail("the cellar door is open before its request");
            int x = 0, y = 0;
            if (!doorPicturePoint(&x, &y)) return fail("the cellar door's picture is not on the screen");
            if (g_show.frames == 1) pointAt(x, y);
            else clickAt(x, y, true);
            return;
        }
        if (g_show.frames < 6) return;
        if (doorShut()) return;
        release();
        g_show.picture(4);
        return g_show.next(kNotice);
    }
    case kNotice:
        // The server's notice rides on the door's answer; the frame that shows it has drawn it.
        if (s_noticeBanner.startTime == kNoBanner || std::strcmp(s_noticeBanner.text, kBannerText) != 0) return;
        g_show.picture(5);
        g_show.picture(6);
        return g_show.next(kDone);
    default:
        return;
    }
}

testkit::Frame serverNotice(uint16_t kind, uint16_t seconds, const char* text) {
    const size_t n = std::strlen(text) + 1;
    testkit::Frame f = testkit::makeFrame(0x11ba, static_cast<uint16_t>(12 + n));
    writeU16LE(f.data() + 6, kind);
    writeU16LE(f.data() + 8, seconds);
    writeU16LE(f.data() + 10, 0);
    std::memcpy(f.data() + 12, text, n);
    return f;
}

std::vector<uint8_t> body(const testkit::ActionRequest* r) {
    return r ? std::vector<uint8_t>(r->plain.begin() + 6, r->plain.end()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> words(std::initializer_list<uint16_t> ws) {
    std::vector<uint8_t> out;
    for (uint16_t w : ws) {
        out.push_back(static_cast<uint8_t>(w & 0xff));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

TEST_F(X11PlayerActions, ClicksKeysAndTheRelayBecomeRequestsAndTheDoorOpens) {
    testkit::TestServer relay;
    ASSERT_TRUE(relay.listening());
    testkit::DemoRelayState& relayState = testkit::serveDemoRelay(relay, testkit::demoRelay());
    world.relayAddress = "127.0.0.1";
    ASSERT_EQ(world.characters[0].name, "Wanderer");
    testkit::serveDemoWorld(server, world);
    auto actions = std::make_shared<testkit::DemoActionLog>();
    testkit::serveDemoActions(server, world, actions);
    // With the door's answer come a banner and a system line.
    const testkit::TestServer::Handler door = server.handlerFor(0x10aa);
    server.on(0x10aa, [door](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        door(s, r);
        s.send(r.connection, serverNotice(11, 6, kBannerText));
        s.send(r.connection, serverNotice(10, 0, kLogText));
    });
    g_show.namePictures();
    g_relayPort = relay.port();
    x11test::SceneScript script = x11test::showScript<&g_stage, kDone, kFailed>(stepStage);
    script.input = scriptedInput;
    script.started = [] { s_relayServerPort = g_relayPort; };
    // The banner lasts the notice's seconds: on the test's clock, which the frames advance,
    // a slow frame on a busy machine does not end it before the step looks.
    script.prepare = [] { plat::useManualClock(1'000'000); };
    const int exitCode = play(script, [&] { relay.poll(2); });

    // The relay took Wanderer's login and answered with its copy.
    ASSERT_EQ(relayState.sessions.size(), 1u);
    EXPECT_EQ(relayState.sessions.begin()->second.character, "Wanderer");

    // Every walk report asks for the actor's own destination: the click's point.
    ASSERT_FALSE(server.demoSessions.empty());
    const testkit::DemoSession& session = server.demoSessions.begin()->second;
    const testkit::HeroWalkRequest* firstWalk = nullptr;
    for (const testkit::HeroWalkRequest& w : session.walks)
        if (!firstWalk && w.opcode == 0x1023) firstWalk = &w;
    ASSERT_NE(firstWalk, nullptr);
    EXPECT_EQ(firstWalk->to.x, world.heroX - 3 * 64);
    EXPECT_EQ(firstWalk->to.y, world.heroY);

    if (const testkit::ActionRequest* bad = actions->firstProblem()) ADD_FAILURE() << bad->problem;
    const auto attacks = actions->of(0x1025);
    ASSERT_GE(attacks.size(), 2u) << "the click and the quick slot on the rat";
    // Target, the left ability's slot, the left ability, 255 (the right ability's toggle is
    // off), 0.
    EXPECT_EQ(body(attacks[0]), (std::vector<uint8_t>{kCreature & 0xff, kCreature >> 8, 0, 0, 255, 0}));
    EXPECT_EQ(body(attacks[1]), body(attacks[0]));
    // Inferno names the hero's standing point, which the server heard with a stand; Flame
    // Lance the point the scene aimed at from there.
    const auto selfUses = actions->of(0x1038);
    ASSERT_EQ(selfUses.size(), 1u);
    const uint16_t standX = readU16LE(selfUses[0]->plain.data() + 8), standY = readU16LE(selfUses[0]->plain.data() + 10);
    bool stood = false;
    for (const testkit::HeroWalkRequest& w : session.walks) stood |= w.opcode == 0x1024 && w.at.x == standX && w.at.y == standY;
    EXPECT_TRUE(stood) << "the self use names no stand the server heard";
    EXPECT_EQ(body(selfUses[0]), words({testkit::kDemoSelfUseSlot, standX, standY}));
    const auto pointUses = actions->of(0x1026);
    ASSERT_EQ(pointUses.size(), 1u);
    EXPECT_EQ(body(pointUses[0]), words({static_cast<uint16_t>(standX - 96), static_cast<uint16_t>(standY + 48),
                                     testkit::kDemoPointUseSlot}));
    const auto doors = actions->of(0x10aa);
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(body(doors[0]), words({testkit::kDemoDoorObject, 3}));

    g_show.expectPictures();
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
