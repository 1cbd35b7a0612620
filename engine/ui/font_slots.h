#pragma once
// The ten shared fonts that text objects select by index (the bold tag switches between
// slots 0 and 1), the bitmap glyph tables a slot can also hold, and the text replacement
// the chat uses to defuse mark-up in players' lines.
#include <cstdint>

#include "platform/font.h"

// A font as it was asked for; text objects copy it to make variants (bold, sizes).
struct FontDesc {
    char face[64];
    int32_t weight;
    int32_t italic;
    int32_t underline;
    int32_t escapement;
    int32_t charset;
    int32_t height;
};
static_assert(sizeof(FontDesc) == 88, "FontDesc is 88 bytes");

class CTextMT {
public:
    int Create(int width, int height, const char* face, int weight);
    void Clear();
    int loadHangulFont(int width, int height, const char* path);

    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    plat::FontId m_hFont = 0;
    uint32_t* m_pJohabOffsets = nullptr;
    uint32_t* m_pEnglishOffsets = nullptr;
    uint8_t* m_pJohabGlyphs = nullptr;
    uint8_t* m_pEnglishGlyphs = nullptr;
    FontDesc m_desc{};
};

constexpr int kFontSlotCount = 10;
extern CTextMT s_fontSlots[kFontSlotCount];

// Slots 0 (12 px, 400), 1 (13 px, 700) and 2 (11 px, 400) from one face.
void initFontSlots(const char* faceName);
int createFontSlot(int width, int height, const char* faceName, int slot, int weight);
void freeFontSlots();
int loadBitmapFonts(int width, int height, const char* johabPath, const char* englishPath, int slot);

// Tests: every slot emptied.
void resetFontSlots();
