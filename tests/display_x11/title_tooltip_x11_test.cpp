// The title's server rows on a real X display, from the demo data set: the mouse resting on
// a row shows its text in the shared tooltip, framed by the border frames the loader's
// "tooltips" step gave it. The picture is written to a PNG for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/shared_tooltips.h"
#include "client/app/title_mode.h"
#include "client/data/sprite_registry.h"
#include "client/net/messages/login_messages.h"
#include "engine/render/render_target.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"
#include "tests/display_x11/effect_scene.h"

namespace {

constexpr int kMaxFrames = 1500;
int g_listFrames = 0;

int countPixels(int r, int g, int b) {
    const RenderTarget& t = s_renderTarget;
    const uint16_t p = static_cast<uint16_t>(s_packPixel(r, g, b));
    int n = 0;
    for (int i = 0; i < t.width * t.height; ++i) n += t.pixels[i] == p;
    return n;
}

// The frames the list has shown before the mouse rests on its first row (the panel has slid
// in), and before the scene gives up on the tooltip.
constexpr int kRestFrame = 30, kTooltipFrames = 400;

void checkTooltip() {
    if (s_gameModeState.currentMode != kModeTitle || s_gameModeState.phase != kPhaseRun || s_serverCount == 0) return;
    if (++g_listFrames == kRestFrame)
        plat::injectMouseMove(s_mainWindow.m_hWnd, s_layoutOffsetX + 545 + 60, 86 + 10);
    if (g_listFrames <= kRestFrame) return;
    const int gold = s_frameBox.m_bActive ? countPixels(230, 190, 80) : 0;
    if (!x11test::screenVerdict(gold > 40, g_listFrames >= kTooltipFrames)) return;
    if (s_frameBox.m_bActive) std::fprintf(stderr, "%d pixels of the gold border\n", gold);
    else std::fprintf(stderr, "no tooltip shown\n");
}

// The sets and the step the loading mode would have run.
bool loadTooltips() {
    return s_interfaceSprite.Load("data/interface/game/interface.sd", 1) &&
           s_interface2Sprite.Load("data/interface/game/interface2.sd", 1) && setUpSharedTooltips();
}

using X11TitleTooltip = x11test::ScreenOnDisplay;

TEST_F(X11TitleTooltip, ARestingMouseShowsTheRowsTextInTheFramedTooltip) {
    checkTitle("title tooltip", "title-tooltip", loadTooltips, checkTooltip, kMaxFrames);
}

}  // namespace
