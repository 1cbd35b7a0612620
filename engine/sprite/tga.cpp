/*
 * Reads and writes uncompressed TGA pictures and holds the result as image records that can be
 * drawn. Load opens a file and hands it to Read, which parses the header, checks each block's size
 * against the bytes left, takes the colour map and stores the rows top-down. Load then brings the
 * pixels to the current 16-bit format, or leaves an 8-bit image with its palette. Save does the
 * reverse from a 16-bit record or bare pixels, without converting their values. Reading and saving
 * share s_tgaHeader, so the two cannot overlap.
 */
#include "engine/sprite/tga.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "engine/render/image_blit.h"
#include "engine/sprite/pixel_convert.h"
#include "platform/fs.h"

TgaHeader s_tgaHeader;

namespace {

// One colour map entry as R, G, B: 15 and 16 bits are A RRRRR GGGGG BBBBB, 24 and 32 bits
// B, G, R (and alpha).
void decodeMapEntry(const uint8_t* e, size_t bytes, uint8_t* rgb) {
    if (bytes == 2) {
        const uint16_t v = readU16LE(e);
        // Repeats the top bits in the low ones so that full intensity stays full: 31 becomes 248 |
        // 7 = 255, and 16 becomes 128 | 4 = 132.
        const auto widen = [](int c) { return static_cast<uint8_t>(c << 3 | c >> 2); };
        rgb[0] = widen((v >> 10) & 31);
        rgb[1] = widen((v >> 5) & 31);
        rgb[2] = widen(v & 31);
    } else {
        rgb[0] = e[2];
        rgb[1] = e[1];
        rgb[2] = e[0];
    }
}

}  // namespace

cIMAGE::~cIMAGE() { releaseImages(); }

// Frees the pixel blocks only; m_iWidth and m_iHeight keep their last values.
void cIMAGE::releaseImages() {
    freeEngineBlock(m_pImage16);
    freeEngineBlock(m_pPalette);
    freeEngineBlock(m_pImage8);
}

int cIMAGE::Put(int x, int y) {
    // The 16-bit image wins when both exist. An 8-bit image without a palette is not drawn.
    if (m_pImage16)
        cDRAW::PutImage(x, y, m_pImage16);
    else if (m_pImage8 && m_pPalette)
        cDRAW::PutImage(x, y, m_pImage8, m_pPalette);
    return 1;
}

int cTGA::Load(const char* path, int to16) {
    FILE* f = path ? plat::openFile(path, "rb") : nullptr;
    if (!f) return 0;
    const int result = Read(f);
    std::fclose(f);
    if (result != 1) return result;
    // Expands the indices through the palette into a new record: two 16-bit words for the size,
    // then one pixel per index. A 64 x 32 picture takes 4 + 2 * 2048 = 4100 bytes. The palette
    // block stays allocated afterwards.
    if (to16 && m_pImage8 && m_pPalette) {
        const size_t n = static_cast<size_t>(m_iWidth) * m_iHeight;
        m_pImage16 = static_cast<uint16_t*>(std::malloc(4 + 2 * n));
        if (!m_pImage16) return 0;
        m_pImage16[0] = static_cast<uint16_t>(m_iWidth);
        m_pImage16[1] = static_cast<uint16_t>(m_iHeight);
        const uint8_t* src = m_pImage8 + 4;
        for (size_t i = 0; i < n; ++i) m_pImage16[2 + i] = m_pPalette[src[i]];
        freeEngineBlock(m_pImage8);
        return 1;  // the palette is already in the current format
    }
    // Read leaves 16-bit pixels as the file has them, so they are converted here whatever to16
    // says. An 8-bit image with to16 at 0 passes through unchanged.
    if (m_pImage16) CONVERTIMAGE(m_pImage16);
    return 1;
}

int cTGA::Read(FILE* file) {
    // The old blocks go before the file is looked at, so a failed read also costs the previous
    // picture.
    releaseImages();
    std::memset(&s_tgaHeader, 0, sizeof s_tgaHeader);
    uint8_t h[TGA_HEADER_SIZE];
    if (!file || std::fread(h, 1, sizeof h, file) != sizeof h) return writeLog("Error!! this .TGA File is short"), 0;
    TgaHeader& t = s_tgaHeader;
    t.idLength = h[0];
    t.colourMapType = h[1];
    t.imageType = h[2];
    // Fields are decoded from their byte positions because the stored header is packed: this one
    // starts at byte 3, where the struct would have padding.
    t.firstEntry = readU16LE(h + 3);
    t.colourMapLength = readU16LE(h + 5);
    t.colourMapEntrySize = h[7];
    t.xOrigin = readU16LE(h + 8);
    t.yOrigin = readU16LE(h + 10);
    t.width = readU16LE(h + 12);
    t.height = readU16LE(h + 14);
    t.bitsPerPixel = h[16];
    t.descriptor = h[17];
    m_iWidth = t.width;
    m_iHeight = t.height;
    const size_t w = t.width, ht = t.height;
    if (t.bitsPerPixel != 16 && t.bitsPerPixel != 8)
        return writeLog("Error!! this .TGA File '%d' Bits Format", t.bitsPerPixel);

    // Nothing is read or allocated for what the file does not hold.
    const long start = std::ftell(file);
    // Stays -1 when the position or the end cannot be found, which the next check turns into a
    // failure.
    long total = -1;
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) total = std::ftell(file);
    if (total < 0 || std::fseek(file, start, SEEK_SET) != 0) return writeLog("Error!! this .TGA File is short"), 0;
    size_t left = static_cast<size_t>(total - start);
    auto take = [&](size_t bytes) {
        // Compared before subtracting, so the unsigned count cannot wrap: with 100 bytes left, a
        // request for 120 fails and leaves 100.
        if (bytes > left) return false;
        left -= bytes;
        return true;
    };

    // The image ID comes first; nothing here needs it.
    if (!take(t.idLength) || std::fseek(file, t.idLength, SEEK_CUR) != 0)
        return writeLog("Error!! this .TGA File is short"), 0;
    // Then the colour map, whenever the map type says there is one, whatever the image's
    // depth: colourMapLength entries, for the indices from firstEntry on.
    uint8_t table[3 * TGA_COLOUR_TABLE_ENTRIES] = {};  // R, G, B
    if (t.colourMapType == 1 && t.colourMapLength > 0) {
        // Rounds bits up to whole bytes: 15 and 16 give 2, 24 gives 3, 32 gives 4.
        const size_t entryBytes = (t.colourMapEntrySize + 7u) / 8u;
        const size_t mapBytes = static_cast<size_t>(t.colourMapLength) * entryBytes;
        if (t.bitsPerPixel == 8) {
            // Keeps the writes inside table: first entry 16 with 240 entries ends at 256 and fits,
            // 241 entries are refused.
            const int last = t.firstEntry + t.colourMapLength;
            if (last > TGA_COLOUR_TABLE_ENTRIES)
                return writeLog("Error!! this .TGA File has %d colour map entries", last), 0;
            const uint8_t bits = t.colourMapEntrySize;
            if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
                return writeLog("Error!! this .TGA File has %d-bit colour map entries", bits), 0;
        }
        // A 16-bit picture's map is read too, only to move the file on to the pixels.
        if (!take(mapBytes)) return writeLog("Error!! this .TGA File is short"), 0;
        std::vector<uint8_t> map(mapBytes);
        if (mapBytes && std::fread(map.data(), 1, mapBytes, file) != mapBytes)
            return writeLog("Error!! this .TGA File is short"), 0;
        // Entry k belongs to index firstEntry + k; indices the map does not cover stay black.
        if (t.bitsPerPixel == 8)
            for (size_t k = 0; k < t.colourMapLength; ++k) decodeMapEntry(map.data() + k * entryBytes, entryBytes,
                                                                           table + 3 * (t.firstEntry + k));
    }
    const size_t pixelBytes = t.bitsPerPixel == 16 ? 2 : 1;
    // Checked before the pixel blocks are allocated. Bytes after the pixels are allowed.
    if (w * ht * pixelBytes > left) return writeLog("Error!! this .TGA File is short"), 0;
    auto readRows = [&](uint8_t* pixels, size_t pixelBytes) {
        // Rows are stored bottom-up: the first row read is the bottom row of the record.
        for (size_t row = 0; row < ht; ++row) {
            uint8_t* dst = pixels + (ht - 1 - row) * w * pixelBytes;
            if (std::fread(dst, 1, w * pixelBytes, file) != w * pixelBytes) return false;
        }
        return true;
    };
    if (t.bitsPerPixel == 16) {
        m_pImage16 = static_cast<uint16_t*>(std::malloc(4 + 2 * w * ht));
        if (!m_pImage16) return 0;
        m_pImage16[0] = t.width;
        m_pImage16[1] = t.height;
        std::vector<uint8_t> raw(2 * w * ht);
        if (!readRows(raw.data(), 2)) {
            releaseImages();
            return writeLog("Error!! this .TGA File is short"), 0;
        }
        // Assembled from bytes, so the result does not depend on the machine's byte order.
        for (size_t i = 0; i < w * ht; ++i) m_pImage16[2 + i] = readU16LE(raw.data() + 2 * i);
        return 1;
    }
    m_pPalette = static_cast<uint16_t*>(std::malloc(2 * TGA_COLOUR_TABLE_ENTRIES));
    m_pImage8 = static_cast<uint8_t*>(std::malloc(4 + w * ht));
    if (!m_pPalette || !m_pImage8) {
        releaseImages();
        return 0;
    }
    // From here on the palette holds pixels of the current format, which lets Load copy them
    // straight into a 16-bit image.
    rgbPaletteTo16(table, m_pPalette);
    writeU16LE(m_pImage8, t.width);
    writeU16LE(m_pImage8 + 2, t.height);
    if (!readRows(m_pImage8 + 4, 1)) {
        releaseImages();
        return writeLog("Error!! this .TGA File is short"), 0;
    }
    return 1;
}

int cTGA::Save(const char* path, const uint16_t* image, int overwrite) {
    if (!image) return writeLog("Error in cTGA::Save - value 'image' are valid!!");
    return Save(path, image + 2, image[0], image[1], overwrite);
}

int cTGA::Save(const char* path, const uint16_t* pixels, int width, int height, int overwrite) {
    if (!overwrite && fileExists(path)) return 0;
    if (!pixels) return writeLog("Error in cTGA::Save - value 'image' are valid!!");
    // The header stores each side in 16 bits; 65535 is the largest that fits.
    if (width < 0 || height < 0 || width > 65535 || height > 65535) return 0;
    cFILE f;
    if (!f.Open(path, "wb")) return writeLog("Error in cTGA::Save - '%s' file open(write) error!!", path);
    std::memset(&s_tgaHeader, 0, sizeof s_tgaHeader);
    s_tgaHeader.imageType = 2;
    s_tgaHeader.width = static_cast<uint16_t>(width);
    s_tgaHeader.height = static_cast<uint16_t>(height);
    s_tgaHeader.bitsPerPixel = 16;
    s_tgaHeader.descriptor = 1;
    // These bytes are what reaches the file; s_tgaHeader only mirrors them, so a changed field
    // must be set in both.
    uint8_t h[TGA_HEADER_SIZE] = {};
    h[2] = 2;
    writeU16LE(h + 12, static_cast<uint16_t>(width));
    writeU16LE(h + 14, static_cast<uint16_t>(height));
    h[16] = 16;
    h[17] = 1;
    std::vector<uint8_t> out(TGA_HEADER_SIZE + 2 * static_cast<size_t>(width) * height);
    std::memcpy(out.data(), h, TGA_HEADER_SIZE);
    uint8_t* p = out.data() + TGA_HEADER_SIZE;
    // Bottom row first, the order readRows in Read turns back.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x, p += 2) writeU16LE(p, pixels[static_cast<size_t>(y) * width + x]);
    const bool written = f.Write(out.data(), out.size(), 1) != 0;
    // Close comes first in the test so that the file is closed even after a failed write, and a
    // failure on closing counts as a failed save.
    if (!f.Close() || !written) return writeLog("Error in cTGA::Save - '%s' file write error!!", path);
    return 1;
}
