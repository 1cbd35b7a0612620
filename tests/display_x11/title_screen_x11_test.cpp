// The title and login screens on a real X display, from the demo data set, against the
// test server: the server list fills, and the picture is written to a PNG for a person to
// look at. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/title_mode.h"
#include "client/data/sprite_registry.h"
#include "client/net/messages/login_messages.h"
#include "engine/render/render_target.h"
#include "engine/sound/sound_fx.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 1200;
constexpr int kShownFrames = 30;  // the frames the panel may take to slide in
int g_shownFrames = 0;

bool pixelIs(int x, int y, int r, int g, int b) {
    const RenderTarget& t = s_renderTarget;
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
    return t.pixels[y * t.width + x] == static_cast<uint16_t>(s_packPixel(r, g, b));
}

// Once the list and the login panel stand where the layout puts them, the frame is written
// before it is presented; the scene fails when they do not within kShownFrames of the list.
void checkList() {
    if (s_gameModeState.currentMode != kModeTitle || s_gameModeState.phase != kPhaseRun || s_serverCount == 0) return;
    const bool last = ++g_shownFrames == kShownFrames;
    // The first row (the remembered server, chosen: the lit bar of the second interface
    // set) and the second one (the plain bar) with its running number 01 in the digit
    // frames, at the list's place once the panel has slid in.
    const int x = s_layoutOffsetX + 545;
    const bool rows = pixelIs(x + 30, 86 + 2, 0xE0, 0xD0, 0xA0) && pixelIs(x + 30, 86 + 22 + 2, 0xC0, 0xB0, 0x90) &&
                      pixelIs(x + 1 + 1, 86 + 22 + 10, 40, 30, 20) && pixelIs(x + 7 + 2, 86 + 22 + 10, 40, 30, 20);
    // The login panel's darkened band lies between the two field labels, outside rows.
    const RenderTarget& t = s_renderTarget;
    const uint16_t panel = t.pixels[(s_layoutOffsetY + 340) * t.width + s_layoutOffsetX + 560];
    const uint16_t outside = t.pixels[(s_layoutOffsetY + 340) * t.width + s_layoutOffsetX + 520];
    // The title already sounds as the settings say (the demo settings have effects on).
    const bool effects = s_clientConfig.soundEffectsOn == 1 && s_soundFx.m_on == 1;
    if (!x11test::screenVerdict(rows && panel != outside && effects, last)) return;
    if (!rows) std::fprintf(stderr, "server rows not where the layout puts them\n");
    if (panel == outside) std::fprintf(stderr, "login panel not drawn\n");
    if (!effects) std::fprintf(stderr, "the title's sound effects do not follow the settings\n");
}

// The rows' set is the one the loading mode would have loaded.
bool loadRows() { return s_interface2Sprite.Load("data/interface/game/interface2.sd", 1); }

using X11TitleScreen = x11test::ScreenOnDisplay;

TEST_F(X11TitleScreen, TheTitleShowsTheServerListAndTheLoginPanel) {
    checkTitle("title screen", "title-login", loadRows, checkList, kMaxFrames);
    EXPECT_GE(server.countOf(0x1007), 1);
}

}  // namespace
