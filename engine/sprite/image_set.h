#pragma once
// Image sets (".smi"): a numbered list of plain 16-bit or 8-bit image records, for icons and
// pictures drawn whole or scaled. load keeps every image in memory; iLoad keeps the file open
// and reads an image into s_frameTemp when it is drawn.
#include <cstddef>
#include <cstdint>

class cFILE;
class cNUX;
class cMCU;

constexpr int SMI_HEADER_SKIP = 60;

class cSMI {
public:
    cSMI() = default;
    ~cSMI();
    cSMI(const cSMI&) = delete;
    cSMI& operator=(const cSMI&) = delete;

    int load(const char* path, cNUX* archive = nullptr, cMCU* arena = nullptr);
    int iLoad(const char* path, cNUX* archive = nullptr, cMCU* arena = nullptr);
    void Release();

    // Image record n of a set in memory, or null (wrong depth, outside the set, kept-open set).
    const uint16_t* GetImage16(int n) const;
    const uint8_t* GetImage8(int n) const;
    void Put(int n, int x, int y);
    void PutScaled(int n, int x, int y, int scale);
    void PutMasked(int x, int y, int n, const void* shapeFrame, int scale);
    void SetPalette(uint16_t* palette);
    void RestorePalette();

    int32_t* m_pOffset = nullptr;
    int32_t m_iCount = 0;
    long m_dataPos = 0;
    uint16_t* m_pImage16 = nullptr;
    uint16_t* m_pPalette = nullptr;
    uint16_t* m_pOwnPalette = nullptr;
    uint8_t* m_pImage8 = nullptr;
    cFILE* m_pFile = nullptr;
    cMCU* m_pArena = nullptr;
    int32_t m_iBpp = 16;
    size_t m_dataBytes = 0;

private:
    int open(const char* path, cNUX* archive, cMCU* arena, const char* who, bool keep);
    // Reads image n of a kept-open set into s_frameTemp (16-bit images converted).
    const uint8_t* readImage(int n);
    const uint8_t* imageAt(int n) const;
};
