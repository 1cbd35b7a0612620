// The status window's frame from writer-made files in a game folder: opening as panel 2 at
// the right edge (both screen layouts), the toggle, files missing and tried again, tabs and
// the close button by real clicks, tab tooltips, and the drawing rules (thin gradient frames,
// text alignment).
#include "client/hud/status_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/data/status_texts.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/status_detail_pages.h"
#include "client/hud/status_title_page.h"
#include "client/panels/panel_manager.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/layout_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hud/real_mouse.h"
#include "tests/client/hud/status_window_fixture.h"
#include "tests/client/panels/panel_open_steps.h"

namespace {

using statustest::StatusWindowTest;

TEST_F(StatusWindowTest, OpensAtTheRightEdgeAsPanelTwoAndTogglesClosed) {
    struct Case {
        int w, h, x, y;
    };
    for (const Case c : {Case{800, 600, 433, 17}, Case{1219, 897, 852, 165}}) {
        s_screenWidth = c.w;
        s_screenHeight = c.h;
        openIntegratedStatus();
        ASSERT_TRUE(isIntegratedStatusOpen()) << c.w;
        EXPECT_EQ(s_integratedStatus.x, c.x);
        EXPECT_EQ(s_integratedStatus.y, c.y);
        EXPECT_EQ(s_currentPanel, kStatusPanel);
        EXPECT_EQ(s_panelRect[0], c.x);
        EXPECT_EQ(s_panelRect[1], c.y);
        EXPECT_EQ(s_panelRect[2], c.x + 367);
        EXPECT_EQ(s_panelRect[3], c.y + 600);
        EXPECT_EQ(hudButtonChecked(kStatusHudButton), 1);
        openIntegratedStatus();
        EXPECT_FALSE(isIntegratedStatusOpen());
        EXPECT_EQ(s_currentPanel, 0);
        EXPECT_EQ(s_panelRect[2], 0);
        EXPECT_EQ(hudButtonChecked(kStatusHudButton), 0);
    }
}

// The window opens as every panel does: a hero walking to a clicked target stops wanting it,
// and the mouse and the hover words are let go; a window that cannot load drops nothing.
TEST_F(StatusWindowTest, OpeningDropsThePendingTargetAndTheHoverWords) {
    std::remove(dir.file("data/interface/game/IntegratedUI.sd").c_str());
    resetIntegratedStatus();
    paneltest::holdOpenStepWords();
    openIntegratedStatus();
    ASSERT_FALSE(isIntegratedStatusOpen());
    EXPECT_EQ(s_hero.m_pendingTargetActor, 7);
    EXPECT_EQ(s_hoverOwner, kHoverHudBar);
    writeSprites();
    openIntegratedStatus();
    ASSERT_TRUE(isIntegratedStatusOpen());
    paneltest::expectOpenStepsRan();
}

int g_otherClosed = 0;

TEST_F(StatusWindowTest, OpeningClosesAnotherPanelAndAPanelChangeClosesTheWindow) {
    g_otherClosed = 0;
    registerPanelClose(kStatusPanel, nullptr);
    registerPanelClose(1, [] { ++g_otherClosed; });
    ASSERT_EQ(openPanel(1), 1);
    openIntegratedStatus();
    EXPECT_EQ(g_otherClosed, 1);
    EXPECT_EQ(s_currentPanel, kStatusPanel);
    frame(10, 10);
    EXPECT_TRUE(isIntegratedStatusOpen());
    // Another panel took the place with no close step of the window registered yet: the
    // window's next update closes it.
    ASSERT_EQ(openPanel(1), 1);
    frame(10, 10);
    EXPECT_FALSE(isIntegratedStatusOpen());
    EXPECT_EQ(s_currentPanel, 1) << "the new panel keeps its id";
    registerPanelClose(1, nullptr);

    // The close chain reaches the window through the step the panel manager registers at start-up.
    installPanelManager();
    openIntegratedStatus();
    closeCurrentPanel();
    EXPECT_FALSE(isIntegratedStatusOpen());
}

// The HUD's status button and its key call the bar's panel hook, which the panel manager fills.
TEST_F(StatusWindowTest, TheHudToggleOpensTheWindowThroughItsPanelHook) {
    installPanelManager();
    ASSERT_NE(s_hudBarHooks.openPanel, nullptr);
    s_hudBarHooks.openPanel(kStatusPanel);
    EXPECT_TRUE(isIntegratedStatusOpen());
    s_hudBarHooks.openPanel(kStatusPanel);
    EXPECT_FALSE(isIntegratedStatusOpen());
    s_hudBarHooks.openPanel(3);  // not the window's: nothing opens
    EXPECT_FALSE(isIntegratedStatusOpen());
}

TEST_F(StatusWindowTest, MissingFilesKeepItClosedOrLeaveOutTheirPartsAndAreTriedAgain) {
    // No sprite set: closed; once it is there the next opening works.
    std::remove(dir.file("data/interface/game/IntegratedUI.sd").c_str());
    resetIntegratedStatus();
    openIntegratedStatus();
    EXPECT_FALSE(isIntegratedStatusOpen());
    writeSprites();
    openIntegratedStatus();
    EXPECT_TRUE(isIntegratedStatusOpen());
    closeIntegratedStatus();

    struct Case {
        const char* file;
        bool opens, capa;
    };
    const Case cases[] = {
        {"data/UI/IntegratedUI.dat", false, false},
        {"data/UI/integrateduicharacter.dat", false, false},
        {"data/UI/integrateduidetail.dat", true, true},
        {"data/UI/IntegratedUITitle.dat", true, false},  // the chain stops before the catalogue
    };
    for (const Case& c : cases) {
        resetIntegratedStatus();
        writeFiles();
        std::remove(dir.file(c.file).c_str());
        openIntegratedStatus();
        EXPECT_EQ(isIntegratedStatusOpen() != 0, c.opens) << c.file;
        EXPECT_EQ(s_integratedStatus.capaTable.count > 0, c.capa) << c.file;
        closeIntegratedStatus();
        // Restored, the file is read at the next opening.
        writeFiles();
        openIntegratedStatus();
        EXPECT_TRUE(isIntegratedStatusOpen()) << c.file;
        EXPECT_GT(s_integratedStatus.capaTable.count, 0) << c.file;
        EXPECT_EQ(s_integratedStatus.orderPresets.loaded, 1) << c.file;
        closeIntegratedStatus();
    }
}

TEST_F(StatusWindowTest, TabsAndTheCloseButtonAnswerClicks) {
    openIntegratedStatus();
    const int x = s_integratedStatus.x, y = s_integratedStatus.y;
    // Demo tabs are 59 x 20 at (4 + 60 i, 24): right and bottom edges are outside.
    click(x + 4 + 120, y + 24);
    EXPECT_EQ(s_integratedStatus.tab, 2);
    click(x + 4 + 60 + 59, y + 24);  // the gap after tab 1
    EXPECT_EQ(s_integratedStatus.tab, 2);
    click(x + 4 + 300 + 58, y + 24 + 19);
    EXPECT_EQ(s_integratedStatus.tab, 5);
    frame(x + 4 + 60, y + 30);
    EXPECT_EQ(s_integratedStatus.hoveredTab, 1);
    // The close button closes from any tab.
    click(x + 346, y + 1);
    EXPECT_FALSE(isIntegratedStatusOpen());
    // Opening starts on tab 0 again; rect 1 of the character layout (340, 0, 27, 20) is part
    // of the close target, measured from the window corner without the page offset.
    openIntegratedStatus();
    EXPECT_EQ(s_integratedStatus.tab, 0);
    frame(x + 341, y + 18);
    EXPECT_EQ(s_integratedStatus.closeHovered, 1);
    frame(x + 341, y + 20);
    EXPECT_EQ(s_integratedStatus.closeHovered, 0);
    click(x + 341, y + 18);
    EXPECT_FALSE(isIntegratedStatusOpen());
}

int g_dragsDropped = 0;

// The window's own close button and its toggle end it as every panel's close does: through its
// step in the close chain and the end all closes share, which lets an item drag go.
TEST_F(StatusWindowTest, ItsOwnCloseButtonAndTheToggleEndThroughTheCloseChain) {
    g_dragsDropped = 0;
    s_panelHooks.dropItemDrag = [] { ++g_dragsDropped; };
    openIntegratedStatus();
    const int x = s_integratedStatus.x, y = s_integratedStatus.y;
    click(x + 346, y + 1);
    ASSERT_FALSE(isIntegratedStatusOpen());
    EXPECT_EQ(g_dragsDropped, 1);
    openIntegratedStatus();
    openIntegratedStatus();
    ASSERT_FALSE(isIntegratedStatusOpen());
    EXPECT_EQ(g_dragsDropped, 2);
    EXPECT_EQ(s_currentPanel, 0);
}

// Every button of the window and its pages acts on a click as a button group takes one: the
// button goes down on it and comes up over it, wherever on it. Pressed and held, nothing has
// happened yet (a close on the press left the held button to the world's walk under it); a
// press dragged off, or one begun elsewhere and released on the button, does nothing. The
// hand is the real input device.
TEST_F(StatusWindowTest, ButtonsActOnAReleaseOverTheButtonThePressBeganOn) {
    installStatusTitlePage();
    installStatusDetailPages();
    hudtest::RealMouse hand(updateIntegratedStatus);
    ASSERT_TRUE(hand.ok());
    openIntegratedStatus();
    const int x = s_integratedStatus.x, y = s_integratedStatus.y;
    closeIntegratedStatus();
    const int page = y + kStatusPageTop;
    struct Case {
        const char* what;
        int tab;     // the page shown first (its tab clicked)
        int bx, by;  // the button's top-left corner on the screen
        int (*state)();
    } cases[] = {
        {"close button", 0, x + 346, y + 1, [] { return isIntegratedStatusOpen(); }},
        {"tab 3", 0, x + 4 + 180, y + 24, [] { return s_integratedStatus.tab; }},
        {"title view button", 1, x + 296, page + 2, [] { return int{s_statusTitle.titleIconView}; }},
        {"title help button", 1, x + 322, page + 2, [] { return int{s_statusTitle.titleHelpShown}; }},
        {"detail help button", 2, x + 322, page + 474, [] { return int{s_statusDetail.detailHelp}; }},
        {"detail page 1", 2, x + 110, page + 474, [] { return int{s_statusDetail.detailPage}; }},
    };
    const int offX = x + 150, offY = y + 300;  // inside the window, on no button
    for (const Case& c : cases) {
        struct Gesture {
            const char* what;
            int px, py, rx, ry;
            bool acts;
        } gestures[] = {
            {"released a pixel over", c.bx + 1, c.by + 1, c.bx + 2, c.by + 2, true},
            {"dragged off", c.bx + 1, c.by + 1, offX, offY, false},
            {"pressed elsewhere", offX, offY, c.bx + 1, c.by + 1, false},
        };
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(c.what) + ", " + g.what);
            openIntegratedStatus();
            ASSERT_TRUE(isIntegratedStatusOpen());
            if (c.tab) hand.click(x + 4 + 60 * c.tab + 10, y + 30);
            ASSERT_EQ(s_integratedStatus.tab, c.tab);
            drawIntegratedStatus();  // a page builds its lists at its first draw
            const int before = c.state();
            hand.press(g.px, g.py);
            hand.moveTo(g.rx, g.ry);
            EXPECT_EQ(c.state(), before) << "nothing while the button is held";
            hand.releaseAt(g.rx, g.ry);
            EXPECT_EQ(c.state() != before, g.acts);
            closeIntegratedStatus();
        }
    }
    for (int tab = kStatusTabTitle; tab <= kStatusTabLastDetail; ++tab) setStatusPage(tab, {});
    resetStatusTitlePage();
    resetStatusDetailPages();
}

TEST_F(StatusWindowTest, TabsWithoutAFrameSizeUseTheDefaultBoxAndOnlySixCount) {
    testkit::LayoutFile frame7 = testkit::demoFrameLayout();
    auto& tabs = frame7.buttons[0].children;
    for (auto& c : tabs) c.normal = 900;  // beyond the set: no size
    tabs.push_back({4 + 60 * 6, 24, 900, 900, 900, 0xFFFF});
    ASSERT_TRUE(testkit::writeLayoutFile(dir.file("data/UI/IntegratedUI.dat"), frame7));
    resetIntegratedStatus();
    openIntegratedStatus();
    ASSERT_TRUE(isIntegratedStatusOpen());
    const int x = s_integratedStatus.x, y = s_integratedStatus.y;
    EXPECT_EQ(s_integratedStatus.hitTestTab(x + 64 + 58, y + 24 + 19), 1);
    EXPECT_EQ(s_integratedStatus.hitTestTab(x + 64 + 59, y + 24), -1);
    EXPECT_EQ(s_integratedStatus.hitTestTab(x + 364, y + 30), -1) << "a seventh tab is not one";
}

TEST_F(StatusWindowTest, TabTooltipsTakeKeyedNamesOrTheBuiltInOnes) {
    openIntegratedStatus();
    const int x = s_integratedStatus.x, y = s_integratedStatus.y;
    frame(x + 4 + 60 * 3 + 10, y + 30);
    s_integratedStatus.draw();
    EXPECT_STREQ(s_frameBox.m_pszText, "\x96\x68\x8c\xe4" /* 防御 */);
    applyStatusText(kCategoryStatusTabs, 4 * 4096 + 2, "Defence", 7);
    frame(x + 4 + 60 * 3 + 10, y + 30);
    s_integratedStatus.draw();
    EXPECT_STREQ(s_frameBox.m_pszText, "Defence");
    // The tooltip box reaches one pixel past the tab's frame (right and bottom inclusive).
    frame(x + 4 + 59, y + 24 + 20);
    s_frameBox.m_bActive = 0;
    s_integratedStatus.draw();
    EXPECT_EQ(s_frameBox.m_bActive, 1);
    EXPECT_EQ(s_frameBox.m_anchor.left, x + 2);
    EXPECT_EQ(s_frameBox.m_anchor.top, y + 20);
}

TEST_F(StatusWindowTest, ThinGradientFramesAreStretchedAndFadedOthersDrawnAsImages) {
    openIntegratedStatus();
    EXPECT_TRUE(isThinGradientFrame(testkit::kStatusThinLineFrame));
    EXPECT_FALSE(isThinGradientFrame(testkit::kStatusCellFrame)) << "too tall";
    EXPECT_FALSE(isThinGradientFrame(testkit::kStatusHeaderFrame)) << "covers its width";

    surface->clear(0);
    UILayoutImage thin{0, 0, 10, 10, 100, 100, 0, testkit::kStatusThinLineFrame, 0};
    drawLayoutImage(thin, 0, 0, true);
    // The 40-pixel line is stretched over the frame's 50 columns, bright at the left end
    // (29/32) and dimmer at the right (15/32).
    EXPECT_EQ(surface->countNot(10, 10, 60, 11, 0), 50);
    EXPECT_EQ(surface->countNot(60, 10, 70, 12, 0), 0);
    EXPECT_GT(surface->at(10, 10) & 0x1F, surface->at(59, 10) & 0x1F);
    // Without the check (the frame layout) it is an ordinary image of its own size.
    surface->clear(0);
    drawLayoutImage(thin, 0, 0, false);
    EXPECT_EQ(surface->countNot(10, 10, 70, 12, 0), 40 * 2);
    // Scaled images draw at their scale; frames outside the set draw nothing.
    surface->clear(0);
    UILayoutImage cell{0, 0, 100, 100, 200, 50, 0, testkit::kStatusCellFrame, 0};
    drawLayoutImage(cell, 0, 0, true);
    EXPECT_EQ(surface->countNot(100, 100, 300, 300, 0), 144 * 13);
    cell.sprite = 5000;
    surface->clear(0);
    drawLayoutImage(cell, 0, 0, true);
    EXPECT_EQ(surface->countNot(0, 0, 800, 600, 0), 0);
}

TEST_F(StatusWindowTest, TextElementsFollowTheirAlignmentAndColourZeroIsOutlined) {
    UILayoutText e{};
    e.x = 100, e.y = 50, e.w = 200, e.h = 20, e.color = 0xFFFFFF;
    struct Case {
        uint32_t align;
        int left, right;  // where ink may lie
    };
    const int width = text.GetWidth("WWWW");
    for (const Case c : {Case{0, 100, 100 + width}, Case{2, 300 - width, 300}, Case{1, 200 - width / 2, 200 + width - width / 2}}) {
        surface->clear(0);
        e.align = c.align;
        drawLayoutText(e, 0, 0, "WWWW");
        EXPECT_GT(surface->countNot(c.left, 40, c.right, 80, 0), 0) << c.align;
        EXPECT_EQ(surface->countNot(0, 0, c.left, 600, 0), 0) << c.align;
        EXPECT_EQ(surface->countNot(c.right, 0, 800, 600, 0), 0) << c.align;
    }
    // Centred texts have their top at y + h / 2.
    surface->clear(0);
    e.align = 1;
    drawLayoutText(e, 0, 0, "WWWW");
    EXPECT_EQ(surface->countNot(0, 0, 800, 60, 0), 0);
    // Colour 0: the pale gold face inside a black outline, and the shadow left as it was.
    surface->clear(testkit::uiPixel(0x808080));
    e.color = 0;
    e.align = 0;
    text.m_bShadow = 1;
    drawLayoutText(e, 0, 0, "WWWW");
    EXPECT_GT(surface->count(99, 49, 102 + width, 66, testkit::uiPixel(0x99CDED)), 0);
    EXPECT_GT(surface->count(99, 49, 102 + width, 66, testkit::uiPixel(0)), 0);
    EXPECT_EQ(text.m_bShadow, 1);
    // A null text prints the element's own.
    surface->clear(0);
    e.color = 0xFFFFFF;
    std::snprintf(e.text, sizeof e.text, "%s", "OWN");
    drawLayoutText(e, 0, 0, nullptr);
    EXPECT_GT(surface->countNot(100, 50, 100 + text.GetWidth("OWN"), 70, 0), 0);
}

TEST(StatusWindowNumbers, GroupedNumbersKeepTheSignAndCommaEveryThreeDigits) {
    struct Case {
        int64_t v;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{12345, "12,345"},
                         Case{-1234567, "-1,234,567"}, Case{-100, "-100"}, Case{INT64_MIN, "-9,223,372,036,854,775,808"}}) {
        char b[40];
        EXPECT_STREQ(groupedNumber(c.v, b, sizeof b), c.text);
    }
}

}  // namespace
