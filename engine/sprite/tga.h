#pragma once
// Whole images (cIMAGE) and Truevision TGA pictures (cTGA): uncompressed, bottom-up, 16-bit
// RGB555 or 8-bit colour-mapped with a B, G, R colour map. The field world loads minimaps
// through it. Two save operations write 16-bit TGA files.
#include <cstdint>
#include <cstdio>

constexpr int TGA_HEADER_SIZE = 18;
constexpr int TGA_COLOUR_TABLE_ENTRIES = 256;

struct TgaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t firstEntry;
    uint16_t colourMapLength;
    uint8_t colourMapEntrySize;
    uint16_t xOrigin, yOrigin;
    uint16_t width, height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};
// Shared by reading and saving (one at a time).
extern TgaHeader s_tgaHeader;

class cIMAGE {
public:
    cIMAGE() = default;
    virtual ~cIMAGE();
    cIMAGE(const cIMAGE&) = delete;
    cIMAGE& operator=(const cIMAGE&) = delete;

    virtual int Load(const char* path, int to16) { return 1; }
    // Draws the 16-bit image, else the 8-bit one through the palette. Always 1.
    int Put(int x, int y);
    void releaseImages();

    uint16_t* m_pImage16 = nullptr;  // image record (u16 width, u16 height, pixels)
    uint16_t* m_pPalette = nullptr;  // 256 pixels of the current format
    uint8_t* m_pImage8 = nullptr;    // image record with one index per pixel
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

class cTGA : public cIMAGE {
public:
    int Load(const char* path, int to16) override;
    // Reads an uncompressed image from an open file. 1, or 0 (with a log line) for a file it
    // cannot read: other depths, colour maps beyond 256 entries, data that runs short.
    int Read(FILE* file);
    static int Save(const char* path, const uint16_t* image, int overwrite);
    static int Save(const char* path, const uint16_t* pixels, int width, int height, int overwrite);
};
