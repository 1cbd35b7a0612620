// The title's pieces that need no server: the slide-in of its panels with the fade, the
// hidden "v.txt" of the exit button, and the global text objects' table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/command_line.h"
#include "client/app/game_mode.h"
#include "client/app/startup.h"
#include "client/app/text_objects.h"
#include "client/app/title_mode.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/state/config_record.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/display/canvas.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/app_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

struct SlideCase {
    int mode, level, base, offset;
};

TEST(TitleScreen, ThePanelsSlideInWithTheFade) {
    const int width = s_screenWidth;
    s_screenWidth = 800;
    s_layoutOffsetX = 0;
    // 800 - 517 = 283 pixels out at black, nothing once the picture is whole; with no fade
    // running the picture is whole whatever level the last fade left behind.
    for (const SlideCase& c : {SlideCase{kFadeIn, 0, 517, 283}, SlideCase{kFadeIn, 16, 517, 141},
                               SlideCase{kFadeOut, 32, 517, 0}, SlideCase{kFadeOut, 0, 534, 266},
                               SlideCase{kFadeIn, 8, 534, 199}, SlideCase{kFadeNone, 0, 517, 0}}) {
        for (FadeControl* f : {&s_canvas.m_layer.m_fade, &s_canvas.m_ddraw.m_fade}) {
            f->mode = c.mode;
            f->level = c.level;
        }
        EXPECT_EQ(titleSlideOffset(c.base), c.offset) << c.mode << " " << c.level << " " << c.base;
    }
    s_canvas.m_layer.m_fade = s_canvas.m_ddraw.m_fade = FadeControl{};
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

// The remember-account toggle is a check box of the interface set: the box (frame 187),
// ticked (188 over it) while the setting is on; a click where the box is drawn unticks it
// and clears the setting.
TEST(TitleScreen, TheRememberAccountToggleIsACheckBoxThatFollowsTheSetting) {
    testkit::TempDir dir;
    const std::string before = plat::currentFolder();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(initClientArenas(1 << 20, 4 << 20), 1);
    resetErrorBox();
    resetClientConfig();
    resetTextTables();
    const int width = s_screenWidth, height = s_screenHeight;
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    s_screenWidth = 800;
    s_screenHeight = 600;
    s_layoutOffsetX = s_layoutOffsetY = 0;
    const std::string startDir = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    testkit::TextDataContent content;
    content.tables[0] = testkit::messageTable(2200, {{953, "remember"}});
    testkit::writeTextDataFolder(dir.path(), content);
    ASSERT_EQ(s_loadTextData.load(), 1);
    dir.write("data/interface/keep", "");
    cSPRITE scratch;
    ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/title.sd"),
                                         std::vector<testkit::SolidFrame>(16, testkit::SolidFrame{1, 1, 0x0200})));
    scratch.Release();
    ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/titleAnm.sd"), {{800, 600, 0}}));
    scratch.Release();
    const uint16_t box = 0x4210, tick = 0x03E0;
    std::vector<testkit::SolidFrame> frames(189, testkit::SolidFrame{1, 1, 0});
    frames[187] = {12, 12, box};
    frames[188] = {6, 6, tick};
    ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
    s_clientConfig.flags |= kConfigRememberAccount;
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseEnter;
    // The login boxes are children of the main window.
    plat::WindowDesc desc;
    desc.title = "title";
    desc.clientWidth = 800;
    desc.clientHeight = 600;
    desc.proc = plat::defaultWindowProc;
    const plat::WindowId window = plat::createWindow(desc);
    ASSERT_NE(window, 0u);
    s_mainWindow.m_hWnd = window;
    ASSERT_EQ(updateTitleMode(), 1);
    s_gameModeState.phase = kPhaseRun;
    s_canvas.m_layer.m_fade.level = s_canvas.m_ddraw.m_fade.level = 32;

    surface.clear(0);
    drawTitleMode();
    // The box right of the middle at y 294, with its tick.
    int left = 800, top = 600;
    for (int y = 0; y < 600; ++y)
        for (int x = 400; x < 800; ++x)
            if (surface.at(x, y) == box || surface.at(x, y) == tick) left = std::min(left, x), top = std::min(top, y);
    ASSERT_LT(left, 800);
    EXPECT_EQ(top, 294);
    EXPECT_EQ(surface.count(left, top, left + 12, top + 12, tick), 36);
    EXPECT_EQ(surface.count(left, top, left + 12, top + 12, box), 144 - 36);

    s_mousePos = {left + 3, top + 3};
    s_leftPressed = s_leftDown = 1;
    ASSERT_EQ(updateTitleMode(), 1);
    s_leftPressed = s_leftDown = 0;
    ASSERT_EQ(updateTitleMode(), 1);
    EXPECT_EQ(s_clientConfig.flags & kConfigRememberAccount, 0u);
    surface.clear(0);
    drawTitleMode();
    EXPECT_EQ(surface.count(left, top, left + 12, top + 12, tick), 0);
    EXPECT_EQ(surface.count(left, top, left + 12, top + 12, box), 144);

    s_mousePos = {0, 0};
    resetTitleMode();
    s_mainWindow.m_hWnd = 0;
    plat::destroyWindow(window);
    std::snprintf(s_startDir, sizeof s_startDir, "%s", startDir.c_str());
    s_interfaceSprite.Release();
    s_canvas.m_layer.m_fade.level = s_canvas.m_ddraw.m_fade.level = 0;
    resetGameModes();
    resetClientConfig();
    resetTextTables();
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
    initFontSlots("IPAGothic");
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
