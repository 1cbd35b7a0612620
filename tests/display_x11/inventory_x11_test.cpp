// The inventory's item handling on a real X display, in the demo world, with the hand of the
// frame driver, at 800 x 600 and 1219 x 897: the HUD's inventory button opens the inventory
// (0x10cc); a stack dragged onto an empty cell moves there when the server answers; the same
// stack dragged with Shift held onto another empty cell asks how many and the server splits
// them off; a double-click on a worn piece takes it off into the bag. Each step leaves a
// picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/hud/count_popup.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kAnswerFrames = 600;
constexpr int kPictureCount = 4;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;

enum Stage { kWaiting, kOpened, kMoved, kSplitAsked, kSplit, kTakenOff, kDone, kFailed };
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_from = -1, g_to = -1, g_splitTo = -1, g_worn = -1;
int g_clicks = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "inventory scene: %s (stage %d, frame %d, panel %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel);
    g_stage = kFailed;
}
void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}
testkit::FrameDriver& hand() {
    if (!g_hand) g_hand = std::make_unique<testkit::FrameDriver>(s_inputWindow);
    return *g_hand;
}
bool settled(int frames) { return g_stageFrames >= frames && hand().done(); }
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}

bool held(int slot) { return s_hero.getItem(slot, 1, 0) != nullptr; }
void cellCentre(int cell, int& x, int& y) {
    int ox, oy;
    inventoryItemsOrigin(ox, oy);
    const ItemRect r = bagCellRect(ox, oy, cell);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2;
}
int firstEmptyCell(int after) {
    for (int c = after + 1; c < inventoryBagSize(); ++c)
        if (!held(c)) return c;
    return -1;
}
void dragCells(int from, int to, bool shift) {
    int x0, y0, x1, y1;
    cellCentre(from, x0, y0);
    cellCentre(to, x1, y1);
    hand().moveTo(x0, y0).wait(3);
    if (shift) hand().keyDown(plat::kKeyLeftShift);
    hand().drag(x0, y0, x1, y1, 6).wait(2);
    if (shift) hand().keyUp(plat::kKeyLeftShift);
    hand().wait(4);
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting: {
        if (g_stageFrames < kSettleFrames) return;
        ButtonRect r{};
        if (!s_hudButtons.GetButtonRect(kInventoryHudButton, &r)) return fail("the HUD has no inventory button");
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6);
        return next(kOpened);
    }
    case kOpened: {
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            // The first click may only take the focus from the chat line.
            if (g_clicks++ < 2) return next(kWaiting);
            return fail("the HUD button did not open the inventory");
        }
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (const ItemInstance* i = s_hero.getItem(c, 1, 0); i && i->count() > 2 && !i->hasNoExtendedData()) g_from = c;
        if (g_from < 0) return fail("the hero carries no stack");
        g_to = firstEmptyCell(g_from);
        if (g_to < 0) return fail("the bag has no empty cell");
        if (!picture(0)) return;
        dragCells(g_from, g_to, false);
        return next(kMoved);
    }
    case kMoved:
        if (!settled(4)) return;
        if (held(g_from) || !held(g_to)) {
            if (g_stageFrames > kAnswerFrames) fail("the moved stack never arrived in its new cell");
            return;
        }
        if (!picture(1)) return;
        g_splitTo = firstEmptyCell(g_to);
        if (g_splitTo < 0) return fail("no empty cell for the split");
        dragCells(g_to, g_splitTo, true);
        return next(kSplitAsked);
    case kSplitAsked:
        if (!settled(4)) return;
        if (!s_countPopup.isOpen() || s_countPopup.m_iKind != 13) return fail("Shift and a drop did not ask how many");
        hand().key(plat::kKeyReturn, 0, 2).wait(4);
        return next(kSplit);
    case kSplit:
        if (!settled(4)) return;
        if (!held(g_splitTo) || !held(g_to)) {
            if (g_stageFrames > kAnswerFrames) fail("the split never arrived");
            return;
        }
        if (!picture(2)) return;
        for (int i = 0; i < kEquipViewSlots && g_worn < 0; ++i)
            if (held(kFirstEquipSlot + i)) g_worn = i;
        if (g_worn < 0) return fail("the hero wears nothing");
        {
            int ox, oy;
            inventoryItemsOrigin(ox, oy);
            const ItemRect r = equipSlotRect(ox, oy, g_worn);
            const int x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
            hand().moveTo(x, y).wait(4).doubleClick(x, y).wait(4);
        }
        return next(kTakenOff);
    case kTakenOff:
        if (!settled(4)) return;
        if (held(kFirstEquipSlot + g_worn)) {
            if (g_stageFrames > kAnswerFrames) fail("the double-clicked piece stayed on");
            return;
        }
        if (!picture(3)) return;
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    x11test::runScriptedScene(display, folder, port, script);
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(t.server, world);
    static const char* const kNames[kPictureCount] = {"opened", "moved", "split", "taken-off"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("inventory-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port());
    const int exitCode = x11test::serveUntilExit(t.server, pid);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(t.server.countOf(0x10cc), 1);
    EXPECT_GE(t.server.countOf(0x1035), 1);
    EXPECT_GE(t.server.countOf(0x10bf), 1);
    EXPECT_GE(t.server.countOf(0x104e), 1);
    x11test::expectPictures("inventory", g_pictures, kPictureCount);
}

class X11Inventory : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11Inventory() : DemoWorldOnDisplay(800, 600) {}
};

class X11InventoryLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11InventoryLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11Inventory, TheHudOpensItAndDragsMoveSplitAndTakeOff) { runScene(*this, "800"); }

TEST_F(X11InventoryLarge, TheHudOpensItAndDragsMoveSplitAndTakeOff) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
