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
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "testkit/chat_message_writers.h"
#include "testkit/test_server.h"
#include "testkit/test_server_chat.h"
#include "tests/display_x11/effect_scene.h"

namespace {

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
int g_line = 0;
x11test::KeyHand g_keys;

std::string details() {
    return ", line " + std::to_string(g_line) + ", box \"" + (isChatInputOpen() ? chatInputText() : "(closed)") + "\"";
}

x11test::ShowScene<Stage> g_show("chat", g_stage, kDone, kFailed, x11test::kShowStageFrames, {"shout", "done"}, details);

void fail(const char* why) {
    g_show.fail(why);
    for (int i = 0; getLogRecord(i); ++i) std::fprintf(stderr, "client log: %s\n", getLogRecord(i));
}

// The flood limit lets the next normal line go, by the client's own clock.
bool floodLimitPassed() {
    const uint32_t now = plat::tickCount();
    return now < s_hero.m_lastChatTime || now - s_hero.m_lastChatTime >= kChatFloodMs;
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
    if (g_show.frames >= x11test::kShowStageFrames) return fail("the stage waited too long");
    if (!g_show.tick()) return;
    const Line& line = kLines[g_line];
    switch (g_stage) {
    case kJoining:
        return g_show.next(kOpen);
    case kOpen:
        if (!floodLimitPassed()) return;
        s_hero.m_guildId = static_cast<uint16_t>(line.guild);
        setChatMode(line.tab);
        if (isChatInputOpen()) return g_show.next(kClear);
        if (g_keys.idle() && g_show.frames % 10 == 0) g_keys.press(plat::kKeyReturn);
        return;
    case kClear:
        // A whisper leaves "/name " in the box: the player selects it all, and the typing
        // takes its place.
        if (!g_keys.idle()) return;
        if (chatInputText()[0] == '\0' || g_show.frames > 1) return g_show.next(kType);
        g_keys.press(plat::kKeyA, plat::kKeyLeftControl);
        return;
    case kType:
        if (g_show.frames == 1) g_keys.type(line.typed);
        if (std::strcmp(chatInputText(), line.typed) == 0) return g_show.next(kEnter);
        if (g_show.frames > kTypeWaitFrames) return fail("the typed text did not reach the chat box");
        return;
    case kEnter:
        if (g_show.frames == 1) g_keys.press(plat::kKeyReturn);
        if (g_show.frames < 4) return;
        return g_show.next(kAwait);
    case kAwait:
        if (line.seen[0] && !paneShows(line.seen)) return;
        if (g_line == kShoutLine) g_show.picture(0);
        if (++g_line == kLineCount) {
            g_show.picture(1);
            return g_show.next(kDone);
        }
        return g_show.next(kOpen);
    default:
        return;
    }
}

struct Screen {
    bool large;
    const char* name;
};

// The demo world on a display that holds either layout; the large one is chosen in the
// folder's "config.cfg" as the settings program stores it.
class X11Chat : public x11test::ShowOnDisplay, public ::testing::WithParamInterface<Screen> {
protected:
    X11Chat() : ShowOnDisplay(1280, 1024) {}
    void SetUp() override {
        ShowOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam().large) x11test::chooseLargeLayout(dir.path());
    }
};

TEST_P(X11Chat, TypedLinesWhispersAndShoutsGoOutAndComeBackInThePane) {
    testkit::serveDemoWorld(server, world);
    g_show.namePictures("chat-" + std::string(GetParam().name) + "-");
    x11test::SceneScript script = x11test::showScript<&g_stage, kDone, kFailed>(stepStage, x11test::StepHook::kPoll);
    script.input = [] { g_keys.apply(); };
    const int exitCode = play(script);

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
    g_show.expectPictures();
    EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, X11Chat,
                         ::testing::Values(Screen{false, "800x600"}, Screen{true, "1219x897"}),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
