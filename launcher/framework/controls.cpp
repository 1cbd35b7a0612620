/*
 * Keeps one state record per control window in a map keyed by window id, with the operations that
 * create, read and change it. createControl makes the window and files its record; after that the
 * window's messages reach controlProc, which looks the record up for painting and mouse work and
 * drops it on destroy. The ctl functions find the record through a lookup that checks its kind, so
 * a wrong or dead window gives a neutral result. Item changes end in itemsChanged, which keeps the
 * scroll bar and an open list in step. A combo box and its drop-down list are two windows over one
 * item list, held in the combo box's record.
 */
#include "launcher/framework/controls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "launcher/framework/control_look.h"
#include "launcher/framework/control_state.h"
#include "launcher/framework/edit_boxes.h"
#include "launcher/framework/scroll_bars.h"
#include "platform/push_button.h"
#include "platform/text_encoding.h"

namespace fw {

namespace {

// The map owns the records: erasing an entry ends every Control pointer to it, while pointers to
// other entries stay good as the map grows.
std::map<plat::WindowId, std::unique_ptr<Control>>& controls() {
    static std::map<plat::WindowId, std::unique_ptr<Control>> all;
    return all;
}

// Shared lookup of the item operations. It refuses a DropList window, because the items that
// window shows are in its combo box's record.
Control* box(plat::WindowId w) {
    Control* c = findControl(w);
    return c && (c->kind == ControlKind::ComboBox || c->kind == ControlKind::ListBox) ? c : nullptr;
}
// Also rejects -1, the mark for no selection, so callers can pass current straight in.
bool valid(const Control& c, int i) { return i >= 0 && i < static_cast<int>(c.items.size()); }

// The record is filed only after createControlWindow has returned and is erased on destroy, so a
// message outside that span finds no record; hence each use of c is guarded.
intptr_t controlProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Control* c = findControl(w);
    switch (message) {
    case plat::kMsgDestroy: {
        // The list is a child of the top-level window, not of the combo box, so it has to be taken
        // down here. c is read before the erase below, which frees it.
        if (c && c->dropList && plat::isWindow(c->dropList)) plat::destroyWindow(c->dropList);
        if (controlCapture() == w) releaseControlCapture();
        controls().erase(w);
        return 0;
    }
    case plat::kMsgSetFont:
        if (c) c->font = static_cast<plat::FontId>(wParam);
        return 0;
    case kMsgPaint:
        // wParam carries the address of the ControlPaint; without one there is nothing to paint
        // on.
        if (c && wParam) paintControl(w, *c, *reinterpret_cast<const ControlPaint*>(wParam));
        return 0;
    default:
        if (c && controlMouse(w, *c, message, wParam, lParam)) return 0;
        return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

// Texts go into fixed buffers, cut on a character boundary.
const char* copyOut(char* buffer, size_t size, const std::string& text) {
    // Steps by whole characters, two bytes for a lead byte that has a follower. With size 312 at
    // most 311 bytes fit: after 310 bytes a double-byte character would make 312, so the copy ends
    // at 310. size must be at least 1, as size - 1 is unsigned.
    size_t n = 0;
    while (n < text.size()) {
        const size_t step = plat::isLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

// One buffer per operation and box kind, shared by all windows. An itemText and a currentText
// result can be held together, but the next call of the same operation on the same kind of box
// overwrites the earlier text.
char s_comboText[kItemTextSize], s_comboCurrentText[kItemTextSize], s_listText[kItemTextSize],
    s_listCurrentText[kItemTextSize];

// After the items changed: the list box's bar, the combo box's open list.
void itemsChanged(plat::WindowId w, Control& c) {
    if (c.kind == ControlKind::ListBox) updateListScrollBar(w, c);
    // Opening again recomputes the list's size, first row and bar from the new items. A closed
    // list needs nothing, since the next opening does the same.
    if (c.kind == ControlKind::ComboBox && c.dropList && plat::isWindowVisible(c.dropList)) openDropList(w, c);
}

}  // namespace

// A record whose window no longer exists counts as absent, even while its entry is still in the
// map.
Control* findControl(plat::WindowId w) {
    auto it = controls().find(w);
    return it == controls().end() || !plat::isWindow(w) ? nullptr : it->second.get();
}

Control* controlOfKind(plat::WindowId w, ControlKind k) {
    Control* c = findControl(w);
    return c && c->kind == k ? c : nullptr;
}

// The bit counts only on a list box; this decides whether the selection is in the items' selected
// flags or in current alone.
bool isMultipleSelection(const Control& c) {
    return c.kind == ControlKind::ListBox && (c.style & kListBoxMultipleSelection);
}

// Id 5 with kDroppedDown (7) arrives as 0x00070005. Only the low 16 bits of the id survive the
// packing.
void notifyParent(plat::WindowId w, const Control& c, int code) {
    const plat::WindowId parent = plat::parentWindow(w);
    if (parent)
        plat::sendMessage(parent, plat::kMsgCommand,
                          static_cast<uintptr_t>(c.id & 0xFFFF) | static_cast<uintptr_t>(code & 0xFFFF) << 16,
                          static_cast<intptr_t>(w));
}

// Every conversion between pixels and rows in this code goes through this height, so it has to
// agree with what is painted and hit by the mouse.
int rowHeight(const Control& c) { return look::fontHeight(look::guiFont(c.font)) + 2; }
int fieldHeight(const Control& c) { return look::fontHeight(look::guiFont(c.font)) + 8; }

// Rebuilds the whole bar from the items and the client size, so it can be called after any change.
// It also pulls top back when the list has shrunk.
void updateListScrollBar(plat::WindowId w, Control& c) {
    const plat::Rect client = plat::clientRect(w);
    const int inset = (c.exStyle & kExClientEdge) ? 2 : (c.style & kStyleBorder) ? 1 : 0;
    // Counts whole rows only: a client height of 100 with inset 2 and rows of 16 gives 96 / 16 =
    // 6. At least one row keeps the page from being zero.
    const int rows = std::max(1, (client.height() - 2 * inset) / rowHeight(c));
    const int count = static_cast<int>(c.items.size());
    // 10 items in 6 rows let top reach 4. With fewer items than rows the difference is negative
    // and the outer max gives 0.
    c.top = std::max(0, std::min(c.top, count - rows));
    ScrollBarState& bar = windowScrollBar(w, kScrollVertical);
    setScrollBarInset(w, inset);
    bar.shown = bar.enabled = (c.style & kStyleVScroll) && count > rows;
    bar.minimum = 0;
    // The maximum is the last item's index, not the last possible top: 10 items in 6 rows give
    // maximum 9 and page 6, while top ends at 4.
    bar.maximum = std::max(0, count - 1);
    bar.page = rows;
    bar.position = c.top;
}

plat::WindowId createControl(ControlKind kind, plat::WindowId parent, const char* text, uint32_t style, int id, int x,
                             int y, int width, int height, uint32_t exStyle) {
    // The record is filled first because the combo box's height is worked out from it, and it
    // enters the map only once the window exists. A failed creation therefore leaves no entry.
    auto c = std::make_unique<Control>();
    c->kind = kind;
    c->style = style;
    c->exStyle = exStyle;
    c->id = id;
    c->text = text ? text : "";
    if (kind == ControlKind::ComboBox) {
        // The height asked for holds the field and the list that drops below it.
        const int field = fieldHeight(*c);
        // With a font height of 12 the field is 20 and a row 14, so a height of 100 gives (100 -
        // 20 - 2) / 14 = 5 rows and a window 20 high. This is worked out once, with the record's
        // initial font; a later kMsgSetFont leaves dropRows as it is.
        c->dropRows = std::max(1, (height - field - 2) / rowHeight(*c));
        height = std::min(height, field);
    }
    // A drop-down list starts hidden, as openDropList still has to place and size it.
    const bool visible = kind != ControlKind::DropList;
    const plat::WindowId w = createControlWindow(parent, x, y, width, height, controlProc, nullptr, visible);
    if (!w) return 0;
    controls()[w] = std::move(c);
    if (kind == ControlKind::DropList) setControlOverlay(w, true);
    return w;
}

// Serves both to open the list and to refresh one already open. The list window is made on first
// use and kept for later openings; if it has been destroyed meanwhile, a new one is made.
void openDropList(plat::WindowId combo, Control& c) {
    const plat::WindowId top = plat::topLevelWindow(combo);
    if (!c.dropList || !plat::isWindow(c.dropList)) {
        c.dropList = createControl(ControlKind::DropList, top, "", kStyleVScroll | kStyleBorder, 0, 0, 0, 1, 1);
        Control* list = findControl(c.dropList);
        if (!list) return;
        list->combo = combo;
    }
    Control* list = findControl(c.dropList);
    const int count = static_cast<int>(c.items.size());
    // An empty list still gets one row. With 20 items, dropRows 5 and current 7, rows is 5 and top
    // becomes min(7 - 5 + 1, 15) = 3, which puts item 7 in the last row shown. A current of -1
    // gives top 0.
    const int rows = std::max(1, std::min(c.dropRows, count));
    // The list's parent is the top-level window, so the combo box's place is needed in that
    // window's coordinates.
    const plat::Rect r = rectInTop(combo);
    plat::moveWindow(c.dropList, r.left, r.bottom);
    // The two extra pixels are the border's top and bottom lines, matching the inset of 1 set for
    // the bar.
    plat::resizeClient(c.dropList, r.width(), rows * rowHeight(c) + 2);
    // From the first row, scrolled only as far as the current row needs.
    c.top = std::max(0, std::min(c.current - rows + 1, count - rows));
    // Only the font and the link back go into the list's own record; top and hot are kept in the
    // combo box's, beside the items.
    list->font = c.font;
    c.hot = c.current;
    ScrollBarState& bar = windowScrollBar(c.dropList, kScrollVertical);
    setScrollBarInset(c.dropList, 1);
    bar.shown = bar.enabled = count > rows;
    bar.minimum = 0;
    bar.maximum = std::max(0, count - 1);
    bar.page = rows;
    bar.position = c.top;
    plat::showWindow(c.dropList, true);
    setControlCapture(c.dropList);
}

// Hides the list instead of destroying it, so the next opening can reuse the window. The capture
// is released only if the list still holds it.
void closeDropList(Control& c) {
    if (c.dropList && plat::isWindow(c.dropList)) plat::showWindow(c.dropList, false);
    if (controlCapture() == c.dropList) releaseControlCapture();
    c.hot = -1;
}

// The list window's visibility is itself the open state; there is no separate flag to keep in
// step.
bool isDroppedDown(plat::WindowId combo) {
    const Control* c = controlOfKind(combo, ControlKind::ComboBox);
    return c && c->dropList && plat::isWindowVisible(c->dropList);
}

// Push buttons and edit boxes keep their texts elsewhere and are asked first. For the rest the
// pointer leads into the record and lasts only until the text is set again or the control goes.
const char* controlText(plat::WindowId window) {
    if (plat::isPushButton(window)) return plat::pushButtonCaption(window);
    if (const char* edit = editBoxText(window)) return edit;
    const Control* c = findControl(window);
    return c ? c->text.c_str() : "";
}

bool setControlText(plat::WindowId window, const char* text) {
    if (plat::isPushButton(window)) return plat::setPushButtonCaption(window, text);
    if (setEditBoxText(window, text)) return true;
    Control* c = findControl(window);
    if (!c) return false;
    c->text = text ? text : "";
    return true;
}

namespace ctl {

int addString(plat::WindowId w, const char* text) { return insertString(w, -1, text); }

int addStringData(plat::WindowId w, const char* text, intptr_t data) { return insertStringData(w, -1, text, data); }

// An index equal to the item count appends, as does any negative one; a larger index is refused
// with -1.
int insertString(plat::WindowId w, int index, const char* text) {
    Control* c = box(w);
    if (!c || index > static_cast<int>(c->items.size())) return -1;
    if (index < 0) index = static_cast<int>(c->items.size());
    c->items.insert(c->items.begin() + index, Item{text ? text : "", 0, false});
    // Keeps the same item current: with current 2, inserting at 0 or at 2 makes it 3. No selection
    // (-1) stays -1, since index is not negative here.
    if (c->current >= index) ++c->current;
    itemsChanged(w, *c);
    return index;
}

int insertStringData(plat::WindowId w, int index, const char* text, intptr_t data) {
    const int i = insertString(w, index, text);
    // box(w) cannot be null here, because the insertion has just succeeded on the same window.
    if (i >= 0) box(w)->items[static_cast<size_t>(i)].data = data;
    return i;
}

int deleteString(plat::WindowId w, int index) {
    Control* c = box(w);
    if (!c || !valid(*c, index)) return -1;
    c->items.erase(c->items.begin() + index);
    // Deleting the current item clears the selection; deleting an earlier one shifts it, so
    // current 4 becomes 3 when item 1 goes. The result is the number of items left.
    if (c->current == index) c->current = -1;
    else if (c->current > index) --c->current;
    itemsChanged(w, *c);
    return static_cast<int>(c->items.size());
}

void resetContent(plat::WindowId w) {
    if (Control* c = box(w)) {
        c->items.clear();
        c->current = -1;
        itemsChanged(w, *c);
    }
}

int count(plat::WindowId w) {
    const Control* c = box(w);
    return c ? static_cast<int>(c->items.size()) : -1;
}

// -1 is also the answer for a bad index, so an item that stores -1 as its data cannot be told from
// a failure.
intptr_t itemData(plat::WindowId w, int index) {
    const Control* c = box(w);
    return c && valid(*c, index) ? c->items[static_cast<size_t>(index)].data : -1;
}

intptr_t currentItemData(plat::WindowId w) { return itemData(w, currentSelection(w)); }

// With duplicate data the lowest index wins, and so deleteByData removes one item per call.
int findItemData(plat::WindowId w, intptr_t data) {
    const Control* c = box(w);
    if (!c) return -1;
    for (size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i].data == data) return static_cast<int>(i);
    return -1;
}

int deleteByData(plat::WindowId w, intptr_t data) {
    const Control* c = box(w);
    const int i = findItemData(w, data);
    if (i >= 0) deleteString(w, i);
    if (c && c->kind == ControlKind::ListBox) return i >= 0 ? 1 : 0;
    return i;
}

// In a multiple-selection list box this clears the other items' flags first, through the 1 passed
// to selectIndex.
int selectByData(plat::WindowId w, intptr_t data) {
    Control* c = box(w);
    const int i = findItemData(w, data);
    if (!c || i < 0) return -1;
    if (isMultipleSelection(*c)) return selectIndex(w, i, 1) >= 0 ? i : -1;
    return setCurrentSelection(w, i);
}

int currentSelection(plat::WindowId w) {
    const Control* c = box(w);
    return c ? c->current : -1;
}

// An invalid index clears the selection. The items' selected flags stay untouched and the parent
// is not notified.
int setCurrentSelection(plat::WindowId w, int index) {
    Control* c = box(w);
    if (!c) return -1;
    c->current = valid(*c, index) ? index : -1;
    return c->current;
}

int selectByText(plat::WindowId w, const char* text) {
    Control* c = box(w);
    if (!c || !text || c->items.empty()) return -1;
    const size_t n = c->items.size(), len = std::strlen(text);
    // A combo box starts after its first item and wraps round to it.
    const size_t first = c->kind == ControlKind::ComboBox ? 1 : 0;
    for (size_t k = 0; k < n; ++k) {
        // With 4 items a combo box is searched in the order 1, 2, 3, 0; with a single item the
        // remainder brings it to 0. The comparison ignores case and covers only the length of
        // text. A miss leaves current unchanged.
        const size_t i = (first + k) % n;
        if (strncasecmp(c->items[i].text.c_str(), text, len) == 0) {
            c->current = static_cast<int>(i);
            return c->current;
        }
    }
    return -1;
}

int selectByTextExact(plat::WindowId w, const char* text) {
    const int i = selectByText(w, text);
    Control* c = box(w);
    if (i < 0 || !c || c->items[static_cast<size_t>(i)].text == text) return i;
    // Reached when the prefix match is not equal, case included. For "ab" in a list box of "Ab",
    // "abc", "ab" the prefix search stops at 0 and this loop moves current to 2. Without an equal
    // item the prefix match stays selected.
    for (size_t k = 0; k < c->items.size(); ++k)
        if (c->items[k].text == text) c->current = static_cast<int>(k);
    return c->current;
}

// clearOthers matters only with multiple selection; otherwise current alone is the selection, and
// setting it replaces the old one.
int selectIndex(plat::WindowId w, int index, int clearOthers) {
    Control* c = controlOfKind(w, ControlKind::ListBox);
    if (!c || !valid(*c, index)) return -1;
    if (isMultipleSelection(*c)) {
        if (clearOthers)
            for (Item& it : c->items) it.selected = false;
        c->items[static_cast<size_t>(index)].selected = true;
    }
    c->current = index;
    return index;
}

int selectionState(plat::WindowId w, int index) {
    const Control* c = controlOfKind(w, ControlKind::ListBox);
    if (!c || !valid(*c, index)) return -1;
    return isMultipleSelection(*c) ? c->items[static_cast<size_t>(index)].selected : index == c->current;
}

// Index -1 sets or clears every item. current does not move, and a single-selection list box is
// refused.
int setSelectionState(plat::WindowId w, int index, int on) {
    Control* c = controlOfKind(w, ControlKind::ListBox);
    if (!c || !isMultipleSelection(*c) || (index != -1 && !valid(*c, index))) return -1;
    for (size_t i = 0; i < c->items.size(); ++i)
        if (index == -1 || static_cast<int>(i) == index) c->items[i].selected = on != 0;
    return 0;
}

// Indexes come out in ascending order and stop at max. A single-selection list box gives none or
// one.
int selectedIndexes(plat::WindowId w, int* out, int max) {
    const Control* c = controlOfKind(w, ControlKind::ListBox);
    if (!c || !out) return -1;
    int n = 0;
    for (size_t i = 0; i < c->items.size() && n < max; ++i)
        if (isMultipleSelection(*c) ? c->items[i].selected : static_cast<int>(i) == c->current) out[n++] = static_cast<int>(i);
    return n;
}

// out needs room for kMaxSelectedData values, since no size is passed. A count of -1 skips the
// loop and is handed on.
int selectedItemData(plat::WindowId w, intptr_t* out) {
    int idx[kMaxSelectedData];
    const int n = selectedIndexes(w, idx, kMaxSelectedData);
    for (int i = 0; i < n; ++i) out[i] = itemData(w, idx[i]);
    return n;
}

const char* itemText(plat::WindowId w, int index) {
    const Control* c = box(w);
    if (!c) return nullptr;
    const bool list = c->kind == ControlKind::ListBox;
    if (!valid(*c, index)) return list ? nullptr : copyOut(s_comboText, sizeof s_comboText, "");
    return copyOut(list ? s_listText : s_comboText, kItemTextSize, c->items[static_cast<size_t>(index)].text);
}

const char* currentText(plat::WindowId w) {
    const Control* c = box(w);
    if (!c) return nullptr;
    const bool list = c->kind == ControlKind::ListBox;
    if (!valid(*c, c->current)) return list ? nullptr : copyOut(s_comboCurrentText, kItemTextSize, "");
    return copyOut(list ? s_listCurrentText : s_comboCurrentText, kItemTextSize,
                   c->items[static_cast<size_t>(c->current)].text);
}

int trackbarPosition(plat::WindowId w) {
    const Control* c = controlOfKind(w, ControlKind::Trackbar);
    return c ? c->position : 0;
}

void setTrackbarPosition(plat::WindowId w, int position) {
    // The inner max keeps the upper bound from falling below low, which std::clamp requires: a
    // range of 10 to 5 puts any position at 10.
    if (Control* c = controlOfKind(w, ControlKind::Trackbar)) c->position = std::clamp(position, c->low, std::max(c->low, c->high));
}

// The selection is reset to the whole range, and the position is pulled in: 80 becomes 50 when the
// range shrinks to 0 to 50.
void setTrackbarRange(plat::WindowId w, int low, int high) {
    Control* c = controlOfKind(w, ControlKind::Trackbar);
    if (!c) return;
    c->low = c->selStart = low;
    c->high = c->selEnd = high;
    c->position = std::clamp(c->position, low, std::max(low, high));
}

void clearTrackbarSelection(plat::WindowId w) {
    if (Control* c = controlOfKind(w, ControlKind::Trackbar)) c->selStart = c->selEnd = 0;
}
void setTrackbarPage(plat::WindowId w, int page) {
    if (Control* c = controlOfKind(w, ControlKind::Trackbar)) c->page = page;
}
void setTrackbarTicks(plat::WindowId w, int frequency) {
    if (Control* c = controlOfKind(w, ControlKind::Trackbar)) c->ticks = frequency;
}
void setTrackbarThumb(plat::WindowId w, int length) {
    if (Control* c = controlOfKind(w, ControlKind::Trackbar)) c->thumb = length;
}

// Edges and parts always keep the same length. Texts of remaining parts survive: going from 3
// parts to 2 drops the third, and going from 2 to 4 adds two empty ones.
void setStatusParts(plat::WindowId w, int n, const int* rightEdges) {
    Control* c = controlOfKind(w, ControlKind::StatusBar);
    if (!c || n < 1 || n > 0xFFFF || !rightEdges) return;
    c->edges.assign(rightEdges, rightEdges + n);
    c->parts.resize(static_cast<size_t>(n));
}

// A new bar has just part 0, so setStatusParts has to come before texts for further parts; until
// then they are ignored.
void setStatusText(plat::WindowId w, int part, const char* text) {
    Control* c = controlOfKind(w, ControlKind::StatusBar);
    if (!c || part < 0 || part >= static_cast<int>(c->parts.size())) return;
    c->parts[static_cast<size_t>(part)] = text ? text : "";
}

const char* statusText(plat::WindowId w, int part) {
    const Control* c = controlOfKind(w, ControlKind::StatusBar);
    return c && part >= 0 && part < static_cast<int>(c->parts.size()) ? c->parts[static_cast<size_t>(part)].c_str() : "";
}

namespace {
// Goes through setControlText, so the buddy may be an edit box, a push button or one of these
// controls. 16 characters hold any 32-bit number, whose longest form takes 11 and the terminator.
void writePosition(const Control& c) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", c.position);
    setControlText(c.buddy, number);
}
}  // namespace

plat::WindowId createUpDown(plat::WindowId parent, int id, void*, plat::WindowId buddy, int upper, int lower,
                            int position) {
    // The style includes kUpDownAlignRight, so the 18 by 25 size is provisional: beside a buddy
    // with the same parent the height becomes the buddy's.
    const plat::WindowId w = createControl(ControlKind::UpDown, parent, "", 0x50800004, id, 0, 0, 18, 25);
    Control* c = controlOfKind(w, ControlKind::UpDown);
    if (!c) return 0;
    c->upper = upper;
    c->lower = lower;
    c->position = position;
    c->buddy = buddy;
    // Aligned right: the control takes the right end of its buddy, which narrows.
    if ((c->style & kUpDownAlignRight) && plat::isWindow(buddy) && plat::parentWindow(buddy) == parent) {
        // Both rectangles are taken before anything is resized. With the parent's left at 100, a
        // buddy from 150 to 250 and a width of 18, the control goes to x = 250 - 100 - 18 = 132
        // and the buddy narrows from 100 to 82.
        const plat::Rect b = plat::clientRectOnScreen(buddy), p = plat::clientRectOnScreen(parent);
        const int width = plat::clientRect(w).width();
        plat::moveWindow(w, b.right - p.left - width, b.top - p.top);
        plat::resizeClient(w, width, b.height());
        plat::resizeClient(buddy, std::max(0, b.width() - width), b.height());
    }
    // A position outside the range is still kept in the record, but the buddy shows a dash and is
    // disabled instead of showing a number.
    if (lower <= position && position <= upper) {
        writePosition(*c);
    } else {
        setControlText(buddy, " - ");
        if (plat::isWindow(buddy)) plat::enableWindow(buddy, false);
    }
    return w;
}

// The position is neither pulled into the new range nor written to the buddy again.
void setUpDownRange(plat::WindowId w, int upper, int lower) {
    if (Control* c = controlOfKind(w, ControlKind::UpDown)) {
        c->upper = upper;
        c->lower = lower;
    }
}

void setUpDownPosition(plat::WindowId w, int position, int writeBuddy) {
    Control* c = controlOfKind(w, ControlKind::UpDown);
    if (!c) return;
    c->position = position;
    if (writeBuddy) writePosition(*c);
}

int upDownPosition(plat::WindowId w) {
    const Control* c = controlOfKind(w, ControlKind::UpDown);
    return c ? c->position : 0;
}

plat::WindowId upDownBuddy(plat::WindowId w) {
    const Control* c = controlOfKind(w, ControlKind::UpDown);
    return c ? c->buddy : 0;
}

// The new buddy gets the number at once, but it is not narrowed and the control does not move to
// it; only createUpDown aligns.
void setUpDownBuddy(plat::WindowId w, plat::WindowId buddy) {
    Control* c = controlOfKind(w, ControlKind::UpDown);
    if (!c) return;
    c->buddy = buddy;
    writePosition(*c);
}

// Entry i of seconds belongs to entry i of increments, so both lists are replaced together at the
// same length. A count of 0 empties them.
void setUpDownAcceleration(plat::WindowId w, int n, const int* seconds, const int* increments) {
    Control* c = controlOfKind(w, ControlKind::UpDown);
    if (!c || n < 0 || (n > 0 && (!seconds || !increments))) return;
    c->accelSeconds.assign(seconds, seconds + n);
    c->accelSteps.assign(increments, increments + n);
}

}  // namespace ctl

// The windows themselves stay; messages they still receive find no record and fall to the guarded
// paths of controlProc.
void resetControls() { controls().clear(); }

}  // namespace fw
