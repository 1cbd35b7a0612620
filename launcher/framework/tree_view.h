#pragma once
// cWNDTREEVIEW: the framework's tree view with the styles its creator always gives: lines
// between an item and its children (none at the root), one expanded branch at a time (the
// item selected opens, the one left closes), the item under the mouse underlined in the
// hot colour, no scrolling. Each row shows the item's picture from the image list (its
// selected picture while selected) and its text; the selection shows in the highlight
// colour while the tree has the keyboard focus. A click selects; typed characters search
// incrementally for an item beginning with them. Items are handles that are never reused.
// Window thread only.
#include <cstdint>

#include "launcher/framework/image_list.h"
#include "launcher/framework/wnd.h"

namespace fw {

using TreeItemId = uintptr_t;  // 0 = none
constexpr int kTreeTextSize = 256;
constexpr uint32_t kTreeViewStyle = 0x50806612;
constexpr uint32_t kIncrementalSearchMs = 1000;  // a pause longer than this starts a new search

class cWNDTREEVIEW : public cWND {
public:
    cWNDTREEVIEW() = default;
    ~cWNDTREEVIEW() override { Destroy(); }

    // Child "SysTreeView32": extended style 0x200, style plus 0x50806612, id 1, then the
    // image list (owned from now on) as its normal image list.
    int CreateTreeView(plat::WindowId parent, void* instance, uint32_t style, int x, int y, int width, int height,
                       ImageListId images);
    // Adopts a tree view made elsewhere with an image list (owned from now on).
    int AttachTreeView(plat::WindowId treeView, ImageListId images);

    // After the last item: at the root (item data 0) or under a parent (item data 1); a
    // selected picture of -1 is the picture itself. 0 when it cannot be added.
    TreeItemId InsertRoot(const char* text, int image, int selectedImage = -1);
    TreeItemId InsertChild(TreeItemId parent, const char* text, int image, int selectedImage = -1);
    int DeleteItem(TreeItemId item);  // with its children
    int DeleteAll();
    int Expand(TreeItemId item);
    TreeItemId GetRoot(TreeItemId item);  // the root ancestor
    TreeItemId GetSelected();
    int Select(TreeItemId item);
    intptr_t GetSelectedData();  // -1 when nothing is selected
    // The incremental search text so far; its length.
    int GetSearchText(char* buffer, int size);
    // Moves the selection down to its first leaf and returns that item's text in a shared
    // 256-byte buffer; null when nothing is selected.
    const char* GetSelectedLeafText();

    // Also destroys the image list.
    void Destroy() override;

    int32_t m_bFlag = 0;
    ImageListId m_hImages = 0;
};

// What a tree view holds, for those who look at one.
const char* treeItemText(plat::WindowId window, TreeItemId item);
bool isTreeItemExpanded(plat::WindowId window, TreeItemId item);
int treeItemCount(plat::WindowId window);
// The item whose row lies at y (client coordinates), or 0; the rows shown in order.
TreeItemId treeItemAt(plat::WindowId window, int y);
int treeRowHeight(plat::WindowId window);
// The item underlined under the mouse, or 0.
TreeItemId treeHotItem(plat::WindowId window);

// Tests: every tree view's state forgotten.
void resetTreeViews();

}  // namespace fw
