// A belt potion on a real X display, from the demo data set, against the test server's demo
// world: once the hero stands in the world it is hurt, and its belt key 3 uses the Healing
// Draught on the belt (0x1030); the server accepts (0x113c), the draught's heal waits in the
// hero's pending heal, the belt keeps the draught with one fewer, and recovery raises the HP.
// A picture of the healed hero and its belt is written for a person to look at. Frames are
// the clock; the scene follows the hero's state in the per-frame input hook. Skips itself
// when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "engine/core/byte_order.h"
#include "platform/fs.h"
#include "testkit/demo_potions.h"
#include "testkit/item_use_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_items.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kStageFrames = 600;
constexpr int kSelectFrames = 30;
constexpr int kDraughtPosition = 2;  // belt index 20, slot 120
constexpr int kDraughtKey = 0x04;    // the digit 3, the third belt position's key
constexpr int kBeltIndex = 18 + kDraughtPosition;
constexpr uint8_t kDraughts = 5;

enum Stage { kJoining, kHurt, kUsing, kHealing, kDone, kFailed };
Stage g_stage = kJoining;
x11test::HandScene<Stage> g_scene("item use", g_stage, kFailed, 0);
int32_t g_hurtHp = 0;
x11test::KeyHand g_keys;
std::string g_picture;

const ItemInstance& draught() { return s_hero.m_equip[kBeltIndex]; }

void stepStage() {
    g_scene.count();
    if (g_scene.frames > kStageFrames && g_stage != kJoining) return g_scene.fail("the stage took too long");
    switch (g_stage) {
    case kJoining:
        if (!s_pPlayerActor || draught().templateIndex() != testkit::kDemoHealingDraught) return;
        if (g_scene.frames < 30) return;  // the inventory and the first recompute settle
        return g_scene.next(kHurt);
    case kHurt:
        // A quarter of the maximum: far enough below it that the draught's heal shows.
        g_hurtHp = s_hero.getMaxHP() / 4;
        s_hero.m_hp = s_pPlayerActor->m_iHP = g_hurtHp;
        s_hero.m_pendingHeal = 0;
        g_keys.press(kDraughtKey);
        return g_scene.next(kUsing);
    case kUsing:
        if (draught().count() != kDraughts - 1) return;
        if (draught().templateIndex() != testkit::kDemoHealingDraught) return g_scene.fail("the belt lost the draught");
        if (s_hero.m_pendingHeal < testkit::kDemoDraughtHeal - 200)
            return g_scene.fail("the draught's heal did not reach the pending heal");
        return g_scene.next(kHealing);
    case kHealing:
        if (s_hero.m_hp < g_hurtHp + testkit::kDemoDraughtHeal / 2) return;
        testkit::writeRenderTargetPng(g_picture);
        return g_scene.next(kDone);
    default:
        return;
    }
}

void sceneInput() { g_keys.apply(); }

// The scene as the client's child plays it.
x11test::SceneScript sceneScript() {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.input = sceneInput;
    script.hook = x11test::StepHook::kPoll;
    return script;
}

// The server's side of a belt use: the request names the belt position, the item it holds
// and the target; a matching request is accepted and the server's own record loses one.
struct BeltUses {
    int accepted = 0;
    int refused = 0;
    int checksumsRight = 0;
};

void serveBeltUses(testkit::TestServer& server, BeltUses& uses) {
    server.on(0x1030, [&uses](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        testkit::DemoSession* session = nullptr;
        for (auto& [connection, d] : s.demoSessions)
            if (connection == r.connection && d.entered) session = &d;
        if (!session || r.plain.size() < 14) return;
        testkit::DemoInventoryState& inv = session->inventory;
        if (readU16LE(r.plain.data() + 6) == testkit::expectedInventoryChecksum(inv)) ++uses.checksumsRight;
        const uint16_t position = readU16LE(r.plain.data() + 8);
        const uint16_t tpl = readU16LE(r.plain.data() + 10);
        const uint16_t target = readU16LE(r.plain.data() + 12);
        const auto it = position < 5 ? inv.slots.find(static_cast<uint16_t>(118 + position)) : inv.slots.end();
        if (it == inv.slots.end() || it->second.templateIndex != tpl || it->second.count == 0) {
            ++uses.refused;
            s.send(r.connection, testkit::makeItemUseResult(0x113c, 28, position, target));
            return;
        }
        --it->second.count;
        ++uses.accepted;
        s.send(r.connection, testkit::makeItemUseResult(0x113c, 0, position, target));
    });
}

using X11ItemUse = x11test::DemoWorldOnDisplay;

TEST_F(X11ItemUse, AHurtHeroDrinksABeltPotionByItsKey) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    BeltUses uses;
    serveBeltUses(server, uses);
    g_picture = testkit::failurePngPath("item-use-healed");
    const int exitCode = x11test::playScriptedScene(xvfb->display(), dir.path(), server, sceneScript());

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(server.countOf(0x1030), 1) << "one use request";
    EXPECT_EQ(uses.accepted, 1);
    EXPECT_EQ(uses.refused, 0);
    EXPECT_EQ(uses.checksumsRight, 1) << "the request carried the server's check word";
    x11test::expectPictures("item use", &g_picture, 1);
}

}  // namespace
