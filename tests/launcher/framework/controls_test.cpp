// The framework's drawn controls behind cWND and the scroll bars of a window.
#include <gtest/gtest.h>

#include "launcher/framework/dib_canvas.h"
#include "launcher/framework/scroll_bars.h"
#include "platform/presenter.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

class ControlsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ASSERT_EQ(canvas.Create(0, "ControlsTest", "t", 0, 0, 0, 200, 120, 0, nullptr, nullptr, nullptr, 5,
                                plat::defaultWindowProc),
                  1);
        parent = canvas.m_hWnd;
    }
    void TearDown() override {
        canvas.Destroy();
        plat::resetWindows();
        plat::resetPresenter();
        resetControls();
        resetWindowClasses();
        plat::resetFonts();
        FrameworkTest::TearDown();
    }
    cDIBCANVAS canvas;
    plat::WindowId parent = 0;
};

}  // namespace

TEST_F(ControlsTest, ComboBoxFindsByDataAndByTextFromItsSecondItem) {
    cWND combo;
    ASSERT_EQ(combo.CreateComboBox(parent, nullptr, 0, 7, 4, 4, 80, 20), 1);
    combo.AddString("Apple", 10);
    combo.AddString("apricot", 20);
    combo.InsertString(0, "Banana", 30);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.SelectByData(99), -1);
    EXPECT_EQ(combo.GetCurSel(), 1);  // unchanged
    EXPECT_EQ(combo.SelectByData(30), 0);
    EXPECT_EQ(combo.SelectString("ap"), 1);    // from the second item on
    EXPECT_EQ(combo.SelectString("ban"), 0);   // wrapped round to the first
    combo.AddString("Ap", 40);
    EXPECT_EQ(combo.SelectStringExact("Ap"), 3);
    EXPECT_STREQ(combo.GetCurSelText(), "Ap");
    EXPECT_EQ(combo.DeleteByData(10), 1);
    EXPECT_EQ(combo.DeleteByData(10), -1);
    EXPECT_STREQ(combo.GetItemText(9), "");
}

TEST_F(ControlsTest, ListBoxSelectionsAndItsNullTextOfAnInvalidIndex) {
    cWND list;
    ASSERT_EQ(list.CreateListBox(0, parent, nullptr, kListBoxMultipleSelection, 8, 4, 30, 100, 60), 1);
    for (int i = 0; i < 4; ++i) list.AddString(i % 2 ? "odd" : "even", 100 + i);
    EXPECT_EQ(list.SetSel(-1, 1), 0);
    EXPECT_EQ(list.SelectByData(102), 2);  // the others are cleared first
    int sel[8];
    EXPECT_EQ(list.GetSelItems(sel, 8), 1);
    EXPECT_EQ(sel[0], 2);
    list.SetSel(3, 1);
    intptr_t data[kMaxSelectedData];
    EXPECT_EQ(list.GetSelItemData(data), 2);
    EXPECT_EQ(data[1], 103);
    EXPECT_EQ(list.DeleteByData(555), 0);
    EXPECT_EQ(list.DeleteByData(100), 1);
    EXPECT_EQ(list.GetItemText(7), nullptr);
    EXPECT_STREQ(list.GetItemText(0), "odd");
    // The list shows over the page: the selected row is highlighted.
    ASSERT_EQ(canvas.BeginDraw(), 1);
    cDRAW::Clear();
    ASSERT_EQ(canvas.Present(), 1);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::readPresentedFrame(parent, frame, w, h));
    EXPECT_EQ(frame[static_cast<size_t>(32 * w + 50)], plat::xrgbFromRgb555(0x7FFF));  // an unselected row
    EXPECT_EQ(frame[static_cast<size_t>((31 + 14 + 13) * w + 90)], plat::xrgbFromRgb555(0x0014));
}

TEST_F(ControlsTest, StatusBarPartsUpDownBuddyAndTrackbar) {
    cWND status;
    ASSERT_EQ(status.CreateStatusBar(parent, nullptr, 3), 1);
    const int edges[] = {40, 80, -1};
    ctl::setStatusParts(status.m_hWnd, 3, edges);
    ctl::setStatusText(status.m_hWnd, 2, "last");
    ctl::setStatusText(status.m_hWnd, 3, "beyond");  // not below the count: ignored
    EXPECT_STREQ(ctl::statusText(status.m_hWnd, 2), "last");
    EXPECT_STREQ(ctl::statusText(status.m_hWnd, 3), "");

    cWND buddy, updown;
    ASSERT_EQ(buddy.CreateStatic("", parent, nullptr, 0, 1, 10, 10, 40, 16), 1);
    ASSERT_EQ(updown.CreateUpDown(parent, 2, nullptr, buddy.m_hWnd, 10, 0, 12), 1);
    EXPECT_STREQ(buddy.GetText(), " - ");
    EXPECT_FALSE(plat::isWindowEnabled(buddy.m_hWnd));
    ctl::setUpDownPosition(updown.m_hWnd, 7, 1);
    EXPECT_EQ(buddy.GetTextNumber(), 7);
    EXPECT_EQ(ctl::upDownBuddy(updown.m_hWnd), buddy.m_hWnd);

    cWND track;
    ASSERT_EQ(track.CreateTrackbar(parent, nullptr, 0, 4, 0, 60, 120, 20), 1);
    ctl::setTrackbarRange(track.m_hWnd, 5, 15);
    ctl::setTrackbarPosition(track.m_hWnd, 40);
    EXPECT_EQ(ctl::trackbarPosition(track.m_hWnd), 15);
    EXPECT_EQ(status.CreateStaticSized("abcd", parent, nullptr, 0, 9, 0, 0, 12), 24);
    ASSERT_EQ(status.CreateStatusBar(parent, nullptr, 3), 1);
    ASSERT_EQ(status.DockBottom(150u | 30u << 16), 1);
    EXPECT_EQ(plat::clientRectOnScreen(status.m_hWnd).bottom, plat::clientRectOnScreen(parent).bottom);
    EXPECT_EQ(status.m_rcClient.right, 150);
}

TEST_F(ControlsTest, ScrollBarWithAPageNotBelowItsTotalIsDisabledAtZero) {
    cWNDSCROLL scroll(parent);
    scroll.SetRange(kScrollVertical, 100, 10);
    EXPECT_TRUE(scroll.Bar(kScrollVertical).enabled);
    EXPECT_EQ(scroll.Bar(kScrollVertical).maximum, 99);
    scroll.SetPos(kScrollVertical, 500);
    EXPECT_EQ(scroll.m_vPos, 90);
    EXPECT_EQ(scroll.Scroll(kScrollVertical, kScrollPageForward), 0);  // already at the end
    EXPECT_EQ(scroll.Scroll(kScrollVertical, kScrollPageBack), 1);
    EXPECT_EQ(scroll.m_vPos, 80);
    scroll.CenterLine(kScrollVertical, 3);
    EXPECT_EQ(scroll.m_vPos, 0);
    scroll.SetPos(kScrollVertical, 30);
    scroll.SetRange(kScrollVertical, 8, 8);
    EXPECT_FALSE(scroll.Bar(kScrollVertical).enabled);
    EXPECT_EQ(scroll.m_vPos, 0);
    scroll.Bar(kScrollVertical).enabled = true;
    scroll.SetRange(kScrollVertical, 8, kScrollKeepPage);  // the same range: nothing happens
    EXPECT_TRUE(scroll.Bar(kScrollVertical).enabled);
    scroll.ShowDisabled(kScrollHorizontal);
    EXPECT_EQ(scroll.m_hTotal, 2);
    EXPECT_FALSE(scroll.Bar(kScrollHorizontal).enabled);
}
