/*
 * Keeps lines of text in a ring of fixed-size records and shows a scrolling window onto them,
 * measured in wrapped rows rather than lines. Text is written to the record at m_iNext and joins
 * the ring when Commit moves m_iNext on; a full ring gives up its oldest line for it. AddLine has
 * the cTEXT object count the rows its text wraps into, and their running sum, m_iTotalRows, bounds
 * the scroll position. Drawing, measuring and hit testing turn m_iPosition back into a line and a
 * row within it. Init has to succeed before a line can be written.
 */
#include "engine/ui/text_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/text_bytes.h"

namespace {

// Goes through memcpy because records need not be aligned: a single 5-byte column without extras
// makes 13-byte records, so the second one starts at offset 13.
inline int32_t readI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void writeI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// Calls row(text, length) for each wrapped row of the line, as the box layout cuts it.
template <class RowFn>
void forEachRow(cTEXT& t, int width, const char* text, RowFn row) {
    const int length = static_cast<int>(std::strlen(text));
    char line[kMaxLineBytes + 1];
    for (int pos = 0; pos < length;) {
        int w = 0;
        const int next = t.NextLine(width, text, length, pos, line, &w, 1);
        if (!line[0] || next <= pos) break;
        pos = next;
        const size_t n = std::strlen(line);
        const char last = line[n - 1];
        // A row that wrapped right at a line break skips that break, as LayoutLoop does; otherwise
        // the break would come back as an empty row of its own.
        if (last != '\r' && last != '\n' && !(t.m_bBarBreaks && last == '|')) {
            if (pos < length && text[pos] == '\r') ++pos;
            if (pos < length && text[pos] == '\n') ++pos;
        }
        if (!row(line)) break;
    }
}

}  // namespace

cTEXTLINES::~cTEXTLINES() { Release(); }

void cTEXTLINES::Release() {
    std::free(m_pStorage);
    delete[] m_pColumnOffsets;
    delete[] m_pColumnSizes;
    m_pStorage = nullptr;
    m_pColumnOffsets = nullptr;
    m_pColumnSizes = nullptr;
    m_iCapacity = m_iRecordSize = m_iCount = m_iFirst = m_iNext = 0;
    m_iColumnCount = m_iExtras = 0;
    m_iPosition = m_iTotalRows = m_iLastWritten = m_iHistory = m_iPendingRows = 0;
    m_iHighlight = -1;
}

// A record holds the colour at 0, the row count at 4, the extras from 8 and then the columns. One
// extra with columns of 64 and 32 bytes puts them at 12 and 76 in a record of 108. Zeroed storage
// makes the columns start as empty strings with 0 rows. On failure the object is left empty.
int cTEXTLINES::Init(int capacity, int columnCount, const int* columnSizes, int extras) {
    Release();
    if (capacity < 1 || columnCount < 1 || !columnSizes || extras < 0) return 0;
    m_pColumnOffsets = new int32_t[static_cast<size_t>(columnCount)];
    m_pColumnSizes = new int32_t[static_cast<size_t>(columnCount)];
    int offset = 8 + 4 * extras;
    for (int k = 0; k < columnCount; ++k) {
        m_pColumnOffsets[k] = offset;
        m_pColumnSizes[k] = std::max(1, columnSizes[k]);
        offset += m_pColumnSizes[k];
    }
    m_iRecordSize = offset;
    m_iColumnCount = columnCount;
    m_iExtras = extras;
    m_iCapacity = capacity;
    m_pStorage = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(capacity), static_cast<size_t>(offset)));
    if (!m_pStorage) {
        Release();
        return 0;
    }
    return 1;
}

int cTEXTLINES::InitSimple(const TextRect& rect, cTEXT* text, int capacity, int textSize) {
    return InitColumns(rect, text, capacity, 1, &textSize, 0);
}

int cTEXTLINES::InitColumns(const TextRect& rect, cTEXT* text, int capacity, int columnCount, const int* columnSizes,
                            int extras) {
    if (!Init(capacity, columnCount, columnSizes, extras)) return 0;
    m_pText = text;
    m_iLeft = rect.left;
    m_iTop = rect.top;
    m_iRight = rect.right;
    m_iBottom = rect.bottom;
    ComputeVisibleRows();
    return 1;
}

int cTEXTLINES::RowPitch() const { return (m_pText ? m_pText->m_iFontHeight : 0) + m_iRowGap; }

// The bottom edge is inclusive, hence the + 1: top 10, bottom 109 and a pitch of 18 give 100 / 18
// = 5 rows. The font height is read here, so a later font change has no effect on the count until
// this runs again.
void cTEXTLINES::ComputeVisibleRows() {
    const int pitch = RowPitch();
    m_iVisibleRows = pitch > 0 ? (std::abs(m_iBottom - m_iTop) + 1) / pitch : 0;
}

uint8_t* cTEXTLINES::Record(int ringIndex) const {
    if (!m_pStorage || ringIndex < 0 || ringIndex >= m_iCapacity) return nullptr;
    return m_pStorage + static_cast<size_t>(ringIndex) * m_iRecordSize;
}

uint8_t* cTEXTLINES::LineRecord(int n) const {
    if (n < 0 || n >= m_iCount) return nullptr;
    return Record((m_iFirst + n) % m_iCapacity);
}

int cTEXTLINES::Rows(const uint8_t* record) const { return readI32(record + 4); }
void cTEXTLINES::SetRows(uint8_t* record, int rows) { writeI32(record + 4, rows); }

char* cTEXTLINES::ColumnOf(uint8_t* record, int column) {
    if (!record || column < 0 || column >= m_iColumnCount) return nullptr;
    return reinterpret_cast<char*>(record + m_pColumnOffsets[column]);
}

int32_t* cTEXTLINES::GetExtra(uint8_t* record, int k) {
    if (!record || k < 0 || k >= m_iExtras) return nullptr;
    return reinterpret_cast<int32_t*>(record + 8 + 4 * k);
}

uint32_t cTEXTLINES::GetColour(uint8_t* record) const { return record ? static_cast<uint32_t>(readI32(record)) : 0; }

char* cTEXTLINES::GetColumn(int n, int column) { return ColumnOf(LineRecord(n), column); }
char* cTEXTLINES::GetLastColumn(int column) { return ColumnOf(Record(m_iLastWritten), column); }

// Rows, not lines, decide whether the view can scroll: a few long wrapped lines can fill it.
int cTEXTLINES::RowsBelow() const {
    return m_iVisibleRows < m_iTotalRows ? m_iTotalRows - m_iPosition - m_iVisibleRows : 0;
}

// A full ring gives the oldest line's record to the line being written.
void cTEXTLINES::MakeRoomForPending() {
    if (m_iCount < m_iCapacity || m_iNext != m_iFirst || m_iPendingRows) return;
    uint8_t* oldest = Record(m_iFirst);
    m_iTotalRows -= Rows(oldest);
    SetRows(oldest, 0);
    m_iFirst = (m_iFirst + 1) % m_iCapacity;
    --m_iCount;
}

// Returns the ring index written, or -1. The rows are counted on the stored copy, which may be cut
// to the column size, so they match what is drawn later. Writing the same uncommitted line again
// replaces its share of the total: going from 3 rows to 2 changes m_iTotalRows by -1.
int cTEXTLINES::WriteColumn(int column, const char* text, bool measure, uint32_t colour, bool setColour) {
    if (!m_pStorage || column < 0 || column >= m_iColumnCount) return -1;
    MakeRoomForPending();
    uint8_t* rec = Record(m_iNext);
    m_iLastWritten = m_iNext;
    char* dst = ColumnOf(rec, column);
    copyTextDbcs(dst, text ? text : "", static_cast<size_t>(m_pColumnSizes[column]));
    if (setColour) writeI32(rec, static_cast<int32_t>(colour));
    if (measure) {
        const int rows = m_pText ? m_pText->CountLines(Width(), dst, 0) : 1;
        m_iTotalRows += rows - m_iPendingRows;
        m_iPendingRows = rows;
        SetRows(rec, rows);
    }
    return m_iLastWritten;
}

// Expects the RowsBelow value from before the write, since the write changes the total. A view
// that stood at the end moves along: with 5 visible rows, position 3 and a total going from 8 to
// 9, it moves to 4. A view scrolled further up keeps its position.
void cTEXTLINES::Follow(int rowsBelowBefore) {
    if (m_iVisibleRows >= m_iTotalRows) {
        m_iPosition = 0;
    } else if (rowsBelowBefore <= 0) {
        m_iPosition = std::max(0, m_iTotalRows - m_iVisibleRows - rowsBelowBefore);
    }
}

int cTEXTLINES::AddLine(uint32_t colour, const char* text, int commit) {
    const int below = RowsBelow();
    const int written = WriteColumn(0, text, true, colour, true);
    if (written < 0) return -1;
    if (commit) Commit();
    Follow(below);
    return written;
}

int cTEXTLINES::SetColumnText(int column, const char* text, int commit) {
    const int below = RowsBelow();
    const int written = WriteColumn(column, text, false, 0, false);
    if (written < 0) return -1;
    if (commit) Commit();
    Follow(below);
    return written;
}

int cTEXTLINES::SetText(const char* text, int commit) { return SetColumnText(0, text, commit); }

void cTEXTLINES::Commit() {
    if (!m_pStorage) return;
    MakeRoomForPending();
    m_iNext = (m_iNext + 1) % m_iCapacity;
    ++m_iCount;
    m_iPendingRows = 0;
}

void cTEXTLINES::Clear() {
    m_iCount = m_iFirst = m_iNext = m_iPosition = m_iTotalRows = m_iPendingRows = 0;
}

void cTEXTLINES::RemoveOldest() {
    if (m_iCount < 1) return;
    // The rows have to be read before m_iFirst moves on, because the record is found through it.
    m_iTotalRows -= Rows(Record(m_iFirst));
    --m_iCount;
    if (m_iPosition > 0) --m_iPosition;
    m_iFirst = (m_iFirst + 1) % m_iCapacity;
}

void cTEXTLINES::SetScroll(int position) {
    // The test also protects the clamp, whose upper bound must not be below 0. With 12 rows and 5
    // visible the position runs from 0 to 7.
    if (m_iTotalRows > m_iVisibleRows) m_iPosition = std::clamp(position, 0, m_iTotalRows - m_iVisibleRows);
    else m_iPosition = 0;
}

// A new width wraps the text differently, so the committed lines are counted again, using the
// given column. The view then goes to the end.
void cTEXTLINES::SetRect(const TextRect& rect, int column) {
    m_iLeft = rect.left;
    m_iTop = rect.top;
    m_iRight = rect.right;
    m_iBottom = rect.bottom;
    ComputeVisibleRows();
    m_iTotalRows = 0;
    if (column >= 0 && column < m_iColumnCount) {
        for (int n = 0; n < m_iCount; ++n) {
            uint8_t* rec = LineRecord(n);
            const int rows = m_pText ? m_pText->CountLines(Width(), ColumnOf(rec, column), 0) : 1;
            SetRows(rec, rows);
            m_iTotalRows += rows;
        }
    }
    m_iPosition = std::max(0, m_iTotalRows - m_iVisibleRows);
}

void cTEXTLINES::SetLineGap(int gap) {
    m_iRowGap = gap;
    ComputeVisibleRows();
}

void cTEXTLINES::SetTextOffset(int x, int y) {
    m_iTextOffsetX = x;
    m_iTextOffsetY = y;
}

int cTEXTLINES::GetVisibleHeight() const { return RowPitch() * std::min(m_iVisibleRows, m_iTotalRows); }

int cTEXTLINES::Draw() {
    if (!m_pText || !m_pStorage || m_iCount == 0) return 0;
    int n = 0, row = 0;
    while (n < m_iCount && row + Rows(LineRecord(n)) <= m_iPosition) row += Rows(LineRecord(n++));
    int skip = m_iPosition - row;
    const int x = m_iLeft + m_iTextOffsetX;
    int y = m_iTop + m_iTextOffsetY;
    const int pitch = RowPitch();
    int drawn = 0;
    for (; n < m_iCount && drawn < m_iVisibleRows && drawn < m_iTotalRows; ++n) {
        uint8_t* rec = LineRecord(n);
        const uint32_t colour = GetColour(rec);
        const bool lit = n == m_iHighlight;
        auto put = [&](const char* text) {
            if (lit) m_pText->PrintInverse(x, y, colour, "%s", text);
            else m_pText->Print(x, y, colour, "%s", text);
            y += pitch;
            ++drawn;
        };
        const int rows = Rows(rec);
        // Wraps the text again through NextLine, because a record stores the number of rows but
        // not where they are cut. A record with 0 rows draws nothing.
        if (rows >= 2) {
            int r = 0;
            forEachRow(*m_pText, Width(), ColumnOf(rec, 0), [&](const char* line) {
                if (r++ >= skip) put(line);
                return drawn < m_iVisibleRows;
            });
        } else if (rows == 1 && skip == 0) {
            put(ColumnOf(rec, 0));
        }
        skip = 0;
    }
    return drawn;
}

int cTEXTLINES::GetMaxWidth() {
    if (!m_pText || !m_pStorage) return 0;
    int n = 0, row = 0;
    while (n < m_iCount && row + Rows(LineRecord(n)) <= m_iPosition) row += Rows(LineRecord(n++));
    int skip = m_iPosition - row, seen = 0, widest = 0;
    for (; n < m_iCount && seen < m_iVisibleRows; ++n) {
        int r = 0;
        forEachRow(*m_pText, Width(), ColumnOf(LineRecord(n), 0), [&](const char* line) {
            if (r++ >= skip) {
                widest = std::max(widest, m_pText->GetWidth(line));
                ++seen;
            }
            return seen < m_iVisibleRows;
        });
        skip = 0;
    }
    return widest;
}

// Returns the number of the line under the point, whichever of its rows was hit, or -1. Each line
// covers a band of its rows in view: with a pitch of 18 and the top at 100, a line of 2 rows takes
// 100 to 135 and the next starts at 136.
int cTEXTLINES::HitTest(int x, int y) const {
    const int left = m_iLeft + m_iTextOffsetX, top = m_iTop + m_iTextOffsetY;
    const int right = m_iRight + m_iTextOffsetX, bottom = m_iBottom + m_iTextOffsetY;
    if (x < left || x > right || y < top || y > bottom) return -1;
    int n = 0, row = 0;
    while (n < m_iCount && row + Rows(LineRecord(n)) <= m_iPosition) row += Rows(LineRecord(n++));
    int skip = m_iPosition - row;
    const int pitch = std::max(1, RowPitch());
    int bandTop = top, used = 0;
    for (; n < m_iCount && used < m_iVisibleRows && used < m_iTotalRows; ++n) {
        const int rows = Rows(LineRecord(n)) - skip;
        skip = 0;
        if (rows <= 0) continue;
        const int bandBottom = bandTop + rows * pitch - 1;
        if (y >= bandTop && y <= bandBottom) return n;
        bandTop = bandBottom + 1;
        used += rows;
    }
    return -1;
}

// Returns the text at the cursor and then steps towards older lines, wrapping from record 0 to the
// last one. The cursor stops at m_iFirst, so further calls repeat the oldest line. HistoryNext
// works the same way up to m_iNext.
char* cTEXTLINES::HistoryPrev(int column) {
    char* text = ColumnOf(Record(m_iHistory), column);
    if (m_iHistory != m_iFirst) m_iHistory = m_iHistory - 1 < 0 ? m_iCapacity - 1 : m_iHistory - 1;
    return text;
}

char* cTEXTLINES::HistoryNext(int column) {
    char* text = ColumnOf(Record(m_iHistory), column);
    if (m_iHistory != m_iNext && m_iCapacity > 0) m_iHistory = (m_iHistory + 1) % m_iCapacity;
    return text;
}
