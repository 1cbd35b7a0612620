// Tooltip windows and cWNDTOOLTIP: tools by rectangle, by another window and by four
// values, texts, deletion, the delays by which a tip shows and goes, and the tip's box.
#include <gtest/gtest.h>

#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

class TooltipTest : public ControlsFixture {};

}  // namespace

TEST_F(TooltipTest, ToolsByRectangleWindowAndValuesWithTheirTexts) {
    cWNDTOOLTIP tip;
    ASSERT_EQ(tip.Create(parent), 1);
    EXPECT_EQ(tip.m_ti.cbSize, 48u);
    EXPECT_EQ(tip.m_ti.uFlags, 16u);
    EXPECT_EQ(tip.AddTool(1, RECT{50, 40, 10, 20}, "one"), 1);  // corners in any order
    RECT r{};
    std::string text;
    // The corners were given as 50, 40 and 10, 20; the stored rectangle has them sorted, with left
    // below right and top below bottom.
    ASSERT_TRUE(findTool(tip.m_hTip, parent, 1, &r, &text));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 40);
    cWND other;
    ASSERT_EQ(other.CreateStatic("x", parent, nullptr, 0, 3, 100, 60, 30, 20), 1);
    // A tool given by a window is still registered on the parent, with that window's place as its
    // rectangle: left 100, bottom 60 + 20 = 80.
    EXPECT_EQ(tip.AddTool(2, other.m_hWnd, "two"), 1);
    ASSERT_TRUE(findTool(tip.m_hTip, parent, 2, &r, nullptr));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 80);
    EXPECT_EQ(tip.AddTool(0, 0, 0, 5, 5, "zero"), 1);
    EXPECT_EQ(toolCount(tip.m_hTip), 3);
    EXPECT_EQ(tip.SetText(2, "deux"), 1);
    ASSERT_TRUE(findTool(tip.m_hTip, parent, 2, nullptr, &text));
    EXPECT_EQ(text, "deux");
    EXPECT_EQ(tip.SetText(9, "none"), 0);
    // Without an argument the id is 0, so this removes the tool added by four values. The second
    // call finds none and returns 0.
    EXPECT_EQ(tip.DeleteTool(), 1);  // tool 0
    EXPECT_EQ(tip.DeleteTool(), 0);
    EXPECT_EQ(toolCount(tip.m_hTip), 2);
    tip.SetInitialDelay(250);
    tip.SetReshowDelay(40);
    EXPECT_EQ(tooltipDelay(tip.m_hTip, kTooltipInitial), 250);
    EXPECT_EQ(tooltipDelay(tip.m_hTip, kTooltipReshow), 40);
    // The handle is copied first, so the window can still be checked once Destroy has run.
    const plat::WindowId window = tip.m_hTip;
    tip.Destroy();
    EXPECT_FALSE(plat::isWindow(window));
}

TEST_F(TooltipTest, ATipShowsAfterTheMouseRestsAndGoesWhenItLeavesOrClicks) {
    cWNDTOOLTIP tip;
    ASSERT_EQ(tip.Create(parent), 1);
    // The two rectangles meet at x = 60, so the mouse can pass from one tool straight to the
    // other.
    tip.AddTool(1, RECT{10, 10, 60, 40}, "first");
    tip.AddTool(2, RECT{60, 10, 110, 40}, "second");
    mouse(20, 20, false);
    wait(kTooltipDefaultInitialMs - 1);
    // The mouse is sent again at the same point, which does not count as a move and so keeps the
    // wait running. One millisecond is still missing.
    mouse(20, 20, false);
    EXPECT_EQ(shownTooltipText(tip.m_hTip), nullptr);
    // A move inside the tool starts the wait again.
    mouse(21, 20, false);
    // Counted from the first rest, the initial delay is now over by a millisecond. The move to 21
    // restarted it, so nothing shows yet.
    wait(2);
    mouse(21, 20, false);
    EXPECT_EQ(shownTooltipText(tip.m_hTip), nullptr);
    wait(kTooltipDefaultInitialMs);
    mouse(21, 20, false);
    ASSERT_NE(shownTooltipText(tip.m_hTip), nullptr);
    EXPECT_STREQ(shownTooltipText(tip.m_hTip), "first");
    // The box: below the cursor, info colours, a black frame.
    present();
    // The box starts at the cursor's x, 21, and 20 pixels below its y, at 40. Its corner pixel is
    // the frame, and one pixel further in is the background.
    const plat::Rect box = rectInTop(tip.m_hTip);
    EXPECT_EQ(box.left, 21);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(px(box.left, box.top), shown(look::kInfoText));
    EXPECT_EQ(px(box.left + 1, box.top + 1), shown(look::kInfoBackground));
    // Onto the next tool: its tip after the reshow delay.
    mouse(70, 20, false);
    // Crossing to the second tool takes the first tip away at once, and the new one has to wait
    // for its own delay.
    EXPECT_EQ(shownTooltipText(tip.m_hTip), nullptr);
    wait(kTooltipDefaultReshowMs);
    mouse(70, 20, false);
    EXPECT_STREQ(shownTooltipText(tip.m_hTip), "second");
    // A click hides it until the mouse leaves the tool.
    mouse(70, 20, true);
    mouse(70, 20, false);
    // A long rest does not bring the tip back after a click. The mouse must first leave both
    // tools, as it does at 200, 200, and then the full initial delay applies again.
    wait(2000);
    mouse(70, 20, false);
    EXPECT_EQ(shownTooltipText(tip.m_hTip), nullptr);
    mouse(200, 200, false);
    mouse(70, 20, false);
    wait(kTooltipDefaultInitialMs);
    mouse(70, 20, false);
    EXPECT_STREQ(shownTooltipText(tip.m_hTip), "second");
    // It goes by itself after the pop-up time.
    wait(kTooltipDefaultAutoPopMs);
    mouse(70, 20, false);
    EXPECT_EQ(shownTooltipText(tip.m_hTip), nullptr);
    present();
    // The box is still the first tip's rectangle; after the redraw the page shows through where it
    // lay.
    EXPECT_EQ(px(box.left + 1, box.top + 1), shownPixel(kPage));
}

TEST_F(TooltipTest, UpdateMakesOneToolOverTheOwnerThenOnlyChangesItsText) {
    cWND owner;
    ASSERT_EQ(owner.CreateStatic("", parent, nullptr, 0, 3, 40, 50, 80, 30), 1);
    cWNDTOOLTIP tip;
    // The first call creates the window, with a short initial delay of 10 and tool 0 over the
    // whole owner. The rectangle is in the owner's own coordinates, so it ends at 80 and 30
    // wherever the owner lies.
    ASSERT_EQ(tip.Update(owner.m_hWnd, "hello"), 1);
    const plat::WindowId window = tip.m_hTip;
    EXPECT_EQ(tooltipDelay(window, kTooltipInitial), 10);
    RECT r{};
    ASSERT_TRUE(findTool(window, owner.m_hWnd, 0, &r, nullptr));
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 30);
    ASSERT_EQ(tip.Update(owner.m_hWnd, "again"), 1);
    // The same window and a single tool remain, so handles taken earlier stay valid when the text
    // changes.
    EXPECT_EQ(tip.m_hTip, window);
    EXPECT_EQ(toolCount(window), 1);
    // The point 45, 55 lies 5 pixels inside the owner, which starts at 40, 50.
    mouse(45, 55, false);
    wait(10);
    mouse(45, 55, false);
    EXPECT_STREQ(shownTooltipText(window), "again");
    // The tip window goes with its owner.
    owner.Destroy();
    // The tip window is checked after one more mouse event has followed the owner's end.
    mouse(45, 55, false);
    EXPECT_FALSE(plat::isWindow(window));
}

TEST_F(TooltipTest, ButtonTooltipCoversTheButtonAndGoesWithIt) {
    cWNDBUTTON button;
    ASSERT_EQ(button.CreateButton("Go", parent, nullptr, 0, 1, 100, 100, 60, 24), 1);
    ASSERT_EQ(button.SetTooltip("Start the game"), 1);
    const plat::WindowId first = button.m_hTooltip;
    EXPECT_EQ(button.m_hTooltipOwner, button.m_hWnd);
    EXPECT_EQ(button.m_ti.uId, 0u);
    RECT r{};
    ASSERT_TRUE(findTool(first, button.m_hWnd, 0, &r, nullptr));
    // Only the size is compared: the tool has to cover the button's full 60 x 24.
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 24);
    // Unlike a repeated Update, a second SetTooltip makes a new window, so a handle kept from the
    // first call is no longer valid.
    ASSERT_EQ(button.SetTooltip("Begin"), 1);  // the old window goes
    EXPECT_FALSE(plat::isWindow(first));
    mouse(110, 110, false);
    wait(10);
    mouse(110, 110, false);
    EXPECT_STREQ(shownTooltipText(button.m_hTooltip), "Begin");
    const plat::WindowId second = button.m_hTooltip;
    // The button takes its current tooltip window with it, so no separate call is needed to remove
    // the tip.
    button.Destroy();
    EXPECT_FALSE(plat::isWindow(second));
}
