// Character select on a real X display, from the demo data set, against the test server:
// the client loads, logs in as demo/demo through the title, shows the list, and writes the
// picture that shows the chosen character's preview to a PNG for a person to look at.
// Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/app/character_select.h"
#include "client/app/game_mode.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kPreviewFrames = 60;  // the frames the preview may take to show
int g_selectFrames = 0;

// The selected character's preview is looked for where the list puts it: above the feet
// point (x + 565, row + 70). The frame that shows it is written; the scene fails when it has
// not shown after kPreviewFrames.
void checkPreview() {
    if (s_gameModeState.currentMode != kModeCharacterSelect || s_gameModeState.phase != kPhaseRun ||
        s_lastCharacterSlot < 0 || s_lastCharacterSlot >= kCharacterSlots)
        return;
    const bool last = ++g_selectFrames == kPreviewFrames;
    const int x = characterListX() + 565, feet = characterRowY(s_lastCharacterSlot) + 70;
    const int preview = x11test::drawnPixels(x - 30, feet - 100, x + 30, feet + 12);
    const int beside = x11test::drawnPixels(x - 230, feet - 100, x - 170, feet + 12);
    if (!x11test::screenVerdict(preview >= 20 && preview > 3 * beside, last)) return;
    std::fprintf(stderr, "preview pixels %d, beside %d, slot %d\n", preview, beside, s_lastCharacterSlot);
}

using X11CharacterSelect = x11test::ScreenOnDisplay;

TEST_F(X11CharacterSelect, TheListShowsTheChosenCharactersPreviewBesideItsRow) {
    // The list stays: no Enter.
    checkLogin("character select", "character-select", 0, checkPreview, kMaxFrames);
    EXPECT_EQ(server.countOf(0x1001), 1);
}

}  // namespace
