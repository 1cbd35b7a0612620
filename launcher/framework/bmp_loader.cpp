// BMP pictures: uncompressed bottom-up files of 8 and 24 bits. The pixel data is found
// behind the colour table (not through the header's data offset), as the files these
// programs were made with expect.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "launcher/framework/image.h"

namespace fw {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint16_t kBmpType = 0x4D42;  // "BM"
// Images past these cannot be held in the image record's u16 width and height.
constexpr int32_t kMaxSide = 0xFFFC;

// Example: 5 gives (5 + 3) & ~3 = 8, and 8 gives 11 & ~3 = 8, so multiples of 4 stay as they are.
int roundUp4(int v) { return (v + 3) & ~3; }

}  // namespace

cBMP::cBMP() = default;
cBMP::~cBMP() { freeBuffer(); }

// m_pInfo, m_pBits and m_pColourTable point into the file buffer and own nothing, so they must go
// with it. Calling this twice is harmless, because free accepts null.
void cBMP::freeBuffer() {
    std::free(m_pFileBuffer);
    m_pFileBuffer = nullptr;
    m_pInfo = m_pBits = m_pColourTable = nullptr;
}

int cBMP::Load(const char* path, int expand) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) return 0;
    const int result = Load(file);
    // The parameter hides the method of the same name, hence this->. The check on m_pImage8 limits
    // the step to 8-bit pictures.
    if (result && expand && m_pImage8) this->expand();
    file.Close();
    return result;
}

// The previous picture is dropped before anything is read, so a failed load does not leave the old
// one in place. m_iDepth is set last in each branch and stays 0 on failure, while width and height
// may already be filled in by then.
int cBMP::Load(cFILE& file) {
    freeEngineBlock(m_pImage16);
    freeEngineBlock(m_pImage8);
    freeBuffer();
    m_iWidth = m_iHeight = m_iDepth = 0;
    if (!file.Read(m_fileHeader, kFileHeaderSize, 1) || readU16LE(m_fileHeader) != kBmpType) return 0;
    // The stated file size must match what is there; a short file is refused, not read past.
    const int64_t stated = readU32LE(m_fileHeader + 2);
    // Signed 64-bit arithmetic lets a stated size below 14 turn negative: 10 gives -4, which the
    // next test refuses.
    const int64_t rest = stated - kFileHeaderSize;
    if (rest < kInfoHeaderSize || rest > file.size() - kFileHeaderSize) return 0;
    m_iRestSize = static_cast<int32_t>(rest);
    m_pFileBuffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(rest)));
    if (!m_pFileBuffer || !file.Read(m_pFileBuffer, static_cast<size_t>(rest), 1)) return freeBuffer(), 0;
    const uint8_t* info = m_pInfo = m_pFileBuffer;
    const uint32_t infoSize = readU32LE(info);
    const int32_t width = readI32LE(info + 4), height = readI32LE(info + 8);
    const int bits = readU16LE(info + 14);
    const uint32_t compression = readU32LE(info + 16);
    const uint32_t used = readU32LE(info + 32);
    // Only uncompressed bottom-up 8- and 24-bit pictures are read.
    if (infoSize < kInfoHeaderSize || infoSize > rest || compression != 0 || (bits != 8 && bits != 24) ||
        width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return freeBuffer(), 0;
    // A count of 0 means the full table: 256 entries at 8 bits, none at 24. The cap of 1 << 24
    // keeps a huge count positive in the signed field; the size test below then decides whether
    // such a table fits.
    m_iColourCount = used ? static_cast<int32_t>(std::min<uint32_t>(used, 1u << 24)) : (bits <= 8 ? 1 << bits : 0);
    const int64_t tableBytes = int64_t(m_iColourCount) * 4;
    if (infoSize + tableBytes > rest) return freeBuffer(), 0;
    m_pColourTable = m_pFileBuffer + infoSize;
    // A 24-bit file may carry a colour table too, and its pixels then start behind it. With a
    // 40-byte header and 16 colours they start at 40 + 64 = 104 in the buffer.
    m_pBits = m_pColourTable + tableBytes;
    const int64_t bitsBytes = rest - infoSize - tableBytes;

    m_iRealWidth = width;
    // Images are stored at the rounded width, and m_iRealWidth keeps the true one. A width of 5
    // gives m_iWidth 8 and, from 15 bytes of pixels, m_iRowBytes24 16. kMaxSide is itself a
    // multiple of 4, so rounding cannot push the width past 16 bits.
    m_iWidth = roundUp4(width);
    m_iHeight = height;
    m_iRowBytes24 = roundUp4(width * 3);
    const size_t n = static_cast<size_t>(m_iWidth) * static_cast<size_t>(height);
    if (bits == 8) {
        // Rows are stored padded to the rounded width, the bottom row first.
        if (int64_t(m_iWidth) * height > bitsBytes) return freeBuffer(), 0;
        freeEngineBlock(m_pPalette);
        m_pPalette = static_cast<uint16_t*>(std::malloc(256 * 2));
        // Four bytes of width and height come first, then one palette index per pixel.
        m_pImage8 = static_cast<uint8_t*>(std::malloc(4 + n));
        if (!m_pPalette || !m_pImage8) return freeBuffer(), releaseImages(), 0;
        // 256 entries as the colour table's place holds them; entries past the file are black.
        const uint8_t* table = m_pColourTable;
        // Measured to the end of the buffer, not of the table. With 16 declared colours, entry 16
        // onwards takes its value from the pixel bytes that follow.
        const size_t avail = static_cast<size_t>((m_pFileBuffer + rest) - table);
        for (size_t i = 0; i < 256; ++i) {
            uint8_t e[4] = {0, 0, 0, 0};
            if (4 * i + 4 <= avail) std::memcpy(e, table + 4 * i, 4);
            m_pPalette[i] = pack555(e[2], e[1], e[0]);
        }
        // Low byte first: a width of 300 (0x012C) is stored as 2C 01.
        m_pImage8[0] = static_cast<uint8_t>(m_iWidth);
        m_pImage8[1] = static_cast<uint8_t>(m_iWidth >> 8);
        m_pImage8[2] = static_cast<uint8_t>(height);
        m_pImage8[3] = static_cast<uint8_t>(height >> 8);
        // The last stored row is the top one, so this is the picture's top left pixel. It fills
        // the columns added on the right by rounding the width.
        const uint8_t fill = m_pBits[static_cast<size_t>(height - 1) * m_iWidth];
        for (int y = 0; y < height; ++y) {
            uint8_t* out = m_pImage8 + 4 + static_cast<size_t>(y) * m_iWidth;
            std::memcpy(out, m_pBits + static_cast<size_t>(height - 1 - y) * m_iWidth, static_cast<size_t>(width));
            std::memset(out + width, fill, static_cast<size_t>(m_iWidth - width));
        }
        m_iDepth = 8;
    } else {
        if (int64_t(m_iRowBytes24) * height > bitsBytes) return freeBuffer(), 0;
        // n counts pixels of two bytes each; the extra 4 bytes hold width and height as two 16-bit
        // words, which the + 2 below steps over.
        m_pImage16 = static_cast<uint16_t*>(std::malloc(4 + 2 * n));
        if (!m_pImage16) return freeBuffer(), 0;
        m_pImage16[0] = static_cast<uint16_t>(m_iWidth);
        m_pImage16[1] = static_cast<uint16_t>(height);
        // The file stores blue, green, red, so the order is turned round for s_packPixel.
        auto pixel = [](const uint8_t* bgr) { return static_cast<uint16_t>(s_packPixel(bgr[2], bgr[1], bgr[0])); };
        const uint16_t fill = pixel(m_pBits + static_cast<size_t>(height - 1) * m_iRowBytes24);
        for (int y = 0; y < height; ++y) {
            uint16_t* out = m_pImage16 + 2 + static_cast<size_t>(y) * m_iWidth;
            const uint8_t* in = m_pBits + static_cast<size_t>(height - 1 - y) * m_iRowBytes24;
            for (int x = 0; x < width; ++x) out[x] = pixel(in + 3 * x);
            std::fill(out + width, out + m_iWidth, fill);
        }
        m_iDepth = 16;
    }
    // Everything needed has been copied out by now, so the pointers into the file buffer are null
    // after a successful load as well.
    freeBuffer();
    return 1;
}

// Fills m_rgb and m_palette only; the image and the m_pPalette built by Load are left alone. A
// file that cannot be opened raises the message box, while a wrong type or depth just returns 0.
int cBMP::LoadPalette(const char* path, int use565) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) {
        showErrorMessage("Error Message!!",
                         "Error!! in class cPICTURE::Load(... - '%s' \xc8\xad\xc0\xcf\xc0\xbb \xc3\xa3\xc0\xbb \xbc\xf6 "
                         "\xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.", /* 화일을 찾을 수 없습니다. */
                         path ? path : "");
        return 0;
    }
    uint8_t head[kFileHeaderSize + kInfoHeaderSize];
    if (!file.Read(head, sizeof head, 1) || readU16LE(head) != kBmpType || readU16LE(head + kFileHeaderSize + 14) != 8)
        return 0;
    m_iPaletteDepth = 8;
    const uint32_t infoSize = readU32LE(head + kFileHeaderSize);
    // The table starts behind the whole info header, of which 40 bytes are already read. A
    // 108-byte header needs 68 more skipped.
    if (infoSize > kInfoHeaderSize && !file.Skip(static_cast<long>(infoSize - kInfoHeaderSize))) return 0;
    const uint32_t used = readU32LE(head + kFileHeaderSize + 32);
    // Counts above 256 are cut down because the local table has room for no more.
    const int count = used == 0 || used > 256 ? 256 : static_cast<int>(used);
    uint8_t table[256 * 4] = {};
    for (int i = 0; i < count; ++i) {
        if (!file.Read(table + 4 * i, 4, 1)) break;  // entries past the file stay black
    }
    for (int i = 0; i < 256; ++i) {
        const int b = table[4 * i], g = table[4 * i + 1], r = table[4 * i + 2];
        m_rgb[i][0] = static_cast<uint8_t>(r);
        m_rgb[i][1] = static_cast<uint8_t>(g);
        m_rgb[i][2] = static_cast<uint8_t>(b);
        m_palette[i] = use565 ? pack565(r, g, b) : pack555(r, g, b);
    }
    return 1;
}

}  // namespace fw
