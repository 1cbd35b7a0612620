/*
 * Keeps a grid of character cells with a cursor and draws it into a window. Write, Put and NewLine
 * change only m_cells and the cursor; nothing is seen until Paint turns the whole grid into RGB555
 * pixels and copies them to the window. The window procedure finds its object through the window's
 * user data and clears m_hWnd when the window goes, after which Paint and SetTitle do nothing
 * while the cells can still be written.
 */
#include "engine/core/console_window.h"

#include <algorithm>
#include <string>

#include "platform/presenter.h"
#include "platform/text_encoding.h"

namespace {

constexpr int kWidth = cCONSOLEWINDOW::kColumns * cCONSOLEWINDOW::kCellWidth;
constexpr int kHeight = cCONSOLEWINDOW::kRows * cCONSOLEWINDOW::kCellHeight;

// The console's 16 colours (bit 0 blue, 1 green, 2 red, 3 bright) as RGB555.
uint16_t consoleColour(int index) {
    const int level = (index & 8) ? 31 : 16;
    // By the general rule below, 7 would come out as 16,16,16, the same as 8, and 8 has no colour
    // bits and would be black. Both greys are therefore set by hand.
    if (index == 7) return static_cast<uint16_t>(24 << 10 | 24 << 5 | 24);
    if (index == 8) return static_cast<uint16_t>(16 << 10 | 16 << 5 | 16);
    const int r = (index & 4) ? level : 0, g = (index & 2) ? level : 0, b = (index & 1) ? level : 0;
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

}  // namespace

intptr_t cCONSOLEWINDOW::Proc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    auto* self = static_cast<cCONSOLEWINDOW*>(plat::windowUserData(w));
    // Answering the close request here keeps it from the default procedure, so the window stays.
    if (msg == plat::kMsgClose && self && self->m_bCloseRemoved) return 0;
    // Forgetting the handle keeps Close from destroying the window a second time.
    if (msg == plat::kMsgDestroy && self) self->m_hWnd = 0;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

bool cCONSOLEWINDOW::Open(const char* title) {
    if (m_hWnd) return false;
    plat::FontRequest font;
    font.face = "MS Gothic";
    font.height = kCellHeight;
    m_hFont = plat::createFont(font);
    if (!m_hFont) return false;
    plat::WindowDesc d;
    d.title = title ? title : "";
    d.style = plat::kWindowVisible;
    d.x = d.y = 32;
    d.clientWidth = kWidth;
    d.clientHeight = kHeight;
    d.proc = Proc;
    d.userData = this;
    m_hWnd = plat::createWindow(d);
    if (!m_hWnd) {
        // The font was made first, so a failed window has to give it back; Open then leaves
        // nothing behind.
        plat::destroyFont(m_hFont);
        m_hFont = 0;
        return false;
    }
    m_pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    Paint();
    return true;
}

void cCONSOLEWINDOW::Close() {
    if (m_hWnd) plat::destroyWindow(m_hWnd);
    if (m_hFont) plat::destroyFont(m_hFont);
    m_hWnd = 0;
    m_hFont = 0;
}

void cCONSOLEWINDOW::NewLine() {
    m_iColumn = 0;
    if (++m_iRow < kRows) return;
    m_iRow = kRows - 1;
    // Scrolls up by one row. Copying forwards is right for this overlap, because the target lies
    // before the source. The last cell still holds its old attribute at this point, and the fresh
    // bottom row takes it over.
    std::copy(m_cells.begin() + kColumns, m_cells.end(), m_cells.begin());
    std::fill(m_cells.end() - kColumns, m_cells.end(), Cell{' ', m_cells.back().attribute});
}

void cCONSOLEWINDOW::Put(char ch, int attribute) {
    // The wrap waits for the next character. After exactly 80 characters the cursor rests at
    // column 80, so a "\n" that follows gives one line break, not two.
    if (m_iColumn >= kColumns) NewLine();
    m_cells[m_iRow * kColumns + m_iColumn++] = Cell{ch, static_cast<uint8_t>(attribute)};
}

void cCONSOLEWINDOW::Write(const char* text, int attribute) {
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n') {
            NewLine();
            continue;
        }
        // A lead byte just before the terminator or a "\n" is put as a single cell; pairing it
        // would swallow the terminator and run past the text.
        if (plat::isLeadByte(static_cast<unsigned char>(*p)) && p[1] && p[1] != '\n') {
            // A pair needs two free cells. At column 79 only one is left, so both bytes go to the
            // next row and the last cell keeps its old content.
            if (m_iColumn >= kColumns - 1) NewLine();
            Put(*p, attribute);
            Put(*++p, attribute);
            continue;
        }
        Put(*p, attribute);
    }
}

void cCONSOLEWINDOW::Clear(int attribute) {
    std::fill(m_cells.begin(), m_cells.end(), Cell{' ', static_cast<uint8_t>(attribute)});
    m_iColumn = m_iRow = 0;
}

bool cCONSOLEWINDOW::SetTitle(const char* title) { return m_hWnd && title && plat::setWindowTitle(m_hWnd, title); }

void cCONSOLEWINDOW::Paint() {
    if (!m_hWnd) return;
    plat::GlyphTarget t;
    t.pixels = m_pixels.data();
    t.width = t.pitch = t.clipRight = kWidth;
    t.height = t.clipBottom = kHeight;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns;) {
            // One run of cells in the same attribute, drawn with its background.
            const int attribute = AttributeAt(col, row);
            int end = col;
            while (end < kColumns && AttributeAt(end, row) == attribute) ++end;
            const uint16_t back = consoleColour((attribute >> 4) & 15);
            for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y)
                std::fill_n(m_pixels.begin() + y * kWidth + col * kCellWidth, (end - col) * kCellWidth, back);
            std::string run;
            // Both bytes of a double-byte character were put with the same attribute, so they fall
            // in the same run and reach drawText together.
            for (int c = col; c < end; ++c) run.push_back(CharAt(c, row));
            plat::drawText(m_hFont, t, col * kCellWidth, row * kCellHeight, run.c_str(), static_cast<int>(run.size()),
                           consoleColour(attribute & 15));
            col = end;
        }
    }
    plat::blitToWindow555(m_hWnd, 0, 0, kWidth, kHeight, m_pixels.data(), kWidth, kWidth, kHeight);
    plat::flushWindow(m_hWnd);
}
