/*
 * Manages a fixed table of font slots, each able to hold one platform font, its description and
 * two sets of bitmap glyph tables. createFontSlot and loadBitmapFonts check the slot index and
 * hand the work to that slot's Create and loadHangulFont. Create begins by clearing the slot, so
 * glyph tables have to be loaded after the font, not before it. A slot owns its font and tables
 * until Clear releases them.
 */
#include "engine/ui/font_slots.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/core/text_bytes.h"
#include "platform/text_encoding.h"

CTextMT s_fontSlots[kFontSlotCount];

namespace {
constexpr int kGlyphSignatureSize = 40;
constexpr const char kJohabSignature[] = "Tavrin's Pressed JOHAP font";
constexpr const char kEnglishSignature[] = "Tavrin's Pressed ENG font";
constexpr const char kLoadTitle[] = "Error in CTextMT::loadHangulFont(..";
// The offset table is allocated before the data is known; a count beyond this is damage.
constexpr uint32_t kMaxGlyphCount = 1u << 20;
}  // namespace

// The old font and glyph tables go before the new font is requested, so a failure, reported as 0,
// does not bring them back.
int CTextMT::Create(int width, int height, const char* face, int weight) {
    Clear();
    m_iWidth = width;
    m_iHeight = height;
    plat::FontRequest request;
    request.face = face ? face : "";
    request.height = height;
    request.width = width;
    request.weight = weight;
    m_hFont = plat::createFont(request);
    std::memset(&m_desc, 0, sizeof m_desc);
    copyTextDbcs(m_desc.face, face ? face : "", sizeof m_desc.face);
    m_desc.weight = weight;
    m_desc.charset = 1;
    m_desc.height = height;
    return m_hFont != 0;
}

void CTextMT::Clear() {
    if (m_hFont) plat::destroyFont(m_hFont);
    m_hFont = 0;
    freeEngineBlock(m_pJohabOffsets);
    freeEngineBlock(m_pEnglishOffsets);
    freeEngineBlock(m_pJohabGlyphs);
    freeEngineBlock(m_pEnglishGlyphs);
}

int CTextMT::loadHangulFont(int width, int height, const char* path) {
    m_iWidth = width;
    m_iHeight = height;
    cFILE file;
    if (!file.Open(path, "rb")) return showErrorMessage(kLoadTitle, "can not find follow file\n\n%s", path);
    // One byte longer than the field and zero-filled, so strcmp finds an end even when all 40
    // bytes read are non-zero.
    char signature[kGlyphSignatureSize + 1] = {};
    uint8_t head[4];
    if (!file.Read(head, 1, 4) || !file.Read(signature, 1, kGlyphSignatureSize)) {
        file.Close();
        return showErrorMessage(kLoadTitle, "i don't know follow file type\n\n%s", path);
    }
    const bool johab = std::strcmp(signature, kJohabSignature) == 0;
    if (!johab && std::strcmp(signature, kEnglishSignature) != 0) {
        file.Close();
        return showErrorMessage(kLoadTitle, "i don't know follow file type\n\n%s", path);
    }
    uint8_t countBytes[4];
    if (!file.Read(countBytes, 1, 4)) {
        file.Close();
        return showErrorMessage(kLoadTitle, "i don't know follow file type\n\n%s", path);
    }
    // Little-endian: the bytes 2C 01 00 00 give 0x012C, 300 glyphs. The top byte is cast first so
    // that its shift cannot run into an int's sign bit.
    const uint32_t count = static_cast<uint32_t>(countBytes[0]) | countBytes[1] << 8 | countBytes[2] << 16 |
                           static_cast<uint32_t>(countBytes[3]) << 24;
    if (count >= kMaxGlyphCount) {
        file.Close();
        return showErrorMessage(kLoadTitle, "i don't know follow file type\n\n%s", path);
    }
    // Read into fresh tables first, so a damaged file leaves the slot's tables as they were.
    auto* offsets = static_cast<uint32_t*>(std::calloc(count + 1, sizeof(uint32_t)));
    uint8_t* glyphs = nullptr;
    bool ok = offsets != nullptr;
    for (uint32_t i = 0; ok && i <= count; ++i) {
        uint8_t b[4];
        ok = file.Read(b, 1, 4) != 0;
        if (ok) offsets[i] = static_cast<uint32_t>(b[0]) | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    if (ok) {
        // The table has count + 1 entries and the last is the size of the glyph data: two glyphs
        // with offsets 0, 32, 64 mean that 64 bytes follow. An offset above that size rejects the
        // file.
        const uint32_t size = offsets[count];
        for (uint32_t i = 0; ok && i < count; ++i) ok = offsets[i] <= size;
        // At least one byte is requested, so an empty glyph block is not mistaken for a failed
        // allocation.
        glyphs = ok ? static_cast<uint8_t*>(std::malloc(size ? size : 1)) : nullptr;
        ok = glyphs && (size == 0 || file.Read(glyphs, 1, size));
    }
    file.Close();
    if (!ok) {
        std::free(offsets);
        std::free(glyphs);
        return showErrorMessage(kLoadTitle, "i don't know follow file type\n\n%s", path);
    }
    // References to the members: the signature picks which pair is replaced, and the other pair
    // stays.
    uint32_t*& keepOffsets = johab ? m_pJohabOffsets : m_pEnglishOffsets;
    uint8_t*& keepGlyphs = johab ? m_pJohabGlyphs : m_pEnglishGlyphs;
    freeEngineBlock(keepOffsets);
    freeEngineBlock(keepGlyphs);
    keepOffsets = offsets;
    keepGlyphs = glyphs;
    return 1;
}

void initFontSlots(const char* faceName) {
    if (!faceName) return;
    createFontSlot(0, 12, faceName, 0, 400);
    createFontSlot(0, 13, faceName, 1, 700);
    createFontSlot(0, 11, faceName, 2, 400);
}

int createFontSlot(int width, int height, const char* faceName, int slot, int weight) {
    if (slot < 0 || slot >= kFontSlotCount) return 0;
    return s_fontSlots[slot].Create(width, height, faceName, weight);
}

void freeFontSlots() {
    for (CTextMT& slot : s_fontSlots) slot.Clear();
}

// Each file's signature, not its argument position, decides which tables it fills. The result is
// that of the second load alone.
int loadBitmapFonts(int width, int height, const char* johabPath, const char* englishPath, int slot) {
    if (slot < 0 || slot >= kFontSlotCount) return 0;
    s_fontSlots[slot].loadHangulFont(width, height, johabPath);
    return s_fontSlots[slot].loadHangulFont(width, height, englishPath);
}

void resetFontSlots() {
    // The release has to come first, since assigning a fresh CTextMT overwrites the handle and
    // pointers without freeing them.
    freeFontSlots();
    for (CTextMT& slot : s_fontSlots) slot = CTextMT{};
}
