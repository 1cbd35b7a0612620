// What the mouse carries, on a real X display in the demo world, with the hand of the frame
// driver, at 800 x 600 and 1219 x 897: an item held out of the open inventory follows the mouse
// over the world with no tooltip beside it; a box that comes up meanwhile drops it where it was,
// so letting go over the world afterwards asks nothing and sends nothing; a skill held out of
// the skill window follows the mouse in its frame and ends with the release. Each carried thing
// leaves a picture for a person. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/skill_window.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/ui/button_group.h"
#include "engine/ui/tooltip.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kInventoryHudButton = kHudFirstPanelButton + 1;
constexpr int kSkillHudButton = kHudFirstPanelButton + 2;
constexpr int kHearthWard = 2;  // a learned skill of the demo hero with an icon
constexpr int kNoAnswer = 1019;  // an answer id the scene's table leaves without a row
// A point over the world, away from the HUD, the panels and the chat pane.
constexpr int kWorldX = 200, kWorldY = 150;

enum Picture { kPicItem, kPicSkill, kPictureCount };
enum Stage { kWaiting, kOpened, kCarried, kBoxUp, kReleased, kBoxClosed, kSkillOpened, kSkillCarried, kSkillDropped,
             kDone, kFailed };
Stage g_stage = kWaiting;
int g_stageFrames = 0;
int g_clicks = 0;
int g_from = -1;
uint16_t g_relayPort = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "held item scene: %s (stage %d, frame %d, panel %d, dragged %d, skill %d)\n", why, g_stage,
                 s_frameCounter, s_currentPanel, s_draggedItemSlot, s_draggedSkill);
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
bool picture(Picture n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool clickHudButton(int id) {
    ButtonRect r{};
    if (!s_hudButtons.GetButtonRect(id, &r)) return false;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // Then off the bar, which holds the pointer while it rests there.
    hand().moveTo(x, y).wait(3).click(x, y, 0, 3).wait(6).moveTo(kWorldX, kWorldY).wait(2);
    return true;
}
// From (x, y) with the button held, over a few frames, to the world point; the button stays down.
void pickUpAndCarry(int x, int y) {
    hand().moveTo(x, y).wait(3).buttonDown().wait(2);
    for (int i = 1; i <= 4; ++i) hand().moveTo(x + (kWorldX - x) * i / 4, y + (kWorldY - y) * i / 4).wait(1);
    hand().wait(4);
}
// Where the skill window shows a slot of its page, in the grid or in the text list.
bool skillSlotPoint(int slot, int& x, int& y) {
    uint16_t listed[52];
    const int count = collectListedSkillSlots(s_skillWindow.page, listed);
    const SkillWindow& w = s_skillWindow;
    for (int i = 0; i < count; ++i) {
        if (listed[i] != slot) continue;
        if (s_clientConfig.skillPanelOption) {
            if (i >= kSkillGridCells) return false;
            x = w.x + 9 + 125 * (i % 2) + 19;
            y = w.y + 48 + 43 * (i / 2) + 18;
        } else {
            if (i >= kSkillListRows) return false;
            x = w.x + 18;
            y = w.y + 47 + 17 * i + 8;
        }
        return true;
    }
    return false;
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kWaiting:
        if (g_stageFrames < kSettleFrames) return;
        if (!clickHudButton(kInventoryHudButton)) return fail("the HUD has no inventory button");
        return next(kOpened);
    case kOpened: {
        if (!settled(6)) return;
        if (!isInventoryOpen()) {
            // The first click may only take the focus from the chat line.
            if (g_clicks++ < 2) return next(kWaiting);
            return fail("the HUD button did not open the inventory");
        }
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (s_hero.getItem(c, 1, 0)) g_from = c;
        if (g_from < 0) return fail("the hero carries nothing");
        int ox, oy;
        inventoryItemsOrigin(ox, oy);
        const ItemRect cell = bagCellRect(ox, oy, g_from);
        pickUpAndCarry((cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2);
        return next(kCarried);
    }
    case kCarried:
        if (!settled(2)) return;
        if (s_draggedItemSlot != g_from) return fail("the held button did not pick the item up");
        if (s_frameBox.m_bActive) return fail("a tooltip shows beside the carried item");
        if (!picture(kPicItem)) return;
        // A box comes up while the item is carried.
        openNoticeBox("", "a box while the item is carried", kNoAnswer);
        return next(kBoxUp);
    case kBoxUp:
        if (g_stageFrames < 3) return;
        if (s_draggedItemSlot != kInventoryNoSlot) return fail("the box did not drop the carried item");
        hand().buttonUp().wait(4);
        return next(kReleased);
    case kReleased: {
        if (!settled(2)) return;
        // Nothing asks about the item let go over the world: the box up is still the scene's.
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kNoAnswer)
            return fail("the release over the world did something with the dropped item");
        if (!s_hero.getItem(g_from, 1, 0)) return fail("the item left its cell");
        int x, y;
        if (!x11test::findBoxButton(x, y)) return fail("the box shows no button");
        hand().moveTo(x, y).wait(2).click(x, y, 0, 2).wait(4).moveTo(kWorldX, kWorldY).wait(2);
        return next(kBoxClosed);
    }
    case kBoxClosed:
        if (!settled(2)) return;
        if (s_messageBox.m_bActive) {
            if (g_stageFrames > 120) fail("the box did not close");
            return;
        }
        g_clicks = 0;
        if (!clickHudButton(kSkillHudButton)) return fail("the HUD has no skill button");
        return next(kSkillOpened);
    case kSkillOpened: {
        if (!settled(6)) return;
        if (!isSkillWindowOpen()) {
            if (g_clicks++ < 2 && clickHudButton(kSkillHudButton)) return;
            return fail("the HUD button did not open the skill window");
        }
        int x, y;
        if (!skillSlotPoint(kHearthWard, x, y)) return fail("Hearth Ward is not on the page");
        pickUpAndCarry(x, y);
        return next(kSkillCarried);
    }
    case kSkillCarried:
        if (!settled(2)) return;
        if (s_draggedSkill != kHearthWard) return fail("the held button did not pick the skill up");
        if (!picture(kPicSkill)) return;
        hand().buttonUp().wait(4);
        return next(kSkillDropped);
    case kSkillDropped:
        if (!settled(2)) return;
        if (s_draggedSkill != kNoSkillSlot) return fail("the release over the world did not end the skill's drag");
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port, uint16_t relayPort) {
    x11test::SceneScript script = x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] {
        if (g_hand) g_hand->step();
    };
    g_relayPort = relayPort;
    script.started = [] { s_relayServerPort = g_relayPort; };
    x11test::runScriptedScene(display, folder, port, script);
}

template <typename Scene>
void runScene(Scene& t, const char* size) {
    testkit::TestServer relay;
    ASSERT_TRUE(relay.listening());
    testkit::serveDemoRelay(relay, testkit::demoRelay());
    testkit::DemoWorld world;
    world.relayAddress = "127.0.0.1";
    testkit::serveDemoWorld(t.server, world);
    static const char* const kNames[kPictureCount] = {"item", "skill"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("held-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    x11test::expectPictures("held item", g_pictures, kPictureCount);
    // The dropped item was neither moved, discarded nor asked about.
    EXPECT_EQ(x11test::countRequests(t.server, 0x1035), 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1082), 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1034), 0);
}

class X11HeldItem : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11HeldItem() : DemoWorldOnDisplay(800, 600) {}
};

class X11HeldItemLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11HeldItemLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11HeldItem, CarriedThingsFollowTheMouseAndABoxDropsThem) { runScene(*this, "800"); }

TEST_F(X11HeldItemLarge, CarriedThingsFollowTheMouseAndABoxDropsThem) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
