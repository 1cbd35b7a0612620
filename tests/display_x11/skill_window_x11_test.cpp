// The skill window on a real X display, in the demo world, with the hand of the frame driver on
// the test's clock, at 800 x 600 and 1219 x 897: the HUD's skill button opens it on the hero's
// own page; a raise button sends 0x1037 and the server's answer raises the level; a second
// click within 500 ms sends nothing, a Shift click after them raises ten; a right click opens
// the requirement list, whose Ctrl raise is held to what the row still needs; the paired
// job's page lists its own chain; the view button turns one view into the other. Then skills
// go to the HUD: one onto a quick slot, and three that the slots refuse with their notices (a
// skill of the other job, a passive, a skill that is no support). Last, back on the hero's
// own page, the pin of an active skill sends 0x1043 and the server's answer pins it. The
// requests are compared whole where the server read them. Each step leaves a picture for a person. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/hover_state.h"
#include "client/hud/hud_bar.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_requirements.h"
#include "client/panels/skill_window_slots.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "testkit/demo_skill_tree.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_inventory.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/hand_scene.h"
#include "tests/display_x11/hud_panel.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 30;
// The pin request is held back for its first 320 frames: the scene does all else first and
// pins last, after them.
constexpr int kPinAfterFrame = 340;
constexpr uint32_t kStartPoints = 40;
// Slots of the demo hero (testkit/demo_skill_tree.h).
constexpr int kEmberBolt = 0, kCinderSight = 1, kHearthWard = 2, kBulwarkCry = 3, kFrostNeedle = 4;
constexpr int kQuickSlot = 3;
constexpr int kSupportTarget = 3;
constexpr int kTextWrongJob = 182, kTextNotDroppable = 2178, kTextNotSupport = 183;

enum Picture { kPicOpened, kPicRaised, kPicPinned, kPicRequirements, kPicOtherPage, kPicOtherView, kPicQuickSlot,
               kPicWrongJob, kPicPassive, kPicSupport, kPictureCount };
enum Stage {
    kOpening, kOpened, kRaised, kHeldBack, kRaisedTen, kRequirements, kRequirementRaised, kOtherPage, kTextList,
    kQuickSlotted, kWrongJob, kPassive, kSupport, kOwnPage, kPinned, kDone, kFailed
};
Stage g_stage = kOpening;
x11test::HandScene<Stage> g_scene("skill window", g_stage, kFailed, kPictureCount,
                                  [] { return ", hover owner " + std::to_string(s_hoverOwner); });
x11test::HudPanelOpening<Stage> g_opening(g_scene, x11test::kSkillHudButton, isSkillWindowOpen,
                                          "the HUD has no skill button",
                                          "the HUD button did not open the skill window", kSettleFrames);
uint32_t g_firstRaise = 0;
bool g_askedOtherPage = false;

int level(int slot) { return s_hero.m_skills[slot].level; }

bool centreOfButton(cBUTTONGROUP& group, int id, int& x, int& y) {
    ButtonRect r{};
    if (!group.IsVisible(id) || !group.GetButtonRect(id, &r)) return false;
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
    return true;
}
bool clickButton(cBUTTONGROUP& group, int id, int modifier = 0) {
    int x, y;
    if (!centreOfButton(group, id, x, y)) return false;
    g_scene.hand().moveTo(x, y).wait(2);
    if (modifier) g_scene.hand().keyDown(modifier).wait(1);
    g_scene.hand().click(x, y, 0, 2).wait(2);
    if (modifier) g_scene.hand().keyUp(modifier);
    g_scene.hand().wait(3);
    return true;
}

bool dragSlotTo(int slot, int target) {
    int x0, y0, x1, y1;
    if (!x11test::skillSlotPoint(slot, x0, y0)) return false;
    x11test::centreOf(hudDropTargets()[target], x1, y1);
    s_centerNotice.shown = 0;
    g_scene.hand().moveTo(x0, y0).wait(3).drag(x0, y0, x1, y1, 6).wait(6);
    return true;
}
bool noticeIs(int message) {
    const char* t = messageText(message);
    return s_centerNotice.shown && t && std::strcmp(s_centerNotice.text, t) == 0;
}
bool rightClickSlot(int slot) {
    int x, y;
    if (!x11test::skillSlotPoint(slot, x, y)) return false;
    g_scene.hand().moveTo(x, y).wait(3).click(x, y, 1, 2).wait(4);
    return true;
}
// A refused drop is followed by the next; after the last one the scene turns back to the
// hero's own page.
void refusal(int message, Picture pic, Stage then, int nextSlot, int nextTarget) {
    if (!g_scene.settled(4)) return;
    if (!noticeIs(message)) return g_scene.fail("the refused drop did not show its notice");
    if (s_draggedSkill != kNoSkillSlot) return g_scene.fail("the refused drag did not end");
    if (!g_scene.picture(pic)) return;
    if (then == kOwnPage) return g_scene.next(kOwnPage);
    if (!dragSlotTo(nextSlot, nextTarget)) return g_scene.fail("a slot to drag is not shown");
    g_scene.next(then);
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kOpening:
        if (!g_opening.opened()) return;
        if (s_skillWindow.page != s_hero.m_job) return g_scene.fail("the window did not open on the hero's own page");
        if (s_hero.m_skillPoints != kStartPoints) return g_scene.fail("the hero has not the world's skill points");
        return g_scene.next(kOpened);
    case kOpened:
        // The buttons are placed by the window's first update.
        if (!s_panelListButtons.IsVisible(kEmberBolt)) {
            if (g_scene.frames > 60) g_scene.fail("Ember Bolt shows no raise button");
            return;
        }
        if (!g_scene.picture(kPicOpened)) return;
        if (!clickButton(s_panelListButtons, kEmberBolt)) return g_scene.fail("Ember Bolt shows no raise button");
        g_firstRaise = s_skillWindow.lastRaiseTime;
        return g_scene.next(kRaised);
    case kRaised:
        if (!g_scene.settled(2)) return;
        if (s_skillWindow.lastRaiseTime == g_firstRaise) return g_scene.fail("the raise click sent nothing");
        g_firstRaise = s_skillWindow.lastRaiseTime;
        // At once again: within the gap, on the test's clock.
        if (!clickButton(s_panelListButtons, kEmberBolt)) return g_scene.fail("the raise button went away");
        return g_scene.next(kHeldBack);
    case kHeldBack:
        if (!g_scene.settled(2)) return;
        if (s_skillWindow.lastRaiseTime != g_firstRaise) {
            return plat::tickCount() - g_firstRaise > kSkillRaiseGapMs
                       ? g_scene.fail("the machine was too slow for the gap")
                       : g_scene.fail("a raise within 500 ms was sent");
        }
        if (level(kEmberBolt) != 2) {
            return g_scene.waitFor("the server's answer did not raise the level");
        }
        if (plat::tickCount() - g_firstRaise <= kSkillRaiseGapMs + 50) return;
        if (!clickButton(s_panelListButtons, kEmberBolt, plat::kKeyLeftShift)) return g_scene.fail("no raise button");
        return g_scene.next(kRaisedTen);
    case kRaisedTen:
        if (!g_scene.settled(2)) return;
        if (level(kEmberBolt) != 12) {
            return g_scene.waitFor("Shift did not raise ten levels");
        }
        if (s_hero.m_skillPoints != kStartPoints - 11) return g_scene.fail("the points did not follow the server");
        if (!g_scene.picture(kPicRaised)) return;
        if (!rightClickSlot(kBulwarkCry)) return g_scene.fail("Bulwark Cry is not on the page");
        return g_scene.next(kRequirements);
    case kRequirements: {
        if (!g_scene.settled(2)) return;
        SkillRequirementWindow& q = s_skillRequirements;
        if (q.rowCount != 3 || q.explainedSlot != kBulwarkCry)
            return g_scene.fail("the requirement list is not Bulwark Cry's");
        if (q.rows[0].slot != kHearthWard || q.rows[0].level != 3 || q.rows[1].slot != kEmberBolt ||
            q.rows[2].slot != kCinderSight)
            return g_scene.fail("the requirement rows are not the walk's");
        if (q.m_raiseButtons.IsVisible(kEmberBolt)) return g_scene.fail("a row at its level shows a raise button");
        if (!g_scene.picture(kPicRequirements)) return;
        if (!clickButton(s_skillRequirements.m_raiseButtons, kHearthWard, plat::kKeyLeftControl))
            return g_scene.fail("Hearth Ward's row shows no raise button");
        return g_scene.next(kRequirementRaised);
    }
    case kRequirementRaised:
        if (!g_scene.settled(2)) return;
        if (level(kHearthWard) != 3) {
            return g_scene.waitFor("the row's raise did not reach its required level");
        }
        if (!clickButton(s_skillWindow.m_pageTabs, 1)) return g_scene.fail("no tab of the paired job");
        return g_scene.next(kOtherPage);
    case kOtherPage:
        if (!g_scene.settled(2)) return;
        if (s_skillWindow.page != s_hero.m_job + 1) return g_scene.fail("the tab did not turn to the paired job");
        if (!g_askedOtherPage) {
            g_askedOtherPage = true;
            if (!rightClickSlot(testkit::kDemoOtherPageSlot)) return g_scene.fail("Glacier Crown is not on its page");
            return;
        }
        if (s_skillRequirements.explainedSlot != testkit::kDemoOtherPageSlot)
            return g_scene.fail("the paired page's requirement list did not open");
        if (!g_scene.picture(kPicOtherPage)) return;
        if (!clickButton(s_panelButtons, kSkillViewButton)) return g_scene.fail("no view button");
        return g_scene.next(kTextList);
    case kTextList: {
        if (!g_scene.settled(2)) return;
        if (!g_scene.picture(kPicOtherView)) return;
        if (!dragSlotTo(kEmberBolt, kFirstQuickSlotDropTarget + kQuickSlot))
            return g_scene.fail("Ember Bolt is not listed");
        return g_scene.next(kQuickSlotted);
    }
    case kQuickSlotted:
        if (!g_scene.settled(4)) return;
        if (s_hero.getAbility(kFirstQuickSlotDropTarget + kQuickSlot) != kEmberBolt)
            return g_scene.fail("the quick slot does not hold the dropped skill");
        if (!g_scene.picture(kPicQuickSlot)) return;
        if (!dragSlotTo(kFrostNeedle, kFirstQuickSlotDropTarget + kQuickSlot + 1))
            return g_scene.fail("no Frost Needle");
        return g_scene.next(kWrongJob);
    case kWrongJob: return refusal(kTextWrongJob, kPicWrongJob, kPassive, kCinderSight, kFirstQuickSlotDropTarget + 5);
    case kPassive: return refusal(kTextNotDroppable, kPicPassive, kSupport, kEmberBolt, kSupportTarget);
    case kSupport: return refusal(kTextNotSupport, kPicSupport, kOwnPage, 0, 0);
    case kOwnPage:
        if (!g_scene.settled(2)) return;
        if (s_skillWindow.page != s_hero.m_job) {
            if (g_scene.frames > 2) return g_scene.fail("the tab did not turn back to the hero's own page");
            if (!clickButton(s_skillWindow.m_pageTabs, 0)) return g_scene.fail("no tab of the hero's own job");
            return;
        }
        if (s_frameCounter < kPinAfterFrame) return;
        if (!clickButton(s_skillWindow.m_pinButtons, kHearthWard)) return g_scene.fail("Hearth Ward shows no pin");
        return g_scene.next(kPinned);
    case kPinned:
        if (!g_scene.settled(2)) return;
        if (!s_hero.isPinnedSkill(kHearthWard)) {
            return g_scene.waitFor("the pin was not answered");
        }
        if (!g_scene.picture(kPicPinned)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

std::vector<const testkit::ReceivedFrame*> framesOf(const testkit::TestServer& server, uint16_t opcode) {
    std::vector<const testkit::ReceivedFrame*> out;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode) out.push_back(&f);
    return out;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server, [](testkit::DemoWorld& world) { world.heroSkillPoints = kStartPoints; });
    g_scene.namePictures(t.size(), "skill-window",
                         {"opened", "raised", "pinned", "requirements", "other-page", "other-view", "quick-slot",
                          "wrong-job", "passive", "support"});
    const x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    // The frames advance the test's clock as they pace themselves; nothing reads the machine's.
    EXPECT_EQ(t.play(w, script, [] { plat::useManualClock(1'000'000); }), 0);
    g_scene.expectPictures();

    // One level, then ten with Shift (the click within 500 ms never went out), then the
    // requirement row's Ctrl raise held to the two levels it needed. The word at 10 is the
    // target level: 0 for the window's own raise buttons, the row's required level for the
    // requirement list's raise.
    const std::vector<const testkit::ReceivedFrame*> raises = framesOf(t.server, 0x1037);
    const uint16_t expected[3][3] = {{kEmberBolt, 1, 0}, {kEmberBolt, 10, 0}, {kHearthWard, 2, 3}};
    ASSERT_EQ(raises.size(), 3u);
    for (size_t i = 0; i < raises.size(); ++i) {
        EXPECT_TRUE(raises[i]->checkOk) << "raise " << i;
        EXPECT_EQ(raises[i]->plain, testkit::expectedItemRequest(*raises[i], 12,
                                                                 {{6, expected[i][0]}, {8, expected[i][1]}, {10, expected[i][2]}}))
            << "raise " << i;
    }
    const std::vector<const testkit::ReceivedFrame*> pins = framesOf(t.server, 0x1043);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_TRUE(pins[0]->checkOk);
    EXPECT_EQ(pins[0]->plain, testkit::expectedItemRequest(*pins[0], 10, {{6, kHearthWard}, {8, 1}}));
}

using X11SkillWindow = x11test::SmallScene;
using X11SkillWindowLarge = x11test::LargeScene;

TEST_F(X11SkillWindow, RaisesPinsListsRequirementsAndDropsOnTheHud) { runScene(*this); }
TEST_F(X11SkillWindowLarge, RaisesPinsListsRequirementsAndDropsOnTheHud) { runScene(*this); }

}  // namespace
