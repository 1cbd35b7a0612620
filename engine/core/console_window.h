#pragma once
// The console's own window, for a process that has no terminal: a grid of character cells
// (80 x 25), each with the console's attribute (text and background colour), written line
// by line and scrolled up as a terminal would. Game text; a double-byte character takes
// two cells and is never split across lines.
#include <cstdint>
#include <vector>

#include "platform/font.h"
#include "platform/window.h"

class cCONSOLEWINDOW {
public:
    static constexpr int kColumns = 80, kRows = 25;
    static constexpr int kCellWidth = 6, kCellHeight = 12;

    ~cCONSOLEWINDOW() { Close(); }
    // False when the window or its font cannot be made.
    bool Open(const char* title);
    void Close();
    bool IsOpen() const { return m_hWnd != 0; }
    plat::WindowId Window() const { return m_hWnd; }

    // Writes the text from the cursor; "\n" starts the next line.
    void Write(const char* text, int attribute);
    // Every cell blank in the attribute, the cursor at the top left.
    void Clear(int attribute);
    bool SetTitle(const char* title);
    // Without the close item, a request to close the window is refused.
    void RemoveCloseItem() { m_bCloseRemoved = true; }
    // Puts the cells on the screen.
    void Paint();

    char CharAt(int column, int row) const { return m_cells[row * kColumns + column].ch; }
    int AttributeAt(int column, int row) const { return m_cells[row * kColumns + column].attribute; }
    int CursorRow() const { return m_iRow; }

private:
    struct Cell {
        char ch;
        uint8_t attribute;
    };
    static intptr_t Proc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp);
    void NewLine();
    void Put(char ch, int attribute);

    plat::WindowId m_hWnd = 0;
    plat::FontId m_hFont = 0;
    bool m_bCloseRemoved = false;
    int m_iColumn = 0, m_iRow = 0;
    std::vector<Cell> m_cells = std::vector<Cell>(kColumns * kRows, Cell{' ', 7});
    std::vector<uint16_t> m_pixels;
};
