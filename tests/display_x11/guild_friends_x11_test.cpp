// The guild window and the friend list on a real X display, in the demo world with its relay,
// with the hand of the frame driver, at 800 x 600 and 1219 x 897: a neighbouring guild's
// invitation is accepted (0x1071), a friend invitation accepted (0x1068), the word
// that Tessel left the friends tells the relay (0x7006) and the game server (0x10a7); the
// world's placed traps lie beside the hero (one flat, one standing); the HUD's friend button
// opens the friend list, which shows the groups, a right click moves Lantern to another group
// (0x7007) and Remove takes Lantern off after its box (0x7006); Add and a click on Tessel in
// the world send the name invitation (0x1067); the HUD's guild button opens the guild window
// on the information page, the master raises a guild skill (0x1083, the pending bit set until
// 0x11ea), the second skill page, the member page with a member's pop-up whose category entry
// sends 0x10c2, and the command page. Each view is left as a picture for a person. Skips
// itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/app/play_frame.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/panels/friend_list.h"
#include "client/panels/guild_window.h"
#include "client/panels/panel_manager.h"
#include "client/panels/target_mode.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/demo_placed_traps.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_friends.h"
#include "testkit/test_server_relay.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
constexpr int kWaitLimit = 1200;
constexpr int kPictureCount = 10;
constexpr uint16_t kTessel = 40;  // the demo world's Tessel
constexpr int kHudGuildButton = 30, kHudFriendsButton = 31;
constexpr uint32_t kPendingData = 0x1, kPendingRequest = 0x80;

enum Stage {
    kGuildInvite, kFriendInvite, kFriendGone, kTraps, kFriends, kFriendMoved, kFriendRemoveAsked, kFriendRemoved,
    kAddByClick, kAimAtTessel, kInvitedByClick, kGuildOpen, kGuildSkills, kRaised, kGuildSkills2, kMembers, kMemberPopup, kCategorySent, kCommands, kDone, kFailed
};
Stage g_stage = kGuildInvite;
x11test::HandScene<Stage> g_scene("guild and friends", g_stage, kFailed, kPictureCount);
bool g_acted = false;  // the stage's first move is made
int g_picture = 0;

void next(Stage s) {
    g_scene.next(s);
    g_acted = false;
}
bool picture() { return g_scene.picture(g_picture++); }

// The friend list's row of a friend by name (its y on the screen), -1 when not shown.
int friendRowY(const char* name) {
    FriendRow rows[200];
    const int n = collectFriendRows(rows, 200);
    for (int r = 0; r < n; ++r) {
        if (rows[r].friendIndex == kNoFriend) continue;
        const char* f = s_hero.getFriendName(rows[r].friendIndex);
        if (f && std::strcmp(f, name) == 0) return s_friendList.m_y + 8 + 19 * (r - s_panelScrollA.m_iPosition) + 6;
    }
    return -1;
}
// The first shut group's header row, -1 when every group with friends is open.
int shutGroupY() {
    FriendRow rows[200];
    const int n = collectFriendRows(rows, 200);
    for (int r = 0; r < n; ++r)
        if (rows[r].friendIndex == kNoFriend && !s_hero.m_userData.m_bGroupOpen[rows[r].group])
            return s_friendList.m_y + 8 + 19 * (r - s_panelScrollA.m_iPosition) + 6;
    return -1;
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kGuildInvite: {
        // A box that came while the map was entered holds play, and with it the relay's
        // login answer: the player answers it first and the relay comes up afterwards.
        const bool entryHeld = s_gameModeState.phase != kPhaseRun;
        if (!x11test::boxAsks(kAnswerGuildInviteYes) || !(s_agent.m_relayUp || entryHeld) || !g_scene.hand().done()) {
            return g_scene.waitFor("no guild invitation (or no relay)");
        }
        if (!g_scene.steady(3) || !picture()) return;
        if (!g_scene.clickButton(s_messageBox.buttons, kAnswerGuildInviteYes)) return g_scene.fail("the invitation box has no Yes");
        return next(kFriendInvite);
    }
    case kFriendInvite:
        if (!g_scene.settled(6)) return;
        if (!x11test::boxAsks(1023)) {
            return g_scene.waitFor("no friend invitation");
        }
        if (!g_scene.clickButton(s_messageBox.buttons, 1023)) return g_scene.fail("the friend invitation has no Yes");
        return next(kFriendGone);
    case kFriendGone:
        if (!g_scene.settled(6)) return;
        if (!s_messageBox.m_bActive || !std::strstr(s_messageBox.m_text, "Tessel")) {
            return g_scene.waitFor("no box for Tessel leaving");
        }
        if (s_hero.isFriend("Tessel")) return g_scene.fail("Tessel is still a friend");
        // A notice: its one button closes it.
        if (!g_scene.clickButton(s_messageBox.buttons, s_messageBox.m_buttonIds[0])) return g_scene.fail("the notice has no button");
        return next(kTraps);
    case kTraps:
        if (!g_scene.settled(6)) return;
        if (s_messageBox.m_bActive) {
            // Whatever else the entry showed (a notice of the world's) is answered by its button.
            if (g_scene.frames > 240) {
                std::fprintf(stderr, "the open box: %s\n", s_messageBox.m_text);
                return g_scene.fail("the box stayed open");
            }
            if (!g_scene.clickButton(s_messageBox.buttons, s_messageBox.m_buttonIds[0])) return g_scene.fail("the open box has no button");
            return;
        }
        if (s_trapInstances.count < 2) {
            return g_scene.waitFor("the placed traps never came");
        }
        for (const testkit::DemoPlacedTrap& t : testkit::kDemoPlacedTraps)
            if (!s_trapInstances.getEntry(t.trapId)) return g_scene.fail("a demo trap is not in the list");
        if (!picture()) return;
        return next(kFriends);
    case kFriends: {
        if (!g_scene.settled(6)) return;
        if (!g_acted) {
            // The HUD's friend button, as the player opens the list.
            if (!g_scene.clickButton(s_hudButtons, kHudFriendsButton)) return g_scene.fail("the HUD has no friend button");
            g_acted = true;
            return;
        }
        if (!isFriendListOpen()) {
            return g_scene.waitFor("the HUD's friend button did not open the friend list");
        }
        if (friendRowY("Lantern") < 0) {
            const int y = shutGroupY();
            if (y < 0) return g_scene.fail("Lantern is not listed");
            if (g_scene.frames > 300) return g_scene.fail("the shut group never opened");
            g_scene.hand().click(s_friendList.m_x + 60, y, 0, 2).wait(6);
            return;
        }
        if (!picture()) return;
        g_scene.hand().click(s_friendList.m_x + 60, friendRowY("Lantern"), 1, 2).wait(6);
        return next(kFriendMoved);
    }
    case kFriendMoved:
        if (!g_scene.settled(6)) return;
        if (s_popupMenu.m_iCount != 9) return g_scene.fail("the pop-up does not offer the nine other groups");
        if (!g_scene.clickPopupEntry(s_popupMenu.m_pItems[0].id)) return g_scene.fail("no group entry");
        return next(kFriendRemoveAsked);
    case kFriendRemoveAsked: {
        if (!g_scene.settled(8)) return;
        const int y = friendRowY("Lantern");
        if (y < 0) {
            const int shut = shutGroupY();
            if (shut < 0 || g_scene.frames > 60) return g_scene.fail("Lantern is gone from the list after the move");
            g_scene.hand().click(s_friendList.m_x + 60, shut, 0, 2).wait(6);
            return;
        }
        if (!picture()) return;
        g_scene.hand().click(s_friendList.m_x + 60, y, 0, 2).wait(6);
        if (!g_scene.clickButton(s_panelButtons, 1)) return g_scene.fail("the friend list has no Remove");
        return next(kFriendRemoved);
    }
    case kFriendRemoved:
        if (!g_scene.settled(6)) return;
        if (!g_acted) {
            g_acted = true;
            if (!x11test::boxAsks(kAnswerFriendRemove)) return g_scene.fail("Remove did not ask");
            if (!g_scene.clickButton(s_messageBox.buttons, kAnswerFriendRemove)) return g_scene.fail("the remove box has no Yes");
            return;
        }
        if (s_hero.isFriend("Lantern")) return g_scene.fail("Lantern is still a friend");
        return next(kAddByClick);
    case kAddByClick:
        if (!g_scene.settled(6)) return;
        if (!g_acted) {
            if (!g_scene.clickButton(s_panelButtons, 0)) return g_scene.fail("the friend list has no Add");
            g_acted = true;
            return;
        }
        if (!(s_pendingTargetAction & kTargetFriend)) {
            return g_scene.waitFor("Add did not start the click on a character");
        }
        if (s_panelRect[2] != 0) return g_scene.fail("the list did not hide");
        return next(kAimAtTessel);
    case kAimAtTessel: {
        if (!g_scene.hand().done()) return;
        // Up Tessel's body from the feet until the picking finds Tessel, then the click.
        const cACTOR& t = s_actors[kTessel];
        if (s_hoveredActor != kTessel) {
            if (g_scene.frames > kWaitLimit) return g_scene.fail("the pointer never found Tessel");
            g_scene.hand().moveTo(worldToScreenX(t.m_iX), worldToScreenY(t.m_iY) - 4 * (g_scene.frames % 16));
            return;
        }
        g_scene.hand().click(g_scene.hand().x(), g_scene.hand().y(), 0, 2).wait(6);
        return next(kInvitedByClick);
    }
    case kInvitedByClick:
        if (!g_scene.settled(6)) return;
        if (!g_acted) {
            if (s_pendingTargetAction & kTargetFriend) {
                return g_scene.waitFor("the click on Tessel did not end the action");
            }
            if (!isFriendListOpen() || s_panelRect[2] == 0) return g_scene.fail("the list did not come back");
            // The HUD's guild button opens the guild window.
            if (!g_scene.clickButton(s_hudButtons, kHudGuildButton)) return g_scene.fail("the HUD has no guild button");
            g_acted = true;
            return;
        }
        return next(kGuildOpen);
    case kGuildOpen:
        if (!g_scene.settled(10)) return;
        if (!isGuildWindowOpen()) {
            return g_scene.waitFor("the HUD's guild button did not open the guild window");
        }
        if (s_guildWindow.m_page != kGuildPageInfo) return g_scene.fail("the window did not open on the information page");
        if (g_guild.m_wPoints == 0) {
            return g_scene.waitFor("the record of the opening never came");
        }
        if (!picture()) return;
        if (!g_scene.clickButton(s_guildWindow.m_tabs, kGuildPageSkills)) return g_scene.fail("no skill tab");
        return next(kGuildSkills);
    case kGuildSkills:
        if (!g_scene.settled(8)) return;
        if (s_guildWindow.m_page != kGuildPageSkills) return g_scene.fail("the tab did not turn the page");
        if (!s_panelListButtons.IsVisible(0)) return g_scene.fail("the master has no raise button for Muster Roll");
        if (!picture()) return;
        if (!g_scene.clickButton(s_panelListButtons, 0)) return g_scene.fail("no raise button");
        return next(kRaised);
    case kRaised:
        if (!g_scene.hand().done()) return;
        if (g_guild.m_bSkillLevel[0] < 3) {
            if (!(s_hero.m_pendingFlags & kPendingRequest) && g_scene.frames < 30) return;
            return g_scene.waitFor("the raise was never answered");
        }
        if (s_hero.m_pendingFlags & kPendingRequest) return g_scene.fail("the answer left the pending bit");
        if (!g_scene.clickButton(s_guildWindow.m_tabs, kGuildPageSkills2)) return g_scene.fail("no second skill tab");
        return next(kGuildSkills2);
    case kGuildSkills2:
        if (!g_scene.settled(8)) return;
        if (s_guildWindow.m_page != kGuildPageSkills2) return g_scene.fail("the tab did not turn the page");
        if (!picture()) return;
        if (!g_scene.clickButton(s_guildWindow.m_tabs, kGuildPageMembers)) return g_scene.fail("no member tab");
        return next(kMembers);
    case kMembers: {
        if (!g_scene.settled(8)) return;
        if (s_guildWindow.m_page != kGuildPageMembers) return g_scene.fail("the tab did not turn the page");
        if ((s_hero.m_pendingFlags & kPendingData) || g_guild.m_wMemberCount < 5) {
            return g_scene.waitFor("the member list never came");
        }
        if (!picture()) return;
        const int row = g_guild.findMember("Tessel");
        if (row == kNoMember) return g_scene.fail("Tessel is not a member");
        g_scene.hand().click(s_guildWindow.m_x + 100, s_guildWindow.m_y + 80 + 18 * (row - s_guildWindow.m_memberScroll), 1, 2)
            .wait(6);
        return next(kMemberPopup);
    }
    case kMemberPopup:
        if (!g_scene.settled(6)) return;
        if (s_popupMenu.m_iCount == 0 || s_popupMenu.m_pItems[0].id != kGuildPopupInviteToParty)
            return g_scene.fail("no member pop-up");
        if (!picture()) return;
        if (!g_scene.clickPopupEntry(kGuildPopupCategoryFirst + 2)) return g_scene.fail("no category entry");
        return next(kCategorySent);
    case kCategorySent: {
        if (!g_scene.settled(6)) return;
        const GuildMember* m = g_guild.findMemberEntry("Tessel");
        if (!m || m->category() != 3) {
            return g_scene.waitFor("the member's category never changed");
        }
        if (!g_scene.clickButton(s_guildWindow.m_tabs, kGuildPageCommands)) return g_scene.fail("no command tab");
        return next(kCommands);
    }
    case kCommands:
        if (!g_scene.settled(8)) return;
        if (s_guildWindow.m_page != kGuildPageCommands || s_guildWindow.m_commands.m_uCount == 0)
            return g_scene.fail("the command page has no buttons");
        if (!picture()) return;
        return next(kDone);
    default:
        return;
    }
}

testkit::Bytes withoutCheck(const testkit::ReceivedFrame& f) {
    testkit::Bytes b = f.plain;
    if (b.size() >= 6) b[4] = b[5] = 0;
    return b;
}

testkit::Bytes request(uint16_t opcode, size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words,
                       size_t nameAt = 0, const char* name = nullptr) {
    testkit::Bytes b(size, 0);
    writeU16LE(b.data(), static_cast<uint16_t>(size));
    writeU16LE(b.data() + 2, opcode);
    for (const auto& [at, value] : words) writeU16LE(b.data() + at, value);
    if (name) std::memcpy(b.data() + nameAt, name, std::strlen(name));
    return b;
}

template <typename Scene>
void runScene(Scene& t) {
    x11test::RelayedWorld w(t.server, [](testkit::DemoWorld& world) { world.trapsOnEntry = true; });
    auto script = std::make_shared<testkit::DemoGuildFriendsScript>();
    auto log = std::make_shared<testkit::DemoGuildFriendsLog>();
    testkit::serveDemoGuildFriends(t.server, w.world, script, log);
    g_scene.answerFrames = kWaitLimit;
    g_scene.namePictures(t.size(), "guild-friends",
                         {"guild-invitation", "traps", "friends", "friend-moved", "guild-info", "guild-skills",
                          "guild-skills2", "guild-members", "member-popup", "guild-commands"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    g_scene.expectPictures();

    // The requests byte for byte (the check word left out).
    const auto one = [&](uint16_t opcode) -> testkit::Bytes {
        const testkit::ReceivedFrame* f = log->lastOf(opcode);
        return f ? withoutCheck(*f) : testkit::Bytes{};
    };
    EXPECT_EQ(one(0x1071), request(0x1071, 28, {{6, 1}, {8, script->inviteValue}}, 10, "Harbormaster"));
    EXPECT_EQ(one(0x1068), request(0x1068, 26, {{6, 1}}, 8, "Quill"));
    EXPECT_EQ(one(0x10a7), request(0x10a7, 26, {{24, 0}}, 6, "Tessel"));
    EXPECT_EQ(one(0x1067), request(0x1067, 28, {}, 6, "Tessel"));
    EXPECT_EQ(one(0x1083), request(0x1083, 8, {{6, 0}}));
    EXPECT_EQ(log->countOf(0x1083), 1) << "one raise while the first was unanswered";
    EXPECT_EQ(one(0x10c2), request(0x10c2, 38, {{6, 0}, {8, 3}}, 20, "Tessel"));
    EXPECT_GE(log->countOf(0x10a9), 1);
    // The relay heard of Tessel leaving, the group move and the removal.
    int removed = 0, moved = 0;
    for (const auto& [connection, session] : w.relayState->sessions)
        for (uint16_t notice : session.notices) {
            removed += notice == 0x7006;
            moved += notice == 0x7007;
        }
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(moved, 1);
}

X11_SCENE_AT_BOTH_SIZES(X11GuildFriends, InvitationsFriendsAndEveryGuildPage)

}  // namespace
