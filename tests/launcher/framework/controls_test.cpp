// The framework's simple controls behind cWND (combo and list boxes, trackbars, status
// bars, up-down controls) and the scroll bars of a window: their state, how they look over
// the page and what the mouse does with them.
#include <gtest/gtest.h>

#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

class ControlsTest : public ControlsFixture {
protected:
    // The built-in face of exact cells: single-byte characters are 6 x 12 blocks.
    plat::FontId cells() {
        plat::FontRequest r;
        r.face = plat::kFixedCellFace;
        r.height = 12;
        return plat::createFont(r);
    }
    int commands(uintptr_t wParam) const {
        int n = 0;
        for (const Received& r : received()) n += r.message == plat::kMsgCommand && r.wParam == wParam;
        return n;
    }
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

TEST_F(ControlsTest, ComboBoxDropsItsListBelowItAndTakesTheRowClicked) {
    cWND combo;
    // The height asked for holds the field and five rows of the list.
    ASSERT_EQ(combo.CreateComboBox(parent, nullptr, 3, 7, 10, 10, 120, 100), 1);
    const int field = plat::clientRect(combo.m_hWnd).height();
    EXPECT_LT(field, 100);
    combo.SetFont(cells());
    for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h"}) combo.AddString(s);
    combo.SetCurSel(1);
    present();
    EXPECT_EQ(px(10, 10), shown(look::kShadow));             // the sunken edge
    EXPECT_EQ(px(24, 10 + field / 2), shown(look::kWindow));      // the field
    EXPECT_EQ(px(14, 10 + field / 2), shown(look::kWindowText));  // "b", a black cell
    EXPECT_EQ(px(10 + 120 - 10, 10 + field / 2), shown(look::kWindowText));  // the drop arrow
    EXPECT_EQ(px(10, 10 + field + 5), shownPixel(kPage));    // nothing dropped yet

    click(10 + 115, 10 + 4);  // the drop button
    EXPECT_TRUE(isDroppedDown(combo.m_hWnd));
    EXPECT_EQ(commands(7 | 7 << 16), 1);
    present();
    const int listTop = 10 + field;
    EXPECT_EQ(px(10, listTop), shown(look::kWindowText));           // its frame
    EXPECT_EQ(px(40, listTop + 1 + 14 + 7), shown(look::kSelection));  // the current row
    EXPECT_EQ(px(40, listTop + 1 + 7), shown(look::kWindow));
    // Eight rows do not fit in five: the list has a bar with arrows.
    EXPECT_GT(count(10 + 120 - 17, listTop, 10 + 120, listTop + 72, shown(look::kFace)), 50);

    mouse(40, listTop + 1 + 3 * 14 + 5, false);  // over the fourth row
    present();
    EXPECT_EQ(px(40, listTop + 1 + 3 * 14 + 7), shown(look::kSelection));
    EXPECT_EQ(px(40, listTop + 1 + 14 + 7), shown(look::kWindow));
    click(40, listTop + 1 + 3 * 14 + 5);
    EXPECT_FALSE(isDroppedDown(combo.m_hWnd));
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(commands(7 | 1 << 16), 1);
    EXPECT_EQ(commands(7 | 8 << 16), 1);

    // A click anywhere else closes the list and keeps the selection.
    click(10 + 115, 10 + 4);
    ASSERT_TRUE(isDroppedDown(combo.m_hWnd));
    click(300, 200);
    EXPECT_FALSE(isDroppedDown(combo.m_hWnd));
    EXPECT_EQ(combo.GetCurSel(), 3);
    present();
    EXPECT_EQ(px(10, listTop + 5), shownPixel(kPage));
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
}

TEST_F(ControlsTest, ItemDataDeletionAndTheSelectionOfEachIndex) {
    cWND combo;
    ASSERT_EQ(combo.CreateComboBox(parent, nullptr, 0, 7, 4, 4, 80, 20), 1);
    combo.AddString("a", 11);
    EXPECT_EQ(combo.InsertString(0, "first"), 0);  // no data: 0
    EXPECT_EQ(combo.InsertString(5, "far"), -1);
    EXPECT_EQ(combo.GetItemData(0), 0);
    EXPECT_EQ(combo.GetItemData(1), 11);
    EXPECT_EQ(combo.GetItemData(2), -1);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSelData(), 11);
    EXPECT_EQ(combo.DeleteString(0), 1);  // the count left
    EXPECT_EQ(combo.GetCurSel(), 0);      // the selection moved up with its item
    EXPECT_EQ(combo.DeleteString(4), -1);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), -1);

    cWND single, multiple;
    ASSERT_EQ(single.CreateListBox(0, parent, nullptr, 0, 8, 4, 40, 100, 60), 1);
    ASSERT_EQ(multiple.CreateListBox(0, parent, nullptr, kListBoxMultipleSelection, 9, 120, 40, 100, 60), 1);
    for (int i = 0; i < 3; ++i) {
        single.AddString("row", 7 + i);
        multiple.AddString("row", 7 + i);
    }
    EXPECT_EQ(single.FindItemData(9), 2);
    EXPECT_EQ(single.FindItemData(5), -1);
    EXPECT_EQ(single.SelectIndex(1, 0), 1);
    EXPECT_EQ(single.GetSel(1), 1);
    EXPECT_EQ(single.GetSel(0), 0);
    EXPECT_EQ(single.GetCurSelData(), 8);
    multiple.SelectIndex(0, 0);
    multiple.SelectIndex(2, 0);
    EXPECT_EQ(multiple.GetSel(0), 1);
    EXPECT_EQ(multiple.GetSel(2), 1);
    multiple.SelectIndex(1, 1);  // the others cleared first
    EXPECT_EQ(multiple.GetSel(0), 0);
    EXPECT_EQ(multiple.GetSel(1), 1);
    EXPECT_EQ(multiple.GetSel(2), 0);
    EXPECT_EQ(multiple.GetSel(7), -1);
    EXPECT_EQ(multiple.SelectIndex(7, 1), -1);
}

// A wrapper given a window it did not make: shown, moved under another parent, placed at
// that parent's corner, its procedure replaced; our windows have no frame to measure.
TEST_F(ControlsTest, WrapperAdoptsReparentsPlacesAndSubclassesAWindow) {
    cWND made, holder, adopted;
    ASSERT_EQ(made.CreateStatic("x", parent, nullptr, 0, 1, 10, 10, 40, 16), 1);
    ASSERT_EQ(holder.CreateStatic("", parent, nullptr, 0, 2, 100, 60, 120, 80), 1);
    EXPECT_EQ(adopted.Adopt(0), 0);
    plat::showWindow(made.m_hWnd, false);
    ASSERT_EQ(adopted.Adopt(made.m_hWnd), 1);
    EXPECT_TRUE(plat::isWindowVisible(made.m_hWnd));
    EXPECT_EQ(adopted.m_rcClient.right, 40);

    ASSERT_EQ(adopted.SetParent(holder.m_hWnd), 1);
    EXPECT_EQ(adopted.m_hParent, holder.m_hWnd);
    EXPECT_EQ(plat::parentWindow(made.m_hWnd), holder.m_hWnd);
    ASSERT_EQ(adopted.Resize(30, 12), 1);
    EXPECT_EQ(rectInTop(made.m_hWnd).left, rectInTop(holder.m_hWnd).left);
    EXPECT_EQ(rectInTop(made.m_hWnd).top, rectInTop(holder.m_hWnd).top);
    EXPECT_EQ(adopted.m_rcClient.right, 30);
    EXPECT_EQ(adopted.m_rcClient.bottom, 12);

    int metrics[4] = {9, 9, 9, 9};
    adopted.FrameMetrics(metrics);
    for (int m : metrics) EXPECT_EQ(m, 0);

    static int seen;
    seen = 0;
    ASSERT_EQ(adopted.Subclass([](plat::WindowId w, uint32_t message, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (message == 0x8001) ++seen;
        return plat::defaultWindowProc(w, message, wp, lp);
    }),
              1);
    plat::sendMessage(made.m_hWnd, 0x8001, 0, 0);
    EXPECT_EQ(seen, 1);
    cWND none;
    EXPECT_EQ(none.Subclass(plat::defaultWindowProc), 0);
    adopted.SetHandle(0);  // the window is `made`'s
}

TEST_F(ControlsTest, ListBoxShowsItsRowsScrollsWithItsBarAndSelectsTheRowClicked) {
    cWND list;
    ASSERT_EQ(list.CreateListBox(kExClientEdge, parent, nullptr, kListBoxNotify | kStyleVScroll, 8, 20, 30, 120, 60), 1);
    list.SetFont(cells());
    for (int i = 0; i < 10; ++i) list.AddString(i % 2 ? "odd" : "even", i);
    list.SetCurSel(1);
    present();
    // Inside the sunken edge: four 14-pixel rows, the second one selected.
    EXPECT_EQ(px(20, 30), shown(look::kShadow));
    EXPECT_EQ(px(21, 31), shown(look::kDarkShadow));
    EXPECT_EQ(px(80, 32 + 14 + 7), shown(look::kSelection));
    EXPECT_EQ(px(80, 32 + 7), shown(look::kWindow));
    // Ten rows in four: the bar along the right edge, its down arrow at the bottom.
    const int barLeft = 20 + 120 - 2 - kScrollBarSize;
    EXPECT_EQ(windowScrollBar(list.m_hWnd, kScrollVertical).shown, true);
    EXPECT_EQ(px(barLeft, 32), shown(look::kHighlight));  // the up arrow's raised edge
    click(barLeft + 8, 30 + 60 - 2 - 8);
    EXPECT_EQ(windowScrollBar(list.m_hWnd, kScrollVertical).position, 1);
    present();
    EXPECT_EQ(px(80, 32 + 7), shown(look::kSelection));  // the selected row moved up
    click(60, 32 + 2 * 14 + 4);  // the third row shown is item 3
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(plat::focusWindow(), list.m_hWnd);
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back().wParam, 8u | 1u << 16);
}

TEST_F(ControlsTest, TrackbarThumbIsDraggedAndTheChannelPages) {
    cWND track;
    ASSERT_EQ(track.CreateTrackbar(parent, nullptr, kTrackbarSelectionRange, 4, 10, 150, 200, 30), 1);
    ctl::setTrackbarRange(track.m_hWnd, 0, 10);
    ctl::setTrackbarPosition(track.m_hWnd, 40);
    EXPECT_EQ(ctl::trackbarPosition(track.m_hWnd), 10);
    ctl::setTrackbarPosition(track.m_hWnd, 0);
    present();
    // Eleven ticks below the thumb, one a step; the thumb at the low end.
    int ticks = 0;
    for (int x = 10; x < 210; ++x) ticks += px(x, 150 + 2 + 20 + 2) == shown(look::kWindowText);
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(px(10 + 8 - 5, 152), shown(look::kHighlight));  // the thumb's raised edge
    // The selection (the whole range) lies in the channel.
    EXPECT_EQ(px(100, 150 + 2 + 10), shown(look::kSelection));

    mouse(18, 160, false);
    mouse(18, 160, true);
    mouse(18 + 92, 160, true);
    mouse(18 + 92, 160, false);
    EXPECT_EQ(ctl::trackbarPosition(track.m_hWnd), 5);
    ASSERT_GE(received().size(), 3u);
    const plat::WindowId bar = track.m_hWnd;
    EXPECT_EQ(received()[0].message, kMsgHScroll);
    EXPECT_EQ(received()[0].wParam, 5u | 5u << 16);  // tracking
    EXPECT_EQ(received()[0].lParam, static_cast<intptr_t>(bar));
    EXPECT_EQ(received()[1].wParam, 4u | 5u << 16);  // the final position
    EXPECT_EQ(received()[2].wParam, 8u | 5u << 16);  // the end
    click(200, 160);  // the channel right of the thumb: a page on
    EXPECT_EQ(ctl::trackbarPosition(track.m_hWnd), 10);
    EXPECT_EQ(received()[3].wParam, 3u | 10u << 16);
}

// The page a click in the channel moves, the tick frequency, the thumb's length and the
// selection are each the trackbar's own.
TEST_F(ControlsTest, TrackbarPageTicksThumbAndSelectionAreSetApart) {
    cWND track;
    ASSERT_EQ(track.CreateTrackbar(parent, nullptr, kTrackbarSelectionRange, 4, 10, 150, 200, 30), 1);
    const plat::WindowId bar = track.m_hWnd;
    ctl::setTrackbarRange(bar, 0, 10);
    ctl::setTrackbarPosition(bar, 0);
    ctl::setTrackbarThumb(bar, 12);  // the channel's middle at 2 + 6, the ticks below 2 + 12 + 1
    ctl::setTrackbarTicks(bar, 5);
    ctl::setTrackbarPage(bar, 3);
    present();
    int ticks = 0, below20 = 0;
    for (int x = 10; x < 210; ++x) {
        ticks += px(x, 150 + 16) == shown(look::kWindowText);
        below20 += px(x, 150 + 24) == shown(look::kWindowText);
    }
    EXPECT_EQ(ticks, 3);    // 0, 5 and 10
    EXPECT_EQ(below20, 0);  // where a thumb of 20 would put them
    EXPECT_EQ(px(100, 150 + 8), shown(look::kSelection));
    ctl::clearTrackbarSelection(bar);
    present();
    EXPECT_NE(px(100, 150 + 8), shown(look::kSelection));
    click(200, 155);
    EXPECT_EQ(ctl::trackbarPosition(bar), 3);
    click(200, 155);
    EXPECT_EQ(ctl::trackbarPosition(bar), 6);
}

TEST_F(ControlsTest, StatusBarPartsUpDownBuddyAndTrackbar) {
    cWNDSTATUS status;
    ASSERT_EQ(status.Create(parent, nullptr, 3), 1);
    EXPECT_EQ(status.m_nParts, 1);
    const int edges[] = {40, 80, -1};
    status.SetParts(3, edges);
    EXPECT_EQ(status.m_nParts, 3);
    status.SetText(2, "last");
    status.SetText(3, "beyond");  // not below the count: ignored
    EXPECT_STREQ(ctl::statusText(status.m_hWnd, 2), "last");
    EXPECT_STREQ(ctl::statusText(status.m_hWnd, 3), "");
    present();
    // Each part is sunken and ends two pixels before the next begins.
    const int top = kHeight - 20;
    EXPECT_EQ(px(0, top + 6), shown(look::kShadow));
    EXPECT_EQ(px(37, top + 6), shown(look::kHighlight));
    EXPECT_EQ(px(38, top + 6), shown(look::kFace));
    EXPECT_EQ(px(40, top + 6), shown(look::kShadow));
    EXPECT_EQ(px(10, top), shown(look::kFace));

    cWND buddy, updown;
    ASSERT_EQ(buddy.CreateStatic("", parent, nullptr, 0, 1, 10, 10, 40, 16), 1);
    ASSERT_EQ(updown.CreateUpDown(parent, 2, nullptr, buddy.m_hWnd, 10, 0, 12), 1);
    EXPECT_STREQ(buddy.GetText(), " - ");
    EXPECT_FALSE(plat::isWindowEnabled(buddy.m_hWnd));
    ctl::setUpDownPosition(updown.m_hWnd, 7, 1);
    EXPECT_EQ(buddy.GetTextNumber(), 7);
    EXPECT_EQ(ctl::upDownBuddy(updown.m_hWnd), buddy.m_hWnd);
    // Aligned at the buddy's right end, which gave up the room.
    EXPECT_EQ(rectInTop(updown.m_hWnd).left, 10 + 40 - 18);
    EXPECT_EQ(plat::clientRect(buddy.m_hWnd).width(), 40 - 18);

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

TEST_F(ControlsTest, UpDownArrowsStepWhileHeldWithTheAcceleration) {
    cWND buddy, updown;
    ASSERT_EQ(buddy.CreateStatic("", parent, nullptr, 0, 1, 100, 100, 60, 24), 1);
    ASSERT_EQ(updown.CreateUpDown(parent, 2, nullptr, buddy.m_hWnd, 50, 0, 7), 1);
    const int seconds[] = {0, 1}, steps[] = {1, 10};
    ctl::setUpDownAcceleration(updown.m_hWnd, 2, seconds, steps);
    const plat::Rect r = rectInTop(updown.m_hWnd);
    mouse(r.left + 9, r.top + 4, false);
    mouse(r.left + 9, r.top + 4, true);  // the upper arrow
    EXPECT_EQ(ctl::upDownPosition(updown.m_hWnd), 8);
    present();
    EXPECT_EQ(px(r.left, r.top), shown(look::kShadow));  // pushed in
    wait(499);
    mouse(r.left + 9, r.top + 4, true);
    EXPECT_EQ(ctl::upDownPosition(updown.m_hWnd), 8);  // not yet
    for (int i = 0; i < 6; ++i) {
        wait(100);
        mouse(r.left + 9, r.top + 4, true);
    }
    // Steps of one for the first second, then of ten.
    EXPECT_EQ(ctl::upDownPosition(updown.m_hWnd), 8 + 5 + 10);
    mouse(r.left + 9, r.top + 4, false);
    EXPECT_EQ(received().back().wParam, 8u | 23u << 16);
    EXPECT_EQ(received().front().message, kMsgVScroll);
    EXPECT_EQ(received().front().wParam, 4u | 8u << 16);
    // Without the set-buddy style the buddy keeps its text.
    EXPECT_EQ(buddy.GetTextNumber(), 7);
    click(r.left + 9, r.bottom - 3);  // the lower arrow
    EXPECT_EQ(ctl::upDownPosition(updown.m_hWnd), 22);
}

TEST_F(ControlsTest, UpDownRangeBoundsTheArrowsAndANewBuddyShowsThePosition) {
    cWND first, second, updown;
    ASSERT_EQ(first.CreateStatic("", parent, nullptr, 0, 1, 100, 100, 60, 24), 1);
    ASSERT_EQ(second.CreateStatic("", parent, nullptr, 0, 3, 100, 140, 60, 24), 1);
    ASSERT_EQ(updown.CreateUpDown(parent, 2, nullptr, first.m_hWnd, 10, 0, 5), 1);
    ctl::setUpDownRange(updown.m_hWnd, 6, 0);
    const plat::Rect r = rectInTop(updown.m_hWnd);
    click(r.left + 9, r.top + 4);
    click(r.left + 9, r.top + 4);
    EXPECT_EQ(ctl::upDownPosition(updown.m_hWnd), 6);  // not 7: the new upper bound
    ctl::setUpDownBuddy(updown.m_hWnd, second.m_hWnd);
    EXPECT_EQ(ctl::upDownBuddy(updown.m_hWnd), second.m_hWnd);
    EXPECT_STREQ(second.GetText(), "6");
}

TEST_F(ControlsTest, ScrollBarLinesStopAtTheirEndsAndBothBarsEnableTogether) {
    cWNDSCROLL scroll(parent);
    const cWNDSCROLL& view = scroll;
    scroll.SetRange(kScrollVertical, 100, 10);
    scroll.SetPos(kScrollVertical, 89);
    scroll.LineForward(kScrollVertical);
    EXPECT_EQ(scroll.m_vPos, 90);
    scroll.LineForward(kScrollVertical);  // the maximum less the page, plus one
    EXPECT_EQ(scroll.m_vPos, 90);
    EXPECT_EQ(view.Bar(kScrollVertical).position, 90);
    scroll.SetPos(kScrollVertical, 1);
    scroll.LineBack(kScrollVertical);
    scroll.LineBack(kScrollVertical);
    EXPECT_EQ(scroll.m_vPos, 0);
    EXPECT_EQ(view.Bar(kScrollVertical).position, 0);
    scroll.EnableBoth(false);
    EXPECT_FALSE(view.Bar(kScrollVertical).enabled);
    EXPECT_FALSE(view.Bar(kScrollHorizontal).enabled);
    scroll.EnableBoth(true);
    EXPECT_TRUE(view.Bar(kScrollVertical).enabled);
    EXPECT_TRUE(view.Bar(kScrollHorizontal).enabled);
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
    EXPECT_FALSE(scroll.Bar(kScrollVertical).shown);
    EXPECT_EQ(scroll.m_vPos, 0);
    scroll.Bar(kScrollVertical).enabled = true;
    scroll.SetRange(kScrollVertical, 8, kScrollKeepPage);  // the same range: nothing happens
    EXPECT_TRUE(scroll.Bar(kScrollVertical).enabled);
    scroll.ShowDisabled(kScrollHorizontal);
    EXPECT_EQ(scroll.m_hTotal, 2);
    EXPECT_FALSE(scroll.Bar(kScrollHorizontal).enabled);
    EXPECT_TRUE(scroll.Bar(kScrollHorizontal).shown);
}

TEST_F(ControlsTest, WindowScrollBarIsDrawnAndScrollsTheWindowWithTheMouse) {
    cWNDSCROLL scroll(parent);
    scroll.SetRange(kScrollVertical, 100, 10);
    scroll.ShowDisabled(kScrollHorizontal);
    present();
    const int left = kWidth - kScrollBarSize, bottom = kHeight - kScrollBarSize;
    // Arrows at both ends (black, enabled), the thumb at the top of the track, the track.
    EXPECT_EQ(px(left + 8, 8), shown(look::kWindowText));
    EXPECT_EQ(px(left + 8, bottom - 8), shown(look::kWindowText));
    EXPECT_EQ(px(left, 16), shown(look::kHighlight));  // the thumb's raised edge
    EXPECT_EQ(px(left + 4, 100), (100 + left + 4) % 2 ? shown(look::kFace) : shown(look::kHighlight));
    // The disabled horizontal bar: etched arrows and no thumb.
    EXPECT_EQ(px(8, bottom + 8), shown(look::kShadow));
    EXPECT_EQ(px(left + 4, bottom + 4), shown(look::kFace));  // the corner

    click(left + 8, bottom - 8);  // the down arrow: one line
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].message, kMsgVScroll);
    EXPECT_EQ(received()[0].wParam, static_cast<uintptr_t>(kScrollLineForward));
    EXPECT_EQ(received()[1].wParam, static_cast<uintptr_t>(kScrollEnd));
    // Held, it repeats after 400 ms.
    received().clear();
    mouse(left + 8, bottom - 8, true);
    wait(399);
    mouse(left + 8, bottom - 8, true);
    EXPECT_EQ(received().size(), 1u);
    wait(1);
    mouse(left + 8, bottom - 8, true);
    EXPECT_EQ(received().size(), 2u);
    mouse(left + 8, bottom - 8, false);

    // The thumb (19 pixels of the 192-pixel track above the horizontal bar) dragged 104
    // pixels of the 173 it can travel: position 54 of 90.
    received().clear();
    mouse(left + 8, 20, true);
    mouse(left + 8, 124, true);
    mouse(left + 8, 124, false);
    ASSERT_EQ(received().size(), 3u);
    EXPECT_EQ(received()[0].wParam, 5u | 54u << 16);
    EXPECT_EQ(scroll.Scroll(kScrollVertical, received()[0].wParam & 0xFFFF), 1);
    EXPECT_EQ(scroll.m_vPos, 54);
    EXPECT_EQ(received()[1].wParam, 4u | 54u << 16);
    // A disabled bar takes the click and does nothing.
    received().clear();
    click(8, bottom + 8);
    EXPECT_TRUE(received().empty());
}
