#pragma once
// Scrolling text panes (chat, the system-message log, list panes): a ring of lines, each
// with a colour, its height in wrapped rows, extra integers and one or more text
// columns, drawn word-wrapped from a scroll position counted in rows, with one
// highlighted line, a hit test and a history cursor for recalling typed lines.
#include <cstdint>

#include "engine/ui/text.h"

class cTEXTLINES {
public:
    cTEXTLINES() = default;
    ~cTEXTLINES();
    cTEXTLINES(const cTEXTLINES&) = delete;
    cTEXTLINES& operator=(const cTEXTLINES&) = delete;

    void Release();
    int Init(int capacity, int columnCount, const int* columnSizes, int extras);
    int InitSimple(const TextRect& rect, cTEXT* text, int capacity, int textSize);
    int InitColumns(const TextRect& rect, cTEXT* text, int capacity, int columnCount, const int* columnSizes,
                    int extras);

    int AddLine(uint32_t colour, const char* text, int commit);
    int SetColumnText(int column, const char* text, int commit);
    int SetText(const char* text, int commit);
    void Commit();
    void Clear();
    void RemoveOldest();
    void SetScroll(int position);
    void SetRect(const TextRect& rect, int column);
    void SetLineGap(int gap);
    void SetTextOffset(int x, int y);
    void SetHighlight(int line) { m_iHighlight = line; }
    int GetHighlight() const { return m_iHighlight; }
    int GetVisibleHeight() const;
    int GetMaxWidth();
    int HitTest(int x, int y) const;  // line counted from the oldest, or -1
    int Draw();

    // n-th line from the oldest; null when n >= count or the column is not in the table.
    char* GetColumn(int n, int column);
    char* GetLastColumn(int column);
    char* ColumnOf(uint8_t* record, int column);
    int32_t* GetExtra(uint8_t* record, int k);
    uint32_t GetColour(uint8_t* record) const;
    uint8_t* Record(int ringIndex) const;
    uint8_t* LineRecord(int n) const;

    void ResetHistory() { m_iHistory = m_iLastWritten; }
    char* HistoryPrev(int column);
    char* HistoryNext(int column);

    int RowPitch() const;

    uint8_t* m_pStorage = nullptr;
    int32_t m_iCapacity = 0;
    int32_t m_iRecordSize = 0;
    int32_t m_iCount = 0;
    int32_t m_iRowGap = 0;
    int32_t m_iFirst = 0;
    int32_t m_iNext = 0;
    int32_t m_iVisibleRows = 0;
    int32_t m_iLeft = 0, m_iTop = 0, m_iRight = 0, m_iBottom = 0;
    int32_t m_iPosition = 0;
    int32_t m_iLastWritten = 0;
    int32_t m_iColumnCount = 0;
    int32_t* m_pColumnOffsets = nullptr;
    int32_t* m_pColumnSizes = nullptr;
    int32_t m_iExtras = 0;
    int32_t m_iTextOffsetX = 0, m_iTextOffsetY = 0;
    int32_t m_iTotalRows = 0;
    int32_t m_iHighlight = -1;
    int32_t m_iHistory = 0;
    cTEXT* m_pText = nullptr;

private:
    int Rows(const uint8_t* record) const;
    void SetRows(uint8_t* record, int rows);
    int WriteColumn(int column, const char* text, bool measure, uint32_t colour, bool setColour);
    void MakeRoomForPending();
    void Follow(int rowsBelowBefore);
    int RowsBelow() const;
    int Width() const { return (m_iRight > m_iLeft ? m_iRight - m_iLeft : m_iLeft - m_iRight) + 1; }
    void ComputeVisibleRows();
    int32_t m_iPendingRows = 0;  // rows already counted for the line not yet committed
};
