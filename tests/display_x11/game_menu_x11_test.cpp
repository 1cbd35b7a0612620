// The game menu on a real X display, in the demo world, at 800 x 600 and 1219 x 897. Escape
// opens it; a check box and the four-way choice of the first tab, the music's button held and
// its bar pressed on the second, and the server-kept option of the third (0x1069) change the
// settings, which the client writes into "config.cfg" as it ends and the test reads back. The
// server answers each option with the hero's fall: the menu forces itself open with the revive
// choices; the salve on the belt (0x1030) is used, then the feather in the bag (0x102f), whose
// use raises the hero. The second option fells it again, the revive goes out (0x104f) and the
// server revives it (0x122e). Then the hero leaves through the question box: on the small
// screen the map makes the server agree (0x1065, its countdown of unit events 24 and the end
// 23), on the large one the quit goes at once. The requests are compared where the server
// read them. Each view is left as a picture for a person. Skips itself when Xvfb or the demo
// data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/hud/chat_input.h"
#include "client/net/agent.h"
#include "client/panels/game_menu.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/ui/button_group.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/app_writers.h"
#include "testkit/demo_menu_items.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_npc_talk.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;
constexpr int kAnswerFrames = 900;
constexpr int kPictureCount = 6;
constexpr uint16_t kFeatherSlot = 10;   // an empty cell of the Wanderer's bag
constexpr uint16_t kSalveSlot = 122;    // the Wanderer's last belt slot
constexpr int kMusicHeldFrames = 6;
constexpr int kBarPressX = 188;         // 55 pixels along the music bar

enum Stage {
    kWaiting, kOpened, kFirstTab, kSecondTab, kMusicHeld, kBarPressed, kThirdTab, kFelled, kSalveUsed,
    kFeatherUsed, kFelledAgain, kRevived, kAsked, kCountingDown, kLeaving, kDone, kFailed
};
Stage g_stage = kWaiting;
std::string menuDetails() {
    return ", tab " + std::to_string(s_gameMenuTab) + ", mode " + std::to_string(s_gameModeState.currentMode);
}
x11test::HandScene<Stage> g_scene("game menu", g_stage, kFailed, kPictureCount, menuDetails);
int g_tries = 0;
bool g_throughServer = false;  // the map makes the server agree to the leave
int g_musicBefore = 0;
int g_featherCount = 0, g_salveCount = 0;
bool g_countdownSeen = false;

void next(Stage s) {
    g_scene.next(s);
    g_tries = 0;
}
bool menuOpen() { return s_currentPanel == kPanelGameMenu; }
bool heroDead() { return s_pPlayerActor && s_pPlayerActor->isDead(); }
int countIn(uint16_t slot) {
    const ItemInstance* i = s_hero.getItem(slot, 1, 1);
    return i && i->templateIndex() != kNoItem ? i->count() : 0;
}
// The pointer comes to the entry, presses it for a few frames and lets go.
bool clickEntry(cBUTTONGROUP& group, int id) {
    ButtonRect r{};
    if (!group.GetButtonRect(id, &r) || !group.IsVisible(id)) {
        g_scene.fail("a menu entry to press is not there");
        return false;
    }
    return g_scene.clickButton(group, id);
}
bool left(int mode) { return s_gameModeState.nextMode == mode || s_gameModeState.currentMode == mode; }
int leaveMode() { return g_throughServer ? kModeTitle : kModeExit; }

void stepStage() {
    g_scene.count();
    if (s_hero.m_leaveState != 0xffff && s_hero.m_leaveState != 0) g_countdownSeen = true;
    switch (g_stage) {
    case kWaiting:
        if (!g_scene.hand().done()) return;
        // Escape hides an open chat line first; the next opens the menu.
        if (++g_tries > 4) return g_scene.fail("Escape did not open the menu");
        g_scene.hand().moveTo(5, 5).key(plat::kKeyEscape, 0, 2).wait(6);
        return next(kOpened);
    case kOpened:
        if (!g_scene.settled(6)) return;
        if (!menuOpen()) {
            if (isChatInputOpen() || g_scene.frames < 30) return;
            return g_scene.next(kWaiting);
        }
        if (s_gameMenuTab != 0) return g_scene.fail("the menu did not open on its first tab");
        if (!g_scene.picture(0)) return;
        // Translucent panels, then the third of the four choices.
        if (!clickEntry(s_checkButtons, 8) || !clickEntry(s_panelTabGroup, 13)) return;
        return next(kFirstTab);
    case kFirstTab:
        if (!g_scene.settled(4)) return;
        if (s_clientConfig.gameOptionChoice != 2) return g_scene.fail("the four-way choice did not take");
        if (!clickEntry(s_tabButtons, 1)) return;
        return next(kSecondTab);
    case kSecondTab:
        if (!g_scene.settled(4)) return;
        if (s_gameMenuTab != 1) return g_scene.fail("the second tab did not open");
        // The music's buttons work only while music plays.
        if (!s_clientConfig.musicOn) {
            if (g_tries++ > 0) return g_scene.fail("the music check box did not turn the music on");
            clickEntry(s_checkButtons, 6);
            return;
        }
        {
            ButtonRect r{};
            if (!s_menuButtons.GetButtonRect(kMenuMusicDown, &r)) return g_scene.fail("the music's lower button is missing");
            if (s_clientConfig.musicVolume < 5 * (kMusicHeldFrames + 2)) s_clientConfig.musicVolume = 1000;
            g_musicBefore = s_clientConfig.musicVolume;
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            g_scene.hand().moveTo(x, y).wait(3).buttonDown().wait(kMusicHeldFrames).buttonUp().wait(4);
        }
        return next(kMusicHeld);
    case kMusicHeld: {
        if (!g_scene.settled(4)) return;
        const int lowered = g_musicBefore - s_clientConfig.musicVolume;
        if (lowered < 5 || lowered % 5 != 0) return g_scene.fail("holding the music's button did not lower it by steps of 5");
        // Half way down the bar's picture.
        const int x = s_gameMenu.m_x + kBarPressX, y = s_gameMenu.m_y + 178 + s_interfaceSprite.getFrameHeight(192) / 2;
        g_scene.hand().moveTo(x, y).wait(3).click(x, y, 0, 2).wait(4);
        return next(kBarPressed);
    }
    case kBarPressed:
        if (!g_scene.settled(4)) return;
        if (s_clientConfig.musicVolume != 55 * 1000 / 111) return g_scene.fail("the press on the music bar set another volume");
        if (!g_scene.picture(1)) return;
        if (!clickEntry(s_tabButtons, 2)) return;
        return next(kThirdTab);
    case kThirdTab:
        if (!g_scene.settled(4)) return;
        if (s_gameMenuTab != 2) return g_scene.fail("the third tab did not open");
        if (s_hero.m_optionBits & 0x4001) return g_scene.fail("the hero started with a server-kept option set");
        if (!g_scene.picture(2)) return;
        if (!clickEntry(s_checkButtons, 24)) return;
        return next(kFelled);
    case kFelled:
        // The server answers the options with the hero's fall.
        if (!g_scene.awaited(heroDead() && menuOpen() && s_menuButtons.IsVisible(kMenuUseRevivalItem), "the hero never fell"))
            return;
        if (!g_scene.steady(3)) return;
        if (s_menuButtons.IsVisible(kMenuServerSelect)) return g_scene.fail("the fallen hero's menu still offers the server selection");
        if (!s_menuButtons.IsEnabled(kMenuUseRevivalItem) || !s_menuButtons.IsEnabled(kMenuUseHealItem))
            return g_scene.fail("the fallen hero's item buttons are disabled");
        if (closeCurrentPanel() != 1 || !menuOpen()) return g_scene.fail("the fallen hero's menu let itself be closed");
        if (!g_scene.picture(3)) return;
        g_featherCount = countIn(kFeatherSlot);
        g_salveCount = countIn(kSalveSlot);
        if (!clickEntry(s_menuButtons, kMenuUseHealItem)) return;
        return next(kSalveUsed);
    case kSalveUsed:
        if (!g_scene.awaited(countIn(kSalveSlot) < g_salveCount && !s_agent.m_itemRequestPending, "the salve was never used"))
            return;
        if (!g_scene.settled(2)) return;
        if (!heroDead()) return g_scene.fail("the salve raised the hero");
        if (!clickEntry(s_menuButtons, kMenuUseRevivalItem)) return;
        return next(kFeatherUsed);
    case kFeatherUsed:
        // The feather's use raises the hero; the menu gives back the living hero's commands.
        if (!g_scene.awaited(countIn(kFeatherSlot) < g_featherCount && !s_agent.m_itemRequestPending && !heroDead(),
                     "the feather never raised the hero"))
            return;
        if (!g_scene.settled(6)) return;
        // The server's slot message for the spent feather opened the inventory; once the hero
        // lives the menu no longer forces itself back: Escape closes the inventory, the next
        // one opens the menu again.
        if (!menuOpen()) {
            if (++g_tries > 6) return g_scene.fail("Escape did not bring the menu back over the inventory");
            g_scene.hand().moveTo(5, 5).key(plat::kKeyEscape, 0, 2).wait(6);
            return;
        }
        if (!s_menuButtons.IsVisible(kMenuServerSelect) || s_menuButtons.IsVisible(kMenuUseRevivalItem))
            return g_scene.fail("the raised hero's menu is not back");
        if (s_gameMenuTab != 2) return g_scene.fail("the menu did not come back on its last tab");
        if (!g_scene.picture(4)) return;
        // The other server-kept option: the server fells the hero again.
        if (!clickEntry(s_checkButtons, 25)) return;
        return next(kFelledAgain);
    case kFelledAgain:
        if (!g_scene.awaited(heroDead() && s_menuButtons.IsVisible(kMenuRevive) && s_menuButtons.IsEnabled(kMenuRevive),
                     "the hero never fell again"))
            return;
        if (!g_scene.settled(6)) return;
        if (!clickEntry(s_menuButtons, kMenuRevive)) return;
        return next(kRevived);
    case kRevived:
        if (!g_scene.awaited(!heroDead(), "the revive never came")) return;
        if (!g_scene.settled(6)) return;
        if (!menuOpen() || !s_menuButtons.IsVisible(kMenuServerSelect)) return g_scene.fail("the living hero's menu is not back");
        if (!clickEntry(s_menuButtons, g_throughServer ? kMenuServerSelect : kMenuQuit)) return;
        return next(kAsked);
    case kAsked: {
        if (!g_scene.settled(6)) return;
        const int wanted = g_throughServer ? 1094 : 1030;
        if (!s_messageBox.m_bActive || s_messageBox.m_buttonIds[0] != wanted) return g_scene.fail("the leave did not ask");
        if (!g_scene.picture(5)) return;
        if (!g_scene.clickBoxYes()) return g_scene.fail("the box's yes is not on the screen");
        return next(g_throughServer ? kCountingDown : kLeaving);
    }
    case kCountingDown:
        // The server's countdown runs; its end leaves.
        if (!g_scene.awaited(g_countdownSeen, "the server's countdown never came")) return;
        return next(kLeaving);
    case kLeaving:
        g_scene.awaited(false, "the client never left");
        return;
    default:
        return;
    }
}

x11test::SceneScript menuScript() {
    x11test::SceneScript script;
    script.step = stepStage;
    script.stage = [] { return static_cast<int>(g_stage); };
    // The leave takes the client out of the running scene: it counts once the mode is asked for.
    script.finished = [] { return g_stage == kFailed || g_stage == kDone || (g_stage == kLeaving && left(leaveMode())); };
    script.passed = [] { return g_stage == kDone || (g_stage == kLeaving && left(leaveMode())); };
    script.maxFrames = kMaxFrames;
    script.selectFrames = kSelectFrames;
    return script;
}

// The server fells the hero whenever the options arrive, and revives it on its revive choice.
void serveFallAndRevive(testkit::TestServer& server, uint16_t hero) {
    const testkit::TestServer::Handler options = server.handlerFor(0x1069);
    server.on(0x1069, [options, hero](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        if (options) options(s, r);
        testkit::Frame kill = testkit::makeFrame(0x1132, 10);
        writeU16LE(kill.data() + 6, hero);
        s.send(r.connection, kill);
    });
    const testkit::TestServer::Handler respawn = server.handlerFor(0x104f);
    server.on(0x104f, [respawn, hero](testkit::TestServer& s, const testkit::ReceivedFrame& r) {
        if (respawn) respawn(s, r);
        testkit::Frame revive = testkit::makeFrame(0x122e, 8);
        writeU16LE(revive.data() + 6, hero);
        s.send(r.connection, revive);
    });
}

ClientConfig readConfig(const std::string& folder) {
    std::vector<uint8_t> file;
    ClientConfig c;
    EXPECT_TRUE(plat::readWholeFile(folder + "/config.cfg", file));
    EXPECT_GE(file.size(), static_cast<size_t>(kConfigRecordSize));
    if (file.size() >= static_cast<size_t>(kConfigRecordSize)) decodeClientConfig(file.data(), c);
    return c;
}

// A request as read, without the header's sequence word and, for the item requests, without
// the inventory's check word at 6.
testkit::Frame plainRequest(const testkit::ReceivedFrame& f, bool checkWord) {
    testkit::Frame plain = f.plain;
    if (plain.size() >= 6) plain[4] = plain[5] = 0;
    if (checkWord && plain.size() >= 8) plain[6] = plain[7] = 0;
    return plain;
}
// The last request of a number.
testkit::Frame request(const testkit::TestServer& server, uint16_t opcode, bool checkWord = false) {
    const testkit::ReceivedFrame* f = server.lastOf(opcode);
    return f ? plainRequest(*f, checkWord) : testkit::Frame{};
}
// Every request of a number, in the order read.
std::vector<testkit::Frame> requests(const testkit::TestServer& server, uint16_t opcode) {
    std::vector<testkit::Frame> all;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == opcode) all.push_back(plainRequest(f, false));
    return all;
}

template <class T>
void runScene(T& t, bool throughServer) {
    testkit::DemoWorld world;
    for (testkit::DemoCarried& c : world.carried)
        if (c.character == "Wanderer") {
            c.items.push_back({kFeatherSlot, testkit::demoMenuItem(testkit::kDemoPhoenixFeather, 2)});
            c.items.push_back({kSalveSlot, testkit::demoMenuItem(testkit::kDemoMendingSalve, 3)});
        }
    // Bit 0 of the join result's map flags: the server must agree to a leave.
    if (throughServer) world.join.flags |= 1u;
    testkit::serveDemoWorld(t.server, world);
    auto log = std::make_shared<testkit::DemoTalkLog>();
    testkit::serveDemoTalk(t.server, log, 3, false, 300);
    serveFallAndRevive(t.server, world.join.actorIndex);
    g_throughServer = throughServer;
    const ClientConfig before = readConfig(t.dir.path());
    g_scene.answerFrames = kAnswerFrames;
    g_scene.namePictures(t.size(), "game-menu",
                         {"first-tab", "second-tab", "third-tab", "fallen", "feather-raised", "leave-asked"});
    EXPECT_EQ(t.play(menuScript()), 0);

    // The settings as the client wrote them.
    const ClientConfig after = readConfig(t.dir.path());
    EXPECT_EQ(after.translucentPanels, 1 - before.translucentPanels);
    EXPECT_EQ(after.gameOptionChoice, 2);
    EXPECT_EQ(after.musicOn, 1);
    EXPECT_EQ(after.musicVolume, 55 * 1000 / 111);
    EXPECT_EQ(after.gameOption33, before.gameOption33);
    EXPECT_EQ(after.effectVolume, before.effectVolume);

    // Option bit 0 set, then bit 14 beside it; the fallen hero's salve, feather and revive.
    EXPECT_EQ(requests(t.server, 0x1069),
              (std::vector<testkit::Frame>{{8, 0, 0x69, 0x10, 0, 0, 1, 0}, {8, 0, 0x69, 0x10, 0, 0, 3, 0}}));
    EXPECT_EQ(x11test::countRequests(t.server, 0x102f), 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x1030), 1);
    EXPECT_EQ(x11test::countRequests(t.server, 0x104f), 1);
    const uint8_t hero0 = static_cast<uint8_t>(world.join.actorIndex), hero1 = static_cast<uint8_t>(world.join.actorIndex >> 8);
    EXPECT_EQ(request(t.server, 0x102f, true),
              (testkit::Frame{14, 0, 0x2f, 0x10, 0, 0, 0, 0, kFeatherSlot, 0, testkit::kDemoPhoenixFeather & 0xff,
                              testkit::kDemoPhoenixFeather >> 8, hero0, hero1}));
    EXPECT_EQ(request(t.server, 0x1030, true),
              (testkit::Frame{14, 0, 0x30, 0x10, 0, 0, 0, 0, kSalveSlot - 118, 0, testkit::kDemoMendingSalve & 0xff,
                              testkit::kDemoMendingSalve >> 8, hero0, hero1}));
    EXPECT_EQ(request(t.server, 0x104f), (testkit::Frame{8, 0, 0x4f, 0x10, 0, 0, 0, 0}));
    if (throughServer) {
        EXPECT_EQ(request(t.server, 0x1065), (testkit::Frame{8, 0, 0x65, 0x10, 0, 0, 0, 0}));
        EXPECT_EQ(log->leaves, std::vector<uint16_t>{0}) << "one leave to the server selection";
    } else {
        EXPECT_TRUE(log->leaves.empty()) << "the quit went at once";
    }
    g_scene.expectPictures();
}

using X11GameMenu = x11test::SmallScene;
using X11GameMenuLarge = x11test::LargeScene;

TEST_F(X11GameMenu, SettingsSavedTheFallenHerosChoicesAndALeaveTheServerCountsDown) { runScene(*this, true); }
TEST_F(X11GameMenuLarge, SettingsSavedTheFallenHerosChoicesAndAQuitAtOnce) { runScene(*this, false); }

}  // namespace
