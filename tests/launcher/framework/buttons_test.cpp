// Bitmap buttons and their check state, cWND's edit boxes with the focus-and-select
// operation, and the splitter bar dragged with the mouse.
#include <gtest/gtest.h>

#include "launcher/framework/splitter.h"
#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

class ButtonsTest : public ControlsFixture {
protected:
    static Picture solid(int w, int h, uint16_t colour) {
        Picture p;
        p.width = w;
        p.height = h;
        p.pixels.assign(static_cast<size_t>(w) * h, colour);
        return p;
    }
};

}  // namespace

TEST_F(ButtonsTest, BitmapButtonsShowTheirPictureAndReplaceIt) {
    addBitmapResource("GO_BITMAP", solid(12, 8, 0x7C00));
    addBitmapResource(7, solid(10, 10, 0x6318));  // 192 grey, mapped to the face
    cWNDBUTTON named, numbered;
    ASSERT_EQ(named.CreateBitmapButton("GO_BITMAP", parent, nullptr, 0, 1, 10, 10, 40, 30), 1);
    ASSERT_EQ(numbered.CreateBitmapButton(7, parent, nullptr, 0, 2, 60, 10, 40, 30), 1);
    EXPECT_TRUE(plat::hasPushButtonImage(named.m_hWnd));
    EXPECT_EQ(named.m_dwStyle & 0x80, 0x80u);
    EXPECT_EQ(bitmapCount(), 2);
    present();
    EXPECT_EQ(px(30, 25), shownPixel(0x7C00));
    EXPECT_EQ(px(80, 25), shown(look::kFace));
    EXPECT_EQ(px(10, 10), shown(0xFFFFFF));  // the raised edge
    // Replacing the picture deletes the old bitmap.
    ASSERT_EQ(named.SetImage(createBitmap(solid(12, 8, 0x001F))), 1);
    EXPECT_EQ(bitmapCount(), 2);
    // Checked, the button is drawn pushed in, its picture one pixel down and right.
    named.SetCheck(1);
    EXPECT_EQ(named.IsChecked(), 1);
    present();
    EXPECT_EQ(px(30 + 1, 25 + 1), shownPixel(0x001F));
    EXPECT_EQ(px(10, 10), shown(0x808080));
    // Only exactly checked counts; indeterminate does not.
    plat::setPushButtonCheck(named.m_hWnd, 2);
    EXPECT_EQ(named.IsChecked(), 0);
    named.SetCheck(0);
    EXPECT_EQ(plat::pushButtonCheck(named.m_hWnd), 0);
    // Disabled, the picture is etched.
    named.Disable();
    present();
    EXPECT_EQ(px(30, 25), shown(0x808080));
    // A resource that is not there gives a button without a picture.
    cWNDBUTTON missing;
    ASSERT_EQ(missing.CreateBitmapButton("NONE", parent, nullptr, 0, 3, 110, 10, 40, 30), 1);
    EXPECT_FALSE(plat::hasPushButtonImage(missing.m_hWnd));
    named.Destroy();
    numbered.Destroy();
    EXPECT_EQ(bitmapCount(), 0);
}

TEST_F(ButtonsTest, EditBoxFocusSelectsItsWholeTextWhenAsked) {
    cWND edit, other;
    ASSERT_EQ(edit.CreateEdit("hello", parent, nullptr, 0, 5, 10, 10, 120, 22), 1);
    ASSERT_EQ(other.CreateEdit("", parent, nullptr, 0, 6, 10, 40, 120, 22), 1);
    EXPECT_STREQ(edit.GetText(), "hello");
    edit.FocusEdit(1);
    EXPECT_EQ(plat::focusWindow(), edit.m_hWnd);
    int start = -1, end = -1;
    ASSERT_TRUE(editBoxSelection(edit.m_hWnd, &start, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    other.FocusEdit(0);
    EXPECT_EQ(plat::focusWindow(), other.m_hWnd);
    ASSERT_TRUE(editBoxSelection(other.m_hWnd, &start, &end));
    EXPECT_EQ(start, end);
    // A click gives the focus back; what is typed goes into the focused box.
    click(30, 20);
    EXPECT_EQ(plat::focusWindow(), edit.m_hWnd);
    plat::sendMessage(edit.m_hWnd, plat::kMsgChar, '!', 0);
    EXPECT_NE(std::string(edit.GetText()).find('!'), std::string::npos);
    // The box is on the presented frame, over the page.
    present();
    EXPECT_NE(px(12, 20), shownPixel(kPage));
    // An up-down control may write into an edit box as its buddy.
    cWND updown;
    ASSERT_EQ(updown.CreateUpDown(parent, 7, nullptr, other.m_hWnd, 10, 0, 4), 1);
    EXPECT_STREQ(other.GetText(), "4");
    edit.Destroy();
    EXPECT_EQ(editBoxText(edit.m_hWnd), nullptr);
}

TEST_F(ButtonsTest, SplitterIsDraggedInsideItsParentAndMovesWhenLetGo) {
    cWNDSPLITTER bar;
    ASSERT_EQ(bar.CreateSplitter("SplitBar", parent, nullptr, RECT{0, 100, kWidth, 106}, 1), 1);
    EXPECT_TRUE(bar.m_bHasCursor);
    EXPECT_EQ(bar.m_hCursor, plat::Cursor::SizeNS);
    EXPECT_EQ(plat::windowUserData(bar.m_hWnd), &bar);
    EXPECT_EQ(bar.m_iDragX, kSplitterNone);
    // The class is registered while the bar lives: a second bar of that class fails.
    cWNDSPLITTER twin;
    EXPECT_EQ(twin.CreateSplitter("SplitBar", parent, nullptr, RECT{0, 10, kWidth, 16}, 0), 0);
    present();
    EXPECT_EQ(px(50, 100), shown(look::kHighlight));  // the raised edge
    EXPECT_EQ(px(50, 105), shown(look::kDarkShadow));
    EXPECT_EQ(px(50, 102), shown(0x000000));            // the class's black background

    mouse(50, 102, false);
    mouse(50, 102, true);
    EXPECT_EQ(bar.m_bDragging, 1);
    EXPECT_EQ(controlCapture(), bar.m_hWnd);
    mouse(50, 150, true);
    EXPECT_EQ(bar.m_iDragY, plat::clientRectOnScreen(parent).top + 150);
    present();
    // The dotted rectangle of the bar's size where it would go; the bar is still in place.
    EXPECT_NE(px(0, 150), shownPixel(kPage));
    EXPECT_EQ(px(1, 150), shownPixel(kPage));
    EXPECT_NE(px(2, 155), shownPixel(kPage));
    EXPECT_EQ(px(2, 152), shownPixel(kPage));
    EXPECT_EQ(rectInTop(bar.m_hWnd).top, 100);
    // Dragged past the bottom it stops 40 pixels inside the parent.
    mouse(50, 235, true);
    mouse(50, 235, false);
    EXPECT_EQ(bar.m_bDragging, 0);
    EXPECT_EQ(controlCapture(), 0u);
    EXPECT_EQ(rectInTop(bar.m_hWnd).top, kHeight - kSplitterMargin);
    EXPECT_EQ(rectInTop(bar.m_hWnd).left, 0);
    EXPECT_EQ(bar.m_rcClient.bottom, 6);
    present();
    EXPECT_EQ(px(1, 150), shownPixel(kPage));  // the drag rectangle is gone

    // A bar moved left and right takes the other cursor.
    cWNDSPLITTER upright;
    ASSERT_EQ(upright.CreateSplitter("SplitUpright", parent, nullptr, RECT{60, 0, 64, 80}, 0), 1);
    EXPECT_EQ(upright.m_hCursor, plat::Cursor::SizeWE);
    mouse(61, 40, false);
    mouse(61, 40, true);
    mouse(10, 40, true);
    mouse(10, 40, false);
    EXPECT_EQ(rectInTop(upright.m_hWnd).left, kSplitterMargin);
    EXPECT_EQ(rectInTop(upright.m_hWnd).top, 0);
}
