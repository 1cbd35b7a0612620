// The boss event on a real X display, from the demo data set, against the test server: the
// hero's first attack request brings unit event 135 for the Sage, and the client plays the
// Sage's compiled script to its end: the screen darkens while the camera glides, the world
// goes out under the title card, comes back with the Sage rising in its sparks, and the scene
// ends by its own end command with the world shown again. While it plays the cursor is hidden
// and the world input stands back. A picture is written at each moment for a person to look
// at; frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "client/app/game_mode.h"
#include "client/effects/boss_event.h"
#include "client/field/actor.h"
#include "client/net/agent.h"
#include "client/state/world_input.h"
#include "platform/cursor_picture.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_boss.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kStageFrames = 900;  // a stage that takes longer has failed
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kCardFrames = 45;  // the card fades in from black before its picture

enum Stage { kJoining, kWaitStart, kDarkening, kTitleCard, kSageRising, kEnding, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
int g_playedFrames = 0;
bool g_cursorShownWhilePlaying = false;
bool g_worldInputFree = false;

constexpr int kPictures = 4;
const char* const kPictureNames[kPictures] = {"boss-darkening", "boss-title-card", "boss-sage-rising", "boss-after"};
std::string g_pictures[kPictures];

void fail(const char* why) {
    std::fprintf(stderr, "boss event: %s (stage %d, frame %d)\n", why, g_stage, s_frameCounter);
    g_stage = kFailed;
}

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}

const CutscenePlayer* scene() { return s_sageEvent.m_player; }

// What holds on every frame of the scene.
void watchPlaying() {
    ++g_playedFrames;
    if (plat::currentCursorPicture() != 0 && g_playedFrames > 2) g_cursorShownWhilePlaying = true;
    if (isAnyWindowOpen() == 0) g_worldInputFree = true;
}

void stepStage() {
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    if (s_bossEventPlayer.playing()) watchPlaying();
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames) return;
        if (!s_pPlayerActor) return fail("no player actor");
        if (s_agent.sendAttackTarget(0, 0, 0, 0) != 1) return fail("the attack request was not sent");
        return next(kWaitStart);
    case kWaitStart:
        if (!s_bossEventPlayer.playing()) return;
        if (s_bossEventPlayer.m_current != &s_sageEvent) return fail("another event plays");
        return next(kDarkening);
    case kDarkening:
        if (!scene()) return fail("the scene ended before the world went out");
        if (scene()->m_scene.m_fader.level >= 16 && !s_hideWorld) {
            testkit::writeRenderTargetPng(g_pictures[0]);
            return next(kTitleCard);
        }
        return;
    case kTitleCard:
        if (!scene()) return fail("the scene ended under the title card");
        if (!s_hideWorld || scene()->m_scene.m_imageIndex != 0) {
            g_stageFrames = 0;
            return;
        }
        if (g_stageFrames < kCardFrames) return;
        testkit::writeRenderTargetPng(g_pictures[1]);
        return next(kSageRising);
    case kSageRising:
        if (!scene()) return fail("the scene ended before the Sage rose");
        if (s_hideWorld || scene()->m_scene.m_count < 2 || scene()->m_scene.m_entries[0].frame < 6) return;
        testkit::writeRenderTargetPng(g_pictures[2]);
        return next(kEnding);
    case kEnding:
        if (s_bossEventPlayer.playing()) return;
        if (s_sageEvent.m_player) return fail("the ended scene kept its player");
        if (s_hideWorld) return fail("the world stayed out after the scene");
        if (g_cursorShownWhilePlaying) return fail("the cursor showed while the scene played");
        if (g_worldInputFree) return fail("the world input did not stand back while the scene played");
        if (g_stageFrames < 10) return;
        testkit::writeRenderTargetPng(g_pictures[3]);
        return next(kDone);
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    // Every frame of the scene counts, also those whose present the frame timer skips.
    script.hook = x11test::StepHook::kPoll;
    x11test::runScriptedScene(display, folder, port, script);
}

using X11BossEvent = x11test::DemoWorldOnDisplay;

TEST_F(X11BossEvent, UnitEvent135PlaysTheSagesSceneToItsEnd) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    testkit::serveBossEvent(server);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    EXPECT_EQ(x11test::countRequests(server, 0x1025), 1);
    x11test::expectPictures("boss event", g_pictures, kPictures);
}

}  // namespace
