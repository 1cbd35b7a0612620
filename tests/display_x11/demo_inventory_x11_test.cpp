// The inventory on a real X display, from the demo data set, against the test server's demo
// world: after the join Wanderer's inventory and equipment arrive, then a pick-up result 98
// (the bag is full), which the client shows in its message box. A click during the box's
// first frame is ignored; a later one answers with the button's id. A picture of the box is
// written for a person to look at (its path is printed). Then a move request goes out with
// the check word the server computes from its own copy of the inventory, and a second one in
// the same moment is held back by the one-at-a-time gate. The clicks are put into the
// client's input state after its own poll, as the player's mouse would leave them; frames
// are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/data/text_table.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/demo_inventory.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "tests/display_x11/demo_login.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kRestFrames = 20;  // frames between the ignored click and the answered one

enum Stage { kJoining, kFirstFrameClick, kBoxStays, kLaterClick, kAnswered, kMoving, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
x11test::EnterOnCharacterList g_enter{kSelectFrames};
std::string g_picture;
void (*g_realPresent)() = nullptr;
void (*g_realPoll)() = nullptr;
void (*g_realTooltip)(int, int) = nullptr;

// The click the poll puts into the input state: a press on one frame, the release on the next.
enum Click { kNoClick, kPress, kRelease };
Click g_click = kNoClick;
int g_clickX = 0, g_clickY = 0;
int g_answer = 0;  // the box's result as the frame left it, before the scene takes it
int g_frames = 0;  // polled frames: the test's own clock and its limit

void fail(const char* why) {
    std::fprintf(stderr, "demo inventory: %s (stage %d, frame %d)\n", why, g_stage, g_frames);
    g_stage = kFailed;
}

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}

bool inventoryArrived() {
    const CHero& h = s_hero;
    return h.m_equip[1].templateIndex() == testkit::kDemoRing && h.m_bag[1].templateIndex() == testkit::kDemoArrows;
}

void stepStage() {
    ++g_stageFrames;
    switch (g_stage) {
    case kJoining:
        return;  // the poll watches for the box (pollStage)
    case kFirstFrameClick:
        // Pressed during the box's first frame, released on the next.
        if (g_click != kNoClick) return;
        return next(kBoxStays);
    case kBoxStays:
        if (!s_messageBox.m_bActive || g_answer != 0) return fail("the click in the box's first frame answered it");
        if (g_stageFrames < kRestFrames) return;
        testkit::writeRenderTargetPng(g_picture);
        g_click = kPress;
        return next(kLaterClick);
    case kLaterClick:
        if (g_click != kNoClick) return;
        return next(kAnswered);
    case kAnswered: {
        if (s_messageBox.m_bActive) return fail("the later click did not close the box");
        if (g_answer != s_messageBox.m_buttonIds[0] || g_answer != 1)
            return fail("the box did not answer with its button's id");
        // A move between two bag slots, and a second one at once: the gate holds it back.
        s_agent.setItemRequestPending(0);
        if (s_agent.sendItemMove(1, 3) != 1) return fail("the move request was not sent");
        if (s_agent.sendItemMove(2, 5) != 0) return fail("a second move went out while the first was unanswered");
        return next(kMoving);
    }
    case kMoving:
        if (s_hero.m_bag[3].templateIndex() != testkit::kDemoArrows) return;
        if (s_hero.m_bag[1].templateIndex() != kNoItem) return fail("the moved slot is not empty");
        return next(kDone);
    default:
        return;
    }
}

// Before the frame's box update: the press goes in on the box's very first frame.
void pollStage() {
    if (g_stage != kJoining || !inventoryArrived() || !s_messageBox.m_bActive) return;
    // The inventory as the server sent it: stacks, the carried charm, the extra bag's
    // tonics, the belt and the worn ring with its prefix.
    if (s_hero.m_bag[1].count() != 60 || s_hero.m_bag[2].count() != 100 ||
        s_hero.m_bag[4].templateIndex() != testkit::kDemoCharm || s_hero.m_extraBag[0].count() != 5 ||
        s_hero.m_equip[18].count() != 12 || s_hero.m_equip[19].count() != 20 ||
        s_hero.m_equip[1].prefix(0) != testkit::kDemoSturdyPrefix)
        return fail("the inventory is not the one the server sent");
    if (s_messageBox.buttonCount != 1 || std::string(s_messageBox.captions[0]) != boxCaption(kCaptionOk))
        return fail("the box does not have its one button");
    if (!s_messageBox.firstFrame) return fail("the box was updated before the test could click in its first frame");
    if (!x11test::findBoxButton(g_clickX, g_clickY)) return fail("the box's button is not on the screen");
    std::fprintf(stderr, "box: \"%s\", button at (%d, %d)\n", s_messageBox.m_text, g_clickX, g_clickY);
    g_answer = 0;  // the world entry's own waiting box answered before this one opened
    g_click = kPress;
    next(kFirstFrameClick);
}

void scriptedPoll() {
    g_realPoll();
    g_enter.poll();
    ++g_frames;
    // The box may open while the scene still joins: it holds the mode until answered.
    if (s_gameModeState.currentMode == kModeInGame) pollStage();
    if (g_click == kNoClick) return;
    s_mousePos.x = g_clickX;
    s_mousePos.y = g_clickY;
    s_leftPressed = g_click == kPress;
    s_leftDown = g_click == kPress;
    g_click = g_click == kPress ? kRelease : kNoClick;
}

// The frame's tooltip step runs right after the box's update: the answer is read there,
// before the scene's answer handler takes it.
void watchAnswer(int x, int y) {
    if (s_messageBox.m_iResult != 0) g_answer = s_messageBox.m_iResult;
    g_realTooltip(x, y);
}

void scriptedPresent() {
    if (s_gameModeState.currentMode == kModeInGame) stepStage();
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startDemoClient(display, folder, port, scriptedPresent, &g_realPresent, scriptedPoll, &g_realPoll);
    g_realTooltip = s_frameSteps.checkTooltip;
    s_frameSteps.checkTooltip = watchAnswer;
    x11test::playWithDemoLogin([] { return g_stage != kDone && g_stage != kFailed && g_frames < kMaxFrames; });
    std::fprintf(stderr, "ended in stage %d, mode %d, phase %d, frame %d\n", g_stage, s_gameModeState.currentMode,
                 s_gameModeState.phase, g_frames);
    joinMapLoadThread();
    // The scene ends the client itself: a close during play would only ask the quit question.
    endClient();
    const int code = clientShutdown();
    _exit(g_stage == kDone ? code : 102);
}

using X11DemoInventory = x11test::DemoWorldOnDisplay;

TEST_F(X11DemoInventory, TheJoinBringsTheInventoryABoxThatAnswersAndAMoveWithItsCheckWord) {
    testkit::DemoWorld world;
    world.refusePickUpOnJoin = true;
    testkit::serveDemoWorld(server, world);
    g_picture = testkit::failurePngPath("inventory-box");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(server.countOf(0x1035), 1) << "the move requests the server saw";
    ASSERT_FALSE(server.demoSessions.empty());
    const testkit::DemoInventoryState* inv = nullptr;
    for (const auto& [connection, session] : server.demoSessions)
        if (session.entered) inv = &session.inventory;
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->checksumsMatched, 1) << "the move carried the server's check word";
    EXPECT_TRUE(inv->checksumsWrong.empty());
    EXPECT_EQ(inv->moves, 1);
    std::printf("demo inventory picture: %s\n", g_picture.c_str());
    EXPECT_TRUE(plat::fileExists(g_picture)) << g_picture;
}

}  // namespace
