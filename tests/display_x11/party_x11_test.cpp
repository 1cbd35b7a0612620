// The party on a real X display, in the demo world with the demo party's scripts on the game
// server and the relay: Lantern's invitation is answered with the box's Yes (0x104a), the
// party arrives (0x117d) and Lantern hands the hero the lead; the HUD's party button opens the
// member view; the rule line opens its pop-up and a choice goes out (0x10b5) and comes back
// (0x1261); with the window shut the gauge under the mouse names its member; the Leave button
// asks and its Yes ends the party (0x104b, 0x1185); the board view's Next asks the relay
// (0x700c) and shows its page (0x700e). Each view is left as a picture for a person, at both
// screen sizes. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "client/hud/hud_bar.h"
#include "client/net/net_services.h"
#include "client/panels/panel_manager.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/party_window_layout.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_party.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 4;
constexpr int kWait = 900;

enum Stage {
    kInvited, kJoined, kMembers, kPopup, kRuleSent, kGauge, kLeaving, kLeaveAsked, kLeaveAnswered, kLeft, kBoard,
    kDone, kFailed
};
Stage g_stage = kInvited;
std::string partyMembers() { return ", members " + std::to_string(g_party.m_memberCount); }
x11test::HandScene<Stage> g_scene("party", g_stage, kFailed, kPictureCount, partyMembers);

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kInvited:
        if (g_scene.answerYes(1012)) return g_scene.next(kJoined);
        return g_scene.waitFor("Lantern's invitation never came");
    case kJoined:
        if (!g_scene.settled(4)) return;
        if (g_party.m_memberCount != 3 || !isPlayerPartyLeader()) {
            return g_scene.waitFor("the party or its lead never came");
        }
        if (!g_scene.clickButton(s_hudButtons, kHudPartyButton)) return g_scene.fail("the HUD has no party button");
        return g_scene.next(kMembers);
    case kMembers: {
        if (!g_scene.settled(10)) return;
        if (s_currentPanel != kPanelPartyWindow || s_partyWindow.m_mode != kPartyModeMembers)
            return g_scene.fail("the HUD button did not open the member view");
        if (!g_scene.picture(0)) return;
        const int y = partyOptionLineY(kPartyOptionRuleA, s_panelScrollB.m_iPosition);
        g_scene.hand().click(s_partyWindow.m_x + partyPanelWidth() / 2, y + 4, 0, 2).wait(4);
        return g_scene.next(kPopup);
    }
    case kPopup:
        if (!g_scene.settled(6)) return;
        if (!s_popupMenu.m_bOpen || s_popupMenu.m_iCount != 3) return g_scene.fail("the rule line opened no pop-up");
        if (!g_scene.picture(1)) return;
        g_scene.hand().click(s_popupMenu.m_iLeft + 4, s_popupMenu.RowTop(2) + 3, 0, 2).wait(4);
        return g_scene.next(kRuleSent);
    case kRuleSent:
        if (g_party.ruleA() != 2) {
            return g_scene.waitFor("the rule never came back");
        }
        closeCurrentPanel();
        return g_scene.next(kGauge);
    case kGauge: {
        if (g_scene.frames < 4) return;
        // the first gauge row: Lantern, the stack's top row
        const int rowH = s_nameBarSprite.getFrameHeight(0);
        const int top = s_layoutOffsetY - rowH * (g_party.m_memberCount - 1) + 492;
        if (g_scene.frames == 4) {
            g_scene.hand().moveTo(s_screenWidth - 40, top + rowH / 2).wait(4);
            return;
        }
        if (!g_scene.settled(8)) return;
        // the hero leads now (entry 0) and has no gauge: the top row is Lantern's
        const uint16_t hovered = g_party.m_hoverGauge;
        if (hovered >= g_party.m_memberCount || std::strcmp(g_party.m_members[hovered].m_name, "Lantern") != 0)
            return g_scene.fail("the gauge under the mouse is not Lantern's");
        if (getSelectedMemberActorId() != g_party.m_members[hovered].m_actorId) return g_scene.fail("the gauge names another actor");
        if (!g_scene.picture(2)) return;
        g_scene.hand().moveTo(200, 200).wait(2);
        return g_scene.next(kLeaving);
    }
    case kLeaving:
        if (!g_scene.settled(2)) return;
        if (!g_scene.clickButton(s_hudButtons, kHudPartyButton)) return g_scene.fail("the HUD has no party button");
        return g_scene.next(kLeaveAsked);
    case kLeaveAsked:
        if (!g_scene.settled(6)) return;
        if (s_currentPanel != kPanelPartyWindow) return g_scene.fail("the window did not open again");
        if (!g_scene.clickButton(s_partyWindow.m_buttons, kPartyButtonLeave)) return g_scene.fail("the window has no Leave button");
        return g_scene.next(kLeaveAnswered);
    case kLeaveAnswered:
        if (!g_scene.settled(2)) return;
        if (g_scene.answerYes(1016)) return g_scene.next(kLeft);
        return g_scene.waitFor("Leave asked nothing");
    case kLeft:
        if (g_party.m_memberCount != 0) {
            return g_scene.waitFor("leaving never ended the party");
        }
        if (!g_scene.settled(10)) return;
        if (s_partyWindow.m_mode != kPartyModeBoard) return g_scene.fail("the window did not turn to the board");
        if (!g_scene.clickButton(s_partyWindow.m_buttons, kPartyButtonNextPage)) return g_scene.fail("the board has no Next button");
        return g_scene.next(kBoard);
    case kBoard:
        if (g_party.m_boardCount != 2) {
            return g_scene.waitFor("the relay's page never came");
        }
        if (!g_scene.steady(3) || !g_scene.picture(3)) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server);
    auto script = std::make_shared<testkit::DemoPartyScript>();
    script->heroActor = w.world.join.actorIndex;
    script->handOverLead = true;
    auto log = std::make_shared<testkit::DemoPartyLog>();
    testkit::serveDemoParty(t.server, script, log);
    testkit::serveDemoPartyRelay(w.relay, script, log);
    g_scene.answerFrames = kWait;
    g_scene.namePictures(t.size(), "party", {"members", "rule-popup", "gauge-hover", "board"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    ASSERT_NE(log->lastOf(0x104a), nullptr);
    // Yes to Lantern: no flags, answer 1, the inviter's name (from offset 6; 4-5 is the check word)
    testkit::Frame answer = {0, 0, 1, 0, 'L', 'a', 'n', 't', 'e', 'r', 'n'};
    answer.resize(22, 0);
    const testkit::Frame& sent = log->lastOf(0x104a)->plain;
    ASSERT_EQ(sent.size(), 28u);
    EXPECT_EQ(testkit::Frame(sent.begin() + 6, sent.end()), answer);
    // rule A 1 -> 2, rule B 2 kept
    ASSERT_EQ(log->countOf(0x10b5), 1);
    const testkit::Frame& rules = log->lastOf(0x10b5)->plain;
    ASSERT_EQ(rules.size(), 8u);
    EXPECT_EQ(readU16LE(rules.data() + 6), 0x12);
    EXPECT_EQ(log->countOf(0x104b), 1);
    ASSERT_GE(log->countOf(0x700c), 1);
    // the page after id 0: the board was empty when the window opened
    EXPECT_EQ(log->lastOf(0x700c)->wire, (testkit::Frame{8, 0, 0x0c, 0x70, 0, 0, 0, 0x04}));
    g_scene.expectPictures();
}

X11_SCENE_AT_BOTH_SIZES(X11Party, AnInvitationJoinsARuleChangesAGaugeNamesItsMemberAndLeavingShowsTheBoard)

}  // namespace
