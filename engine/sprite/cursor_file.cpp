/*
 * Converts between the bytes of a cursor file and an array of 32-bit colours. Reading checks sizes
 * and positions before it copies pixels; writing lays out the same blocks in the same order:
 * directory, entry, info header, colour rows, mask. Both directions flip the rows and both size
 * the mask with maskRowBytes, so the two must be changed together.
 */
#include "engine/sprite/cursor_file.h"

#include "engine/core/byte_order.h"

namespace {

constexpr size_t kDirectorySize = 6, kEntrySize = 16, kInfoHeaderSize = 40;
constexpr uint16_t kCursorType = 2;

// One bit per pixel, rounded up to whole 32-bit words: width 32 gives 4 bytes, width 33 gives 8.
size_t maskRowBytes(int width) { return static_cast<size_t>((width + 31) / 32) * 4; }

// Returns false so that a check can refuse and leave in one statement; reason may be null.
bool refuse(const char** reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

}  // namespace

bool parseCursorFile(const uint8_t* data, size_t size, CursorPictureData& out, const char** reason) {
    if (!data || size < kDirectorySize + kEntrySize) return refuse(reason, "shorter than its directory");
    if (readU16LE(data) != 0 || readU16LE(data + 2) != kCursorType) return refuse(reason, "not a cursor file");
    if (readU16LE(data + 4) < 1) return refuse(reason, "no picture");
    const uint8_t* entry = data + kDirectorySize;
    // A side is stored in one byte, so 256 is written as 0.
    const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    const int hotX = readU16LE(entry + 4), hotY = readU16LE(entry + 6);
    const uint32_t bytes = readU32LE(entry + 8), offset = readU32LE(entry + 12);
    // The offset is compared first, so size - offset cannot wrap below zero.
    if (offset > size || bytes > size - offset) return refuse(reason, "picture outside the file");
    if (hotX >= width || hotY >= height) return refuse(reason, "hot spot outside the picture");
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t need = kInfoHeaderSize + pixels * 4 + maskRowBytes(width) * height;
    // For 32 x 32 the need is 40 + 4096 + 128 = 4264 bytes. Passing this check also keeps the
    // header reads below inside the data.
    if (bytes < need) return refuse(reason, "picture shorter than its size");
    const uint8_t* info = data + offset;
    // The header's height counts the colour rows and the mask rows together, hence the doubling.
    if (readU32LE(info) != kInfoHeaderSize || readI32LE(info + 4) != width || readI32LE(info + 8) != 2 * height)
        return refuse(reason, "picture header does not match the directory");
    if (readU16LE(info + 14) != 32 || readU32LE(info + 16) != 0) return refuse(reason, "not an uncompressed 32-bit picture");
    // Nothing is stored in out before this point, so a refused file leaves it unchanged. The mask
    // must be present but is not read: transparency comes from alpha.
    out.width = width;
    out.height = height;
    out.hotX = hotX;
    out.hotY = hotY;
    out.argb.assign(pixels, 0);
    const uint8_t* bgra = info + kInfoHeaderSize;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = bgra + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            out.argb[static_cast<size_t>(y) * width + x] = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    return true;
}

// The caller must supply sides of 1 to 256 and at least width x height colours in argb.
std::vector<uint8_t> writeCursorFile(const CursorPictureData& picture) {
    const int w = picture.width, h = picture.height;
    const size_t pixels = static_cast<size_t>(w) * h;
    const size_t imageBytes = kInfoHeaderSize + pixels * 4 + maskRowBytes(w) * h;
    // The zero fill matters: fields not written below stay 0, among them the compression field
    // that the reader requires to be 0.
    std::vector<uint8_t> out(kDirectorySize + kEntrySize + imageBytes, 0);
    writeU16LE(out.data() + 2, kCursorType);
    writeU16LE(out.data() + 4, 1);
    uint8_t* entry = out.data() + kDirectorySize;
    entry[0] = static_cast<uint8_t>(w & 0xff);
    entry[1] = static_cast<uint8_t>(h & 0xff);
    writeU16LE(entry + 4, static_cast<uint16_t>(picture.hotX));
    writeU16LE(entry + 6, static_cast<uint16_t>(picture.hotY));
    writeU32LE(entry + 8, static_cast<uint32_t>(imageBytes));
    writeU32LE(entry + 12, static_cast<uint32_t>(kDirectorySize + kEntrySize));
    uint8_t* info = entry + kEntrySize;
    writeU32LE(info, kInfoHeaderSize);
    writeU32LE(info + 4, static_cast<uint32_t>(w));
    writeU32LE(info + 8, static_cast<uint32_t>(2 * h));
    writeU16LE(info + 12, 1);
    writeU16LE(info + 14, 32);
    writeU32LE(info + 20, static_cast<uint32_t>(pixels * 4));
    uint8_t* bgra = info + kInfoHeaderSize;
    uint8_t* mask = bgra + pixels * 4;
    // Colours and mask share the row flip. In the mask the leftmost pixel is the highest bit, so x
    // = 10 sets 0x20 in byte 1 of its row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = picture.argb[static_cast<size_t>(y) * w + x];
            uint8_t* p = bgra + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            p[0] = c & 0xff;
            p[1] = (c >> 8) & 0xff;
            p[2] = (c >> 16) & 0xff;
            p[3] = c >> 24;
            // The mask marks what the picture leaves to the screen.
            if ((c >> 24) == 0) mask[static_cast<size_t>(h - 1 - y) * maskRowBytes(w) + x / 8] |= 0x80 >> (x % 8);
        }
    return out;
}
