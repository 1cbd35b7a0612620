#pragma once
// cWNDLISTVIEW: the framework's list view in report form: a header of left-aligned
// columns, then one row per item with its small icon, its text and the texts of its
// subitems, a sunken border, grid lines and whole-row selection when the extended style
// asks for them, the selection shown in the highlight colour (in the face colour while
// another window has the focus), and a vertical bar when the rows do not fit. A click
// selects a row. Icons come from the program's icon resources into the wrapper's two image
// lists (32 x 32 and 16 x 16, made on first use). Window thread only.
#include <cstdint>

#include "launcher/framework/image_list.h"
#include "launcher/framework/wnd.h"

namespace fw {

// Extended list-view styles that change how it looks.
constexpr uint32_t kListViewGridLines = 0x0001;
constexpr uint32_t kListViewFullRowSelect = 0x0020;

class cWNDLISTVIEW : public cWND {
public:
    cWNDLISTVIEW() = default;
    ~cWNDLISTVIEW() override { Destroy(); }

    // Child "SysListView32": extended style 0x200, style 0x5080020D, then the extended
    // list-view style when nonzero. An error box and 0 when it cannot be made.
    int CreateListView(plat::WindowId parent, void* instance, int id, int x, int y, int width, int height,
                       uint32_t listViewExStyle);
    // Adopts a list view made elsewhere; an error box and 0 when it is not one.
    int AttachListView(plat::WindowId listView);

    // The index the column or item got, or -1.
    int InsertColumn(int index, int width, const char* text);
    int InsertItem(int index, const char* text, int image);
    int InsertItem(const char* text, int image);  // after the last item
    int SetItemText(int item, const char* text);
    int SetSubItemText(int item, int subItem, const char* text);
    int DeleteColumn(int index);
    int DeleteItem(int index);
    // The icon resource in both image lists; its index there, or -1.
    int AddIcon(void* instance, const ResourceName& icon);
    // Colours are 0x00BBGGRR values, or red, green and blue bytes.
    int SetTextColour(uint32_t colour);
    int SetBackgroundColour(uint32_t colour);
    int SetColours(uint32_t text, uint32_t background);
    int SetTextColour(uint8_t red, uint8_t green, uint8_t blue);
    int SetBackgroundColour(uint8_t red, uint8_t green, uint8_t blue);
    int SetColours(uint8_t textRed, uint8_t textGreen, uint8_t textBlue, uint8_t red, uint8_t green, uint8_t blue);

    // Also destroys both image lists.
    void Destroy() override;

    ImageListId m_hLargeImages = 0;
    ImageListId m_hSmallImages = 0;
};

// What a list view holds, for those who look at one.
bool isListView(plat::WindowId window);
int listViewItemCount(plat::WindowId window);
// Null for an item or subitem it does not have.
const char* listViewText(plat::WindowId window, int item, int subItem);
int listViewSelection(plat::WindowId window);  // -1 none
// The item of the row at y (the list view's client coordinates), or -1.
int listViewItemAt(plat::WindowId window, int y);
// Where row `item` starts (client y) and how tall rows and the header are.
int listViewRowTop(plat::WindowId window, int item);
int listViewRowHeight(plat::WindowId window);
int listViewHeaderHeight(plat::WindowId window);

// Tests: every list view's state forgotten.
void resetListViews();

}  // namespace fw
