/*
 * Keeps a one-choice list as a small state machine and paints it from that state. Init places the
 * box and empties the list, so the caller fills m_items afterwards. Process takes the mouse, opens
 * or shuts the list and moves m_iHighlight, which becomes m_iSelected on a click outside the
 * closed box's area; Draw only reads these fields. Both use Pitch and count rows from m_iTop, so
 * picture and hit test stay in step.
 */
#include "engine/ui/drop_down.h"

#include <cstdlib>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"

void cDROPDOWN::Init(int x, int y, int width, cTEXT* text, CTooltip* frame, cSPRITE* sprite, int arrowNormal,
                     int arrowOpen, int arrowHover) {
    m_items.clear();
    m_pText = text;
    m_pFrame = frame;
    m_pSprite = sprite;
    m_arrowNormal = static_cast<uint16_t>(arrowNormal);
    m_arrowOpen = static_cast<uint16_t>(arrowOpen);
    m_arrowHover = static_cast<uint16_t>(arrowHover);
    m_iArrowWidth = (sprite ? sprite->getFrameWidth(arrowNormal) : 0) + 2;
    m_iSelected = 0;
    m_iState = 0;
    m_bOpen = 0;
    m_iRowGap = 4;
    const int fontHeight = text ? text->m_iFontHeight : 0;
    m_iRowHeight = fontHeight + 1;
    m_iLeft = x;
    m_iTop = y;
    m_iRight = x + width;
    // With a font height of 12 the row height is 13, the pitch 17 and the box 20 high, so the
    // box's lowest lines already belong to the second row of an open list.
    m_iBottom = y + fontHeight + 8;
}

void cDROPDOWN::Draw() {
    if (!m_pText) return;
    const int count = static_cast<int>(m_items.size());
    const uint16_t arrow = m_bOpen ? m_arrowOpen : m_iState == 2 ? m_arrowHover : m_iState == 1 ? m_arrowOpen : m_arrowNormal;
    TextRect frame{m_iLeft, m_iTop, m_iRight, m_iBottom};
    // The box already covers the first row, so three items at pitch 17 add 34 to the bottom.
    if (m_bOpen && count > 1) frame.bottom += Pitch() * (count - 1);
    if (m_bOpen && m_iHighlight >= 0 && m_iHighlight < count) {
        const int rowTop = m_iTop + 2 + m_iHighlight * Pitch();
        blendFillRect(s_colWhite, m_iLeft + 1, rowTop, m_iRight - 1, rowTop + m_iRowHeight + m_iRowGap, 20);
    }
    if (m_pFrame) m_pFrame->DrawFrame(frame, 0, 16, 0, 0);
    const int width = std::abs(m_iRight - m_iLeft);
    if (!m_bOpen) {
        if (m_pSprite && arrow != 0xFFFF) m_pSprite->Put(m_iRight - m_iArrowWidth, m_iTop + 3, arrow, 100, 100, 7, 32, 0);
        // The index is checked because m_iSelected is 0 after Init while the list is still empty.
        if (m_iSelected >= 0 && m_iSelected < count && m_items[m_iSelected])
            m_pText->PrintBox(m_iLeft, m_iTop + 4, width - m_iArrowWidth + 1, m_iRowHeight, 0, 0xFFFFFF, 1, "%s",
                              m_items[m_iSelected]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (!m_items[i]) continue;
        const int rowTop = m_iTop + 2 + i * Pitch();
        m_pText->PrintBox(m_iLeft, rowTop + 2, width + 1, m_iRowHeight, 0, 0xFFFFFF, 1, "%s", m_items[i]);
    }
}

int cDROPDOWN::RowAt(int mouseX, int mouseY) const {
    // Each row takes its top and bottom lines, so neighbours share one: the lower row has it.
    int row = -1;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const int top = m_iTop + i * Pitch();
        if (mouseX >= m_iLeft && mouseX <= m_iRight && mouseY >= top && mouseY <= top + Pitch()) row = i;
    }
    return row;
}

int cDROPDOWN::Process(int mouseX, int mouseY, int click) {
    const bool inBox = mouseX >= m_iLeft && mouseX <= m_iRight && mouseY >= m_iTop && mouseY <= m_iBottom;
    if (!inBox) {
        m_iState = 0;
    } else {
        const bool wasHover = m_iState == 2;
        m_iState = 2;
        // A click counts only if an earlier call left the pointer hovering. The toggle sets state
        // 1, so a click still reported in the next call does not toggle again.
        if (click && wasHover) {
            m_iState = 1;
            if (m_bOpen) {
                // The open list's first row lies where the closed box was: the click that shuts
                // the list there picks the row under the pointer, or the first option could
                // never be picked again once another was.
                const int row = RowAt(mouseX, mouseY);
                if (row >= 0) m_iSelected = row;
            }
            m_bOpen = !m_bOpen;
            m_iHighlight = m_iSelected;
            if (!m_bOpen) return 0;
        }
    }
    if (!m_bOpen) return 0;
    if (click && !inBox) {
        m_bOpen = 0;
        m_iState = 0;
        // Takes the row highlighted by an earlier call; this click's own position is not looked
        // up.
        m_iSelected = m_iHighlight;
        return 0;
    }
    if (m_items.empty()) return 0;
    const int row = RowAt(mouseX, mouseY);
    if (row >= 0) m_iHighlight = row;
    return Pitch();
}
