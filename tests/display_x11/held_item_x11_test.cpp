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
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
constexpr int kHearthWard = 2;  // a learned skill of the demo hero with an icon
constexpr int kNoAnswer = 1019;  // an answer id the scene's table leaves without a row
using x11test::kWorldX;
using x11test::kWorldY;

enum Picture { kPicItem, kPicSkill, kPictureCount };
enum Stage { kOpening, kCarried, kBoxUp, kReleased, kBoxClosed, kSkillOpening, kSkillCarried, kSkillDropped, kDone,
             kFailed };
Stage g_stage = kOpening;
x11test::HandScene<Stage> g_scene("held item", g_stage, kFailed, kPictureCount, [] {
    return ", dragged " + std::to_string(s_draggedItemSlot) + ", skill " + std::to_string(s_draggedSkill);
});
x11test::HudPanelOpening<Stage> g_inventory(g_scene, x11test::kInventoryHudButton, isInventoryOpen,
                                            "the HUD has no inventory button",
                                            "the HUD button did not open the inventory", kSettleFrames);
x11test::HudPanelOpening<Stage> g_skills(g_scene, x11test::kSkillHudButton, isSkillWindowOpen,
                                         "the HUD has no skill button", "the HUD button did not open the skill window");
int g_from = -1;

// From (x, y) with the button held, over a few frames, to the world point; the button stays down.
void pickUpAndCarry(int x, int y) {
    g_scene.hand().moveTo(x, y).wait(3).buttonDown().wait(2);
    for (int i = 1; i <= 4; ++i) g_scene.hand().moveTo(x + (kWorldX - x) * i / 4, y + (kWorldY - y) * i / 4).wait(1);
    g_scene.hand().wait(4);
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kOpening: {
        if (!g_inventory.opened()) return;
        for (int c = 0; c < inventoryBagSize() && g_from < 0; ++c)
            if (s_hero.getItem(c, 1, 0)) g_from = c;
        if (g_from < 0) return g_scene.fail("the hero carries nothing");
        int x, y;
        x11test::centreOf(x11test::bagCell(g_from), x, y);
        pickUpAndCarry(x, y);
        return g_scene.next(kCarried);
    }
    case kCarried:
        if (!g_scene.settled(2)) return;
        if (s_draggedItemSlot != g_from) return g_scene.fail("the held button did not pick the item up");
        if (s_frameBox.m_bActive) return g_scene.fail("a tooltip shows beside the carried item");
        if (!g_scene.picture(kPicItem)) return;
        // A box comes up while the item is carried.
        openNoticeBox("", "a box while the item is carried", kNoAnswer);
        return g_scene.next(kBoxUp);
    case kBoxUp:
        if (g_scene.frames < 3) return;
        if (s_draggedItemSlot != kInventoryNoSlot) return g_scene.fail("the box did not drop the carried item");
        g_scene.hand().buttonUp().wait(4);
        return g_scene.next(kReleased);
    case kReleased: {
        if (!g_scene.settled(2)) return;
        // Nothing asks about the item let go over the world: the box up is still the scene's.
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != kNoAnswer)
            return g_scene.fail("the release over the world did something with the dropped item");
        if (!s_hero.getItem(g_from, 1, 0)) return g_scene.fail("the item left its cell");
        int x, y;
        if (!x11test::findBoxButton(x, y)) return g_scene.fail("the box shows no button");
        g_scene.hand().moveTo(x, y).wait(2).click(x, y, 0, 2).wait(4).moveTo(kWorldX, kWorldY).wait(2);
        return g_scene.next(kBoxClosed);
    }
    case kBoxClosed:
        if (!g_scene.settled(2)) return;
        if (s_messageBox.m_bActive) {
            if (g_scene.frames > 120) g_scene.fail("the box did not close");
            return;
        }
        return g_scene.next(kSkillOpening);
    case kSkillOpening: {
        if (!g_skills.opened()) return;
        int x, y;
        if (!x11test::skillSlotPoint(kHearthWard, x, y)) return g_scene.fail("Hearth Ward is not on the page");
        pickUpAndCarry(x, y);
        return g_scene.next(kSkillCarried);
    }
    case kSkillCarried:
        if (!g_scene.settled(2)) return;
        if (s_draggedSkill != kHearthWard) return g_scene.fail("the held button did not pick the skill up");
        if (!g_scene.picture(kPicSkill)) return;
        g_scene.hand().buttonUp().wait(4);
        return g_scene.next(kSkillDropped);
    case kSkillDropped:
        if (!g_scene.settled(2)) return;
        if (s_draggedSkill != kNoSkillSlot)
            return g_scene.fail("the release over the world did not end the skill's drag");
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server);
    g_scene.namePictures(t.size(), "held", {"item", "skill"});
    const x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    EXPECT_EQ(t.play(w, script), 0);
    g_scene.expectPictures();
    // The dropped item was neither moved, discarded nor asked about.
    EXPECT_EQ(x11test::countRequests(t.server, 0x1035), 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1082), 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1034), 0);
}

using X11HeldItem = x11test::SmallScene;
using X11HeldItemLarge = x11test::LargeScene;

TEST_F(X11HeldItem, CarriedThingsFollowTheMouseAndABoxDropsThem) { runScene(*this); }
TEST_F(X11HeldItemLarge, CarriedThingsFollowTheMouseAndABoxDropsThem) { runScene(*this); }

}  // namespace
