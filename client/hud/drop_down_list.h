#pragma once
// A combo box that owns its entries: a text and a value each (a header row has value -1),
// at most 10 rows shown at a time with the wheel moving an open list. The drop-clean window
// uses two. Main thread only.
#include <cstdint>

class cTEXT;

constexpr int kDropDownCapacity = 256;
constexpr int kDropDownTextSize = 72;  // 71 characters and the terminator
constexpr int kDropDownRows = 10;
constexpr int kDropDownRowHeight = 17;
constexpr int kDropDownHeaderValue = -1;

struct DropDownEntry {
    char text[kDropDownTextSize];
    int32_t value;
};

class DropDownList {
public:
    void place(int x, int y, int width);
    // Empties the list and closes it.
    void reset();
    // Adds an entry (the text cut on a character boundary); -1 when the list is full.
    int add(const char* text, int value);
    // Selects entry index; an index outside the list changes nothing.
    void select(int index);
    // Mouse for one frame: a click on the button opens the list with the selected entry in
    // view, a click on an entry selects it and closes the list, a click elsewhere closes it,
    // the wheel moves an open list by 3 entries. Returns 1 while the list held the mouse.
    int process(int mouseX, int mouseY, int clicked, int wheel);
    void draw() const;

    int selectedValue() const { return m_iSelected >= 0 && m_iSelected < m_iCount ? m_entries[m_iSelected].value : 0; }
    const char* selectedText() const { return m_iSelected >= 0 && m_iSelected < m_iCount ? m_entries[m_iSelected].text : ""; }
    int shownRows() const { return m_iCount < kDropDownRows ? m_iCount : kDropDownRows; }
    bool onButton(int x, int y) const;
    // The entry under (x, y) in the open list, or -1.
    int entryAt(int x, int y) const;

    DropDownEntry m_entries[kDropDownCapacity] = {};
    int32_t m_iCount = 0;
    int32_t m_iSelected = 0;
    int32_t m_bOpen = 0;
    int32_t m_iFirstShown = 0;
    int32_t m_iHovered = -1;
    int32_t m_iX = 0, m_iY = 0, m_iWidth = 0;
    // Pixels of the current format (the caller sets them once the render target exists).
    uint32_t m_fillColour = 0;
    uint32_t m_borderColour = 0;
    cTEXT* m_pText = nullptr;

private:
    void keepFirstShownInside();
};
