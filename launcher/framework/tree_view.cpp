/*
 * Implements a tree control: items with text and pictures, selection, hot tracking, type-ahead
 * search and drawing. Each tree window has a Tree record in a map keyed by window id, where items
 * live by id and refer to one another by id. cWNDTREEVIEW and the free functions look the record
 * up with find, while treeProc turns mouse and keyboard messages into calls to select and
 * typeCharacter. shownRows flattens the open part of the tree into rows; painting, hit testing and
 * searching all work from that list, so they agree on what is visible.
 */
#include "launcher/framework/tree_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "launcher/framework/control_look.h"
#include "platform/clock.h"

namespace fw {

namespace {

// The style bits this code acts on: paint reads the ones for lines, selection and tracking, and
// select reads kSingleExpand.
enum : uint32_t {
    kHasLines = 0x0002,
    kLinesAtRoot = 0x0004,
    kShowSelectionAlways = 0x0020,
    kTrackSelect = 0x0200,
    kSingleExpand = 0x0400,
};
constexpr int kBorder = look::kBorderedEdge, kIndent = 19;

// Links run both ways by id, with parent 0 marking a root. An item must be listed in its parent's
// children, or in the roots, for as long as it exists.
struct Node {
    TreeItemId parent = 0;
    std::string text;
    int image = -1, selectedImage = -1;
    intptr_t data = 0;
    bool expanded = false;
    std::vector<TreeItemId> children;
};

// 0 in selected or hot means no item. The style and font can differ from one window to the next.
struct Tree {
    uint32_t style = kTreeViewStyle;
    ImageListId images = 0;
    std::map<TreeItemId, Node> nodes;
    std::vector<TreeItemId> roots;
    TreeItemId selected = 0, hot = 0;
    std::string search;
    uint32_t searchAt = 0;
    plat::FontId font = 0;
};

// One counter serves all trees and starts at 1, leaving 0 free for "no item". Deleting doesn't
// give an id back, so an old id held by a caller won't suddenly name a newer item.
TreeItemId s_nextItem = 1;
// One buffer for all trees: the next GetSelectedLeafText overwrites what the last one returned.
char s_leafText[kTreeTextSize];

std::map<plat::WindowId, Tree>& trees() {
    static std::map<plat::WindowId, Tree> all;
    return all;
}

Tree* find(plat::WindowId w) {
    auto it = trees().find(w);
    return it == trees().end() || !plat::isWindow(w) ? nullptr : &it->second;
}

// Use this to test an id from outside. Plain t.nodes[item] would quietly create an empty node for
// an unknown id, so the helpers below that index directly need an item known to exist.
Node* node(Tree& t, TreeItemId item) {
    auto it = t.nodes.find(item);
    return it == t.nodes.end() ? nullptr : &it->second;
}

std::vector<TreeItemId>& siblings(Tree& t, TreeItemId item) {
    const TreeItemId parent = t.nodes[item].parent;
    return parent ? t.nodes[parent].children : t.roots;
}

bool hasNextSibling(Tree& t, TreeItemId item) {
    const std::vector<TreeItemId>& s = siblings(t, item);
    return !s.empty() && s.back() != item;
}

// Looks strictly upwards: an item is not its own ancestor.
bool isAncestor(Tree& t, TreeItemId ancestor, TreeItemId item) {
    for (TreeItemId p = t.nodes[item].parent; p; p = t.nodes[p].parent)
        if (p == ancestor) return true;
    return false;
}

// The rows shown: every root, and the children of every expanded item shown.
std::vector<std::pair<TreeItemId, int>> shownRows(Tree& t) {
    // Depth first, parents before children. Roots A (open, with B and C) and D give A 0, B 1, C 1,
    // D 0; with A closed only A and D remain, though B keeps its own expanded flag for later.
    std::vector<std::pair<TreeItemId, int>> rows;
    // A lambda can't name itself, so it is passed to itself as the first argument to recurse.
    auto walk = [&](auto&& self, const std::vector<TreeItemId>& items, int level) -> void {
        for (TreeItemId i : items) {
            rows.emplace_back(i, level);
            const Node& n = t.nodes[i];
            if (n.expanded) self(self, n.children, level + 1);
        }
    };
    walk(walk, t.roots, 0);
    return rows;
}

int rowHeight(const Tree& t) {
    int iw = 0, ih = 0;
    imageListSize(t.images, &iw, &ih);
    // Room for the taller of text and picture: a font of 13 and pictures of 16 give max(15, 17) =
    // 17. paint and treeItemAt both rely on this value, or clicks would land on the wrong row.
    return std::max(look::fontHeight(look::guiFont(t.font)) + 2, ih + 1);
}

TreeItemId insert(Tree& t, TreeItemId parent, const char* text, int image, int selectedImage, intptr_t data) {
    // An unknown parent is refused before an id is used up.
    if (parent && !node(t, parent)) return 0;
    const TreeItemId id = s_nextItem++;
    Node n;
    n.parent = parent;
    n.text = text ? text : "";
    n.image = image;
    // -1 means no picture of its own for the selected state, so the normal one is used for both.
    n.selectedImage = selectedImage == -1 ? image : selectedImage;
    n.data = data;
    t.nodes[id] = std::move(n);
    (parent ? t.nodes[parent].children : t.roots).push_back(id);
    return id;
}

// Removes the item with everything below it, but not its entry in the parent's list; the caller
// unlinks it first. The selection and the hot item are dropped if they lie in the branch.
void erase(Tree& t, TreeItemId item) {
    const std::vector<TreeItemId> children = t.nodes[item].children;
    for (TreeItemId c : children) erase(t, c);
    if (t.selected == item) t.selected = 0;
    if (t.hot == item) t.hot = 0;
    t.nodes.erase(item);
}

int select(Tree& t, TreeItemId item, bool toggleWhenSelected) {
    if (!node(t, item)) return 0;
    const bool single = t.style & kSingleExpand;
    if (item == t.selected) {
        // A second click on the selected item closes or reopens it. Selecting it from code or by
        // typing passes false and leaves it as it is.
        if (single && toggleWhenSelected) t.nodes[item].expanded = !t.nodes[item].expanded;
        return 1;
    }
    const TreeItemId old = t.selected;
    t.selected = item;
    // All ancestors open, so the selected item is sure to be among the shown rows.
    for (TreeItemId p = t.nodes[item].parent; p; p = t.nodes[p].parent) t.nodes[p].expanded = true;
    // With B inside A selected, selecting another root D closes B but leaves A open: only the old
    // item itself is closed, not its ancestors.
    if (single) {
        // The branch left closes, unless the new item lies inside it; the new one opens.
        if (old && node(t, old) && !isAncestor(t, old, item)) t.nodes[old].expanded = false;
        t.nodes[item].expanded = true;
    }
    return 1;
}

bool searching(const Tree& t) {
    // Unsigned subtraction keeps this right when the tick counter wraps.
    return !t.search.empty() && plat::tickCount() - t.searchAt <= kIncrementalSearchMs;
}

void typeCharacter(Tree& t, uintptr_t character) {
    const uint32_t now = plat::tickCount();
    // The test must see the time of the previous key, so searchAt is updated only after it.
    if (!searching(t)) t.search.clear();
    t.searchAt = now;
    // A two-byte character comes as one value and is stored high byte first: 0xB0A1 adds 0xB0,
    // then 0xA1.
    if (character > 0xFF) t.search.push_back(static_cast<char>(character >> 8));
    t.search.push_back(static_cast<char>(character & 0xFF));
    const auto rows = shownRows(t);
    if (rows.empty()) return;
    // For a first single-byte character the search starts below the selection, so typing a letter
    // again after a pause steps to the next match. Further characters start at the selection
    // itself, which may stay if it still fits.
    size_t start = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == t.selected) start = t.search.size() == 1 ? i + 1 : i;  // a new search looks past the selection
    for (size_t k = 0; k < rows.size(); ++k) {
        // The remainder wraps the search to the top: with 5 rows and the last one selected, start
        // is 5 and the first row tried is 0.
        const TreeItemId item = rows[(start + k) % rows.size()].first;
        // Compares just the beginning of the item's text, ignoring case. Without a match the
        // selection stays.
        if (strncasecmp(t.nodes[item].text.c_str(), t.search.c_str(), t.search.size()) == 0) {
            select(t, item, false);
            return;
        }
    }
}

void paint(plat::WindowId w, Tree& t, const ControlPaint& p) {
    const plat::GlyphTarget out = look::clipTo(*p.picture, p.rect);
    const plat::Rect& r = p.rect;
    look::borderedEdge(out, r);
    const plat::Rect inner{r.left + kBorder, r.top + kBorder, r.right - kBorder, r.bottom - kBorder};
    const plat::GlyphTarget in = look::clipTo(out, inner);
    look::fill(in, inner, look::kWindow);
    const plat::FontId font = look::guiFont(t.font);
    const int rh = rowHeight(t), fh = look::fontHeight(font);
    const bool focused = plat::focusWindow() == w;
    // With lines at the root, roots move one step right to leave a column for their own line;
    // without them roots sit at depth 0 and get no line.
    const int rootShift = (t.style & kLinesAtRoot) ? 1 : 0;
    // The x of the line column left of an item at this depth. At depth 1 it is 10 pixels in from
    // the inner edge, and the item itself starts at 2 + 19 = 21.
    auto column = [&](int depth) { return inner.left + 2 + (depth - 1) * kIndent + 8; };
    int y = inner.top;
    for (const auto& [item, level] : shownRows(t)) {
        if (y >= inner.bottom) break;
        const int depth = level + rootShift, mid = y + rh / 2;
        const int x = inner.left + 2 + depth * kIndent;
        if ((t.style & kHasLines) && depth >= 1) {
            look::dottedHLine(in, column(depth), x - 2, mid, look::kShadow);
            // The line runs the full row when a sibling follows and stops at the middle for the
            // last one, forming a corner.
            look::dottedVLine(in, column(depth), y, hasNextSibling(t, item) ? y + rh - 1 : mid, look::kShadow);
            // Each ancestor with a later sibling needs its line carried through this row. For an
            // item at depth 3, its parent takes column 2 and its grandparent column 1.
            int d = depth - 1;
            for (TreeItemId a = t.nodes[item].parent; a && d >= 1; a = t.nodes[a].parent, --d)
                if (hasNextSibling(t, a)) look::dottedVLine(in, column(d), y, y + rh - 1, look::kShadow);
        }
        const Node& n = t.nodes[item];
        // Without focus the selection shows only if the style asks for it, and then in the face
        // colour instead of the selection colour.
        const bool lit = item == t.selected && (focused || (t.style & kShowSelectionAlways));
        int tx = x;
        // The selected picture follows the selection alone, with or without focus.
        if (const Picture* pic = imageListPicture(t.images, item == t.selected ? n.selectedImage : n.image)) {
            look::picture(in, *pic, x, y + (rh - pic->height) / 2);
            tx += pic->width + 3;
        }
        const int tw = look::textWidth(font, n.text.c_str());
        if (lit) look::fill(in, {tx - 1, y, tx + tw + 2, y + rh}, focused ? look::kSelection : look::kFace);
        const bool hot = (t.style & kTrackSelect) && item == t.hot;
        const uint32_t colour = lit && focused ? look::kSelectionText : hot ? look::kHotText : look::kWindowText;
        const int ty = y + (rh - fh) / 2;
        look::text(in, inner, tx, ty, font, n.text.c_str(), colour);
        if (hot) look::hLine(in, tx, tx + tw - 1, ty + fh - 1, colour);
        y += rh;
    }
}

intptr_t treeProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Tree* t = find(w);
    if (!t) return plat::defaultWindowProc(w, message, wParam, lParam);
    switch (message) {
    case plat::kMsgDestroy: trees().erase(w); return 0;
    case plat::kMsgSetFont: t->font = static_cast<plat::FontId>(wParam); return 0;
    case kMsgPaint:
        if (wParam && !reinterpret_cast<const ControlPaint*>(wParam)->overlay)
            paint(w, *t, *reinterpret_cast<const ControlPaint*>(wParam));
        return 0;
    case kMsgLButtonDown: {
        plat::setFocusWindow(w);
        // Only the y position is used, so a click anywhere along a row selects it, also left of
        // the text.
        if (const TreeItemId item = treeItemAt(w, pointY(lParam))) select(*t, item, true);
        return 0;
    }
    // Kept up to date whatever the style, as treeHotItem reports it; paint uses it only with
    // kTrackSelect.
    case kMsgMouseMove: t->hot = treeItemAt(w, pointY(lParam)); return 0;
    case kMsgMouseLeave: t->hot = 0; return 0;
    case plat::kMsgChar:
        // Control characters and 0x7F don't join the search text, so backspace doesn't shorten it.
        if (wParam >= 0x20 && wParam != 0x7F) typeCharacter(*t, wParam);
        return 0;
    default: return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

int cWNDTREEVIEW::CreateTreeView(plat::WindowId parent, void* instance, uint32_t style, int x, int y, int width,
                                 int height, ImageListId images) {
    Destroy();
    m_hParent = parent;
    m_hInstance = instance;
    m_dwStyle = style | kTreeViewStyle;
    m_bFlag = 0;
    m_hWnd = createControlWindow(parent, x, y, width, height, treeProc);
    if (!m_hWnd) {
        // The tree owns the picture list from the moment of the call, so it is freed on failure
        // too and the caller must not free it again.
        destroyImageList(images);
        return 0;
    }
    Tree& t = trees()[m_hWnd];
    t.style = m_dwStyle;
    t.images = m_hImages = images;
    RefreshRects();
    return 1;
}

int cWNDTREEVIEW::AttachTreeView(plat::WindowId treeView, ImageListId images) {
    Destroy();
    // Only a window that already has a Tree record can be attached; for others the list is freed,
    // as in CreateTreeView.
    Tree* t = find(treeView);
    if (!t) {
        destroyImageList(images);
        return 0;
    }
    m_hWnd = treeView;
    m_hParent = plat::parentWindow(treeView);
    t->images = m_hImages = images;
    RefreshRects();
    return 1;
}

TreeItemId cWNDTREEVIEW::InsertRoot(const char* text, int image, int selectedImage) {
    Tree* t = find(m_hWnd);
    return t ? insert(*t, 0, text, image, selectedImage, 0) : 0;
}

TreeItemId cWNDTREEVIEW::InsertChild(TreeItemId parent, const char* text, int image, int selectedImage) {
    Tree* t = find(m_hWnd);
    // Children carry data 1 and roots 0, which is how GetSelectedData tells them apart. A parent
    // of 0 is refused here, as insert would make the item a root.
    return t && parent ? insert(*t, parent, text, image, selectedImage, 1) : 0;
}

int cWNDTREEVIEW::DeleteItem(TreeItemId item) {
    Tree* t = find(m_hWnd);
    if (!t || !node(*t, item)) return 0;
    // siblings reads the item's parent, so the item is taken out of the list before erase removes
    // its node.
    std::vector<TreeItemId>& s = siblings(*t, item);
    s.erase(std::remove(s.begin(), s.end(), item), s.end());
    erase(*t, item);
    return 1;
}

int cWNDTREEVIEW::DeleteAll() {
    Tree* t = find(m_hWnd);
    if (!t) return 0;
    t->nodes.clear();
    t->roots.clear();
    t->selected = t->hot = 0;
    return 1;
}

int cWNDTREEVIEW::Expand(TreeItemId item) {
    Tree* t = find(m_hWnd);
    Node* n = t ? node(*t, item) : nullptr;
    if (!n) return 0;
    // Ancestors are not opened, so the children stay out of sight while a parent further up is
    // closed.
    n->expanded = true;
    return 1;
}

TreeItemId cWNDTREEVIEW::GetRoot(TreeItemId item) {
    Tree* t = find(m_hWnd);
    if (!t || !node(*t, item)) return 0;
    while (t->nodes[item].parent) item = t->nodes[item].parent;
    return item;
}

TreeItemId cWNDTREEVIEW::GetSelected() {
    const Tree* t = find(m_hWnd);
    return t ? t->selected : 0;
}

int cWNDTREEVIEW::Select(TreeItemId item) {
    Tree* t = find(m_hWnd);
    return t ? select(*t, item, false) : 0;
}

intptr_t cWNDTREEVIEW::GetSelectedData() {
    Tree* t = find(m_hWnd);
    Node* n = t ? node(*t, t->selected) : nullptr;
    // -1 means nothing is selected; 0 is a root's data.
    return n ? n->data : -1;
}

int cWNDTREEVIEW::GetSearchText(char* buffer, int size) {
    const Tree* t = find(m_hWnd);
    if (!buffer || size < 1) return 0;
    const std::string s = t && searching(*t) ? t->search : std::string();
    // The buffer is always ended: "hello" into 4 bytes gives "hel" and returns 3. A search that
    // has timed out gives an empty text and 0.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", s.c_str());
    return static_cast<int>(std::min(s.size(), static_cast<size_t>(size - 1)));
}

// Not just a query: it walks down the first children to a leaf and selects that leaf, which also
// opens the items on the way. An item without children is its own leaf.
const char* cWNDTREEVIEW::GetSelectedLeafText() {
    Tree* t = find(m_hWnd);
    if (!t || !node(*t, t->selected)) return nullptr;
    TreeItemId item = t->selected;
    while (!t->nodes[item].children.empty()) item = t->nodes[item].children.front();
    select(*t, item, false);
    std::snprintf(s_leafText, sizeof s_leafText, "%s", t->nodes[item].text.c_str());
    return s_leafText;
}

void cWNDTREEVIEW::Destroy() {
    destroyImageList(m_hImages);
    // Zeroed so that a second Destroy, for instance from the destructor, doesn't free the same
    // list again.
    m_hImages = 0;
    cWND::Destroy();
}

const char* treeItemText(plat::WindowId window, TreeItemId item) {
    Tree* t = find(window);
    Node* n = t ? node(*t, item) : nullptr;
    // Points into the item itself and is valid only until the item is deleted.
    return n ? n->text.c_str() : nullptr;
}

bool isTreeItemExpanded(plat::WindowId window, TreeItemId item) {
    Tree* t = find(window);
    Node* n = t ? node(*t, item) : nullptr;
    return n && n->expanded;
}

int treeItemCount(plat::WindowId window) {
    const Tree* t = find(window);
    return t ? static_cast<int>(t->nodes.size()) : 0;
}

TreeItemId treeItemAt(plat::WindowId window, int y) {
    Tree* t = find(window);
    // The border test also protects the division below: -1 / 17 is 0 in C++, so a point on the top
    // border would otherwise hit the first row.
    if (!t || y < kBorder) return 0;
    const plat::Rect c = plat::clientRect(window);
    if (y >= c.bottom - kBorder) return 0;
    const auto rows = shownRows(*t);
    // With rows 17 high, a point 40 pixels below the border falls in row 40 / 17 = 2, the third
    // one shown. Below the last row the answer is 0.
    const size_t row = static_cast<size_t>((y - kBorder) / rowHeight(*t));
    return row < rows.size() ? rows[row].first : 0;
}

int treeRowHeight(plat::WindowId window) {
    const Tree* t = find(window);
    return t ? rowHeight(*t) : 0;
}

TreeItemId treeHotItem(plat::WindowId window) {
    const Tree* t = find(window);
    return t ? t->hot : 0;
}

// Item numbering goes on from where it was, so ids stay distinct after a reset as well.
void resetTreeViews() { trees().clear(); }

}  // namespace fw
