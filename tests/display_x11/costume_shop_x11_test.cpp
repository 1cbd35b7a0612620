// The costume shop on a real X display, from the demo data set, in the demo world: P opens
// the shop, which lists the demo costumes with the server's GEM; a click on the winged
// costume previews its body and wings; the buy button asks in the message box and its first
// button buys (0x10cb), the server's answer brings the new balance and the bag; then the
// bought costume is worn as the appearance costume (0x10cd answered with 0x12a3) and the
// hero's actor wears its body. Pictures of the list, the preview and the worn costume are
// left for a person. Frames are the clock. Skips itself when Xvfb or the demo data builder
// is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/field/actor.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_shop.h"
#include "client/net/agent.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/costume_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kWaitFrames = 400;
constexpr int kKeyP = 0x19;
constexpr uint16_t kGale = testkit::kDemoCostumeFirstTemplate + 2;
constexpr int kPictures = 3;

enum Stage { kWaiting, kOpening, kPreview, kBox, kBought, kWear, kWorn, kDone, kFailed };
Stage g_stage = kWaiting;
x11test::HandScene<Stage> g_scene("costume", g_stage, kFailed, 0);
x11test::MouseHand g_hand;
x11test::KeyHand g_keys;
std::string g_pictures[kPictures];

void clickCentre(const ShopRect& r) { g_hand.click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 2); }

int bagSlotOf(uint16_t item) {
    for (int i = 0; i < s_costumeBag.count; ++i)
        if (s_costumeBag.getItem(i) == item) return i;
    return -1;
}

void stepStage() {
    g_scene.count();
    const CostumeShop& shop = s_costumeShop;
    switch (g_stage) {
    case kWaiting:
        if (g_scene.frames < kSettleFrames || !s_pPlayerActor) return;
        if (!s_costumeManager.isLoaded()) return g_scene.fail("costume.dat did not load");
        if (g_keys.idle()) g_keys.press(kKeyP);
        return g_scene.next(kOpening);
    case kOpening:
        if (!isCostumeShopOpen() || shop.length != testkit::kDemoCostumeCount) {
            if (g_scene.frames > kWaitFrames) return g_scene.fail("the shop did not open with the demo list");
            return;
        }
        if (shop.balance != 2500) return g_scene.fail("the balance is not the server's");
        if (g_scene.frames < 10) return;
        testkit::writeRenderTargetPng(g_pictures[0]);
        g_hand.click(shop.listBox.x0 + 60, shop.listBox.y0 + 2 + 2 * kCostumeShopRowHeight + 10, 2);
        return g_scene.next(kPreview);
    case kPreview:
        if (g_scene.frames < 6) return;
        if (shop.selected != 2 || !shop.body) return g_scene.fail("the winged costume is not previewed");
        if (s_costumeManager.getPartCount(2) != 3) return g_scene.fail("the winged costume has no default wings");
        if (g_scene.frames < 20) return;
        testkit::writeRenderTargetPng(g_pictures[1]);
        clickCentre(shop.buy);
        return g_scene.next(kBox);
    case kBox: {
        if (!s_messageBox.m_bActive || s_messageBox.firstFrame) {
            if (g_scene.frames > kWaitFrames) return g_scene.fail("the buy button did not ask");
            return;
        }
        if (s_messageBox.m_buttonIds[0] != kAnswerCostumeBuy) return g_scene.fail("the box does not answer 1140");
        if (g_scene.frames < 6) return;
        int x = 0, y = 0;
        if (!x11test::findBoxButton(x, y)) return g_scene.fail("the box has no first button");
        g_hand.click(x, y, 2);
        return g_scene.next(kBought);
    }
    case kBought:
        if (shop.balance != 1500 || bagSlotOf(kGale) < 0) {
            if (g_scene.frames > kWaitFrames) return g_scene.fail("the purchase did not reach the balance and the bag");
            return;
        }
        if (g_keys.idle()) g_keys.press(kKeyP);
        return g_scene.next(kWear);
    case kWear:
        if (isCostumeShopOpen()) {
            if (g_scene.frames > kWaitFrames) return g_scene.fail("P did not close the shop");
            return;
        }
        // The scene asks as the inventory's costume tab does on a right click on the slot.
        s_agent.sendSlotFlag(static_cast<uint8_t>(bagSlotOf(kGale)), kCostumeWornAppearance);
        return g_scene.next(kWorn);
    case kWorn: {
        cACTOR* a = s_pPlayerActor;
        if (!a || a->m_wCostume != 3) {
            if (g_scene.frames > kWaitFrames) return g_scene.fail("the worn costume did not reach the hero's actor");
            return;
        }
        if (s_hero.m_costumeLook != 3) return g_scene.fail("the hero's costume word is not the gale's");
        if (a->getAnimationSet() != s_costumeManager.getBodyAnimation(2, 0)) return g_scene.fail("the actor does not wear the body");
        if (g_scene.frames < 20) return;
        testkit::writeRenderTargetPng(g_pictures[2]);
        return g_scene.next(kDone);
    }
    default:
        return;
    }
}

// The scene as the client's child plays it.
x11test::SceneScript sceneScript() {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        g_keys.apply();
        if (g_stage != kWaiting) g_hand.apply();
    };
    return script;
}

using X11CostumeShop = x11test::DemoWorldOnDisplay;

TEST_F(X11CostumeShop, BuysPreviewsAndWearsTheWingedCostume) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    g_pictures[0] = testkit::failurePngPath("costume-shop-list");
    g_pictures[1] = testkit::failurePngPath("costume-shop-preview");
    g_pictures[2] = testkit::failurePngPath("costume-worn");
    const int exitCode = x11test::playScriptedScene(xvfb->display(), dir.path(), server, sceneScript());
    EXPECT_EQ(exitCode, 0);
    // The purchase as the server read it: the gale's template, once.
    ASSERT_EQ(x11test::countRequests(server, 0x10cb), 1);
    for (const testkit::ReceivedFrame& f : server.received()) {
        if (f.opcode == 0x10cb) {
            ASSERT_EQ(f.plain.size(), 8u);
            EXPECT_EQ(readU16LE(f.plain.data() + 6), kGale);
        }
        if (f.opcode == 0x10ca) { EXPECT_EQ(f.plain.size(), 7u); }
    }
    EXPECT_GE(x11test::countRequests(server, 0x10cc), 1);
    EXPECT_EQ(x11test::countRequests(server, 0x10cd), 1);
    x11test::expectPictures("costume", g_pictures, kPictures);
}

}  // namespace
