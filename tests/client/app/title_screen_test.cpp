// The title's pieces that need no server: the slide-in of its panels with the fade, the
// hidden "v.txt" of the exit button, and the global text objects' table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/text_objects.h"
#include "client/app/title_mode.h"
#include "client/state/config_record.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/display/canvas.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

struct SlideCase {
    int level, base, offset;
};

TEST(TitleScreen, ThePanelsSlideInWithTheFade) {
    const int width = s_screenWidth;
    s_screenWidth = 800;
    s_layoutOffsetX = 0;
    // 800 - 517 = 283 pixels out at black, nothing once the picture is whole.
    for (const SlideCase& c : {SlideCase{0, 517, 283}, SlideCase{16, 517, 141}, SlideCase{32, 517, 0},
                               SlideCase{0, 534, 266}, SlideCase{8, 534, 199}}) {
        s_canvas.m_layer.m_fade.level = c.level;
        s_canvas.m_ddraw.m_fade.level = c.level;
        EXPECT_EQ(titleSlideOffset(c.base), c.offset) << c.level << " " << c.base;
    }
    s_canvas.m_layer.m_fade.level = s_canvas.m_ddraw.m_fade.level = 0;
    s_screenWidth = width;
}

// The title's picture: a dark screen on which the wandering light shows the background where
// it falls, and the server list's panel framed by the shared frame box.
TEST(TitleScreen, TheLightShowsTheBackgroundWhereItFallsAndThePanelIsFramed) {
    testkit::TempDir dir;
    const std::string before = plat::currentFolder();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(initClientArenas(1 << 20, 4 << 20), 1);
    resetErrorBox();
    const int width = s_screenWidth, height = s_screenHeight;
    testkit::UiSurface surface(800, 600);
    s_screenWidth = 800;
    s_screenHeight = 600;
    s_layoutOffsetX = s_layoutOffsetY = 0;
    dir.write("data/interface/keep", "");
    const uint16_t sky = 0x001F, corner = 0x03E0;
    cSPRITE scratch, frames;
    ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/title.sd"),
                                         std::vector<testkit::SolidFrame>(16, testkit::SolidFrame{1, 1, 0x0200})));
    scratch.Release();
    ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/titleAnm.sd"),
                                         {{800, 600, sky}, {40, 30, 0x7FFF}}));
    scratch.Release();
    ASSERT_TRUE(testkit::loadSolidSprite(frames, dir.file("frame.sd"), {{1, 1, 0}, {4, 4, corner}}));
    TooltipDesc desc;
    desc.leftTop = desc.rightTop = desc.leftBottom = desc.rightBottom = 1;
    desc.topBorder = desc.bottomBorder = desc.leftBorder = desc.rightBorder = 0;
    desc.sprite = &frames;
    s_frameBox.init(desc);
    s_portalLogin = 1;
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseEnter;
    ASSERT_EQ(updateTitleMode(), 1);
    s_gameModeState.phase = kPhaseRun;
    s_canvas.m_layer.m_fade.level = s_canvas.m_ddraw.m_fade.level = 32;

    surface.clear(0x7C00);
    drawTitleMode();
    // The background shows only through the light: one 40 x 30 window of its blue, a little
    // darker than the sky itself (a panel or a text may lie over part of it).
    int shown = 0, left = 800, top = 600, right = 0, bottom = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint16_t p = surface.at(x, y);
            if ((p & 0x7FE0) != 0 || (p & 0x1F) == 0) continue;
            ++shown;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        }
    EXPECT_GE(shown, 1000);
    EXPECT_LE(right - left, 40);
    EXPECT_LE(bottom - top, 30);
    EXPECT_EQ(surface.count(0, 0, 800, 600, sky), 0);
    EXPECT_EQ(surface.count(0, 0, 800, 600, 0x7C00), 0);
    // The list's panel from (533, 81) to (799, 289) has the frame's corners.
    EXPECT_EQ(surface.count(533, 81, 537, 85, corner), 16);
    EXPECT_EQ(surface.count(796, 286, 800, 290, corner), 16);

    resetTitleMode();
    s_frameBox.Release();
    frames.Release();
    s_portalLogin = 0;
    s_canvas.m_layer.m_fade.level = s_canvas.m_ddraw.m_fade.level = 0;
    resetGameModes();
    testkit::resetUiState();
    releaseClientArenas();
    s_screenWidth = width;
    s_screenHeight = height;
    plat::setCurrentFolder(before);
}

TEST(TitleScreen, ShiftCtrlF2OnExitWritesTheVersionFileAndNothingElseDoes) {
    testkit::TempDir dir;
    const std::string before = plat::currentFolder();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    plat::WindowDesc desc;
    desc.title = "keys";
    desc.clientWidth = 32;
    desc.clientHeight = 32;
    desc.proc = plat::defaultWindowProc;
    const plat::WindowId window = plat::createWindow(desc);
    ASSERT_NE(window, 0u);
    auto pump = [] {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    };
    // Shift and Ctrl alone are not enough.
    plat::injectKey(plat::kKeyLeftShift, true);
    plat::injectKey(plat::kKeyLeftControl, true);
    pump();
    EXPECT_EQ(writeVersionFileOnSecretKeys(), 0);
    EXPECT_FALSE(plat::fileExists(dir.file("v.txt")));
    plat::injectKey(0x3C, true);  // F2
    pump();
    EXPECT_EQ(writeVersionFileOnSecretKeys(), 1);
    EXPECT_EQ(dir.read("v.txt"), "1324");
    plat::resetInput();
    plat::destroyWindow(window);
    plat::setCurrentFolder(before);
}

TEST(TitleScreen, TheNineteenFontTextObjectsFollowTheirTable) {
    // Rows 7 and 9 carry their own shadow offsets, row 11 writes upwards, row 1 leans.
    EXPECT_EQ(kFontTextStyles[0].height, 32);
    EXPECT_EQ(kFontTextStyles[0].italic, 1);
    EXPECT_EQ(kFontTextStyles[6].shadow, 2);
    EXPECT_EQ(kFontTextStyles[8].height, 50);
    EXPECT_EQ(kFontTextStyles[8].shadow, 4);
    EXPECT_EQ(kFontTextStyles[10].escapement, 900);
    char faces[4][64] = {"IPAGothic", "", "", "IPAGothic"};
    initFontSlots(0, "IPAGothic");
    setUpTextObjects(faces);
    for (int i = 0; i < kFontTextCount; ++i) {
        EXPECT_EQ(s_fontTexts[i].m_iSlot, kOwnFontSlot) << i;
        EXPECT_EQ(s_fontTexts[i].m_fontDesc.height, kFontTextStyles[i].height) << i;
        EXPECT_EQ(s_fontTexts[i].m_fontDesc.weight, kFontTextStyles[i].weight) << i;
        EXPECT_EQ(s_fontTexts[i].m_fontDesc.charset, 1) << i;
    }
    EXPECT_STREQ(s_fontTexts[0].m_fontDesc.face, "IPAGothic");   // face A: the first name
    EXPECT_STREQ(s_fontTexts[1].m_fontDesc.face, "IPAGothic");   // face B: the fourth name
    EXPECT_EQ(s_fontTexts[8].m_iShadowX, 4);
    EXPECT_EQ(s_secondText.m_iShadowX, 1);
    EXPECT_EQ(s_secondText.m_iSlot, 2);
    EXPECT_EQ(s_thirdText.m_iSlot, 1);
    resetTextObjects();
    freeFontSlots();
    EXPECT_EQ(s_fontTexts[8].m_iShadowX, 2);
    EXPECT_EQ(s_fontTexts[0].m_hOwnFont, 0u);
    plat::resetFonts();
}

}  // namespace
