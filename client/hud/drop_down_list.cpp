/*
 * Runs a combo box whose entries live in a fixed array inside the object. Entries go in through
 * add, and process then moves the list between closed and open from one frame's mouse state. Hit
 * testing and drawing both work from m_iFirstShown and shownRows, so the row under the pointer is
 * the row painted there. Opening or scrolling clamps m_iFirstShown, which keeps the drawn indexes
 * inside the filled entries.
 */
#include "client/hud/drop_down_list.h"

#include <algorithm>
#include <cstring>

#include "client/data/sprite_registry.h"
#include "engine/core/text_bytes.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"

namespace {
// Frames of the second interface set: the closed button, the open list's face, the arrow.
constexpr int kButtonFrame = 248, kListFrame = 249, kArrowFrame = 250;
constexpr int kWheelStep = 3;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0xA0A0A0;
}  // namespace

void DropDownList::place(int x, int y, int width) {
    m_iX = x;
    m_iY = y;
    m_iWidth = width;
}

// Position, colours and text object survive a reset. Selection returns to 0, so the first entry
// added afterwards is the selected one.
void DropDownList::reset() {
    m_iCount = 0;
    m_iSelected = 0;
    m_bOpen = 0;
    m_iFirstShown = 0;
    m_iHovered = -1;
}

int DropDownList::add(const char* text, int value) {
    if (m_iCount >= kDropDownCapacity) return -1;
    DropDownEntry& e = m_entries[m_iCount];
    copyTextDbcs(e.text, text ? text : "", sizeof e.text);
    e.value = value;
    return m_iCount++;
}

void DropDownList::select(int index) {
    if (index < 0 || index >= m_iCount) return;
    m_iSelected = index;
}

bool DropDownList::onButton(int x, int y) const {
    return x >= m_iX && x < m_iX + m_iWidth && y >= m_iY && y < m_iY + kDropDownRowHeight;
}

int DropDownList::entryAt(int x, int y) const {
    if (!m_bOpen || x < m_iX || x >= m_iX + m_iWidth) return -1;
    const int top = m_iY + kDropDownRowHeight;
    // Without this test, integer division would round a small negative offset to 0 and report the
    // first row for a point on the button.
    if (y < top) return -1;
    // With m_iY at 100 the rows begin at 117, so y = 140 gives 23 / 17 = row 1.
    const int row = (y - top) / kDropDownRowHeight;
    if (row >= shownRows()) return -1;
    const int index = m_iFirstShown + row;
    return index < m_iCount ? index : -1;
}

void DropDownList::keepFirstShownInside() {
    m_iFirstShown = std::clamp(m_iFirstShown, 0, std::max(0, m_iCount - kDropDownRows));
}

int DropDownList::process(int mouseX, int mouseY, int clicked, int wheel) {
    if (!m_bOpen) {
        if (!clicked || !onButton(mouseX, mouseY)) return 0;
        m_bOpen = 1;
        // Puts the selection mid-list where possible: with 40 entries, selection 20 shows from 15,
        // while selection 38 gives 33, clamped to 30.
        m_iFirstShown = m_iSelected - kDropDownRows / 2;
        keepFirstShownInside();
        m_iHovered = entryAt(mouseX, mouseY);
        return 1;
    }
    m_iHovered = entryAt(mouseX, mouseY);
    if (wheel) {
        m_iFirstShown += wheel > 0 ? -kWheelStep : kWheelStep;
        keepFirstShownInside();
        // The rows have moved under a still pointer, so a click in this same frame must pick the
        // entry now shown there.
        m_iHovered = entryAt(mouseX, mouseY);
    }
    if (clicked) {
        if (m_iHovered >= 0) m_iSelected = m_iHovered;
        m_bOpen = 0;
        m_iHovered = -1;
    }
    return 1;
}

void DropDownList::draw() const {
    const int right = m_iX + m_iWidth - 1, bottom = m_iY + kDropDownRowHeight - 1;
    fillRect(m_fillColour, m_iX, m_iY, right, bottom);
    drawRectOutline(m_borderColour, m_iX, m_iY, right, bottom, 1);
    s_interface2Sprite.Put(m_iX, m_iY, kButtonFrame);
    s_interface2Sprite.Put(right - s_interface2Sprite.getFrameWidth(kArrowFrame) - 1, m_iY + 2, kArrowFrame);
    if (m_pText) m_pText->Print(m_iX + 4, m_iY + 2, kWhite, "%s", selectedText());
    if (!m_bOpen) return;
    const int rows = shownRows();
    const int top = bottom + 1, listBottom = top + rows * kDropDownRowHeight - 1;
    fillRect(m_fillColour, m_iX, top, right, listBottom);
    s_interface2Sprite.Put(m_iX, top, kListFrame);
    for (int r = 0; r < rows; ++r) {
        const int index = m_iFirstShown + r;
        const int y = top + r * kDropDownRowHeight;
        // A row both hovered and selected gets the stronger hover blend of 16.
        if (index == m_iHovered || index == m_iSelected)
            blendFillRect(m_borderColour, m_iX + 1, y, right - 1, y + kDropDownRowHeight - 1, index == m_iHovered ? 16 : 8);
        const DropDownEntry& e = m_entries[index];
        if (m_pText) m_pText->Print(m_iX + (e.value == kDropDownHeaderValue ? 4 : 12), y + 2, e.value == kDropDownHeaderValue ? kGrey : kWhite, "%s", e.text);
    }
    drawRectOutline(m_borderColour, m_iX, top, right, listBottom, 1);
}
