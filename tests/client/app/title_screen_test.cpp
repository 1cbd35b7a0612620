// The title's pieces that need no server: the slide-in of its panels with the fade, the
// hidden "v.txt" of the exit button, and the global text objects' table.
#include <gtest/gtest.h>

#include <string>

#include "client/app/text_objects.h"
#include "client/app/title_mode.h"
#include "client/state/config_record.h"
#include "engine/display/canvas.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"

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
