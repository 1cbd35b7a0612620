// PCX pictures: version 5, run-length scan lines, one 8-bit plane with a 256-colour
// palette at the end, or three 8-bit planes (red, green, blue lines per row).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/mcu.h"
#include "launcher/framework/image.h"

namespace fw {

namespace {

constexpr int kPcxHeaderSize = 128;
constexpr const char* kPcxCaption = "Error in cPCX::Load";
// No screen these programs draw is larger than 1219 x 897; a side past this is no picture of
// theirs, only a damaged header asking for memory.
constexpr int kMaxPcxSide = 2048;
// A run takes two bytes and gives at most 63 of them; a literal byte gives one.
constexpr int64_t kMaxRun = 63;

// The most bytes `size` bytes of run-length code can give.
int64_t mostDecoded(int64_t size) { return size / 2 * kMaxRun + size % 2; }

// Decodes `lines` scan lines of `lineBytes` bytes, keeping the first `keep` bytes of each.
// Returns the position after the last byte used, or 0 when the data ends first.
size_t decodeLines(const uint8_t* data, size_t size, int lines, int lineBytes, int keep, uint8_t* out) {
    size_t pos = 0;
    const int64_t total = int64_t(lines) * lineBytes;
    int64_t done = 0;
    auto put = [&](uint8_t v) {
        const int64_t column = done % lineBytes;
        if (column < keep) out[(done / lineBytes) * keep + column] = v;
        ++done;
    };
    while (done < total) {
        if (pos >= size) return 0;
        const uint8_t c = data[pos++];
        if (c < 192) {
            put(c);
            continue;
        }
        if (pos >= size) return 0;
        const uint8_t v = data[pos++];
        // A run that would pass the end of the image is cut there.
        for (int n = c & 63; n > 0 && done < total; --n) put(v);
    }
    return pos == 0 ? 1 : pos;
}

}  // namespace

int cPCX::Load(const char* path, int expand) {
    releaseImages();
    m_iWidth = m_iHeight = m_iDepth = 0;
    cFILE file;
    if (!path || !file.Open(path, "rb")) return showErrorMessage(kPcxCaption, "can't find '%s' file", path ? path : "");
    uint8_t h[kPcxHeaderSize];
    const bool headerRead = file.Read(h, sizeof h, 1) != 0;
    const int width = headerRead ? readI16LE(h + 8) - readI16LE(h + 4) + 1 : 0;
    const int height = headerRead ? readI16LE(h + 10) - readI16LE(h + 6) + 1 : 0;
    const int planes = h[65], lineBytes = readU16LE(h + 66);
    // Besides the maker and version, the sizes must describe something that can be decoded.
    if (!headerRead || h[0] != 10 || h[1] != 5 || width <= 0 || height <= 0 || (planes != 1 && planes != 3) ||
        lineBytes < width || width > kMaxPcxSide || height > kMaxPcxSide)
        return showErrorMessage(kPcxCaption, "It's not a PCX File '%s'", path);
    // Nothing is taken for lines the bytes that follow cannot hold.
    const long restSize = file.size() - file.Tell();
    if (int64_t(height) * planes * lineBytes > mostDecoded(restSize > 0 ? restSize : 0))
        return showErrorMessage(kPcxCaption, "It's not a PCX File '%s'", path);
    std::vector<uint8_t> rest(static_cast<size_t>(restSize > 0 ? restSize : 0));
    if (!rest.empty() && !file.Read(rest.data(), rest.size(), 1)) return 0;
    file.Close();

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> decoded(pixels * static_cast<size_t>(planes));
    const size_t end = decodeLines(rest.data(), rest.size(), height * planes, lineBytes, width, decoded.data());
    if (end == 0) return 0;
    m_iWidth = width;
    m_iHeight = height;
    if (planes == 3) {
        m_pImage16 = packPlanarRGB(decoded.data(), width, height);
        if (!m_pImage16) return 0;
        m_iDepth = 16;
    } else {
        // One marker byte (not checked), then 768 bytes of red, green, blue.
        if (end + 1 + 768 > rest.size()) return 0;
        m_pPalette = packPalette(rest.data() + end + 1);
        m_pImage8 = static_cast<uint8_t*>(std::malloc(4 + pixels));
        if (!m_pPalette || !m_pImage8) return releaseImages(), 0;
        writeU16LE(m_pImage8, static_cast<uint16_t>(width));
        writeU16LE(m_pImage8 + 2, static_cast<uint16_t>(height));
        std::memcpy(m_pImage8 + 4, decoded.data(), pixels);
        m_iDepth = 8;
    }
    if (expand && m_pImage8) this->expand();
    return 1;
}

}  // namespace fw
