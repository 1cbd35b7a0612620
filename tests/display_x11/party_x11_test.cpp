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
#include "tests/display_x11/scripted_scene.h"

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
int g_stageFrames = 0;
uint16_t g_relayPort = 0;
std::unique_ptr<testkit::FrameDriver> g_hand;
std::string g_pictures[kPictureCount];

void fail(const char* why) {
    std::fprintf(stderr, "party scene: %s (stage %d, frame %d, panel %d, members %d)\n", why, g_stage, s_frameCounter,
                 s_currentPanel, g_party.m_memberCount);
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
bool timedOut(const char* why) {
    if (g_stageFrames <= kWait) return false;
    fail(why);
    return true;
}
bool picture(int n) {
    if (testkit::writeRenderTargetPng(g_pictures[n])) return true;
    fail("the picture could not be written");
    return false;
}
bool clickButton(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.GetButtonRect(id, &r)) return false;
    hand().click((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 2).wait(4);
    return true;
}
bool answerBox(int answer) {
    int x = 0, y = 0;
    if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != answer || !x11test::findBoxButton(x, y)) return false;
    hand().click(x, y, 0, 2).wait(4);
    return true;
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kInvited:
        if (answerBox(1012)) return next(kJoined);
        if (timedOut("Lantern's invitation never came")) return;
        return;
    case kJoined:
        if (!settled(4)) return;
        if (g_party.m_memberCount != 3 || !isPlayerPartyLeader()) {
            if (timedOut("the party or its lead never came")) return;
            return;
        }
        if (!clickButton(s_hudButtons, kHudPartyButton)) return fail("the HUD has no party button");
        return next(kMembers);
    case kMembers: {
        if (!settled(10)) return;
        if (s_currentPanel != kPanelPartyWindow || s_partyWindow.m_mode != kPartyModeMembers)
            return fail("the HUD button did not open the member view");
        if (!picture(0)) return;
        const int y = partyOptionLineY(kPartyOptionRuleA, s_panelScrollB.m_iPosition);
        hand().click(s_partyWindow.m_x + partyPanelWidth() / 2, y + 4, 0, 2).wait(4);
        return next(kPopup);
    }
    case kPopup:
        if (!settled(6)) return;
        if (!s_popupMenu.m_bOpen || s_popupMenu.m_iCount != 3) return fail("the rule line opened no pop-up");
        if (!picture(1)) return;
        hand().click(s_popupMenu.m_iLeft + 4, s_popupMenu.RowTop(2) + 3, 0, 2).wait(4);
        return next(kRuleSent);
    case kRuleSent:
        if (g_party.ruleA() != 2) {
            if (timedOut("the rule never came back")) return;
            return;
        }
        closeCurrentPanel();
        return next(kGauge);
    case kGauge: {
        if (g_stageFrames < 4) return;
        // the first gauge row: Lantern, the stack's top row
        const int rowH = s_nameBarSprite.getFrameHeight(0);
        const int top = s_layoutOffsetY - rowH * (g_party.m_memberCount - 1) + 492;
        if (g_stageFrames == 4) {
            hand().moveTo(s_screenWidth - 40, top + rowH / 2).wait(4);
            return;
        }
        if (!settled(8)) return;
        // the hero leads now (entry 0) and has no gauge: the top row is Lantern's
        const uint16_t hovered = g_party.m_hoverGauge;
        if (hovered >= g_party.m_memberCount || std::strcmp(g_party.m_members[hovered].m_name, "Lantern") != 0)
            return fail("the gauge under the mouse is not Lantern's");
        if (getSelectedMemberActorId() != g_party.m_members[hovered].m_actorId) return fail("the gauge names another actor");
        if (!picture(2)) return;
        hand().moveTo(200, 200).wait(2);
        return next(kLeaving);
    }
    case kLeaving:
        if (!settled(2)) return;
        if (!clickButton(s_hudButtons, kHudPartyButton)) return fail("the HUD has no party button");
        return next(kLeaveAsked);
    case kLeaveAsked:
        if (!settled(6)) return;
        if (s_currentPanel != kPanelPartyWindow) return fail("the window did not open again");
        if (!clickButton(s_partyWindow.m_buttons, kPartyButtonLeave)) return fail("the window has no Leave button");
        return next(kLeaveAnswered);
    case kLeaveAnswered:
        if (!settled(2)) return;
        if (answerBox(1016)) return next(kLeft);
        if (timedOut("Leave asked nothing")) return;
        return;
    case kLeft:
        if (g_party.m_memberCount != 0) {
            if (timedOut("leaving never ended the party")) return;
            return;
        }
        if (!settled(10)) return;
        if (s_partyWindow.m_mode != kPartyModeBoard) return fail("the window did not turn to the board");
        if (!clickButton(s_partyWindow.m_buttons, kPartyButtonNextPage)) return fail("the board has no Next button");
        return next(kBoard);
    case kBoard:
        if (g_party.m_boardCount != 2) {
            if (timedOut("the relay's page never came")) return;
            return;
        }
        if (g_stageFrames < 12) return;
        if (!picture(3)) return;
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
    // The relay keeps the board; the client asks it on the port the test gives.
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
    auto script = std::make_shared<testkit::DemoPartyScript>();
    script->heroActor = world.join.actorIndex;
    script->handOverLead = true;
    auto log = std::make_shared<testkit::DemoPartyLog>();
    testkit::serveDemoParty(t.server, script, log);
    testkit::serveDemoPartyRelay(relay, script, log);
    static const char* const kNames[kPictureCount] = {"members", "rule-popup", "gauge-hover", "board"};
    for (int i = 0; i < kPictureCount; ++i)
        g_pictures[i] = testkit::failurePngPath(std::string("party-") + size + "-" + kNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(t.xvfb->display(), t.dir.path(), t.server.port(), relay.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        t.server.poll(2);
        relay.poll(2);
    }
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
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
    x11test::expectPictures("party", g_pictures, kPictureCount);
}

class X11Party : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11Party() : DemoWorldOnDisplay(800, 600) {}
};

class X11PartyLarge : public x11test::DemoWorldOnDisplay {
public:
    using DemoWorldOnDisplay::dir;
    using DemoWorldOnDisplay::server;
    using DemoWorldOnDisplay::xvfb;

protected:
    X11PartyLarge() : DemoWorldOnDisplay(1219, 897) {}
};

TEST_F(X11Party, AnInvitationJoinsARuleChangesAGaugeNamesItsMemberAndLeavingShowsTheBoard) { runScene(*this, "800"); }

TEST_F(X11PartyLarge, AnInvitationJoinsARuleChangesAGaugeNamesItsMemberAndLeavingShowsTheBoard) {
    x11test::chooseLargeLayout(dir.path());
    runScene(*this, "1219");
}

}  // namespace
