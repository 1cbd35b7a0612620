/*
 * Implements one-line text boxes as child windows that edit a byte string and draw themselves. A
 * message passes editBoxProc, which filters characters and tracks composition, then
 * editControlProc and OnMessage, which change m_content, the caret and the anchor and call Paint.
 * Paint renders into a 16-bit buffer, converts it and blits it to the top-level window. Positions
 * are byte offsets that must stay on character boundaries, since text may hold double-byte
 * characters. The group owns the boxes, hooks up the filter, registers their windows in
 * s_childWindows and turns each frame's mouse and Tab input into focus changes.
 */
#include "engine/ui/edit_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/text_log.h"
#include "engine/display/layer_presenter.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/font_slots.h"
#include "engine/core/text_bytes.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "platform/text_encoding.h"
#include "platform/text_input.h"

// Both colours are shared by every box, and constructing a group sets them back to white on black.
uint32_t s_editTextColour = 0xFFFFFF;
uint32_t s_editBkColour = 0x000000;

namespace {

// Key codes the control acts on.
enum : int {
    kKeyBack = 0x0E,
    kKeyC = 0x2E,
    kKeyV = 0x2F,
    kKeyX = 0x2D,
    kKeyHome = 0xC7,
    kKeyEnd = 0xCF,
    kKeyDelete = 0xD3,
};


uint32_t xrgbOf(uint16_t p) {
    uint32_t r, g, b;
    switch (s_pixelFormat) {
    case PIXFMT_RGB555: return plat::xrgbFromRgb555(p);
    case PIXFMT_BGR565:
        b = (p >> 11) & 31;
        g = (p >> 5) & 63;
        r = p & 31;
        break;
    default:
        r = (p >> 11) & 31;
        g = (p >> 5) & 63;
        b = p & 31;
        break;
    }
    // Each channel is widened by repeating its top bits in the low ones, so full intensity stays
    // full: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// The box's window rectangle in its top-level window's client coordinates.
plat::Rect rectInTopLevel(plat::WindowId w) {
    // Both rectangles are in screen coordinates, so subtracting the top-level origin gives the
    // position inside it: a box at screen x 130 in a window at 100 yields 30.
    const plat::Rect r = plat::clientRectOnScreen(w);
    const plat::Rect o = plat::clientRectOnScreen(plat::topLevelWindow(w));
    return {r.left - o.left, r.top - o.top, r.right - o.left, r.bottom - o.top};
}

// Steps by whole characters so that the second byte of a double-byte character is not tested as a
// line break. A lead byte with nothing after it counts as one byte, which keeps the loop inside
// the string.
std::string cutAtFirstBreak(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\r' || s[i] == '\n') return s.substr(0, i);
        i += plat::isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    }
    return s;
}

// The control itself: what the edit class does with the messages editBoxProc lets through.
intptr_t editControlProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* box = static_cast<cEDITBOX*>(plat::windowUserData(window));
    // The handle must match too: until Init has stored the value createWindow returns, messages
    // for the new window get the default handling instead of reaching a half-built box.
    if (!box || box->m_hWnd != window) return plat::defaultWindowProc(window, message, wParam, lParam);
    return box->OnMessage(message, wParam, lParam);
}

}  // namespace

// ---- one box -------------------------------------------------------------------------

cEDITBOX::~cEDITBOX() { Destroy(); }

// Replaces any window the box had, then starts with the caret behind the text and no selection.
// The initial text is not cut to m_iLimit. m_prevProc stays null here; the group fills it when it
// puts editBoxProc in front.
int cEDITBOX::Init(plat::WindowId parent, void* instance, const char* text, int x, int y, int width, int height,
                   uint32_t style) {
    Destroy();
    m_szText[0] = 0;
    m_bPassword = (style & kEditPassword) != 0;
    m_bDigitsOnly = (style & kEditNumber) != 0;
    plat::WindowDesc d;
    d.style = plat::kWindowChild | plat::kWindowVisible;
    d.x = x;
    d.y = y;
    d.clientWidth = width;
    d.clientHeight = height;
    d.parent = parent;
    d.proc = editControlProc;
    d.userData = this;
    m_hWnd = plat::createWindow(d);
    if (!m_hWnd) return writeLog("Error in cEDITBOX::Init - edit box creat failed");
    m_prevProc = nullptr;
    m_content = text ? text : "";
    m_iCaret = m_iAnchor = static_cast<int>(m_content.size());
    m_iScroll = 0;
    m_pixels.assign(static_cast<size_t>(width) * height, 0);
    m_xrgb.assign(m_pixels.size(), 0);
    return 1;
}

void cEDITBOX::Destroy() {
    if (m_hWnd && plat::isWindow(m_hWnd)) {
        // Focus and text input are given up while the handle is still valid. Clearing m_hWnd at
        // the end makes a second call do nothing, which Init and the destructor rely on.
        if (plat::focusWindow() == m_hWnd) {
            plat::setFocusWindow(0);
            plat::stopTextInput();
        }
        plat::destroyWindow(m_hWnd);
    }
    m_hWnd = 0;
}

// Keeps the whole text in m_content, while m_szText gets a copy bounded by its own size. The byte
// limit is not applied here, only in InsertText.
void cEDITBOX::SetText(const char* text) {
    if (!plat::isWindow(m_hWnd)) return;
    copyTextDbcs(m_szText, text ? text : "", sizeof m_szText);
    m_content = text ? text : "";
    MoveCaret(static_cast<int>(m_content.size()), false);
    Paint();
}

int cEDITBOX::GetText(char* buffer, int size) {
    if (!plat::isWindow(m_hWnd) || !buffer || size < 1) return 0;
    // One byte is kept for the terminator, and the cut falls back to a character boundary: with
    // size 10 and longer text, 9 bytes are copied, or 8 if the ninth is the first half of a
    // double-byte character.
    const int n = charBoundary(m_content.data(), std::min(static_cast<int>(m_content.size()), size - 1));
    std::memcpy(buffer, m_content.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    // Records the selection at the time of the read, lower offset first; the group's GetText
    // returns m_uSelEnd from here.
    m_uSelStart = static_cast<uint16_t>(std::min(m_iAnchor, m_iCaret));
    m_uSelEnd = static_cast<uint16_t>(std::max(m_iAnchor, m_iCaret));
    return n;
}

void cEDITBOX::Focus(int selectAll) {
    if (!plat::isWindow(m_hWnd)) return;
    plat::setFocusWindow(m_hWnd);
    UpdateInputArea();
    if (selectAll) SelectAll();
    Paint();
}

int cEDITBOX::HasFocus() const { return m_hWnd && plat::focusWindow() == m_hWnd; }

void cEDITBOX::UpdateInputArea() {
    const plat::Rect r = rectInTopLevel(m_hWnd);
    plat::startTextInput(r);
}

// A negative start drops the selection, and a negative or too large end means the end of the text,
// so (0, -1) selects everything. The caret goes to end and the anchor to start; code that uses the
// range orders the two itself, so end may lie before start.
void cEDITBOX::SetSel(int start, int end) {
    if (!plat::isWindow(m_hWnd)) return;
    const int len = static_cast<int>(m_content.size());
    if (start < 0) {
        m_iAnchor = m_iCaret;  // no selection; the caret stays
    } else {
        if (end < 0 || end > len) end = len;
        start = std::min(start, len);
        start = charBoundary(m_content.data(), start);
        end = charBoundary(m_content.data(), end);
        m_iAnchor = start;
        m_iCaret = end;
    }
    Paint();
}

// Counts characters, not bytes: behind one double-byte and one single-byte character the caret is
// at offset 3 and the result is 2.
int cEDITBOX::CharAtCaret() const {
    int chars = 0;
    for (int i = 0; i < m_iCaret; i = NextChar(i)) ++chars;
    return chars;
}

void cEDITBOX::Show() {
    if (!plat::isWindow(m_hWnd)) return;
    plat::showWindow(m_hWnd, true);
    Paint();
}

void cEDITBOX::Hide() {
    if (!plat::isWindow(m_hWnd)) return;
    plat::showWindow(m_hWnd, false);
}

void cEDITBOX::Move(int x, int y) {
    if (!plat::isWindow(m_hWnd)) return;
    plat::moveWindow(m_hWnd, x, y);
    // The size comes from the rectangle the box was made with, whose edges lie one past the
    // box: a moved box is one pixel wider and taller than it was made.
    plat::resizeClient(m_hWnd, std::abs(m_iRight - m_iLeft) + 1, std::abs(m_iBottom - m_iTop) + 1);
}

// Text already longer than the new limit is kept; InsertText then adds nothing until enough has
// been deleted.
void cEDITBOX::SetLimit(int bytes) {
    if (!plat::isWindow(m_hWnd)) return;
    m_iLimit = bytes > 0 ? bytes : kEditDefaultLimit;
}

// Walks from the start of the text because, looking backwards, a byte cannot be told apart as a
// whole character or the second half of one. Position 0 gives 0.
int cEDITBOX::PrevChar(int pos) const {
    int prev = 0;
    for (int i = 0; i < pos; i = NextChar(i)) prev = i;
    return prev;
}

int cEDITBOX::NextChar(int pos) const {
    const int len = static_cast<int>(m_content.size());
    if (pos >= len) return len;
    // A lead byte at the very end counts as one byte, so each step moves forward and loops over
    // the text end exactly at its length.
    return pos + (plat::isLeadByte(static_cast<unsigned char>(m_content[pos])) && pos + 1 < len ? 2 : 1);
}

// The anchor stays behind only when extending; otherwise it follows the caret, which is how a
// selection ends.
void cEDITBOX::MoveCaret(int to, bool extend) {
    m_iCaret = std::clamp(to, 0, static_cast<int>(m_content.size()));
    if (!extend) m_iAnchor = m_iCaret;
}

void cEDITBOX::DeleteSelection() {
    const int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
    m_content.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
    m_iCaret = m_iAnchor = a;
}

// The selection goes first, so its bytes count as room: with a limit of 10, a full box and 3 bytes
// selected, inserting 5 single-byte characters puts in 3. The caret ends behind the inserted part.
void cEDITBOX::InsertText(const std::string& text) {
    if (HasSelection()) DeleteSelection();
    const int room = m_iLimit - static_cast<int>(m_content.size());
    if (room <= 0) return;
    // The limit counts bytes; what does not fit is cut on a character boundary.
    const int n = charBoundary(text.data(), std::min(room, static_cast<int>(text.size())));
    m_content.insert(static_cast<size_t>(m_iCaret), text.data(), static_cast<size_t>(n));
    m_iCaret += n;
    m_iAnchor = m_iCaret;
}

void cEDITBOX::Copy(bool cut) {
    // The return comes before the cut as well, so Ctrl+X in a password box leaves the text
    // unchanged.
    if (!HasSelection() || m_bPassword) return;  // a password never leaves its box
    const int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
    plat::setClipboardText(m_content.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
    if (cut) DeleteSelection();
}

void cEDITBOX::Paste() {
    // Only the clipboard's first line is taken, as the box has one line.
    std::string text = cutAtFirstBreak(plat::clipboardText());
    if (m_bDigitsOnly) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
    } else {
        // Control characters do not belong in a one-line box; double-byte characters stay whole.
        std::string clean;
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const size_t n = plat::isLeadByte(c) && i + 1 < text.size() ? 2 : 1;
            if (n == 2 || c >= 0x20) clean.append(text, i, n);
            i += n;
        }
        text = clean;
    }
    InsertText(text);
}

// Carries out editing keys; Shift and Ctrl are read from the keyboard at this moment, not from the
// message. Keys without a case return before the repaint.
void cEDITBOX::OnKey(int key) {
    uint8_t keys[256] = {};
    plat::readKeyboard(keys);
    const bool shift = (keys[plat::kKeyLeftShift] | keys[plat::kKeyRightShift]) & 0x80;
    const bool ctrl = (keys[plat::kKeyLeftControl] | keys[plat::kKeyRightControl]) & 0x80;
    const int len = static_cast<int>(m_content.size());
    switch (key) {
    case kKeyBack:
        if (HasSelection()) DeleteSelection();
        else if (m_iCaret > 0) {
            // Moving the anchor one character back makes that character the selection, so a
            // double-byte character is deleted whole. Delete does the same forwards with NextChar.
            m_iAnchor = PrevChar(m_iCaret);
            DeleteSelection();
        }
        break;
    case kKeyDelete:
        if (HasSelection()) DeleteSelection();
        else if (m_iCaret < len) {
            m_iAnchor = NextChar(m_iCaret);
            DeleteSelection();
        }
        break;
    case plat::kKeyLeft:
        // Without Shift a selection collapses to its edge instead of the caret moving one
        // character: with 2 to 5 selected, Left goes to 2 and Right to 5.
        MoveCaret(HasSelection() && !shift ? std::min(m_iAnchor, m_iCaret) : PrevChar(m_iCaret), shift);
        break;
    case plat::kKeyRight:
        MoveCaret(HasSelection() && !shift ? std::max(m_iAnchor, m_iCaret) : NextChar(m_iCaret), shift);
        break;
    case kKeyHome: MoveCaret(0, shift); break;
    case kKeyEnd: MoveCaret(len, shift); break;
    case plat::kKeyA:
        if (ctrl) SetSel(0, -1);
        break;
    case kKeyC:
        if (ctrl) Copy(false);
        break;
    case kKeyX:
        if (ctrl) Copy(true);
        break;
    case kKeyV:
        if (ctrl) Paste();
        break;
    default: return;
    }
    Paint();
}

intptr_t cEDITBOX::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case plat::kMsgSetFont:
        m_hFont = static_cast<plat::FontId>(wParam);
        Paint();
        return 0;
    case plat::kMsgChar: {
        if (wParam == 8) {
            OnKey(kKeyBack);
            return 0;
        }
        if (wParam < 0x20 || wParam == 0x7F) return 0;
        std::string bytes;
        // A double-byte character arrives as one value with the lead byte on top: 0x8140 is stored
        // as 0x81, 0x40. Both bytes go in through one InsertText call, so the limit cannot split
        // them.
        if (wParam > 0xFF) bytes.push_back(static_cast<char>(wParam >> 8));
        bytes.push_back(static_cast<char>(wParam & 0xFF));
        InsertText(bytes);
        Paint();
        return 0;
    }
    case plat::kMsgKeyDown: OnKey(static_cast<int>(wParam)); return 0;
    // editBoxProc has already updated m_bComposing when these arrive, so the repaint shows the new
    // composition state.
    case plat::kMsgImeStartComposition:
    case plat::kMsgImeComposition:
    case plat::kMsgImeEndComposition:
    case plat::kMsgShowWindow: Paint(); return 0;
    default: return plat::defaultWindowProc(m_hWnd, message, wParam, lParam);
    }
}

void cEDITBOX::ClickAt(int x) {
    plat::FontId font = plat::isFont(m_hFont) ? m_hFont : s_fontSlots[0].m_hFont;
    const std::string shown = DisplayText();
    // The pen starts where Paint starts the line, so the click is measured against what is on the
    // screen. pos counts bytes of the text, index counts characters of the masked text.
    int pen = 2 - m_iScroll, pos = 0, index = 0;
    const int len = static_cast<int>(m_content.size());
    while (pos < len) {
        const int next = NextChar(pos);
        // Password boxes show one mask byte per character.
        const int w = m_bPassword ? plat::textExtent(font, shown.data() + index, 1)
                                  : plat::textExtent(font, m_content.data() + pos, next - pos);
        // The nearer edge of a character wins. With no scroll and characters 8 wide, the first
        // covers 2 to 10 with its middle at 6: x = 5 puts the caret before it, x = 7 behind it.
        if (x < pen + w / 2) break;
        pen += w;
        pos = next;
        ++index;
    }
    MoveCaret(pos, false);
    Paint();
}

std::string cEDITBOX::DisplayText() const {
    if (!m_bPassword) return m_content;
    std::string masked;
    // One mask byte per character, not per byte, so a double-byte character shows as a single
    // mark.
    for (int i = 0; i < static_cast<int>(m_content.size()); i = NextChar(i)) masked.push_back(kEditMask);
    return masked;
}

// Redraws the whole box from the current state, adjusting m_iScroll on the way so that the caret
// stays visible. It does nothing for a missing or hidden window, so callers need not check.
void cEDITBOX::Paint() {
    if (!plat::isWindow(m_hWnd) || !plat::isWindowVisible(m_hWnd)) return;
    const plat::Rect r = rectInTopLevel(m_hWnd);
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return;
    // Move can change the window's size, and the drawing below indexes both buffers by the current
    // width and height.
    if (m_pixels.size() != static_cast<size_t>(w) * h) {
        m_pixels.assign(static_cast<size_t>(w) * h, 0);
        m_xrgb.assign(m_pixels.size(), 0);
    }
    plat::EditColours colours{s_editTextColour, s_editBkColour};
    const plat::WindowId parent = plat::parentWindow(m_hWnd);
    // The parent may overwrite the colours through the pointer; if it does not answer, the shared
    // ones stay. The pointer is to a local, valid only during this call.
    if (parent) plat::sendMessage(parent, plat::kMsgCtlColorEdit, reinterpret_cast<uintptr_t>(&colours), m_hWnd);
    const uint16_t ink = packColorRef(colours.text), paper = packColorRef(colours.background);
    std::fill(m_pixels.begin(), m_pixels.end(), paper);

    plat::FontId font = m_hFont;
    if (!plat::isFont(font)) font = s_fontSlots[0].m_hFont;
    plat::FontMetrics fm{};
    // Without font metrics the text and caret are left out, but the background is still sent to
    // the window.
    if (plat::fontMetrics(font, fm)) {
        plat::GlyphTarget t;
        t.pixels = m_pixels.data();
        t.width = t.pitch = w;
        t.height = h;
        t.clipRight = w;
        t.clipBottom = h;
        t.pixelFormat = s_pixelFormat;
        // In the picture: the text before the caret, the composition in place, the rest.
        auto shown = [&](int from, int to) {
            if (!m_bPassword) return m_content.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
            std::string s;
            for (int i = from; i < to; i = NextChar(i)) s.push_back(kEditMask);
            return s;
        };
        const int len = static_cast<int>(m_content.size());
        const std::string before = shown(0, m_iCaret), after = shown(m_iCaret, len);
        const std::string comp = m_bComposing && HasFocus() ? plat::compositionText() : std::string();
        const int compCursor = std::min(static_cast<int>(comp.size()), plat::compositionCursor());
        const std::string line = before + comp + after;
        auto extent = [&](const std::string& s, int n) { return plat::textExtent(font, s.data(), n); };
        const int caretPix = extent(before, static_cast<int>(before.size())) + extent(comp, compCursor);
        // Keeps the caret inside the box. At width 100 a caret at 130 sets the scroll to 34 and is
        // drawn at 2 - 34 + 130 = 98; moving back to 20 sets the scroll to 20 and draws it at 2.
        if (caretPix - m_iScroll > w - 4) m_iScroll = caretPix - (w - 4);
        if (caretPix < m_iScroll) m_iScroll = caretPix;
        const int x0 = 2 - m_iScroll, y0 = (h - fm.height) / 2;
        plat::drawText(font, t, x0, y0, line.data(), static_cast<int>(line.size()), ink);
        if (HasSelection() && comp.empty() && HasFocus()) {  // a box without the focus hides its selection
            const int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
            const std::string pre = shown(0, a), sel = shown(a, b);
            // The selected part is drawn a second time over the finished line with ink and paper
            // swapped, starting at the width of the text before it.
            plat::drawText(font, t, x0 + extent(pre, static_cast<int>(pre.size())), y0, sel.data(),
                           static_cast<int>(sel.size()), paper, 0, &ink);
        }
        if (!comp.empty()) {
            const int cx = x0 + extent(before, static_cast<int>(before.size()));
            const int cw = extent(comp, static_cast<int>(comp.size()));
            // The underline of the composition is held to the last pixel row, since a font as tall
            // as the box would put it below the buffer: height 16 gives row 15, not 16.
            const int uy = std::min(h - 1, y0 + fm.height);
            for (int x = std::max(0, cx); x < std::min(w, cx + cw); ++x) m_pixels[static_cast<size_t>(uy) * w + x] = ink;
        }
        if (HasFocus()) {
            const int cx = x0 + caretPix;
            if (cx >= 0 && cx < w) {
                for (int y = std::max(0, y0); y < std::min(h, y0 + fm.height); ++y)
                    m_pixels[static_cast<size_t>(y) * w + cx] = ink;
            }
        }
    }
    for (size_t i = 0; i < m_pixels.size(); ++i) m_xrgb[i] = xrgbOf(m_pixels[i]);
    // The next presented frame puts it on the screen (frames go around the box meanwhile).
    plat::blitToWindow(plat::topLevelWindow(m_hWnd), r.left, r.top, w, h, m_xrgb.data(), w, w, h);
}

// The filter in front of the control: what may be typed, no context menu, and whether an
// input-method composition is open.
intptr_t editBoxProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* box = static_cast<cEDITBOX*>(plat::windowUserData(window));
    // Without m_prevProc there is nothing to pass a message to, so it is swallowed; the group
    // therefore sets m_prevProc before installing this filter.
    if (!box || box->m_hWnd != window || !box->m_prevProc) return 0;
    switch (message) {
    case plat::kMsgChar: {
        const bool digit = wParam >= '0' && wParam <= '9';
        // Character 8 is backspace and must pass in both kinds of box, or typed text could not be
        // taken back this way.
        const bool allowed = box->m_bDigitsOnly ? digit || wParam == 8 : wParam >= 32 || wParam == 8;
        if (!allowed) return 0;
        break;
    }
    case plat::kMsgImeStartComposition: box->m_bComposing = 1; break;
    case plat::kMsgImeEndComposition: box->m_bComposing = 0; break;
    default: break;
    }
    return box->m_prevProc(window, message, wParam, lParam);
}

// ---- the group -----------------------------------------------------------------------

cEDITBOX_GROUP::cEDITBOX_GROUP() { setEditColors(0xFFFFFF, 0x000000); }

cEDITBOX_GROUP::~cEDITBOX_GROUP() { Release(); }

// Drops the boxes of an earlier call first. A count of zero or less leaves an empty group and
// still returns 1.
int cEDITBOX_GROUP::Create(void* instance, plat::WindowId parent, cTEXT* text, int count) {
    Release();
    m_pBoxes = count > 0 ? new cEDITBOX[static_cast<size_t>(count)] : nullptr;
    m_iCount = count > 0 ? count : 0;
    m_hInstance = instance;
    m_hParent = parent;
    m_pText = text;
    m_bVisible = 1;
    return 1;
}

int cEDITBOX_GROUP::Init(int offsetX, int offsetY, int index, int x, int y, int width, int height, int maxLength,
                         const char* text, uint32_t style) {
    if (index < 0 || index >= m_iCount) return 0;
    cEDITBOX& box = m_pBoxes[index];
    box.m_iLeft = x;
    box.m_iTop = y;
    box.m_iRight = x + width;
    box.m_iBottom = y + height;
    box.m_iOffsetX = offsetX;
    box.m_iOffsetY = offsetY;
    // The old handle is read before box.Init destroys that window, so that it can be taken out of
    // s_childWindows and replaced by the new one.
    const plat::WindowId old = box.m_hWnd;
    if (!box.Init(m_hParent, m_hInstance, text, x, y, width, height, style)) return 0;
    s_childWindows.erase(std::remove(s_childWindows.begin(), s_childWindows.end(), old), s_childWindows.end());
    s_childWindows.push_back(box.m_hWnd);
    box.SetLimit(maxLength);
    // The control's own procedure is saved first, then the filter goes in front of it. The font
    // message below travels through both and ends in a repaint.
    box.m_prevProc = plat::windowProc(box.m_hWnd);
    plat::setWindowProc(box.m_hWnd, editBoxProc);
    plat::setWindowUserData(box.m_hWnd, &box);
    if (m_pText) plat::sendMessage(box.m_hWnd, plat::kMsgSetFont, m_pText->GetFontHandle(), 0);
    return 1;
}

void cEDITBOX_GROUP::Release() {
    for (int i = 0; i < m_iCount; ++i) {
        // The handle has to be taken out of s_childWindows before Destroy sets it to 0. With the
        // count back at 0, a repeated Release finds nothing to do.
        const plat::WindowId w = m_pBoxes[i].m_hWnd;
        s_childWindows.erase(std::remove(s_childWindows.begin(), s_childWindows.end(), w), s_childWindows.end());
        m_pBoxes[i].Destroy();
    }
    delete[] m_pBoxes;
    m_pBoxes = nullptr;
    m_iCount = 0;
    m_iCurrent = 0;
}

void cEDITBOX_GROUP::SetFocus(int index, int selectAll) {
    if (index < 0 || index >= m_iCount) return;
    // A box that is already current and focused keeps its caret and selection, even when selectAll
    // is set.
    if (index == m_iCurrent && m_pBoxes[index].HasFocus()) return;
    m_pBoxes[index].Focus(selectAll);
    m_iCurrent = index;
    for (int i = 0; i < m_iCount; ++i) {
        if (i != index) m_pBoxes[i].Paint();  // the caret leaves the others
    }
}

// Shows and focuses the current box only, while clearAll empties every box in the group. Hide
// works on the same box and also ends text input if that box had the focus.
void cEDITBOX_GROUP::Show(int clearAll) {
    if (m_iCurrent < 0 || m_iCurrent >= m_iCount) return;
    m_bVisible = 1;
    cEDITBOX& box = m_pBoxes[m_iCurrent];
    if (!box.HasFocus()) box.Focus(0);
    if (clearAll) ClearAll();
    box.Show();
}

void cEDITBOX_GROUP::Hide(int clearAll) {
    if (!m_bVisible) return;
    m_bVisible = 0;
    if (m_iCurrent < 0 || m_iCurrent >= m_iCount) return;
    cEDITBOX& box = m_pBoxes[m_iCurrent];
    box.Deselect();
    if (clearAll) ClearAll();
    if (box.HasFocus()) {
        plat::setFocusWindow(0);
        plat::stopTextInput();
    }
    box.Hide();
}

void cEDITBOX_GROUP::Toggle(int clearAll) {
    if (m_bVisible) Hide(clearAll);
    else Show(clearAll);
}

void cEDITBOX_GROUP::ClearAll() {
    for (int i = 0; i < m_iCount; ++i) m_pBoxes[i].Clear();
}

void cEDITBOX_GROUP::ClearText(int index) {
    if (index == 0xFFFF) index = m_iCurrent;
    if (cEDITBOX* b = Box(index)) b->Clear();
}

void cEDITBOX_GROUP::SetText(int index, const char* text) {
    if (cEDITBOX* b = Box(index)) b->SetText(text);
}

int cEDITBOX_GROUP::GetText(int index, char* buffer, int size) {
    cEDITBOX* b = Box(index);
    if (!b) return 0;
    b->GetText(buffer, size);
    // Returns the end of the selection, or the caret when nothing is selected, not the number of
    // bytes copied: with the caret at 2 in a 5-byte text the result is 2.
    return b->m_uSelEnd;
}

void cEDITBOX_GROUP::SetSel(int index, int start, int end) {
    if (cEDITBOX* b = Box(index)) b->SetSel(start, end);
}

void cEDITBOX_GROUP::SetLimit(int index, int bytes) {
    if (cEDITBOX* b = Box(index)) b->SetLimit(bytes);
}

void cEDITBOX_GROUP::MoveBox(int index, int x, int y) {
    // Adds the offsets given to the group's Init, whereas MoveBoxTo takes the position as it is.
    if (cEDITBOX* b = Box(index)) b->Move(x + b->m_iOffsetX, y + b->m_iOffsetY);
}

void cEDITBOX_GROUP::MoveBoxTo(int index, int x, int y) {
    if (cEDITBOX* b = Box(index)) b->Move(x, y);
}

int cEDITBOX_GROUP::IsComposing(int index) const {
    return index >= 0 && index < m_iCount ? m_pBoxes[index].m_bComposing : 0;
}

// Runs once per frame: a click is settled first, then Tab moves on from the box that is current by
// then, and finally the boxes are repainted.
void cEDITBOX_GROUP::Update(int mouseX, int mouseY, int clicked, int tabPressed, int selectAll) {
    if (m_iCount == 0) return;
    if (m_iCurrent < 0 || m_iCurrent >= m_iCount) m_iCurrent = 0;
    if (!m_bVisible) return;
    // What the window system does with a click: the box under the mouse takes the focus. A
    // click that lands on none of the boxes leaves them alone: the click that opened a form
    // (a pop-up entry, a button) is still the frame's click when the form's boxes first
    // update, and it would drop the selection of the text the form offers for replacing.
    int hit = 0;
    if (clicked) {
        for (int i = 0; i < m_iCount; ++i) {
            cEDITBOX& b = m_pBoxes[i];
            if (!plat::isWindowVisible(b.m_hWnd)) continue;
            const plat::Rect r = rectInTopLevel(b.m_hWnd);
            if (mouseX >= r.left && mouseX < r.right && mouseY >= r.top && mouseY < r.bottom) {
                // The window focus moves here but m_iCurrent does not; the loop below sees the
                // difference and lets SetFocus bring the group up to date.
                if (!b.HasFocus()) b.Focus(0);
                b.ClickAt(mouseX - r.left);
                hit = 1;
                break;
            }
        }
    }
    if (hit) {
        for (int i = 0; i < m_iCount; ++i) {
            if (!m_pBoxes[i].HasFocus()) continue;
            // A click in the current box only drops the selection; a click in another makes it
            // current, and there selectAll replaces the caret position just clicked.
            if (i == m_iCurrent) m_pBoxes[i].Deselect();
            else SetFocus(i, selectAll);
            Show(0);
            break;
        }
    }
    if (tabPressed) {
        for (int step = 1; step <= m_iCount; ++step) {
            // Wraps around past the last box: with 3 boxes and 2 current the order is 0, 1, 2.
            // Coming back to the current box means that the others all skip Tab, so it keeps the
            // focus and loses its selection.
            const int i = (m_iCurrent + step) % m_iCount;
            if (i == m_iCurrent) {
                m_pBoxes[i].Deselect();
                break;
            }
            if (!m_pBoxes[i].m_bSkipOnTab) {
                SetFocus(i, selectAll);
                break;
            }
        }
    }
    for (int i = 0; i < m_iCount; ++i) m_pBoxes[i].Paint();
}

void setEditColors(uint32_t textColour, uint32_t backgroundColour) {
    s_editTextColour = textColour;
    s_editBkColour = backgroundColour;
}

// Meant for the parent's window procedure: it fills the structure Paint sent and returns true, or
// returns false for other messages so the caller can handle them.
bool answerEditColours(uint32_t message, uintptr_t wParam) {
    if (message != plat::kMsgCtlColorEdit || !wParam) return false;
    auto* colours = reinterpret_cast<plat::EditColours*>(wParam);
    colours->text = s_editTextColour;
    colours->background = s_editBkColour;
    return true;
}

void resetEditBoxes() { setEditColors(0xFFFFFF, 0x000000); }
