// Into the field on a real X display, from the demo data set, against the test server's
// demo world: the client loads, logs in through the title, chooses the first character
// with Enter, joins the world (map thread, enter request, join completion) and plays. Once
// mode 8 plays, the hero is looked for near the middle of the screen, where the camera keeps
// it, and the frame that shows it is written to a PNG for a person to look at.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "client/app/game_mode.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "engine/render/render_target.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 4000;
constexpr int kSelectFrames = 30;  // the list shows a while before Enter
constexpr int kPlayFrames = 40;  // the frames the hero may take to stand drawn
int g_playFrames = 0;

// Once the hero's body stands drawn about the middle of the screen, where the camera keeps
// it, the picture; the scene fails when it has not after kPlayFrames.
void checkHero() {
    const GameModeState& s = s_gameModeState;
    if (s.currentMode != kModeInGame || s.phase != kPhaseRun) return;
    const bool last = ++g_playFrames == kPlayFrames;
    const RenderTarget& t = s_renderTarget;
    int x = 0, feet = 0, body = 0;
    bool central = false;
    if (s_pPlayerActor) {
        x = s_pPlayerActor->m_iX - s_field.viewX, feet = s_pPlayerActor->m_iY - s_field.viewY;
        body = x11test::drawnPixels(x - 30, feet - 90, x + 30, feet + 10);
        central = std::abs(x - t.width / 2) <= t.width / 8 && std::abs(feet - t.height / 2) <= t.height / 5;
    }
    if (!x11test::screenVerdict(central && body >= 40, last)) return;
    if (!s_pPlayerActor) std::fprintf(stderr, "no player actor\n");
    else std::fprintf(stderr, "hero at (%d, %d) on %dx%d, %d body pixels\n", x, feet, t.width, t.height, body);
}

using X11Field = x11test::ScreenOnDisplay;

TEST_F(X11Field, TheChosenCharacterJoinsTheWorldAndStandsInTheMiddleOfTheScreen) {
    // The player presses Enter on the list once it has been shown for a while.
    checkLogin("field", "field", kSelectFrames, checkHero, kMaxFrames);
    EXPECT_EQ(server.countOf(0x1022), 1);
    EXPECT_EQ(server.countOf(0x1024), 1);
}

}  // namespace
