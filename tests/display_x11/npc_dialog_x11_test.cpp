// The NPC dialogue box on a real X display, in the demo world with the talking ferrywoman
// Wenna, at 800 x 600 and 1219 x 897. The talk the hero starts (0x103f naming her) opens her
// first page as the framed window, the name tag expanded; a click on its first answer brings
// the second page as a bubble over her; the number key 1 answers the bubble and the window
// comes back in its place; key 3 says goodbye and the server's close (0x115e) ends the talk.
// A second talk is left by walking away. Every answer the server read is compared byte for
// byte. Each view is left as a picture for a person. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/field/actor.h"
#include "client/hud/chat_input.h"
#include "client/net/agent.h"
#include "client/panels/npc_dialog.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "platform/input.h"
#include "testkit/frame_driver.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_npc_talk.h"
#include "tests/display_x11/hand_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kPictureCount = 4;
constexpr int kKeyDigit1 = 0x02, kKeyDigit3 = 0x04;  // the number keys by their keyboard codes
constexpr uint16_t kNoValue = 0xffff;

enum Stage { kWaiting, kWindow, kBubble, kWindowAgain, kClosedByServer, kTalkAgain, kWalkedAway, kDone, kFailed };
Stage g_stage = kWaiting;
std::string dialogDetails() {
    const NpcDialog& d = s_npcDialog;
    char line[128];
    std::snprintf(line, sizeof line, ", speaker %d, dialog %u, kind %u, hero at %d,%d", d.m_speaker, d.m_dialogId,
                  d.m_kind, s_pPlayerActor ? s_pPlayerActor->m_iX : -1, s_pPlayerActor ? s_pPlayerActor->m_iY : -1);
    return line;
}
x11test::HandScene<Stage> g_scene("npc dialog", g_stage, kFailed, kPictureCount, dialogDetails);
int g_chatTries = 0;
int g_walkX = 0, g_walkY = 0;

// The page of this dialogue number shows and has been laid out (its first draw ran).
bool pageShown(uint16_t dialog) {
    const NpcDialog& d = s_npcDialog;
    return isNpcDialogShown() && d.m_dialogId == dialog && d.m_layoutHeight != -1;
}
bool shownAsWindow() { return s_npcDialog.m_kind == 3 || (s_npcDialog.m_kind != 2 && s_npcDialog.m_value == kNoValue); }
// The speech as drawn names the hero and keeps no tag of its own.
bool nameExpanded() {
    char out[kNpcDialogTextBytes];
    expandNpcText(s_npcDialog.m_text, out, sizeof out);
    return std::strstr(out, s_hero.m_name) && !std::strstr(out, "<name>");
}
void clickAnswer(int i) {
    const NpcDialogRect& r = s_npcDialog.m_choiceRects[i];
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    g_scene.clickAt(x, y);
}

void stepStage() {
    g_scene.count();
    switch (g_stage) {
    case kWaiting:
        if (!g_scene.awaited(getLiveActor(testkit::kDemoTalkNpc) != nullptr, "the ferrywoman never stood in the world") ||
            !g_scene.hand().done())
            return;
        // A number key typed into the chat line answers nothing: the line goes first.
        if (isChatInputOpen()) {
            if (++g_chatTries > 3) return g_scene.fail("the chat line stayed open");
            g_scene.hand().key(plat::kKeyEscape, 0, 2).wait(4);
            return;
        }
        // What the hero sends once it stands at her.
        s_agent.sendTargetValue(testkit::kDemoTalkNpc);
        return g_scene.next(kWindow);
    case kWindow:
        if (!g_scene.awaited(pageShown(1), "the first page never showed")) return;
        if (!g_scene.settled(6)) return;
        if (!shownAsWindow() || s_npcDialog.m_choiceCount != 3) return g_scene.fail("the first page is not the window of three answers");
        if (!nameExpanded()) return g_scene.fail("the name tag was not expanded");
        if (!isAnyWindowOpen()) return g_scene.fail("the shown box does not hold the player's input");
        if (!g_scene.picture(0)) return;
        clickAnswer(0);
        return g_scene.next(kBubble);
    case kBubble:
        if (!g_scene.awaited(pageShown(2), "the click brought no second page")) return;
        if (!g_scene.settled(6)) return;
        if (shownAsWindow() || s_npcDialog.m_tailX == -100) return g_scene.fail("the second page is not a bubble with its tail");
        if (!g_scene.picture(1)) return;
        g_scene.hand().moveTo(5, 5).wait(2).key(kKeyDigit1, 0, 2).wait(4);
        return g_scene.next(kWindowAgain);
    case kWindowAgain:
        if (!g_scene.hand().done()) return;
        if (!g_scene.awaited(pageShown(1), "key 1 did not bring the window back")) return;
        if (!g_scene.settled(6)) return;
        if (!shownAsWindow()) return g_scene.fail("the window came back as a bubble");
        if (!g_scene.picture(2)) return;
        g_scene.hand().key(kKeyDigit3, 0, 2).wait(4);
        return g_scene.next(kClosedByServer);
    case kClosedByServer:
        if (!g_scene.hand().done()) return;
        if (!g_scene.awaited(!isNpcDialogShown(), "goodbye did not close the box")) return;
        if (isAnyWindowOpen()) return g_scene.fail("the closed box still holds the player's input");
        s_agent.sendTargetValue(testkit::kDemoTalkNpc);
        return g_scene.next(kTalkAgain);
    case kTalkAgain:
        if (!g_scene.awaited(pageShown(1), "the second talk never showed")) return;
        if (!g_scene.settled(6)) return;
        if (!g_scene.picture(3)) return;
        g_walkX = s_pPlayerActor->m_iX - 160;
        g_walkY = s_pPlayerActor->m_iY;
        return g_scene.next(kWalkedAway);
    case kWalkedAway:
        // The walk a held press on the minimap asks for on every fourth frame: the world's
        // clicks stand back while she talks.
        if (isNpcDialogShown()) s_hero.moveTo(g_walkX, g_walkY);
        if (!g_scene.awaited(!isNpcDialogShown(), "walking away did not close the box")) return;
        return g_scene.next(kDone);
    default:
        return;
    }
}

testkit::Frame answer(uint16_t dialog, uint16_t index) {
    return {14, 0, 0x40, 0x10, 0, 0, testkit::kDemoTalkNpc, 0, static_cast<uint8_t>(dialog), 0,
            static_cast<uint8_t>(index), 0, 0xff, 0xff};
}

template <class T>
void runScene(T& t) {
    x11test::ServedWorld w(t.server);
    auto log = std::make_shared<testkit::DemoTalkLog>();
    testkit::serveDemoTalk(t.server, log);
    g_scene.namePictures(t.size(), "npc-dialog", {"window", "bubble", "window-again", "second-talk"});
    EXPECT_EQ(t.play(w, x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames)), 0);
    // The click on the window's first answer, key 1 on the bubble, key 3 on the window again.
    const testkit::Frame expected[] = {answer(1, 0), answer(2, 0), answer(1, 2)};
    std::vector<testkit::Frame> seen;
    for (const testkit::ReceivedFrame& f : t.server.received()) {
        if (f.opcode != 0x1040) continue;
        testkit::Frame plain = f.plain;
        if (plain.size() >= 6) plain[4] = plain[5] = 0;  // the check word
        seen.push_back(plain);
    }
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << "answer " << i;
    EXPECT_EQ(log->refused, 0);
    EXPECT_EQ(x11test::countRequests(t.server, 0x103f), 2);
    g_scene.expectPictures();
}

X11_SCENE_AT_BOTH_SIZES(X11NpcDialog, WindowAndBubbleAnsweredByClickAndKeyThenClosed)

}  // namespace
