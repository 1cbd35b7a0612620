// Chat on a real X display, from the demo data set, against the test server's demo world, at
// both screen layouts: Wanderer joins Oldharbor, opens the chat line with Enter, types each
// line on the keyboard and presses Enter. A normal line goes out as 0x1029 byte for byte and
// comes back through the relay into the pane, with Tessel's answer; a whisper to Tessel is
// echoed (0x1176) and Tessel whispers back, which "/r " answers; a shout brings Corvin's
// shout; a line typed on the party tab without a party goes out on the normal tab, a guild
// line goes out as guild chat once the hero has a guild. Pictures of the bar and the pane are
// written for a person to look at (their paths are printed). Skips itself when Xvfb or the
// demo data builder is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_pane.h"
#include "client/state/config_record.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/app_writers.h"
#include "testkit/chat_message_writers.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chat.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kStageLimit = 900;
constexpr int kLineGapFrames = 90;  // more than the second the flood limit asks between lines
constexpr int kTypeWaitFrames = 30;  // typed text is in the box a frame or two after the keys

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
constexpr int kShoutLine = 3;

enum Stage { kJoining, kOpen, kClear, kType, kEnter, kAwait, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
int g_line = 0;
x11test::KeyHand g_keys;
std::string g_pictures[2];

void fail(const char* why) {
    std::fprintf(stderr, "chat: %s (stage %d, line %d, frame %d, box \"%s\")\n", why, g_stage, g_line,
                 s_frameCounter, isChatInputOpen() ? chatInputText() : "(closed)");
    for (int i = 0; getLogRecord(i); ++i) std::fprintf(stderr, "client log: %s\n", getLogRecord(i));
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

// Runs in the frame's input poll, after the real poll and the keys.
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
        if (isChatInputOpen()) return next(kClear);
        if (g_keys.idle() && g_stageFrames % 10 == 0) g_keys.press(plat::kKeyReturn);
        return;
    case kClear:
        // A whisper leaves "/name " in the box: the player selects it all, and the typing
        // takes its place.
        if (!g_keys.idle()) return;
        if (chatInputText()[0] == '\0' || g_stageFrames > 1) return next(kType);
        g_keys.press(plat::kKeyA, plat::kKeyLeftControl);
        return;
    case kType:
        if (g_stageFrames == 1) g_keys.type(line.typed);
        if (std::strcmp(chatInputText(), line.typed) == 0) return next(kEnter);
        if (g_stageFrames > kTypeWaitFrames) return fail("the typed text did not reach the chat box");
        return;
    case kEnter:
        if (g_stageFrames == 1) g_keys.press(plat::kKeyReturn);
        if (g_stageFrames < 4) return;
        return next(kAwait);
    case kAwait:
        if (line.seen[0] && !paneShows(line.seen)) return;
        if (g_line == kShoutLine) testkit::writeRenderTargetPng(g_pictures[0]);
        if (++g_line == kLineCount) {
            testkit::writeRenderTargetPng(g_pictures[1]);
            return next(kDone);
        }
        return next(kOpen);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    script.input = [] { g_keys.apply(); };
    x11test::runScriptedScene(display, folder, port, script);
}

struct Screen {
    bool large;
    const char* name;
};

// The demo world on a display that holds either layout; the large one is chosen in the
// folder's "config.cfg" as the settings program stores it.
class X11Chat : public x11test::DemoWorldOnDisplay, public ::testing::WithParamInterface<Screen> {
protected:
    X11Chat() : DemoWorldOnDisplay(1280, 1024) {}
    void SetUp() override {
        DemoWorldOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam().large) x11test::chooseLargeLayout(dir.path());
    }
};

TEST_P(X11Chat, TypedLinesWhispersAndShoutsGoOutAndComeBackInThePane) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    const std::string name = GetParam().name;
    g_pictures[0] = testkit::failurePngPath("chat-" + name + "-shout");
    g_pictures[1] = testkit::failurePngPath("chat-" + name + "-done");
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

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
    x11test::expectPictures("chat", g_pictures, 2);
    EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, X11Chat,
                         ::testing::Values(Screen{false, "800x600"}, Screen{true, "1219x897"}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
