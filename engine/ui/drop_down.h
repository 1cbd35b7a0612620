#pragma once
// A one-choice list of texts: the closed box shows the selected text beside an arrow; a
// click opens the list from it downwards (the first row where the box was), the row under the
// mouse is highlighted, a click picks it, on the box's place too.
#include <cstdint>
#include <vector>

#include "engine/ui/text.h"

class CTooltip;
class cSPRITE;

class cDROPDOWN {
public:
    void Init(int x, int y, int width, cTEXT* text, CTooltip* frame, cSPRITE* sprite, int arrowNormal, int arrowOpen,
              int arrowHover);
    void Draw();
    // 0 while closed or when it closes, else the row pitch.
    int Process(int mouseX, int mouseY, int click);
    int Pitch() const { return m_iRowHeight + m_iRowGap; }
    // The row under the mouse while open (rows from the box's top, one pitch each), -1 none.
    int RowAt(int mouseX, int mouseY) const;

    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0;
    cTEXT* m_pText = nullptr;
    CTooltip* m_pFrame = nullptr;
    cSPRITE* m_pSprite = nullptr;
    uint16_t m_arrowNormal = 0xFFFF, m_arrowOpen = 0xFFFF, m_arrowHover = 0xFFFF;
    int32_t m_iArrowWidth = 0;
    int32_t m_iState = 0;  // 0 idle, 1 pressed, 2 hover
    int32_t m_bOpen = 0;
    int32_t m_iRowHeight = 0;
    std::vector<const char*> m_items;  // filled and owned by the caller
    int32_t m_iRowGap = 4;
    int32_t m_iSelected = 0;
    int32_t m_iHighlight = 0;
};
