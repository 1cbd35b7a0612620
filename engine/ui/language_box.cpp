/*
 * Draws the input method's windows over the frame and moves them with the mouse: composition
 * windows with the text being composed, and a box with a list of candidates. A composition message
 * goes through notify, which stores its flags and strings and runs the command bound to
 * onComposition; that either adds a result to the edit box or shows the composition string.
 * Candidates are stored by offerCandidates, but draw sees them only after readList has copied
 * them. Both kinds of window share s_dragging, so one at a time can be dragged, and both need to
 * be told of the button's release.
 */
#include "engine/ui/language_box.h"

#include <algorithm>
#include <cstring>

#include "engine/core/text_bytes.h"
#include "engine/render/primitives.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/font_slots.h"
#include "platform/text_input.h"

namespace {

constexpr int kFontHeight = 14, kFontWeight = 100, kFontCharset = 136;
constexpr int kOutline = 2;

// Text colours are COLORREF (0x00BBGGRR), fills the render target's pixels.
constexpr uint32_t textColour(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}
// Red sits in the low byte, so 110, 55, 55 becomes 0x0037376E.
constexpr uint32_t kTextColour = textColour(110, 55, 55);

// The one window being dragged, box or composition window.
const void* s_dragging = nullptr;

// Keeps a window of the size inside the layout.
void keepInside(int& left, int& top, int width, int height) {
    // std::clamp needs its lower bound not to exceed the upper one, so a window must be no larger
    // than the layout area.
    left = std::clamp(left, 0, kLanguageAreaWidth - width);
    top = std::clamp(top, 0, kLanguageAreaHeight - height);
}

// Rectangles here are right and bottom exclusive; the primitives take inclusive corners.
void fill(uint16_t pixel, int left, int top, int right, int bottom) { fillRect(pixel, left, top, right - 1, bottom - 1); }
void outline(uint16_t pixel, int left, int top, int right, int bottom, int thickness) {
    drawRectOutline(pixel, left, top, right - 1, bottom - 1, thickness);
}

void makeLanguageFont(cTEXT& font) {
    // The font is built once and then reused. The face is read from slot 0 at that moment, so slot
    // 0 has to be set up before the first draw, and a later change of its face does not reach a
    // font already held.
    if (font.GetFontHandle() && font.m_iSlot == kOwnFontSlot) return;
    font.CreateFont(kFontHeight, s_fontSlots[0].m_desc.face, kFontWeight, 0, 0, 0, kFontCharset);
    font.m_bShadow = 0;
    font.m_iBkMode = 1;  // transparent
}

}  // namespace

// While s_dragging is set no other window can start a drag; clearing it frees the mouse for the
// next press.
void resetLanguageDrag() { s_dragging = nullptr; }

// ---- the composition windows ----------------------------------------------------------

ILanguageCompo::ILanguageCompo() = default;

void ILanguageCompo::placeAt(int left, int top) {
    keepInside(left, top, m_iWidth, m_iHeight);
    m_iLeft = left;
    m_iTop = top;
    m_iRight = left + m_iWidth;
    m_iBottom = top + m_iHeight;
}

void ILanguageCompo::makeFont() { makeLanguageFont(m_font); }

void ILanguageCompo::drag(int x, int y, int button) {
    // Compared before m_bButtonDown is updated, otherwise the press edge would be lost. Only that
    // edge starts a drag, so sliding onto the window with the button already held does not catch
    // it.
    const bool pressed = button && !m_bButtonDown;
    m_bButtonDown = button ? 1 : 0;
    if (!button) {
        if (s_dragging == this) s_dragging = nullptr;
        return;
    }
    if (pressed && !s_dragging && x >= m_iLeft && x < m_iRight && y >= m_iTop && y < m_iBottom) {
        s_dragging = this;
        // The grab offset keeps the window from jumping to the pointer: with the left edge at 50
        // and a press at 60 the offset is 10, and moving to 100 puts the edge at 90.
        m_iGrabX = x - m_iLeft;
        m_iGrabY = y - m_iTop;
    }
    if (s_dragging == this) placeAt(x - m_iGrabX, y - m_iGrabY);
}

void ILanguageCompo::drawFrame(const char* text) {
    if (!m_bVisible) return;
    makeFont();
    fill(packRGB(255, 127, 127), m_iLeft, m_iTop, m_iRight, m_iBottom);
    outline(packRGB(127, 63, 63), m_iLeft, m_iTop, m_iRight, m_iBottom, 1);
    // Passed as an argument to "%s", so a percent sign in composed text is not read as a format.
    m_font.PrintPlain(m_iLeft + 5, m_iTop + 5, kTextColour, "%s", text);
}

TDLanguageCompo::TDLanguageCompo()
    : m_compose(this, &TDLanguageCompo::onComposition), m_hide(this, &TDLanguageCompo::onHide) {
    placeAt(50, 300);
}

void TDLanguageCompo::draw() { drawFrame(m_szText); }

void TDLanguageCompo::notify(uint32_t flags, const char* result, const char* reading) {
    // The handlers take no arguments and read these members, so they must be filled before
    // execute. A null string is stored as empty.
    m_flags = flags;
    m_result = result ? result : "";
    m_reading = reading ? reading : "";
    m_compose.execute();
}

// The composition string is all that reaches here: SDL reports neither the input method's
// candidate list nor a reading string, so the pinyin window shows no reading and the
// language box is offered no candidates.
void TDLanguageCompo::onMessage(uint32_t message) {
    if (message == plat::kMsgImeComposition) notify(kCompString, nullptr);
    else if (message == plat::kMsgImeEndComposition) m_hide.execute();
}

void TDLanguageCompo::onComposition() {
    // A result wins when both flags are set.
    if (m_flags & kResultString) {
        auto* box = static_cast<cEDITBOX*>(plat::windowUserData(m_editWindow));
        // The cast is unchecked, so the user data of m_editWindow must be a cEDITBOX or null; the
        // handle comparison then confirms that the box belongs to this window.
        if (box && box->m_hWnd == m_editWindow) {
            const std::string joined = box->Content() + m_result;
            // The result is added at the end of the text, not at the caret, and is taken whole or
            // not at all. With a limit of 16 and 12 bytes present, 3 more bytes fit, while 4 make
            // 16 and are dropped.
            if (static_cast<int>(joined.size()) < box->Limit()) box->SetText(joined.c_str());
        }
        m_bVisible = 0;
    } else if (m_flags & kCompString) {
        copyTextDbcs(m_szText, plat::compositionText().c_str(), sizeof m_szText);
        m_bVisible = 1;
    }
    // Runs last, so a reading that arrives with a result can make the pinyin window visible again
    // after the lines above have hidden it.
    readReading();
}

void TDLanguageCompo::onHide() { m_bVisible = 0; }

void TDLanguagePinyinCompo::readReading() {
    if (!(m_flags & (kResultReadString | kCompReadString))) return;
    m_readingText.assign(m_reading, 0, std::min(m_reading.size(), static_cast<size_t>(kLanguageTextBytes - 1)));
    m_bVisible = 1;
}

void TDLanguagePinyinCompo::draw() { drawFrame(m_readingText.c_str()); }

// ---- the candidate box ----------------------------------------------------------------

TDLanguageBox::TDLanguageBox()
    : m_refresh(this, &TDLanguageBox::refreshList),
      m_read(this, &TDLanguageBox::readList),
      m_close(this, &TDLanguageBox::closeList),
      m_state2(this, &TDLanguageBox::enterState2) {}

void TDLanguageBox::offerCandidates(const std::vector<std::string>& candidates) { m_offered = candidates; }

// readList leaves the page start alone, so a new list shows from its first candidate only if this
// has run.
void TDLanguageBox::refreshList() {
    m_iPageStart = 0;
    m_iHotItem = -1;
}

void TDLanguageBox::readList() {
    size_t bytes = 0;
    // The buffer gets its full size before any pointer into it is taken, because growing it later
    // could move the bytes. "ab" and "c" need 3 + 2 bytes and start at 0 and 3. The next readList
    // replaces buffer and pointers together.
    for (const std::string& s : m_offered) bytes += s.size() + 1;
    m_buffer.assign(bytes, 0);
    m_candidates.resize(m_offered.size());
    size_t at = 0;
    for (size_t i = 0; i < m_offered.size(); ++i) {
        std::memcpy(m_buffer.data() + at, m_offered[i].c_str(), m_offered[i].size() + 1);
        m_candidates[i] = m_buffer.data() + at;
        at += m_offered[i].size() + 1;
    }
    m_bVisible = 1;
}

void TDLanguageBox::closeList() {
    m_iState = 1;
    m_bVisible = 0;
}

void TDLanguageBox::enterState2() { m_iState = 2; }

TDLanguageBox::Region TDLanguageBox::regionAt(int x, int y, int* item) const {
    *item = -1;
    const int right = m_iLeft + kWidth, bottom = m_iTop + kHeight;
    if (x < m_iLeft || x >= right || y < m_iTop || y >= bottom) return kOutside;
    for (int b = 0; b < kButtons; ++b) {
        // Buttons are placed from the right edge: with right at 300 they start at 244, 258 and so
        // on.
        const int bx = right - 56 + 14 * b, by = m_iTop + 2;
        if (x >= bx && x < bx + kButtonSize && y >= by && y < by + kButtonSize) {
            *item = b;
            return kButtonArea;
        }
    }
    // Tested after the buttons, which start inside the title bar and would otherwise count as part
    // of it.
    if (y < m_iTop + kTitleHeight) return kTitleBar;
    if (x >= m_iLeft + kOutline && x < right - kOutline) {
        const int row = (y - m_iTop - kTitleHeight) / kRowHeight;
        // A row can be reported without a candidate in it; draw stops at the last candidate, so
        // such a row gets no highlight.
        if (row < kRows) *item = row;
    }
    return kList;
}

void TDLanguageBox::onMouse(int x, int y, int button) {
    const bool pressed = button && !m_bButtonDown;
    m_bButtonDown = button ? 1 : 0;
    // Handled before the visibility test, so a release ends a drag or a press even when the box
    // has been hidden meanwhile.
    if (!button) {
        if (s_dragging == this) s_dragging = nullptr;
        m_bPressed = 0;
    }
    if (!m_bVisible) return;
    if (s_dragging == this) {
        int left = x - m_iGrabX, top = y - m_iGrabY;
        keepInside(left, top, kWidth, kHeight);
        m_iLeft = left;
        m_iTop = top;
        return;
    }
    if (m_bPressed) return;  // a pressed button stays hot until the release
    int item = -1;
    const Region region = regionAt(x, y, &item);
    m_iMouseRegion = region;
    // One index serves both rows and buttons; m_iMouseRegion tells which is meant.
    m_iHotItem = region == kList || region == kButtonArea ? item : -1;
    if (region == kButtonArea && pressed) m_bPressed = 1;
    if (region == kTitleBar && pressed && !s_dragging) {
        s_dragging = this;
        m_iGrabX = x - m_iLeft;
        m_iGrabY = y - m_iTop;
    }
}

void TDLanguageBox::draw() {
    if (!m_bVisible) return;
    makeLanguageFont(m_font);
    const int left = m_iLeft, top = m_iTop, right = m_iLeft + kWidth, bottom = m_iTop + kHeight;
    const uint16_t dark = packRGB(127, 63, 63), line = packRGB(110, 55, 110);
    fill(packRGB(255, 127, 127), left, top, right, bottom);
    outline(dark, left, top, right, bottom, kOutline);
    fill(packRGB(200, 100, 100), left, top, right, top + kTitleHeight);
    outline(dark, left, top, right, top + kTitleHeight, kOutline);
    for (int b = 0; b < kButtons; ++b) {
        const int bx = right - 56 + 14 * b, by = top + 2;
        // m_bPressed is set only over a button and freezes the hot item, so the index here cannot
        // be a list row.
        if (m_bPressed == 1 && m_iHotItem == b)
            fill(packRGB(0, 0, 0), bx, by, bx + kButtonSize, by + kButtonSize);
        outline(dark, bx, by, bx + kButtonSize, by + kButtonSize, 1);
    }
    for (int i = 0; i < kRows && m_iPageStart + i < candidateCount(); ++i) {
        const int rowTop = top + kTitleHeight + kRowHeight * i, rowBottom = rowTop + kRowHeight;
        if (m_iMouseRegion == kList && m_iHotItem == i) {
            fill(packRGB(110, 55, 255), left + kOutline, rowTop, right - kOutline, rowBottom);
            outline(line, left + kOutline, rowTop, right - kOutline, rowBottom, 1);
        }
        // Rows are numbered from 1, and the remainder turns a tenth row's label into 0.
        m_font.PrintPlain(left + 5, rowTop + 1, kTextColour, "%d: %s", (i + 1) % 10, m_candidates[m_iPageStart + i]);
        drawLine(line, left + kOutline, rowBottom - 1, right - kOutline - 1, rowBottom - 1);
    }
}
