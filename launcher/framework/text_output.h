#pragma once
// Text output of the launcher and the uninstaller: two UI fonts, the drawing surface the
// canvas binds while it is locked, one-colour text with an optional one-pixel shadow, text
// with colour mark-up bytes (1 switches to green, 2 back to the caller's colour), and a line
// breaker for double-byte text that counts and draws wrapped lines in a box. Colours are
// 0x00BBGGRR. All state is per process; window thread only.
#include <cstdint>

#include "platform/font.h"

namespace fw {

constexpr int kTextLineBufferSize = 1024;
constexpr int kMarkupRunMax = 255;

struct TextState {
    const plat::GlyphTarget* dc;   // drawing surface; kept after unlocking
    plat::FontId normalFont, boldFont, selectedFont;
    char faceName[64];
    int charWidth;                 // fixed advance for breaking; 0 with the UI fonts
    int lineHeight;
    int shadowOn;
    uint32_t shadowColour;
    int previousShadowOn;
    uint32_t previousShadowColour;
    uint32_t markupColour;
    char lineBuffer[kTextLineBufferSize];
};
extern TextState s_text;

void createUIFonts();
void createTextFont(int width, int height, const char* face, int weight);
void deleteUIFont();
void setTextDC(const plat::GlyphTarget* dc);
void selectBoldFont();
void selectNormalFont();
void setTextShadow(int on, uint32_t colour);
void restoreTextShadow();

void putText(int x, int y, uint32_t colour, const char* text);
void putTextOpaque(int x, int y, uint32_t background, uint32_t colour, const char* text);
void putTextCentred(int x, int y, uint32_t colour, const char* text);
void putTextOpaqueCentred(int x, int y, uint32_t background, uint32_t colour, const char* text);
void putTextSelection(int x, int y, int first, int last, uint32_t colour, uint32_t selectionColour, const char* text);
int getTextWidth(const char* text);
void drawMarkupText(int x, int y, uint32_t defaultColour, const char* text);

// Line `line` (from 0) of the text broken to the width, in s_text.lineBuffer; null when the
// text has fewer lines. A line break's empty line reads as one space.
const char* getTextLine(int width, int line, const char* text);
int countTextLines(int width, const char* text);
void drawTextLines(int x, int y, int boxWidth, int boxHeight, uint32_t colour, const char* text, int firstLine);
// Lists end with an empty text; the first text counts even when empty.
int countTextLinesList(int width, const char* const* texts);
const char* getTextLineInList(int width, int line, const char* const* texts);
void drawTextLinesList(int x, int y, int boxWidth, int boxHeight, uint32_t colour, const char* const* texts,
                       int firstLine);

int isLeadByte(uint8_t c);
int wordStartBack(const char* text, int index);
// The final consonant (0 none, 1..27) of a Hangul syllable given as two code page 949 bytes;
// 0 for anything else.
int finalConsonantIndex(const uint8_t* syllable);
// The Johab code of the n-th Hangul syllable of code page 949 (rows 0xB0..0xC8, 94 a row).
constexpr int kWansungHangulCount = 2350;
uint16_t wansungJohabCode(int n);

uint16_t textPixel(uint32_t colourRef);  // 0x00BBGGRR -> RGB555

// Tests: fonts destroyed, state as at start.
void resetTextOutput();

}  // namespace fw
