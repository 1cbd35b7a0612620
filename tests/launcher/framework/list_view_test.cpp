// The framework's list view: columns, items and subitems, icons in its two image lists,
// colours, the picture it shows and a click that selects.
#include <gtest/gtest.h>

#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

class ListViewTest : public ControlsFixture {
protected:
    // A 32 x 32 icon: a red square with a transparent frame of 8 pixels.
    static Picture icon() {
        Picture p;
        p.width = p.height = 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                p.pixels.push_back(0x7C00);
                p.opaque.push_back(x >= 8 && x < 24 && y >= 8 && y < 24);
            }
        return p;
    }
    plat::FontId cells() {
        plat::FontRequest r;
        r.face = plat::kFixedCellFace;
        r.height = 12;
        return plat::createFont(r);
    }
};

}  // namespace

TEST_F(ListViewTest, ColumnsItemsSubitemsIconsAndColours) {
    cWNDLISTVIEW view;
    ASSERT_EQ(view.CreateListView(parent, nullptr, 5, 10, 10, 200, 120, kListViewFullRowSelect), 1);
    EXPECT_EQ(view.InsertColumn(0, 80, "Name"), 0);
    EXPECT_EQ(view.InsertColumn(5, 60, "Size"), 1);  // past the end: appended
    EXPECT_EQ(view.InsertItem("alpha", -1), 0);
    EXPECT_EQ(view.InsertItem(0, "first", -1), 0);
    EXPECT_EQ(view.SetSubItemText(1, 1, "12"), 1);
    EXPECT_EQ(view.SetItemText(0, "zero"), 1);
    EXPECT_EQ(view.SetSubItemText(7, 1, "x"), 0);
    EXPECT_STREQ(listViewText(view.m_hWnd, 0, 0), "zero");
    EXPECT_STREQ(listViewText(view.m_hWnd, 1, 0), "alpha");
    EXPECT_STREQ(listViewText(view.m_hWnd, 1, 1), "12");
    EXPECT_STREQ(listViewText(view.m_hWnd, 0, 1), "");
    EXPECT_EQ(listViewText(view.m_hWnd, 0, 2), nullptr);
    // A column inserted in front moves the texts with their columns.
    EXPECT_EQ(view.InsertColumn(1, 40, "Kind"), 1);
    EXPECT_STREQ(listViewText(view.m_hWnd, 1, 2), "12");
    EXPECT_EQ(view.DeleteColumn(1), 1);
    EXPECT_STREQ(listViewText(view.m_hWnd, 1, 1), "12");
    EXPECT_EQ(view.DeleteColumn(3), 0);

    // Icons: both lists are made on first use, 32 x 32 and 16 x 16.
    EXPECT_EQ(view.AddIcon(nullptr, "APP"), -1);  // no such resource
    EXPECT_EQ(view.m_hLargeImages, 0u);
    addIconResource("APP", icon());
    addIconResource(101, icon());
    EXPECT_EQ(view.AddIcon(nullptr, "APP"), 0);
    EXPECT_EQ(view.AddIcon(nullptr, 101), 1);
    int w = 0, h = 0;
    ASSERT_TRUE(imageListSize(view.m_hSmallImages, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(imageListCount(view.m_hLargeImages), 2);
    EXPECT_FALSE(imageListPicture(view.m_hSmallImages, 0)->isOpaque(3, 3));  // the mask came along
    EXPECT_TRUE(imageListPicture(view.m_hSmallImages, 0)->isOpaque(8, 8));

    EXPECT_EQ(view.DeleteItem(0), 1);
    EXPECT_EQ(listViewItemCount(view.m_hWnd), 1);
    EXPECT_EQ(view.DeleteItem(4), 0);
    const ImageListId large = view.m_hLargeImages;
    view.Destroy();
    EXPECT_FALSE(isImageList(large));  // the lists go with the view
}

TEST_F(ListViewTest, AdoptingAWindowThatIsNotAListViewShowsTheErrorBox) {
    cWNDLISTVIEW view;
    EXPECT_EQ(view.AttachListView(9999), 0);
    EXPECT_STREQ(lastBoxText(), "\xc0\xa9\xb5\xb5\xbf\xec\xb3\xaa \xc0\xcc\xb9\xcc\xc1\xf6 \xbb\xfd\xbc\xba\xc0\xcc "
                                "\xbe\xc8\xb5\xcb\xb4\xcf\xb4\xd9.");
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption,
              "\xb8\xae\xbd\xba\xc6\xae\xba\xe4 \xc3\xca\xb1\xe2\xc8\xad \xbf\xa1\xb7\xaf!!");
    cWNDLISTVIEW made;
    ASSERT_EQ(made.CreateListView(parent, nullptr, 5, 0, 0, 100, 50, 0), 1);
    made.InsertItem("kept", -1);
    cWNDLISTVIEW adopter;
    ASSERT_EQ(adopter.AttachListView(made.m_hWnd), 1);
    EXPECT_EQ(listViewItemCount(adopter.m_hWnd), 1);
}

TEST_F(ListViewTest, ReportShowsHeaderRowsIconsGridAndTheSelectedRow) {
    cWNDLISTVIEW view;
    ASSERT_EQ(view.CreateListView(parent, nullptr, 5, 20, 20, 240, 150, kListViewGridLines | kListViewFullRowSelect), 1);
    view.SetFont(cells());
    addIconResource("APP", icon());
    const int image = view.AddIcon(nullptr, "APP");
    view.InsertColumn(0, 100, "Name");
    view.InsertColumn(1, 60, "Size");
    for (int i = 0; i < 3; ++i) {
        view.InsertItem(i, i == 1 ? "bb" : "a", image);
        view.SetSubItemText(i, 1, "9");
    }
    view.SetColours(0x0000FF, 0x00E0E0E0);  // red text on light grey (0x00BBGGRR)
    const int header = listViewHeaderHeight(view.m_hWnd), row = listViewRowHeight(view.m_hWnd);
    EXPECT_EQ(header, 18);
    EXPECT_EQ(row, 17);
    present();
    const int inner = 20 + 3, rows = inner + header;
    // The border: one black pixel, then the sunken edge.
    EXPECT_EQ(px(20, 60), shown(look::kWindowText));
    EXPECT_EQ(px(21, 60), shown(look::kShadow));
    // The header: a raised item a column, its text in cells.
    EXPECT_EQ(px(inner, inner + 5), shown(look::kHighlight));
    EXPECT_EQ(px(inner + 50, inner + 5), shown(look::kFace));
    EXPECT_EQ(px(inner + 6, inner + 8), shown(look::kWindowText));  // "N"
    EXPECT_EQ(px(inner + 99, inner + 5), shown(look::kShadow));
    // Row 0: the icon's opaque middle (the small list's 4..11) and the text in red.
    EXPECT_EQ(px(inner + 2 + 6, rows + 8), shownPixel(0x7C00));
    EXPECT_EQ(px(inner + 2 + 1, rows + 8), shown(0xE0E0E0));  // the icon's transparent frame
    EXPECT_EQ(px(inner + 2 + 16 + 2 + 2 + 2, rows + 8), shown(0xFF0000));
    EXPECT_EQ(px(inner + 100 + 8, rows + 8), shown(0xFF0000));  // the subitem "9"
    // Grid lines under each row and after each column, down to the bottom.
    EXPECT_EQ(px(inner + 50, rows + row - 1), shown(look::kGridLine));
    EXPECT_EQ(px(inner + 99, rows + 3), shown(look::kGridLine));
    EXPECT_EQ(px(inner + 50, rows + 5 * row - 1), shown(look::kGridLine));

    // A click on the second row selects it; the whole row shows it while it has the focus.
    click(inner + 150, rows + row + 5);
    EXPECT_EQ(listViewSelection(view.m_hWnd), 1);
    present();
    EXPECT_EQ(px(inner + 150, rows + row + 3), shown(look::kSelection));
    EXPECT_EQ(px(inner + 2 + 16 + 2 + 2 + 2, rows + row + 8), shown(look::kSelectionText));
    EXPECT_EQ(px(inner + 150, rows + 3), shown(0xE0E0E0));
    // Without the focus the selection shows in the face colour.
    plat::setFocusWindow(0);
    present();
    EXPECT_EQ(px(inner + 150, rows + row + 3), shown(look::kFace));

    // The colours given as red, green and blue bytes, both at once or one at a time.
    view.SetColours(0, 128, 0, 255, 255, 224);
    present();
    EXPECT_EQ(px(inner + 150, rows + 3), shown(0xFFFFE0));
    EXPECT_EQ(px(inner + 2 + 16 + 2 + 2 + 2, rows + 8), shown(0x008000));
    view.SetBackgroundColour(0, 0, 128);
    view.SetTextColour(255, 255, 0);
    present();
    EXPECT_EQ(px(inner + 150, rows + 3), shown(0x000080));
    EXPECT_EQ(px(inner + 2 + 16 + 2 + 2 + 2, rows + 8), shown(0xFFFF00));
}

TEST_F(ListViewTest, RowsThatDoNotFitScrollWithTheBar) {
    cWNDLISTVIEW view;
    ASSERT_EQ(view.CreateListView(parent, nullptr, 5, 0, 0, 200, 100, 0), 1);
    view.SetFont(cells());
    view.InsertColumn(0, 150, "Name");
    for (int i = 0; i < 12; ++i) view.InsertItem(i, "row", -1);
    const ScrollBarState& bar = windowScrollBar(view.m_hWnd, kScrollVertical);
    EXPECT_TRUE(bar.shown);
    EXPECT_EQ(bar.page, (100 - 6 - 18) / 17);
    click(200 - 3 - 8, 100 - 3 - 8);  // the down arrow
    EXPECT_EQ(bar.position, 1);
    EXPECT_EQ(listViewItemAt(view.m_hWnd, 3 + 18 + 2), 1);
    view.DeleteItem(0);
    for (int i = 0; i < 8; ++i) view.DeleteItem(0);
    EXPECT_FALSE(bar.shown);
}
