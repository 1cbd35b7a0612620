#include "launcher/framework/controls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/render/render_target.h"
#include "platform/text_encoding.h"

namespace fw {

namespace {

struct Item {
    std::string text;
    intptr_t data = 0;
    bool selected = false;
};

struct Control {
    ControlKind kind;
    uint32_t style = 0;
    std::string text;
    plat::FontId font = 0;
    // Combo and list boxes.
    std::vector<Item> items;
    int current = -1;
    // Trackbars.
    int position = 0, low = 0, high = 100, selStart = 0, selEnd = 0, page = 10, ticks = 1, thumb = 20;
    // Status bars.
    std::vector<int> edges{-1};
    std::vector<std::string> parts{""};
    // Up-down controls.
    int upper = 100, lower = 0;
    plat::WindowId buddy = 0;
    std::vector<int> accelSeconds, accelSteps;
};

std::map<plat::WindowId, std::unique_ptr<Control>>& controls() {
    static std::map<plat::WindowId, std::unique_ptr<Control>> all;
    return all;
}

Control* find(plat::WindowId w) {
    auto it = controls().find(w);
    return it == controls().end() || !plat::isWindow(w) ? nullptr : it->second.get();
}
Control* box(plat::WindowId w) {
    Control* c = find(w);
    return c && (c->kind == ControlKind::ComboBox || c->kind == ControlKind::ListBox) ? c : nullptr;
}
Control* ofKind(plat::WindowId w, ControlKind k) {
    Control* c = find(w);
    return c && c->kind == k ? c : nullptr;
}
bool multi(const Control& c) { return c.kind == ControlKind::ListBox && (c.style & kListBoxMultipleSelection); }
bool valid(const Control& c, int i) { return i >= 0 && i < static_cast<int>(c.items.size()); }

intptr_t controlProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == plat::kMsgDestroy) {
        controls().erase(w);
        return 0;
    }
    if (message == plat::kMsgSetFont) {
        if (Control* c = find(w)) c->font = static_cast<plat::FontId>(wParam);
        return 0;
    }
    return plat::defaultWindowProc(w, message, wParam, lParam);
}

// Texts go into fixed buffers, cut on a character boundary.
const char* copyOut(char* buffer, size_t size, const std::string& text) {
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

char s_comboText[kItemTextSize], s_comboCurrentText[kItemTextSize], s_listText[kItemTextSize],
    s_listCurrentText[kItemTextSize];

plat::FontId uiFont(const Control& c) {
    static plat::FontId fallback = 0;
    if (plat::isFont(c.font)) return c.font;
    if (!plat::isFont(fallback)) {
        plat::FontRequest request;
        request.face = "MS UI Gothic";
        request.height = 12;
        fallback = plat::createFont(request);
    }
    return fallback;
}

}  // namespace

plat::WindowId createControl(ControlKind kind, plat::WindowId parent, const char* text, uint32_t style, int, int x,
                             int y, int width, int height) {
    plat::WindowDesc d;
    d.title = text ? text : "";
    d.style = plat::kWindowChild | plat::kWindowVisible;
    d.x = x;
    d.y = y;
    d.clientWidth = width;
    d.clientHeight = height;
    d.parent = parent;
    d.proc = controlProc;
    const plat::WindowId w = plat::createWindow(d);
    if (!w) return 0;
    auto c = std::make_unique<Control>();
    c->kind = kind;
    c->style = style;
    c->text = text ? text : "";
    controls()[w] = std::move(c);
    return w;
}

bool isControl(plat::WindowId window, ControlKind kind) { return ofKind(window, kind) != nullptr; }

const char* controlText(plat::WindowId window) {
    const Control* c = find(window);
    return c ? c->text.c_str() : "";
}

bool setControlText(plat::WindowId window, const char* text) {
    Control* c = find(window);
    if (!c) return false;
    c->text = text ? text : "";
    return true;
}

namespace ctl {

int addString(plat::WindowId w, const char* text) { return insertString(w, -1, text); }

int addStringData(plat::WindowId w, const char* text, intptr_t data) { return insertStringData(w, -1, text, data); }

int insertString(plat::WindowId w, int index, const char* text) {
    Control* c = box(w);
    if (!c || index > static_cast<int>(c->items.size())) return -1;
    if (index < 0) index = static_cast<int>(c->items.size());
    c->items.insert(c->items.begin() + index, Item{text ? text : "", 0, false});
    if (c->current >= index) ++c->current;
    return index;
}

int insertStringData(plat::WindowId w, int index, const char* text, intptr_t data) {
    const int i = insertString(w, index, text);
    if (i >= 0) box(w)->items[static_cast<size_t>(i)].data = data;
    return i;
}

int deleteString(plat::WindowId w, int index) {
    Control* c = box(w);
    if (!c || !valid(*c, index)) return -1;
    c->items.erase(c->items.begin() + index);
    if (c->current == index) c->current = -1;
    else if (c->current > index) --c->current;
    return static_cast<int>(c->items.size());
}

void resetContent(plat::WindowId w) {
    if (Control* c = box(w)) {
        c->items.clear();
        c->current = -1;
    }
}

int count(plat::WindowId w) {
    const Control* c = box(w);
    return c ? static_cast<int>(c->items.size()) : -1;
}

intptr_t itemData(plat::WindowId w, int index) {
    const Control* c = box(w);
    return c && valid(*c, index) ? c->items[static_cast<size_t>(index)].data : -1;
}

intptr_t currentItemData(plat::WindowId w) { return itemData(w, currentSelection(w)); }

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

int selectByData(plat::WindowId w, intptr_t data) {
    Control* c = box(w);
    const int i = findItemData(w, data);
    if (!c || i < 0) return -1;
    if (multi(*c)) return selectIndex(w, i, 1) >= 0 ? i : -1;
    return setCurrentSelection(w, i);
}

int currentSelection(plat::WindowId w) {
    const Control* c = box(w);
    return c ? c->current : -1;
}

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
    for (size_t k = 0; k < c->items.size(); ++k)
        if (c->items[k].text == text) c->current = static_cast<int>(k);
    return c->current;
}

int selectIndex(plat::WindowId w, int index, int clearOthers) {
    Control* c = ofKind(w, ControlKind::ListBox);
    if (!c || !valid(*c, index)) return -1;
    if (multi(*c)) {
        if (clearOthers)
            for (Item& it : c->items) it.selected = false;
        c->items[static_cast<size_t>(index)].selected = true;
    }
    c->current = index;
    return index;
}

int selectionState(plat::WindowId w, int index) {
    const Control* c = ofKind(w, ControlKind::ListBox);
    if (!c || !valid(*c, index)) return -1;
    return multi(*c) ? c->items[static_cast<size_t>(index)].selected : index == c->current;
}

int setSelectionState(plat::WindowId w, int index, int on) {
    Control* c = ofKind(w, ControlKind::ListBox);
    if (!c || !multi(*c) || (index != -1 && !valid(*c, index))) return -1;
    for (size_t i = 0; i < c->items.size(); ++i)
        if (index == -1 || static_cast<int>(i) == index) c->items[i].selected = on != 0;
    return 0;
}

int selectedIndexes(plat::WindowId w, int* out, int max) {
    const Control* c = ofKind(w, ControlKind::ListBox);
    if (!c || !out) return -1;
    int n = 0;
    for (size_t i = 0; i < c->items.size() && n < max; ++i)
        if (multi(*c) ? c->items[i].selected : static_cast<int>(i) == c->current) out[n++] = static_cast<int>(i);
    return n;
}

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
    const Control* c = ofKind(w, ControlKind::Trackbar);
    return c ? c->position : 0;
}

void setTrackbarPosition(plat::WindowId w, int position) {
    if (Control* c = ofKind(w, ControlKind::Trackbar)) c->position = std::clamp(position, c->low, std::max(c->low, c->high));
}

void setTrackbarRange(plat::WindowId w, int low, int high) {
    Control* c = ofKind(w, ControlKind::Trackbar);
    if (!c) return;
    c->low = c->selStart = low;
    c->high = c->selEnd = high;
    c->position = std::clamp(c->position, low, std::max(low, high));
}

void clearTrackbarSelection(plat::WindowId w) {
    if (Control* c = ofKind(w, ControlKind::Trackbar)) c->selStart = c->selEnd = 0;
}
void setTrackbarPage(plat::WindowId w, int page) {
    if (Control* c = ofKind(w, ControlKind::Trackbar)) c->page = page;
}
void setTrackbarTicks(plat::WindowId w, int frequency) {
    if (Control* c = ofKind(w, ControlKind::Trackbar)) c->ticks = frequency;
}
void setTrackbarThumb(plat::WindowId w, int length) {
    if (Control* c = ofKind(w, ControlKind::Trackbar)) c->thumb = length;
}

void setStatusParts(plat::WindowId w, int n, const int* rightEdges) {
    Control* c = ofKind(w, ControlKind::StatusBar);
    if (!c || n < 1 || n > 0xFFFF || !rightEdges) return;
    c->edges.assign(rightEdges, rightEdges + n);
    c->parts.resize(static_cast<size_t>(n));
}

void setStatusText(plat::WindowId w, int part, const char* text) {
    Control* c = ofKind(w, ControlKind::StatusBar);
    if (!c || part < 0 || part >= static_cast<int>(c->parts.size())) return;
    c->parts[static_cast<size_t>(part)] = text ? text : "";
}

const char* statusText(plat::WindowId w, int part) {
    const Control* c = ofKind(w, ControlKind::StatusBar);
    return c && part >= 0 && part < static_cast<int>(c->parts.size()) ? c->parts[static_cast<size_t>(part)].c_str() : "";
}

namespace {
void writePosition(const Control& c) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", c.position);
    setControlText(c.buddy, number);
}
}  // namespace

plat::WindowId createUpDown(plat::WindowId parent, int id, void*, plat::WindowId buddy, int upper, int lower,
                            int position) {
    const plat::WindowId w = createControl(ControlKind::UpDown, parent, "", 0x50800004, id, 0, 0, 18, 25);
    Control* c = ofKind(w, ControlKind::UpDown);
    if (!c) return 0;
    c->upper = upper;
    c->lower = lower;
    c->position = position;
    c->buddy = buddy;
    if (lower <= position && position <= upper) {
        writePosition(*c);
    } else {
        setControlText(buddy, " - ");
        if (plat::isWindow(buddy)) plat::enableWindow(buddy, false);
    }
    return w;
}

void setUpDownRange(plat::WindowId w, int upper, int lower) {
    if (Control* c = ofKind(w, ControlKind::UpDown)) {
        c->upper = upper;
        c->lower = lower;
    }
}

void setUpDownPosition(plat::WindowId w, int position, int writeBuddy) {
    Control* c = ofKind(w, ControlKind::UpDown);
    if (!c) return;
    c->position = position;
    if (writeBuddy) writePosition(*c);
}

int upDownPosition(plat::WindowId w) {
    const Control* c = ofKind(w, ControlKind::UpDown);
    return c ? c->position : 0;
}

plat::WindowId upDownBuddy(plat::WindowId w) {
    const Control* c = ofKind(w, ControlKind::UpDown);
    return c ? c->buddy : 0;
}

void setUpDownBuddy(plat::WindowId w, plat::WindowId buddy) {
    Control* c = ofKind(w, ControlKind::UpDown);
    if (!c) return;
    c->buddy = buddy;
    writePosition(*c);
}

void setUpDownAcceleration(plat::WindowId w, int n, const int* seconds, const int* increments) {
    Control* c = ofKind(w, ControlKind::UpDown);
    if (!c || n < 0 || (n > 0 && (!seconds || !increments))) return;
    c->accelSeconds.assign(seconds, seconds + n);
    c->accelSteps.assign(increments, increments + n);
}

}  // namespace ctl

namespace {

void fill(const plat::GlyphTarget& p, int l, int t, int r, int b, uint16_t colour) {
    l = std::max(l, p.clipLeft);
    t = std::max(t, p.clipTop);
    r = std::min(r, p.clipRight);
    b = std::min(b, p.clipBottom);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) p.pixels[static_cast<int64_t>(y) * p.pitch + x] = colour;
}

void frame(const plat::GlyphTarget& p, const plat::Rect& r, uint16_t face, uint16_t edge) {
    fill(p, r.left, r.top, r.right, r.bottom, edge);
    fill(p, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
}

void text(const Control& c, const plat::GlyphTarget& p, const plat::Rect& r, int x, int y, const std::string& s,
          uint16_t colour) {
    const plat::FontId font = uiFont(c);
    if (!font || s.empty()) return;
    plat::GlyphTarget clip = p;
    clip.clipLeft = std::max(p.clipLeft, r.left);
    clip.clipTop = std::max(p.clipTop, r.top);
    clip.clipRight = std::min(p.clipRight, r.right);
    clip.clipBottom = std::min(p.clipBottom, r.bottom);
    plat::drawText(font, clip, x, y, s.c_str(), static_cast<int>(s.size()), colour);
}

void paint(const Control& c, const plat::GlyphTarget& p, const plat::Rect& r) {
    const uint16_t white = 0x7FFF, grey = 0x6A56, dark = 0x4210, black = 0, blue = 0x0014;
    switch (c.kind) {
    case ControlKind::Static: text(c, p, r, r.left, r.top, c.text, white); break;
    case ControlKind::ComboBox:
        frame(p, r, white, dark);
        if (valid(c, c.current)) text(c, p, r, r.left + 2, r.top + 2, c.items[static_cast<size_t>(c.current)].text, black);
        break;
    case ControlKind::ListBox: {
        frame(p, r, white, dark);
        int y = r.top + 1;
        for (size_t i = 0; i < c.items.size() && y < r.bottom; ++i, y += 14) {
            const bool on = multi(c) ? c.items[i].selected : static_cast<int>(i) == c.current;
            if (on) fill(p, r.left + 1, y, r.right - 1, y + 14, blue);
            text(c, p, r, r.left + 2, y + 1, c.items[i].text, on ? white : black);
        }
        break;
    }
    case ControlKind::Trackbar: {
        const int mid = (r.top + r.bottom) / 2, span = std::max(1, c.high - c.low);
        fill(p, r.left + 4, mid - 1, r.right - 4, mid + 1, dark);
        const int x = r.left + 4 + (r.width() - 8) * (c.position - c.low) / span;
        fill(p, x - 3, r.top + 2, x + 3, r.bottom - 2, grey);
        break;
    }
    case ControlKind::StatusBar: {
        frame(p, r, grey, dark);
        int left = r.left;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const int right = c.edges[i] < 0 ? r.right : r.left + c.edges[i];
            text(c, p, plat::Rect{left, r.top, right, r.bottom}, left + 2, r.top + 2, c.parts[i], black);
            left = right;
        }
        break;
    }
    case ControlKind::UpDown:
        frame(p, plat::Rect{r.left, r.top, r.right, r.top + r.height() / 2}, grey, dark);
        frame(p, plat::Rect{r.left, r.top + r.height() / 2, r.right, r.bottom}, grey, dark);
        break;
    }
}

}  // namespace

void paintControls(plat::WindowId topLevel, const plat::GlyphTarget& picture) {
    if (!picture.pixels) return;
    plat::GlyphTarget p = picture;
    p.clipLeft = std::max(p.clipLeft, 0);
    p.clipTop = std::max(p.clipTop, 0);
    p.clipRight = std::min(p.clipRight, p.width);
    p.clipBottom = std::min(p.clipBottom, p.height);
    const plat::Rect top = plat::clientRectOnScreen(topLevel);
    for (const auto& [w, c] : controls()) {
        if (!plat::isWindow(w) || plat::topLevelWindow(w) != topLevel || !plat::isWindowVisible(w)) continue;
        const plat::Rect s = plat::clientRectOnScreen(w);
        paint(*c, p, plat::Rect{s.left - top.left, s.top - top.top, s.right - top.left, s.bottom - top.top});
    }
}

void resetControls() { controls().clear(); }

}  // namespace fw
