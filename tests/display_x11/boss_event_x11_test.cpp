// The boss event on a real X display, from the demo data set, against the test server: the
// hero's first attack request brings unit event 135 for the Sage, and the client plays the
// Sage's compiled script to its end: the screen darkens while the camera glides, the world
// goes out under the title card, comes back with the Sage rising in its sparks, and the scene
// ends by its own end command with the world shown again. While it plays the cursor is hidden
// and the world input stands back. A picture is written at each moment for a person to look
// at; frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/app/game_mode.h"
#include "client/effects/boss_event.h"
#include "client/field/actor.h"
#include "client/state/world_input.h"
#include "platform/cursor_picture.h"
#include "testkit/test_server.h"
#include "testkit/test_server_boss.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kCardFrames = 45;  // the card fades in from black before its picture

enum Stage { kJoining, kWaitStart, kDarkening, kTitleCard, kSageRising, kEnding, kDone, kFailed };
Stage g_stage = kJoining;
int g_playedFrames = 0;
bool g_cursorShownWhilePlaying = false;
bool g_worldInputFree = false;

x11test::ShowScene<Stage> g_show("boss event", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"boss-darkening", "boss-title-card", "boss-sage-rising", "boss-after"});

using X11BossEvent = x11test::ShowOnDisplay;

const CutscenePlayer* scene() { return s_sageEvent.m_player; }

// What holds on every frame of the scene.
void watchPlaying() {
    ++g_playedFrames;
    if (plat::currentCursorPicture() != 0 && g_playedFrames > 2) g_cursorShownWhilePlaying = true;
    if (isAnyWindowOpen() == 0) g_worldInputFree = true;
}

void stepStage() {
    if (!g_show.tick()) return;
    if (s_bossEventPlayer.playing()) watchPlaying();
    switch (g_stage) {
    case kJoining:
        if (g_show.attack(0)) g_show.next(kWaitStart);
        return;
    case kWaitStart:
        if (!s_bossEventPlayer.playing()) return;
        if (s_bossEventPlayer.m_current != &s_sageEvent) return g_show.fail("another event plays");
        return g_show.next(kDarkening);
    case kDarkening:
        if (!scene()) return g_show.fail("the scene ended before the world went out");
        if (scene()->m_scene.m_fader.level >= 16 && !s_hideWorld) {
            g_show.picture(0);
            return g_show.next(kTitleCard);
        }
        return;
    case kTitleCard:
        if (!scene()) return g_show.fail("the scene ended under the title card");
        if (!s_hideWorld || scene()->m_scene.m_imageIndex != 0) {
            g_show.frames = 0;
            return;
        }
        if (g_show.frames < kCardFrames) return;
        g_show.picture(1);
        return g_show.next(kSageRising);
    case kSageRising:
        if (!scene()) return g_show.fail("the scene ended before the Sage rose");
        if (s_hideWorld || scene()->m_scene.m_count < 2 || scene()->m_scene.m_entries[0].frame < 6) return;
        g_show.picture(2);
        return g_show.next(kEnding);
    case kEnding:
        if (s_bossEventPlayer.playing()) return;
        if (s_sageEvent.m_player) return g_show.fail("the ended scene kept its player");
        if (s_hideWorld) return g_show.fail("the world stayed out after the scene");
        if (g_cursorShownWhilePlaying) return g_show.fail("the cursor showed while the scene played");
        if (g_worldInputFree) return g_show.fail("the world input did not stand back while the scene played");
        if (g_show.frames < 10) return;
        g_show.picture(3);
        return g_show.next(kDone);
    default:
        return;
    }
}

TEST_F(X11BossEvent, UnitEvent135PlaysTheSagesSceneToItsEnd) {
    testkit::serveDemoWorld(server, world);
    testkit::serveBossEvent(server);
    // Every frame of the scene counts, also those whose present the frame timer skips.
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage, x11test::StepHook::kPoll, kMaxFrames), 1);
}

}  // namespace
