// The screen saver stays off while a window that keeps the screen awake lives (the client's
// main window), and is the desktop's again once the last such window is gone; other windows
// (the launcher's, the tools') leave it alone.
#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

intptr_t plainProc(plat::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) { return plat::defaultWindowProc(w, m, wp, lp); }

plat::WindowId makeWindow(uint32_t style) {
    plat::WindowDesc d;
    d.style = style;
    d.clientWidth = 64;
    d.clientHeight = 48;
    d.proc = plainProc;
    return plat::createWindow(d);
}

TEST(KeepAwakeWindow, HoldsTheScreenSaverOffWhileOneLives) {
    const plat::WindowId tool = makeWindow(0);
    ASSERT_NE(tool, 0u);
    EXPECT_TRUE(plat::screenSaverAllowed());
    const plat::WindowId game = makeWindow(plat::kWindowKeepAwake);
    const plat::WindowId second = makeWindow(plat::kWindowKeepAwake | plat::kWindowBorderless);
    ASSERT_NE(game, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(plat::screenSaverAllowed());
    plat::destroyWindow(game);
    EXPECT_FALSE(plat::screenSaverAllowed()) << "one still lives";
    plat::destroyWindow(second);
    EXPECT_TRUE(plat::screenSaverAllowed());
    plat::destroyWindow(tool);
    EXPECT_TRUE(plat::screenSaverAllowed());
    plat::resetWindows();
}

}  // namespace
