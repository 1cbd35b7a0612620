// The framework's tree view: items at the root and under parents, one expanded branch at
// a time, the first leaf below the selection, the incremental search, the picture it shows
// and what the mouse does.
#include <gtest/gtest.h>

#include "tests/launcher/framework/controls_fixture.h"

using namespace fw;

namespace {

class TreeViewTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        ASSERT_EQ(tree.CreateTreeView(parent, nullptr, 0, 10, 10, 200, 160, 0), 1);
        plat::FontRequest r;
        r.face = plat::kFixedCellFace;
        r.height = 12;
        tree.SetFont(plat::createFont(r));
        docs = tree.InsertRoot("Docs", 0);
        guide = tree.InsertChild(docs, "Guide", 0);
        intro = tree.InsertChild(guide, "Intro", 0);
        notes = tree.InsertChild(docs, "Notes", 0);
        tools = tree.InsertRoot("Tools", 0);
        tar = tree.InsertChild(tools, "tar", 0);
    }
    cWNDTREEVIEW tree;
    TreeItemId docs = 0, guide = 0, intro = 0, notes = 0, tools = 0, tar = 0;
};

// A 16 x 16 picture of one colour.
Picture square(uint16_t colour) {
    Picture p;
    p.width = p.height = 16;
    p.pixels.assign(256, colour);
    return p;
}

}  // namespace

TEST_F(TreeViewTest, ItemsKnowTheirRootDataAndOneBranchIsOpenAtATime) {
    EXPECT_EQ(tree.GetRoot(intro), docs);
    EXPECT_EQ(tree.GetRoot(docs), docs);
    EXPECT_EQ(tree.GetSelectedData(), -1);
    EXPECT_EQ(tree.InsertChild(12345, "orphan", 0), 0u);
    ASSERT_EQ(tree.Select(docs), 1);
    EXPECT_EQ(tree.GetSelectedData(), 0);  // a root item
    EXPECT_TRUE(isTreeItemExpanded(tree.m_hWnd, docs));
    ASSERT_EQ(tree.Select(intro), 1);
    EXPECT_EQ(tree.GetSelectedData(), 1);  // an item under a parent
    EXPECT_TRUE(isTreeItemExpanded(tree.m_hWnd, guide));  // its branch opened to show it
    EXPECT_TRUE(isTreeItemExpanded(tree.m_hWnd, docs));   // the branch left holds the new item: it stays
    ASSERT_EQ(tree.Select(tools), 1);
    EXPECT_FALSE(isTreeItemExpanded(tree.m_hWnd, intro));
    EXPECT_TRUE(isTreeItemExpanded(tree.m_hWnd, tools));
    EXPECT_EQ(tree.Expand(notes), 1);
    EXPECT_EQ(tree.Expand(99999), 0);

    // The first leaf below the selection becomes the selection.
    tree.Select(docs);
    EXPECT_STREQ(tree.GetSelectedLeafText(), "Intro");
    EXPECT_EQ(tree.GetSelected(), intro);

    EXPECT_EQ(tree.DeleteItem(guide), 1);  // with its child
    EXPECT_EQ(treeItemText(tree.m_hWnd, intro), nullptr);
    EXPECT_EQ(tree.GetSelected(), 0u);
    EXPECT_EQ(tree.GetSelectedLeafText(), nullptr);
    EXPECT_EQ(treeItemCount(tree.m_hWnd), 4);
    EXPECT_EQ(tree.DeleteAll(), 1);
    EXPECT_EQ(treeItemCount(tree.m_hWnd), 0);
}

TEST_F(TreeViewTest, AnAdoptedTreeViewKeepsItsItemsAndTakesTheImageList) {
    cWNDTREEVIEW adopter;
    const ImageListId refused = createImageList(16, 16, false);
    EXPECT_EQ(adopter.AttachTreeView(9999, refused), 0);
    EXPECT_FALSE(isImageList(refused));  // not kept by a wrapper that holds no tree
    const ImageListId images = createImageList(16, 16, false);
    ASSERT_EQ(adopter.AttachTreeView(tree.m_hWnd, images), 1);
    EXPECT_EQ(adopter.m_hParent, parent);
    EXPECT_EQ(adopter.GetRoot(intro), docs);
    ASSERT_EQ(adopter.Select(tar), 1);
    EXPECT_EQ(tree.GetSelected(), tar);  // one tree behind both wrappers
    adopter.Destroy();
    EXPECT_FALSE(isImageList(images));  // the list goes with the tree
}

TEST_F(TreeViewTest, TypedCharactersSearchIncrementallyUntilAPause) {
    plat::setFocusWindow(tree.m_hWnd);
    tree.Expand(docs);
    plat::sendMessage(tree.m_hWnd, plat::kMsgChar, 'n', 0);
    EXPECT_EQ(tree.GetSelected(), notes);
    plat::sendMessage(tree.m_hWnd, plat::kMsgChar, 'O', 0);  // "nO": still Notes, without regard to case
    EXPECT_EQ(tree.GetSelected(), notes);
    char text[16];
    EXPECT_EQ(tree.GetSearchText(text, sizeof text), 2);
    EXPECT_STREQ(text, "nO");
    wait(kIncrementalSearchMs + 1);
    EXPECT_EQ(tree.GetSearchText(text, sizeof text), 0);
    plat::sendMessage(tree.m_hWnd, plat::kMsgChar, 't', 0);  // a new search
    EXPECT_EQ(tree.GetSelected(), tools);
    plat::sendMessage(tree.m_hWnd, plat::kMsgChar, 'z', 0);  // "tz" matches nothing
    EXPECT_EQ(tree.GetSelected(), tools);
}

TEST_F(TreeViewTest, RowsShowLinesPicturesTheSelectionAndTheHotItem) {
    // Its own image list: picture 0 green, 1 blue (the selected picture of Notes).
    const ImageListId images = createImageList(16, 16, false);
    addToImageList(images, square(0x03E0));
    addToImageList(images, square(0x001F));
    cWNDTREEVIEW pictured;
    ASSERT_EQ(pictured.CreateTreeView(parent, nullptr, 0, 10, 10, 200, 160, images), 1);
    plat::FontRequest r;
    r.face = plat::kFixedCellFace;
    r.height = 12;
    pictured.SetFont(plat::createFont(r));
    tree.Destroy();
    const TreeItemId root = pictured.InsertRoot("Docs", 0);
    pictured.InsertChild(root, "Guide", 0);
    const TreeItemId second = pictured.InsertChild(root, "Notes", 0, 1);
    const TreeItemId last = pictured.InsertRoot("Tools", 0);
    const int rh = treeRowHeight(pictured.m_hWnd);
    EXPECT_EQ(rh, 17);
    present();
    const int inner = 10 + 3;
    EXPECT_EQ(px(10, 50), shown(look::kWindowText));              // the border
    EXPECT_EQ(px(inner + 2 + 4, inner + 8), shownPixel(0x03E0));  // Docs' picture at the root
    EXPECT_EQ(treeItemAt(pictured.m_hWnd, 3 + rh + 5), last);     // Docs is closed: Tools follows
    // Docs opened by a click: its children one indent in, joined by dotted lines.
    click(inner + 30, inner + 5);
    EXPECT_EQ(pictured.GetSelected(), root);
    present();
    EXPECT_EQ(px(inner + 2 + 19 + 4, inner + rh + 8), shownPixel(0x03E0));  // Guide's picture
    EXPECT_EQ(px(inner + 10, inner + rh), shown(look::kShadow));            // the line down from Docs
    EXPECT_EQ(px(inner + 10, inner + rh + 8), shown(look::kShadow));
    EXPECT_EQ(px(inner + 12, inner + rh + 8), shown(look::kShadow));        // across to Guide
    EXPECT_EQ(px(inner + 11, inner + rh + 8), shown(look::kWindow));        // dotted
    // The selection: Docs' text on the highlight while the tree has the focus.
    const int text = inner + 2 + 16 + 3;
    EXPECT_EQ(px(text - 1, inner + 1), shown(look::kSelection));
    EXPECT_EQ(px(text + 1, inner + 5), shown(look::kSelectionText));
    // Notes selected shows its selected picture; the item under the mouse is in the hot colour.
    pictured.Select(second);
    mouse(inner + 60, inner + 3 * rh + 5, false);
    EXPECT_EQ(treeHotItem(pictured.m_hWnd), last);
    present();
    EXPECT_EQ(px(inner + 2 + 19 + 4, inner + 2 * rh + 8), shownPixel(0x001F));
    EXPECT_EQ(px(text + 1, inner + 3 * rh + 5), shown(look::kHotText));
    EXPECT_EQ(px(text - 1, inner + 1), shown(look::kWindow));  // Docs is no longer selected
    mouse(300, 230, false);
    EXPECT_EQ(treeHotItem(pictured.m_hWnd), 0u);
}
