/*
 * Holds the state of each list view in a map keyed by its window and draws it from there. The
 * wrapper's methods and the free functions find that state through the window handle, change or
 * read it, and fail quietly when it is gone. The window procedure handles painting, clicks and
 * scrolling on the same state. Whatever changes the number of rows or the scroll position must
 * call updateBar afterwards, which keeps the first visible row and the scroll bar in agreement.
 */
#include "launcher/framework/list_view.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "launcher/framework/control_look.h"
#include "launcher/framework/scroll_bars.h"

namespace fw {

namespace {

// Only recorded in m_dwStyle; createControlWindow is not given it.
constexpr uint32_t kListViewStyle = 0x5080020D;
constexpr int kBorder = look::kBorderedEdge;
constexpr int kSmallIcon = 16, kLargeIcon = 32;
constexpr const char* kInitCaption = "\xb8\xae\xbd\xba\xc6\xae\xba\xe4 \xc3\xca\xb1\xe2\xc8\xad \xbf\xa1\xb7\xaf!!";  // 리스트뷰 초기화 에러!!
constexpr const char* kInitFailed =
    "\xc0\xa9\xb5\xb5\xbf\xec\xb3\xaa \xc0\xcc\xb9\xcc\xc1\xf6 \xbb\xfd\xbc\xba\xc0\xcc \xbe\xc8\xb5\xcb\xb4\xcf\xb4\xd9.";  // 윈도우나 이미지 생성이 안됩니다.

struct Column {
    std::string text;
    int width;
};

// texts may be shorter than the column list: a new row has just its first text, and readers take a
// missing one as empty. image is an index into the small image list, -1 for no icon.
struct Row {
    std::vector<std::string> texts;  // one per column
    int image = -1;
};

struct ListView {
    uint32_t exStyle = 0;
    std::vector<Column> columns;
    std::vector<Row> rows;
    ImageListId small = 0;  // the report view shows the small pictures
    uint32_t textColour = 0x000000, backgroundColour = 0xFFFFFF;  // 0x00BBGGRR
    // top is the index of the first row drawn, not a pixel offset; selected is a row index too, so
    // inserting or deleting rows must adjust it.
    int top = 0, selected = -1;
    plat::FontId font = 0;
};

std::map<plat::WindowId, ListView>& views() {
    static std::map<plat::WindowId, ListView> all;
    return all;
}

// An entry whose window no longer exists counts as not found, so callers need only test for null.
ListView* find(plat::WindowId w) {
    auto it = views().find(w);
    return it == views().end() || !plat::isWindow(w) ? nullptr : &it->second;
}

// Leaves 2 pixels around the text but never less than an icon and a grid line: a font 12 high
// gives 17, one 20 high gives 22.
int rowHeight(const ListView& v) { return std::max(look::fontHeight(look::guiFont(v.font)) + 2, kSmallIcon + 1); }
int headerHeight(const ListView& v) { return look::fontHeight(look::guiFont(v.font)) + 6; }

// The rows' area: below the header, inside the border and the bars.
plat::Rect rowArea(plat::WindowId w, const ListView& v) {
    plat::Rect a = scrollBarFreeArea(w);
    a.top += headerHeight(v);
    return a;
}

// Only rows that fit completely count as visible, and at least one does, so a tiny window still
// scrolls. With 10 rows and 4 visible, top is held within 0 to 6, and the bar gets maximum 9 and
// page 4. When rows vanish or the window shows more, top is pulled back so that no needless gap
// opens below the last row.
void updateBar(plat::WindowId w, ListView& v) {
    const int visible = std::max(1, rowArea(w, v).height() / rowHeight(v));
    const int count = static_cast<int>(v.rows.size());
    v.top = std::clamp(v.top, 0, std::max(0, count - visible));
    ScrollBarState& bar = windowScrollBar(w, kScrollVertical);
    bar.shown = bar.enabled = count > visible;
    bar.minimum = 0;
    bar.maximum = std::max(0, count - 1);
    bar.page = visible;
    bar.position = v.top;
}

// Works in the coordinates of the target picture: scrollBarFreeArea answers relative to the
// window, so p.rect's corner is added to it. All but the border is clipped to the inner area,
// which lets columns and rows run past the edge without covering the border or the bar.
void paint(plat::WindowId w, const ListView& v, const ControlPaint& p) {
    const plat::GlyphTarget t = look::clipTo(*p.picture, p.rect);
    const plat::Rect& r = p.rect;
    look::borderedEdge(t, r);
    const plat::Rect free = scrollBarFreeArea(w);
    const plat::Rect inner{r.left + free.left, r.top + free.top, r.left + free.right, r.top + free.bottom};
    const plat::GlyphTarget in = look::clipTo(t, inner);
    const plat::FontId font = look::guiFont(v.font);
    const int hh = headerHeight(v), rh = rowHeight(v), fh = look::fontHeight(font);
    // The header: one raised item a column, the face after the last.
    int x = inner.left;
    for (const Column& c : v.columns) {
        const plat::Rect item{x, inner.top, x + c.width, inner.top + hh};
        look::fill(in, item, look::kFace);
        look::thinRaisedEdge(in, item);
        look::text(in, {item.left + 1, item.top, item.right - 2, item.bottom}, item.left + 6, item.top + (hh - fh) / 2, font,
                   c.text.c_str(), look::kWindowText);
        x = item.right;
    }
    look::fill(in, {x, inner.top, inner.right, inner.top + hh}, look::kFace);
    // Skipped when the columns already fill the width, as the remaining piece would be empty or
    // reversed.
    if (x < inner.right) look::thinRaisedEdge(in, {x, inner.top, inner.right, inner.top + hh});
    // The rows.
    const plat::Rect rows{inner.left, inner.top + hh, inner.right, inner.bottom};
    look::fill(in, rows, look::fromColourRef(v.backgroundColour));
    // Read at each paint, so a change of focus shows only when the list view is painted again.
    const bool focused = plat::focusWindow() == w;
    const uint32_t litColour = focused ? look::kSelection : look::kFace;
    const uint32_t litText = focused ? look::kSelectionText : look::kWindowText;
    const bool grid = v.exStyle & kListViewGridLines, whole = v.exStyle & kListViewFullRowSelect;
    int rowWidth = 0;
    for (const Column& c : v.columns) rowWidth += c.width;
    // Goes on while a row's top is inside the area, so the last row may be drawn in part and cut
    // by the clip.
    for (int i = v.top, y = rows.top; i < static_cast<int>(v.rows.size()) && y < rows.bottom; ++i, y += rh) {
        const Row& row = v.rows[static_cast<size_t>(i)];
        const bool lit = i == v.selected;
        int cx = inner.left;
        // Covers the columns' total width only, not the space to the right of the last one. It
        // must come before the cells, whose icons and texts are drawn on top.
        if (lit && whole) look::fill(in, {cx, y, cx + rowWidth, y + rh}, litColour);
        for (size_t col = 0; col < v.columns.size(); ++col) {
            const plat::Rect cell{cx, y, cx + v.columns[col].width, y + rh};
            const char* s = col < row.texts.size() ? row.texts[col].c_str() : "";
            int tx = cx + 6;
            if (col == 0) {
                tx = cx + 2;
                // Null for image -1, for an index outside the list and before the first AddIcon;
                // the text then starts further left, without a gap for the icon.
                if (const Picture* icon = imageListPicture(v.small, row.image)) {
                    look::picture(look::clipTo(in, cell), *icon, tx, y + (rh - icon->height) / 2);
                    tx += icon->width + 2;
                }
                // Without whole-row selection the highlight begins after the icon and is 4 pixels
                // wider than the text, 2 on each side, but stops at the column's edge.
                if (lit && !whole)
                    look::fill(in, {tx, y, std::min(cell.right, tx + look::textWidth(font, s) + 4), y + rh}, litColour);
                tx += 2;
            }
            // The clip ends 2 pixels before the cell does, so a long text cannot touch the next
            // column. The selected text colour is used only where the highlight was filled.
            look::text(in, {cell.left, cell.top, cell.right - 2, cell.bottom}, tx, y + (rh - fh) / 2, font, s,
                       lit && (whole || col == 0) ? litText : look::fromColourRef(v.textColour));
            cx = cell.right;
        }
        if (grid) look::hLine(in, inner.left, cx - 1, y + rh - 1, look::kGridLine);
    }
    if (grid) {
        // After the loop gx is the right edge of the last column, where the horizontal lines below
        // must end too. With 5 rows, top 2 and rows 17 high, three rows end at offset 51, and the
        // first extra line is at 17 * 4 - 1 = 67, the bottom of the first empty row.
        int gx = inner.left;
        for (const Column& c : v.columns) {
            gx += c.width;
            look::vLine(in, gx - 1, rows.top, rows.bottom - 1, look::kGridLine);
        }
        // The lines go on below the last row.
        for (int y = rows.top + rh * (static_cast<int>(v.rows.size()) - v.top + 1) - 1; y < rows.bottom; y += rh)
            look::hLine(in, inner.left, gx - 1, y, look::kGridLine);
    }
}

// v is null for messages that arrive before CreateListView has made the entry or after it is
// erased, hence the tests in the cases.
intptr_t listViewProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    ListView* v = find(w);
    switch (message) {
    // Erasing here ends the state with the window, whoever destroys it; v dangles from then on.
    case plat::kMsgDestroy: views().erase(w); return 0;
    case plat::kMsgSetFont:
        if (v) v->font = static_cast<plat::FontId>(wParam);
        return 0;
    case kMsgPaint:
        // wParam carries a pointer to the ControlPaint. The overlay pass is ignored, since the
        // view draws everything in the normal one.
        if (v && wParam && !reinterpret_cast<const ControlPaint*>(wParam)->overlay)
            paint(w, *v, *reinterpret_cast<const ControlPaint*>(wParam));
        return 0;
    case kMsgLButtonDown:
        if (v) {
            plat::setFocusWindow(w);
            // Only y decides, so a click beside the columns selects the row as well. A click on
            // the header or below the last row takes the focus but keeps the selection.
            const int item = listViewItemAt(w, pointY(lParam));
            if (item >= 0) v->selected = item;
        }
        return 0;
    case kMsgVScroll:
        if (v) {
            // The new position need not be in range: updateBar clamps it and writes it back to the
            // bar.
            v->top = scrolledPosition(v->top, wParam, windowScrollBar(w, kScrollVertical).page);
            updateBar(w, *v);
        }
        return 0;
    default: return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

int initFailed() { return showErrorMessage(kInitCaption, "%s", kInitFailed); }

}  // namespace

int cWNDLISTVIEW::CreateListView(plat::WindowId parent, void* instance, int, int x, int y, int width, int height,
                                 uint32_t listViewExStyle) {
    // Lets go of any earlier window and image lists first, so one wrapper can be used again.
    Destroy();
    m_hParent = parent;
    m_hInstance = instance;
    m_dwStyle = kListViewStyle;
    m_hWnd = createControlWindow(parent, x, y, width, height, listViewProc);
    if (!plat::isWindow(m_hWnd)) {
        m_hWnd = 0;
        return initFailed();
    }
    // Indexing the map creates the entry with its defaults; only from here on does find know the
    // window.
    ListView& v = views()[m_hWnd];
    if (listViewExStyle) v.exStyle = listViewExStyle;
    // The inset has to be set before updateBar, which measures the rows' area inside it.
    setScrollBarInset(m_hWnd, kBorder);
    updateBar(m_hWnd, v);
    RefreshRects();
    return 1;
}

int cWNDLISTVIEW::AttachListView(plat::WindowId listView) {
    // Done before the check, so a failed attach still leaves the wrapper without its former list
    // view.
    Destroy();
    if (!isListView(listView)) return initFailed();
    m_hWnd = listView;
    m_hParent = plat::parentWindow(listView);
    RefreshRects();
    return 1;
}

// An index past the end appends, and the index really used is returned. Rows that reach the new
// column get an empty text there so that later texts stay under their columns: {"a", "b"} with a
// column inserted at 1 becomes {"a", "", "b"}. Shorter rows need no change.
int cWNDLISTVIEW::InsertColumn(int index, int width, const char* text) {
    ListView* v = find(m_hWnd);
    if (!v || index < 0) return -1;
    index = std::min(index, static_cast<int>(v->columns.size()));
    v->columns.insert(v->columns.begin() + index, Column{text ? text : "", std::max(0, width)});
    for (Row& r : v->rows)
        if (static_cast<int>(r.texts.size()) > index) r.texts.insert(r.texts.begin() + index, "");
    return index;
}

int cWNDLISTVIEW::InsertItem(int index, const char* text, int image) {
    ListView* v = find(m_hWnd);
    if (!v || index < 0) return -1;
    index = std::min(index, static_cast<int>(v->rows.size()));
    Row row;
    row.texts.push_back(text ? text : "");
    row.image = image;
    v->rows.insert(v->rows.begin() + index, std::move(row));
    // A row inserted at or above the selected one pushes it down, so the index moves with it and
    // the same row stays selected.
    if (v->selected >= index) ++v->selected;
    updateBar(m_hWnd, *v);
    return index;
}

int cWNDLISTVIEW::InsertItem(const char* text, int image) {
    return InsertItem(listViewItemCount(m_hWnd), text, image);
}

int cWNDLISTVIEW::SetItemText(int item, const char* text) { return SetSubItemText(item, 0, text); }

int cWNDLISTVIEW::SetSubItemText(int item, int subItem, const char* text) {
    ListView* v = find(m_hWnd);
    if (!v || item < 0 || item >= static_cast<int>(v->rows.size()) || subItem < 0) return 0;
    std::vector<std::string>& texts = v->rows[static_cast<size_t>(item)].texts;
    // Fills skipped subitems with empty texts. subItem is not checked against the columns, so
    // texts may be set before their column exists.
    if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = text ? text : "";
    return 1;
}

// Each row loses its text for that column too, so the texts to the right shift left with their
// columns.
int cWNDLISTVIEW::DeleteColumn(int index) {
    ListView* v = find(m_hWnd);
    if (!v || index < 0 || index >= static_cast<int>(v->columns.size())) return 0;
    v->columns.erase(v->columns.begin() + index);
    for (Row& r : v->rows)
        if (static_cast<int>(r.texts.size()) > index) r.texts.erase(r.texts.begin() + index);
    return 1;
}

int cWNDLISTVIEW::DeleteItem(int index) {
    ListView* v = find(m_hWnd);
    if (!v || index < 0 || index >= static_cast<int>(v->rows.size())) return 0;
    v->rows.erase(v->rows.begin() + index);
    // With row 3 selected, deleting row 3 clears the selection, deleting row 1 makes it 2, and
    // deleting row 5 leaves it alone.
    if (v->selected == index) v->selected = -1;
    else if (v->selected > index) --v->selected;
    updateBar(m_hWnd, *v);
    return 1;
}

// Each icon goes into both lists in the same order, so the one index returned serves for either.
// Pass it to InsertItem as the image; painting looks it up in the small list. The lists are made
// again if Destroy has dropped them.
int cWNDLISTVIEW::AddIcon(void* instance, const ResourceName& icon) {
    ListView* v = find(m_hWnd);
    const Picture* picture = findIcon(instance, icon);
    if (!v || !picture) return -1;
    if (!isImageList(m_hLargeImages)) m_hLargeImages = createImageList(kLargeIcon, kLargeIcon, true);
    if (!isImageList(m_hSmallImages)) m_hSmallImages = createImageList(kSmallIcon, kSmallIcon, true);
    v->small = m_hSmallImages;
    const int index = addToImageList(m_hLargeImages, *picture);
    addToImageList(m_hSmallImages, *picture);
    return index;
}

int cWNDLISTVIEW::SetTextColour(uint32_t colour) {
    ListView* v = find(m_hWnd);
    if (!v) return 0;
    // The top byte is cleared to keep the value in the form 0x00BBGGRR.
    v->textColour = colour & 0xFFFFFF;
    return 1;
}

int cWNDLISTVIEW::SetBackgroundColour(uint32_t colour) {
    ListView* v = find(m_hWnd);
    if (!v) return 0;
    v->backgroundColour = colour & 0xFFFFFF;
    return 1;
}

int cWNDLISTVIEW::SetColours(uint32_t text, uint32_t background) {
    return SetTextColour(text) && SetBackgroundColour(background) ? 1 : 0;
}

namespace {
// Red ends up in the lowest byte: 255, 128, 0 gives 0x0080FF.
uint32_t colourRef(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | static_cast<uint32_t>(b) << 16; }
}  // namespace

int cWNDLISTVIEW::SetTextColour(uint8_t r, uint8_t g, uint8_t b) { return SetTextColour(colourRef(r, g, b)); }
int cWNDLISTVIEW::SetBackgroundColour(uint8_t r, uint8_t g, uint8_t b) {
    return SetBackgroundColour(colourRef(r, g, b));
}
int cWNDLISTVIEW::SetColours(uint8_t tr, uint8_t tg, uint8_t tb, uint8_t r, uint8_t g, uint8_t b) {
    return SetColours(colourRef(tr, tg, tb), colourRef(r, g, b));
}

// Clearing the ids makes a later AddIcon create new lists. Ids of 0 are fine here, since no list
// has that number. If the window is painted after its lists are gone, imageListPicture returns
// null and the rows appear without icons.
void cWNDLISTVIEW::Destroy() {
    destroyImageList(m_hLargeImages);
    destroyImageList(m_hSmallImages);
    m_hLargeImages = m_hSmallImages = 0;
    cWND::Destroy();
}

bool isListView(plat::WindowId window) { return find(window) != nullptr; }

int listViewItemCount(plat::WindowId window) {
    const ListView* v = find(window);
    return v ? static_cast<int>(v->rows.size()) : 0;
}

// A subitem without a stored text is "" if its column exists and null if not. The pointer lasts
// only until the row's texts or the rows change.
const char* listViewText(plat::WindowId window, int item, int subItem) {
    const ListView* v = find(window);
    if (!v || item < 0 || item >= static_cast<int>(v->rows.size()) || subItem < 0) return nullptr;
    const Row& r = v->rows[static_cast<size_t>(item)];
    if (subItem < static_cast<int>(r.texts.size())) return r.texts[static_cast<size_t>(subItem)].c_str();
    return subItem < static_cast<int>(v->columns.size()) ? "" : nullptr;
}

int listViewSelection(plat::WindowId window) {
    const ListView* v = find(window);
    return v ? v->selected : -1;
}

int listViewItemAt(plat::WindowId window, int y) {
    const ListView* v = find(window);
    if (!v) return -1;
    const plat::Rect rows = rowArea(window, *v);
    // Also keeps negative offsets out of the division below, which rounds toward zero and would
    // take a click just above the rows for the first one.
    if (y < rows.top || y >= rows.bottom) return -1;
    // With top 5 and rows 17 high, a y 40 pixels into the area gives 5 + 40 / 17 = 7.
    const int item = v->top + (y - rows.top) / rowHeight(*v);
    return item < static_cast<int>(v->rows.size()) ? item : -1;
}

// item is not checked: a row scrolled out of view gives a y above or below the rows' area.
int listViewRowTop(plat::WindowId window, int item) {
    const ListView* v = find(window);
    return v ? rowArea(window, *v).top + (item - v->top) * rowHeight(*v) : 0;
}

int listViewRowHeight(plat::WindowId window) {
    const ListView* v = find(window);
    return v ? rowHeight(*v) : 0;
}

int listViewHeaderHeight(plat::WindowId window) {
    const ListView* v = find(window);
    return v ? headerHeight(*v) : 0;
}

// Drops the state only; windows still open stay open but no longer count as list views.
void resetListViews() { views().clear(); }

}  // namespace fw
