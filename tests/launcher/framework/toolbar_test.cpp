// The framework's toolbar: buttons from a mapped bitmap, enabling and checking, clicks
// sent to the parent, check groups, its tooltips from a list ending in "end", and how it
// looks.
#include <gtest/gtest.h>

#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

constexpr int kStripNumber = 120;

class ToolbarTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Three 16 x 15 pictures: red, 192 grey (the colour that maps to the face), green.
        Picture strip;
        strip.width = 48;
        strip.height = 15;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 48; ++x) strip.pixels.push_back(x < 16 ? 0x7C00 : x < 32 ? 0x6318 : 0x03E0);
        addBitmapResource(kStripNumber, strip);
        const TBBUTTON buttons[] = {
            {0, 101, kToolEnabled, kToolButton, 0, 0},
            {0, 0, 0, kToolSeparator, 0, 0},
            {1, 102, kToolEnabled, kToolCheck, 0, 0},
            {2, 103, kToolEnabled, kToolCheck | kToolGroup, 0, 0},
            {0, 104, kToolEnabled | kToolChecked, kToolCheck | kToolGroup, 0, 0},
        };
        ASSERT_EQ(bar.CreateToolbar(parent, nullptr, 9, kStripNumber, 3, buttons, 5), 1);
    }
    int commands(int id) const {
        int n = 0;
        for (const Received& r : received()) n += r.message == plat::kMsgCommand && r.wParam == static_cast<uintptr_t>(id);
        return n;
    }
    plat::Rect item(int index) {
        RECT r{};
        EXPECT_TRUE(toolbarItemRect(bar.m_hWnd, index, &r));
        return {r.left, r.top, r.right, r.bottom};
    }
    cWNDTOOLBAR bar;
};

}  // namespace

TEST_F(ToolbarTest, ButtonsLieInARowAndClicksReachTheParent) {
    EXPECT_EQ(rectInTop(bar.m_hWnd).top, 0);
    EXPECT_EQ(rectInTop(bar.m_hWnd).width(), kWidth);
    EXPECT_EQ(item(0).width(), kToolButtonWidth);
    EXPECT_EQ(item(1).width(), 8);  // a gap
    EXPECT_EQ(item(2).left, item(0).right + 8);
    const plat::Rect b0 = item(0), b2 = item(2), b3 = item(3), b4 = item(4);
    click(b0.left + 5, b0.top + 5);
    EXPECT_EQ(commands(101), 1);
    // Pressed on one button and let go off it: nothing.
    mouse(b0.left + 5, b0.top + 5, true);
    mouse(b2.left + 5, b2.top + 5, false);
    EXPECT_EQ(commands(101), 1);
    // A check button stays in until clicked again.
    click(b2.left + 5, b2.top + 5);
    EXPECT_EQ(toolbarButtonState(bar.m_hWnd, 102) & kToolChecked, kToolChecked);
    click(b2.left + 5, b2.top + 5);
    EXPECT_EQ(toolbarButtonState(bar.m_hWnd, 102) & kToolChecked, 0);
    // One of a check group: the other goes out.
    click(b3.left + 5, b3.top + 5);
    EXPECT_EQ(toolbarButtonState(bar.m_hWnd, 103) & kToolChecked, kToolChecked);
    EXPECT_EQ(toolbarButtonState(bar.m_hWnd, 104) & kToolChecked, 0);
    // Disabled: no click; checked from the program.
    EXPECT_EQ(bar.EnableButton(101, 0), 1);
    click(b0.left + 5, b0.top + 5);
    EXPECT_EQ(commands(101), 1);
    EXPECT_EQ(bar.CheckButton(104, 1), 1);
    EXPECT_EQ(toolbarButtonState(bar.m_hWnd, 104) & kToolChecked, kToolChecked);
    EXPECT_EQ(bar.EnableButton(555, 1), 0);
    (void)b4;
}

TEST_F(ToolbarTest, PicturesComeFromTheMappedBitmapAndDisabledOnesAreEtched) {
    EXPECT_EQ(bitmapCount(), 1);  // the strip, held by the wrapper
    bar.EnableButton(103, 0);
    present();
    const plat::Rect b0 = item(0), b2 = item(2), b3 = item(3), b4 = item(4);
    auto centre = [&](const plat::Rect& r) { return px(r.left + r.width() / 2, r.top + r.height() / 2); };
    EXPECT_EQ(centre(b0), shownPixel(0x7C00));
    EXPECT_EQ(centre(b2), shown(look::kFace));  // 192 grey became the face
    EXPECT_EQ(centre(b3), shown(look::kShadow));  // green, disabled: etched
    EXPECT_EQ(px(b0.left, b0.top), shown(look::kHighlight));  // raised
    EXPECT_EQ(px(b4.left, b4.top), shown(look::kShadow));     // checked: sunken
    EXPECT_EQ(px(b4.left + 2, b4.top + 1) != px(b4.left + 3, b4.top + 1), true);  // on the checker
    EXPECT_EQ(centre(b4), shownPixel(0x7C00));  // picture 0, shifted one in
    bar.Destroy();
    EXPECT_EQ(bitmapCount(), 0);
}

TEST_F(ToolbarTest, TooltipsComeFromAListEndingInEnd) {
    const char* const texts[] = {"Open", "", "Bold", "end", "never"};
    ASSERT_EQ(bar.SetTooltips(texts), 1);
    const plat::WindowId tip = toolbarTooltip(bar.m_hWnd);
    ASSERT_NE(tip, 0u);
    EXPECT_EQ(toolCount(tip), 2);  // the empty text gives the gap none; nothing after "end"
    RECT r{};
    std::string text;
    ASSERT_TRUE(findTool(tip, bar.m_hWnd, 2, &r, &text));
    EXPECT_EQ(text, "Bold");
    EXPECT_EQ(r.left, item(2).left);
    EXPECT_EQ(bar.SetTooltip(4, "Italic"), 1);
    EXPECT_EQ(toolCount(tip), 3);
    EXPECT_EQ(bar.SetTooltip(2, "Heavy"), 1);  // replaced
    ASSERT_TRUE(findTool(tip, bar.m_hWnd, 2, &r, &text));
    EXPECT_EQ(text, "Heavy");
    // The tip follows the mouse by itself.
    const plat::Rect b0 = item(0);
    mouse(b0.left + 4, b0.top + 4, false);
    wait(kTooltipDefaultInitialMs);
    mouse(b0.left + 4, b0.top + 4, false);
    ASSERT_NE(shownTooltipText(tip), nullptr);
    EXPECT_STREQ(shownTooltipText(tip), "Open");
    // A new list replaces the old tooltip window.
    const char* const again[] = {"end"};
    ASSERT_EQ(bar.SetTooltips(again), 1);
    EXPECT_FALSE(plat::isWindow(tip));
    EXPECT_EQ(toolCount(toolbarTooltip(bar.m_hWnd)), 0);
}
