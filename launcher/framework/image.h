#pragma once
// The framework's whole-image loaders: BMP (uncompressed, bottom-up, 8 or 24 bits) and PCX
// (run-length, 8 bits with a palette or 24 bits in three planes) into the client's image
// record (engine/sprite/tga.h), plus the depth these loaders report, and the factory that
// picks the loader by the file's extension. Images are malloc'ed as the client's are.
//
// Files are outside input: every size and offset is checked against the bytes actually
// read, and a file that runs short is refused whole (nothing of it is kept).
#include <cstdint>

#include "engine/sprite/tga.h"

class cFILE;

namespace fw {

class cIMAGE : public ::cIMAGE {
public:
    // Replaces an 8-bit image by the 16-bit image of its palette colours.
    int expand();
    int32_t m_iDepth = 0;  // 8 (8-bit image and palette) or 16
};

// TGA through the client's reader.
class cTGA : public cIMAGE {
public:
    int Load(const char* path, int expand) override;
};

// The Load of cBMP is the picture load; LoadPalette reads only the colour table.
class cBMP : public cIMAGE {
public:
    cBMP();
    ~cBMP() override;
    int Load(const char* path, int expand) override;
    int Load(cFILE& file);
    // With use565 the palette is RGB565, else RGB555. Fills only the palette-only fields.
    int LoadPalette(const char* path, int use565);

    int32_t m_iRealWidth = 0;     // the width the file states
    int32_t m_iRowBytes24 = 0;    // stored 24-bit row, padded to 4
    int32_t m_iColourCount = 0;
    int32_t m_iRestSize = 0;      // bytes after the 14-byte file header
    const uint8_t* m_pInfo = nullptr;
    uint8_t m_fileHeader[14] = {};
    const uint8_t* m_pBits = nullptr;
    uint8_t* m_pFileBuffer = nullptr;
    const uint8_t* m_pColourTable = nullptr;
    uint16_t m_palette[256] = {};
    int32_t m_iPaletteDepth = 0;
    uint8_t m_rgb[256][3] = {};

private:
    void freeBuffer();
};

class cPCX : public cIMAGE {
public:
    int Load(const char* path, int expand) override;
};

// A new loaded image for "tga", "bmp" or "pcx" (any case); null for other names or a failed load.
cIMAGE* loadImageFile(const char* path, int expand);

// 256 colours of red, green, blue bytes -> a new (malloc) palette of the current pixel
// format (RGB555 in these programs).
uint16_t* packPalette(const uint8_t* rgb);
// Rows of three planes (red, green, blue lines of `width` bytes) -> a new 16-bit record of
// the current pixel format.
uint16_t* packPlanarRGB(const uint8_t* rgb, int width, int height);

}  // namespace fw
