#pragma once
// Text objects: every word on the screen is drawn by one of them, each bound to a font
// slot or to a font of its own, through printf-style print calls that understand the
// game's mark-up (colours, bold, sizes, line spacing, inverse), line breaks, word wrap
// with justification for Shift-JIS text, a drop shadow and blinking.
//
// Colours are COLORREF values: R + G x 256 + B x 65536.
//
// Text goes to the canvas's text context while a frame is drawn, otherwise into the
// current render target. Main thread only.
#include <cstdint>

#include "engine/ui/font_slots.h"
#include "platform/font.h"

constexpr int kPrintBufferSize = 10240;
constexpr int kMaxLineBytes = 255;
constexpr uint16_t kOwnFontSlot = 0xFFFF;

struct ColorName {
    char name[16];
    uint32_t colour;  // -1 ends the table
};
static_assert(sizeof(ColorName) == 20, "colour name records are 20 bytes");
extern const ColorName s_colorNames[];

// One formatted text shared by every print call.
extern char s_printBuffer[kPrintBufferSize];

struct TextRect {
    int left, top, right, bottom;
};

class cTEXT {
public:
    cTEXT();
    ~cTEXT();
    cTEXT(const cTEXT&) = delete;
    cTEXT& operator=(const cTEXT&) = delete;

    int SetFont(int slot, int measure);
    int CreateFont(int height, const char* face, int weight, int italic, int underline, int escapement, int charset);
    int CreateFontFromDesc(const FontDesc& desc);
    void UpdateMetrics();
    plat::FontId GetFontHandle() const;

    void SetClip(int left, int top, int right, int bottom);
    void SetClipRect(const TextRect& r);
    void ResetClip();

    void SuspendShadow(int value);
    void ResumeShadow();

    void Print(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void PrintPlain(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void PrintCenter(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void PrintRight(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void PrintInverse(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
    void PrintSelection(int x, int y, int start, int end, uint32_t colour, const char* text);
    void PrintClip(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 8, 9)));
    void PrintClipPlain(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 8, 9)));
    void PrintWrap(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* format, ...)
        __attribute__((format(printf, 8, 9)));
    void PrintBox(int x, int y, int width, int height, int firstLine, uint32_t colour, int flags, const char* format,
                  ...) __attribute__((format(printf, 9, 10)));
    void PrintBoxBalanced(int x, int y, int width, int height, int firstLine, uint32_t colour, int flags,
                          const char* text);

    int GetWidth(const char* text);
    int GetMaxLineWidth(const char* text);
    int GetHeight(int width, const char* text);
    int CountLines(int width, const char* text, int centred);

    // Layout pieces, also used by the text panes.
    int FindBreak(const char* text, int n) const;
    int DrawRun(int x, int y, const char* text, int length, int tags, int draw);
    void DrawLine(int x, int y, uint32_t colour, const char* text);
    // Lays out the line that starts at pos: copies it (at most kMaxLineBytes bytes and the
    // terminator) into line, stores its width and returns the position after it.
    int NextLine(int width, const char* text, int length, int pos, char* line, int* lineWidth, int tags);
    int WordBackoff(const char* text, int breakIndex) const;
    int IsOnlyTags(const char* text, int length) const;
    void DrawBox(int x, int y, int width, int height, int firstLine, uint32_t colour, const char* text, int centred);

    void Begin();
    void End();
    void AcquireDC();
    void ReleaseDC();

    int32_t m_bShadow = 1;
    // Suspends nest: each keeps the shadow it found and its resume puts that back, so a text
    // that switches the shadow for itself inside a draw that switched it off leaves it off.
    static constexpr int kShadowSuspendDepth = 8;
    int32_t m_iShadowSuspendDepth = 0;
    int32_t m_savedShadows[kShadowSuspendDepth] = {};
    int32_t m_bInverse = 0;
    int32_t m_bLayoutCentred = 0;
    int32_t m_bJustify = 1;
    int32_t m_iAveWidth = 0;
    int32_t m_iFontHeight = 0;
    int32_t m_iLineSpacing = 2;
    int32_t m_iDefaultLineSpacing = 2;
    int32_t m_iEmptyLineHeight = 0;
    int32_t m_iNominalWidth = 0;
    int32_t m_iNominalHeight = 0;
    uint32_t m_shadowColour = 0;
    uint32_t m_defaultColour = 0;
    int32_t m_iShadowX = 2;
    int32_t m_iShadowY = 2;
    int32_t m_iPenX = 0;
    int32_t m_iPenY = 0;
    int32_t m_bColourOnly = 0;
    int32_t m_bColourTags = 1;
    int32_t m_bBlink = 0;
    int32_t m_iBlinkOn = 800;
    int32_t m_iBlinkOff = 200;
    plat::FontId m_hOwnFont = 0;
    int32_t m_bMarkup = 1;
    int32_t m_bBarBreaks = 0;
    int32_t m_bPrintf = 1;
    int32_t m_iSavedSlot = 0;
    int32_t m_iMeasureCount = 0;
    int32_t m_iPrintNesting = 0;
    int32_t m_iClipLeft = 0, m_iClipTop = 0, m_iClipRight = 10000, m_iClipBottom = 10000;
    FontDesc m_fontDesc{};
    FontDesc m_callStartDesc{};
    uint16_t m_iSlot = 0;
    int32_t m_iBkMode = 1;
    int32_t m_iCharSpacing = 0;
    // The context's current colours (what GDI kept in the device context).
    uint32_t m_textColour = 0;
    uint32_t m_bkColour = 0;

    int Pitch() const { return m_iFontHeight + m_iLineSpacing; }

    // Consumes the break or tag at pos for layout: 1 a tag applied, 2 a break, 0 text.
    int ApplyTagForLayout(const char* text, int length, int& pos);
    // End of the tag at pos without applying it, or -1 when none starts there.
    int TagEnd(const char* text, int length, int pos) const;
    // Bytes of the text that fit in width with the object's font (whole characters).
    int measureFit(const char* text, int length, int width) const;

private:
    enum TagResult { kPlain = 0, kApplied = 1, kMalformed = 2, kBreak = 3 };
    struct LayoutResult {
        int penY;
        int lines;
    };
    int ApplyTag(const char* text, int length, int& pos, bool layout);
    void ToggleBold();
    void SetOwnHeight(int height);
    int PieceExtent(const char* text, int length) const;
    void DrawPiece(int x, int y, const char* text, int length);
    int FormatV(const char* format, __builtin_va_list args);
    bool BlinkHidden() const;
    LayoutResult LayoutLoop(int x, int y, int width, int height, int firstLine, const char* text, int centred,
                            bool draw, bool limitHeight);
    void DrawJustified(int x, int y, int width, const char* line, int length, int lineWidth, int tags);

    int m_iLayoutStopEnd = -1;  // where the last tag or break the layout consumed ended
};

// Tests: no nesting, no context.
void resetTextState();
