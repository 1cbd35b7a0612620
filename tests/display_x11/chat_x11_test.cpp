// Chat on a real X display, from the demo data set, against the test server's demo world:
// Wanderer joins Oldharbor, opens the chat line with Enter, puts each line into the real edit
// box and presses Enter. A normal line goes out as 0x1029 byte for byte and
// comes back through the relay into the pane, with Tessel's answer; a whisper to Tessel is
// echoed (0x1176) and Tessel whispers back, which "/r " answers; a shout brings Corvin's
// shout; a line typed on the party tab without a party goes out on the normal tab, a guild
// line goes out as guild chat once the hero has a guild. Pictures of the bar and the pane are
// written for a person to look at (their paths are printed). Skips itself when Xvfb or the
// demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/chat_message_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chat.h"
#include "tests/display_x11/demo_login.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kStageLimit = 900;
constexpr int kLineGapFrames = 90;  // more than the second the flood limit asks between lines

struct Line {
    const char* typed;
    int tab;            // the pane's tab while it is typed
    int guild;          // the hero's guild id while it is typed
    const char* seen;   // a text the pane shows once the answer is in ("" none)
};
const Line kLines[] = {
    {"hello harbour", 0, 0xffff, "Fair winds, Wanderer!"},
    {"/Tessel meet at the pier", 0, 0xffff, "Meet me by the pier, Wanderer."},
    {"/r on my way", 0, 0xffff, "on my way"},
    {"! anyone selling rope?", 0, 0xffff, "I hear you, Wanderer!"},
    {"party line", 1, 0xffff, "party line"},
    {"guild line", 2, 7, "guild line"},
};
constexpr int kLineCount = static_cast<int>(sizeof kLines / sizeof kLines[0]);

enum Stage { kJoining, kOpen, kType, kEnter, kAwait, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
int g_line = 0;
bool g_enterNow = false;
x11test::EnterOnCharacterList g_enter{kSelectFrames};
std::string g_pictures[2];
void (*g_realPresent)() = nullptr;
void (*g_realPoll)() = nullptr;

void fail(const char* why) {
    std::fprintf(stderr, "chat: %s (stage %d, line %d, frame %d)\n", why, g_stage, g_line, s_frameCounter);
    g_stage = kFailed;
}

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}

bool paneShows(const char* text) {
    for (int i = 0; i < s_chatLog.m_iCount; ++i) {
        const char* t = s_chatLog.GetColumn(i, 0);
        if (t && std::strstr(t, text)) return true;
    }
    return false;
}

void scriptedPoll() {
    g_realPoll();
    g_enter.poll();
    if (g_enterNow) {
        s_keyPressed[plat::kKeyReturn] = 1;
        g_enterNow = false;
    }
}

void stepStage() {
    if (++g_stageFrames > kStageLimit) return fail("the stage waited too long");
    const Line& line = kLines[g_line];
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames || !s_pPlayerActor) return;
        return next(kOpen);
    case kOpen:
        if (g_stageFrames < kLineGapFrames) return;
        s_hero.m_guildId = static_cast<uint16_t>(line.guild);
        setChatMode(line.tab);
        if (!isChatInputOpen()) {
            if (g_stageFrames % 10 == 0) g_enterNow = true;
            return;
        }
        setChatInputText("");
        return next(kType);
    case kType:
        // The line goes into the box as the box's own text: text injected through the window
        // system does not reach the child box under Xvfb in this scene.
        if (g_stageFrames == 2) setChatInputText(line.typed);
        if (g_stageFrames < 4 || std::strcmp(chatInputText(), line.typed) != 0) return;
        g_enterNow = true;
        return next(kEnter);
    case kEnter:
        if (g_stageFrames < 3) return;
        return next(kAwait);
    case kAwait:
        if (line.seen[0] && !paneShows(line.seen)) return;
        if (g_line == 3) testkit::writeRenderTargetPng(g_pictures[0]);
        if (++g_line == kLineCount) {
            testkit::writeRenderTargetPng(g_pictures[1]);
            return next(kDone);
        }
        return next(kOpen);
    default:
        return;
    }
}

void scriptedPresent() {
    const GameModeState& s = s_gameModeState;
    if (s.currentMode == kModeInGame && s.phase == kPhaseRun && g_stage != kDone && g_stage != kFailed) stepStage();
    g_realPresent();
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::startDemoClient(display, folder, port, scriptedPresent, &g_realPresent, scriptedPoll, &g_realPoll);
    x11test::playWithDemoLogin([] { return g_stage != kDone && g_stage != kFailed && s_frameCounter < kMaxFrames; });
    std::fprintf(stderr, "ended in stage %d, line %d, mode %d, frame %d\n", g_stage, g_line,
                 s_gameModeState.currentMode, s_frameCounter);
    if (g_stage != kDone)
        for (int i = 0; getLogRecord(i); ++i) std::fprintf(stderr, "client log: %s\n", getLogRecord(i));
    joinMapLoadThread();
    shutdownClient(0);
    const int code = clientShutdown();
    _exit(g_stage == kDone ? code : 102);
}

using X11Chat = x11test::DemoWorldOnDisplay;

TEST_F(X11Chat, TypedLinesWhispersAndShoutsGoOutAndComeBackInThePane) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    g_pictures[0] = testkit::failurePngPath("chat-800x600-shout");
    g_pictures[1] = testkit::failurePngPath("chat-800x600-done");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) server.poll(2);
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::vector<testkit::Frame> requests;
    for (const testkit::ReceivedFrame& f : server.received())
        if (f.opcode == 0x1029) {
            requests.emplace_back(f.plain.begin(), f.plain.end());
            if (requests.back().size() >= 6) requests.back()[4] = requests.back()[5] = 0;
        }
    const std::vector<testkit::Frame> expected = {
        testkit::makeChatRequest(0, "", "hello harbour"),
        testkit::makeChatRequest(2, "Tessel", "meet at the pier"),
        testkit::makeChatRequest(2, "Tessel", "on my way"),
        testkit::makeChatRequest(4, "", "anyone selling rope?"),
        testkit::makeChatRequest(0, "", "party line"),  // no party: the normal tab
        testkit::makeChatRequest(3, "", "guild line"),
    };
    EXPECT_EQ(requests, expected);
    for (const std::string& p : g_pictures) {
        std::printf("chat picture: %s\n", p.c_str());
        EXPECT_TRUE(plat::fileExists(p)) << p;
    }
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
