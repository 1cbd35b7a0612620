/*
 * Draws and runs a strip of push buttons in a window whose state lives in a map keyed by window
 * id, apart from the cWNDTOOLBAR object. CreateToolbar makes the window, enters its record and
 * copies the caller's buttons; the class methods and the free query functions then reach that
 * record through find. Mouse messages arrive in toolbarProc, which looks up the button, remembers
 * the press and calls click on a matching release. Painting, hit testing and tooltip rectangles
 * all take their layout from itemRect, so a change there moves them together.
 */
#include "launcher/framework/toolbar.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "launcher/framework/control_look.h"
#include "launcher/framework/image_list.h"
#include "platform/push_button.h"

namespace fw {

namespace {

constexpr uint32_t kToolbarStyle = 0x50800020;
// The height comes to 22 + 2 * 2 + 2 = 28: the button, the gap above and below it, and a pixel of
// outline at the top and the bottom.
constexpr int kSeparatorWidth = 8, kTopGap = 2, kHeight = kToolButtonHeight + 2 * kTopGap + 2;

struct Toolbar {
    std::vector<TBBUTTON> buttons;
    ImageListId pictures = 0;
    int pressed = -1;      // the button the mouse went down on
    bool over = false;     // and whether it is still over it
    plat::WindowId tooltip = 0;
};

std::map<plat::WindowId, Toolbar>& bars() {
    static std::map<plat::WindowId, Toolbar> all;
    return all;
}

// Null both for a window without a record and for one that no longer exists, so callers need just
// this one test. The pointer goes stale when kMsgDestroy erases the record.
Toolbar* find(plat::WindowId w) {
    auto it = bars().find(w);
    return it == bars().end() || !plat::isWindow(w) ? nullptr : &it->second;
}

// The rectangle of button `index` (a gap has one too; a hidden button is empty).
plat::Rect itemRect(const Toolbar& t, int index) {
    // Widths add up from the left, starting one pixel in to clear the outline. A button, a gap
    // with iBitmap 0 and another button get the x ranges 1 to 24, 24 to 32 and 32 to 55.
    int x = 1;
    for (int i = 0; i < static_cast<int>(t.buttons.size()); ++i) {
        const TBBUTTON& b = t.buttons[static_cast<size_t>(i)];
        const int width = (b.fsState & kToolHidden) ? 0
                          : (b.fsStyle & kToolSeparator) ? (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth)
                                                         : kToolButtonWidth;
        if (i == index) return {x, 1 + kTopGap, x + width, 1 + kTopGap + kToolButtonHeight};
        x += width;
    }
    return {0, 0, 0, 0};
}

// The left and top edges belong to a button, the right and bottom ones do not, so two neighbours
// can't both match. A hidden button has no width and is never hit.
int buttonAt(const Toolbar& t, int x, int y) {
    for (int i = 0; i < static_cast<int>(t.buttons.size()); ++i) {
        const plat::Rect r = itemRect(t, i);
        if (!(t.buttons[static_cast<size_t>(i)].fsStyle & kToolSeparator) && x >= r.left && x < r.right && y >= r.top &&
            y < r.bottom)
            return i;
    }
    return -1;
}

// The first match wins, hidden and disabled buttons included. Gaps are passed over, so their
// idCommand can hold anything.
TBBUTTON* byCommand(Toolbar& t, int command) {
    for (TBBUTTON& b : t.buttons)
        if (!(b.fsStyle & kToolSeparator) && b.idCommand == command) return &b;
    return nullptr;
}

void paint(const Toolbar& t, const ControlPaint& p) {
    const plat::GlyphTarget out = look::clipTo(*p.picture, p.rect);
    const plat::Rect& r = p.rect;
    look::fill(out, r, look::kFace);
    look::outline(out, r, look::kWindowText);
    for (int i = 0; i < static_cast<int>(t.buttons.size()); ++i) {
        const TBBUTTON& b = t.buttons[static_cast<size_t>(i)];
        if ((b.fsState & kToolHidden) || (b.fsStyle & kToolSeparator)) continue;
        const plat::Rect local = itemRect(t, i);
        const plat::Rect box{r.left + local.left, r.top + local.top, r.left + local.right, r.top + local.bottom};
        const bool enabled = b.fsState & kToolEnabled;
        // A held button looks down only while the mouse is over it, so sliding off shows that a
        // release there will do nothing.
        const bool checked = b.fsState & kToolChecked, down = (t.pressed == i && t.over) || (b.fsState & kToolPressed);
        if (checked && !down) look::fillChecker(out, box);
        else look::fill(out, box, look::kFace);
        if (down || checked) look::thinSunkenEdge(out, box);
        else look::raisedEdge(out, box);
        if (const Picture* pic = imageListPicture(t.pictures, b.iBitmap)) {
            // A 16 x 15 picture in a 23 x 22 button starts 7 / 2 = 3 pixels in from the left and
            // top, or 4 when the button is down or checked.
            const int shift = down || checked ? 1 : 0;
            look::picture(look::clipTo(out, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}), *pic,
                          box.left + (box.width() - pic->width) / 2 + shift,
                          box.top + (box.height() - pic->height) / 2 + shift, enabled);
        }
    }
}

// A click on button `index`: its check changes as its style says, the parent hears of it.
void click(plat::WindowId w, Toolbar& t, int index) {
    TBBUTTON& b = t.buttons[static_cast<size_t>(index)];
    // Both bits are needed here; a button with kToolCheck alone takes the toggle branch, and one
    // without it only sends its command.
    if ((b.fsStyle & (kToolCheck | kToolGroup)) == (kToolCheck | kToolGroup)) {
        // A check group: this one in, the others of its run of group buttons out.
        int first = index, last = index;
        // The run ends at the first neighbour lacking either bit. With group buttons at 0, 1 and 2
        // and a plain gap at 3, a click on 1 gives first 0 and last 2, and a group button at 4
        // keeps its state.
        auto inGroup = [&](int i) {
            return (t.buttons[static_cast<size_t>(i)].fsStyle & (kToolCheck | kToolGroup)) == (kToolCheck | kToolGroup);
        };
        while (first > 0 && inGroup(first - 1)) --first;
        while (last + 1 < static_cast<int>(t.buttons.size()) && inGroup(last + 1)) ++last;
        // The clicked button is cleared with the rest and set again just after, so clicking the
        // one already in leaves it in.
        for (int i = first; i <= last; ++i) t.buttons[static_cast<size_t>(i)].fsState &= static_cast<uint8_t>(~kToolChecked);
        b.fsState |= kToolChecked;
    } else if (b.fsStyle & kToolCheck) {
        b.fsState ^= kToolChecked;
    }
    const plat::WindowId parent = plat::parentWindow(w);
    // Only the low 16 bits of the command travel: 0x12345 arrives as 0x2345. The send comes last,
    // and neither this function nor toolbarProc uses the record after it; keep it so, because a
    // parent that destroys the toolbar in its handler also erases t and b.
    if (parent) plat::sendMessage(parent, plat::kMsgCommand, static_cast<uintptr_t>(b.idCommand & 0xFFFF), w);
}

intptr_t toolbarProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Toolbar* t = find(w);
    // Messages that come while createControlWindow is still running end here too, since
    // CreateToolbar enters the record only afterwards.
    if (!t) return plat::defaultWindowProc(w, message, wParam, lParam);
    switch (message) {
    case plat::kMsgDestroy: bars().erase(w); return 0;
    case kMsgPaint:
        // The toolbar draws in the ordinary pass and skips the overlay pass, which is the one
        // tooltips draw in.
        if (wParam && !reinterpret_cast<const ControlPaint*>(wParam)->overlay)
            paint(*t, *reinterpret_cast<const ControlPaint*>(wParam));
        return 0;
    case kMsgLButtonDown: {
        const int i = buttonAt(*t, pointX(lParam), pointY(lParam));
        if (i < 0 || !(t->buttons[static_cast<size_t>(i)].fsState & kToolEnabled)) return 0;
        t->pressed = i;
        t->over = true;
        // The capture belongs to the press: it is taken only once a button is held, and the
        // button-up gives it back.
        setControlCapture(w);
        return 0;
    }
    case kMsgMouseMove:
        if (t->pressed >= 0) t->over = buttonAt(*t, pointX(lParam), pointY(lParam)) == t->pressed;
        return 0;
    case kMsgLButtonUp: {
        const int i = t->pressed;
        // The press is cleared before anything else, so the parent's handler, run from click,
        // already finds the toolbar with no button held.
        t->pressed = -1;
        if (i < 0) return 0;
        releaseControlCapture();
        // The release must land on the button that was pressed, and that button must still be
        // enabled, as EnableButton may have run in between.
        if (buttonAt(*t, pointX(lParam), pointY(lParam)) == i && (t->buttons[static_cast<size_t>(i)].fsState & kToolEnabled))
            click(w, *t, i);
        return 0;
    }
    default: return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

// The button's index serves as the tool id, so a second call for the same index replaces the tool
// instead of adding one. An index past the last button gets the empty rectangle, which the mouse
// can't hit.
void addButtonTool(plat::WindowId w, const Toolbar& t, TOOLINFO& record, int index, const char* text) {
    const plat::Rect r = itemRect(t, index);
    record.uId = static_cast<uintptr_t>(index);
    record.rect = RECT{r.left, r.top, r.right, r.bottom};
    record.lpszText = text;
    record.hwnd = w;
    addTool(t.tooltip, record);
}

}  // namespace

// The control id names no message: a click reaches the parent by its button's command.
int cWNDTOOLBAR::CreateToolbar(plat::WindowId parent, void* instance, int /*id*/, int bitmapNumber, int pictures,
                               const TBBUTTON* buttons, int count) {
    // Creating again on the same object first drops the old window, bitmap and tooltip.
    Destroy();
    m_hParent = parent;
    m_hInstance = instance;
    m_dwStyle = kToolbarStyle;
    const plat::Rect p = plat::clientRect(parent);
    m_hWnd = createControlWindow(parent, 0, 0, std::max(1, p.width()), kHeight, toolbarProc);
    if (!m_hWnd) return 0;
    Toolbar& t = bars()[m_hWnd];
    // The pictures of the mapped bitmap are added first; the buttons count from the index
    // the first of them got.
    m_hBitmap = loadMappedBitmap(instance, bitmapNumber);
    t.pictures = createImageList(kToolBitmapWidth, kToolBitmapHeight, false);
    int first = 0;
    if (const Picture* strip = bitmapPicture(m_hBitmap)) {
        // Only the pictures the caller counts.
        Picture used;
        // With a strip 80 pixels wide and a count of 3, min(80, 48) keeps 48 pixels. A negative
        // count keeps none.
        used.width = std::min(strip->width, std::max(0, pictures) * kToolBitmapWidth);
        used.height = strip->height;
        for (int y = 0; y < used.height; ++y)
            for (int x = 0; x < used.width; ++x) used.pixels.push_back(strip->at(x, y));
        first = std::max(0, addStripToImageList(t.pictures, used));
    }
    for (int i = 0; buttons && i < count; ++i) {
        TBBUTTON b = buttons[i];
        // A gap's iBitmap is its width, so adding the picture offset would stretch it.
        if (!(b.fsStyle & kToolSeparator)) b.iBitmap += first;
        t.buttons.push_back(b);
    }
    RefreshRects();
    return 1;
}

int cWNDTOOLBAR::EnableButton(int command, int enable) {
    Toolbar* t = find(m_hWnd);
    TBBUTTON* b = t ? byCommand(*t, command) : nullptr;
    if (!b) return 0;
    b->fsState = static_cast<uint8_t>(enable ? b->fsState | kToolEnabled : b->fsState & ~kToolEnabled);
    return 1;
}

// Changes this one button's bit and no other's: unlike a click, it leaves the rest of a check
// group alone and sends the parent no command.
int cWNDTOOLBAR::CheckButton(int command, int check) {
    Toolbar* t = find(m_hWnd);
    TBBUTTON* b = t ? byCommand(*t, command) : nullptr;
    if (!b) return 0;
    b->fsState = static_cast<uint8_t>(check ? b->fsState | kToolChecked : b->fsState & ~kToolChecked);
    return 1;
}

int cWNDTOOLBAR::SetTooltips(const char* const* texts) {
    Toolbar* t = find(m_hWnd);
    if (!t) return 0;
    if (plat::isWindow(m_hTooltip)) plat::destroyWindow(m_hTooltip);
    // The id is kept twice: the object needs it to destroy the window, and the record lets
    // toolbarTooltip find it from the toolbar's window alone.
    m_hTooltip = t->tooltip = createTooltipWindow(m_hWnd);
    if (!m_hTooltip) return 0;
    m_ti = TOOLINFO{};
    m_ti.hwnd = m_hWnd;
    // Texts match buttons by position and gaps count as positions, so a gap needs an empty text to
    // keep the later ones in step.
    for (int i = 0; texts && texts[i] && std::strcmp(texts[i], "end") != 0; ++i)
        if (texts[i][0]) addButtonTool(m_hWnd, *t, m_ti, i, texts[i]);
    return 1;
}

int cWNDTOOLBAR::SetTooltip(int index, const char* text) {
    Toolbar* t = find(m_hWnd);
    if (!t || !isTooltipWindow(t->tooltip) || index < 0 || index >= static_cast<int>(t->buttons.size())) return 0;
    addButtonTool(m_hWnd, *t, m_ti, index, text);
    return 1;
}

void cWNDTOOLBAR::Destroy() {
    if (plat::isWindow(m_hTooltip)) plat::destroyWindow(m_hTooltip);
    m_hTooltip = 0;
    // This has to come before cWND::Destroy: find answers only for a live window, and without the
    // record the picture list can't be reached.
    if (Toolbar* t = find(m_hWnd)) destroyImageList(t->pictures);
    deleteBitmap(m_hBitmap);
    m_hBitmap = 0;
    cWND::Destroy();
}

// A gap has a rectangle as well, and a hidden button yields one of zero width; both return true.
bool toolbarItemRect(plat::WindowId window, int index, RECT* rect) {
    const Toolbar* t = find(window);
    if (!t || index < 0 || index >= static_cast<int>(t->buttons.size())) return false;
    const plat::Rect r = itemRect(*t, index);
    if (rect) *rect = RECT{r.left, r.top, r.right, r.bottom};
    return true;
}

int toolbarButtonState(plat::WindowId window, int command) {
    Toolbar* t = find(window);
    const TBBUTTON* b = t ? byCommand(*t, command) : nullptr;
    // 0 is a valid state, a button with no bits set, so -1 stands for no such toolbar or command.
    return b ? b->fsState : -1;
}

plat::WindowId toolbarTooltip(plat::WindowId window) {
    const Toolbar* t = find(window);
    return t && isTooltipWindow(t->tooltip) ? t->tooltip : 0;
}

// The windows themselves stay; with no record left, their messages fall through to the default
// procedure.
void resetToolbars() { bars().clear(); }

}  // namespace fw
