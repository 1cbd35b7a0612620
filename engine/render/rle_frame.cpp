/*
 * Measures a run-length frame by stepping through its row counts and runs, adding up the bytes
 * without looking at pixel values. One walk serves the three layouts through their size constants
 * and readers, and a wrapper turns its shortage flag into the caller's optional truncated result.
 */
#include "engine/render/rle_frame.h"

namespace {

template <class L>
size_t walkFrame(const void* data, size_t size, bool* shortOfData) {
    if (!data) return 0;
    if (size < RLE_FRAME_HEADER_SIZE) return *shortOfData = true, 0;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    const uint32_t width = readU16LE(b);
    const uint32_t height = readU16LE(b + 2);
    if (width > static_cast<uint32_t>(RLE_FRAME_MAX_WIDTH)) return 0;
    size_t at = RLE_FRAME_HEADER_SIZE;
    for (uint32_t row = 0; row < height; ++row) {
        // Every advance of `at` is checked against the bytes left first, so `at` never passes size
        // and this unsigned subtraction cannot wrap.
        if (size - at < static_cast<size_t>(L::countBytes)) return *shortOfData = true, 0;
        const uint32_t runs = static_cast<uint32_t>(L::count(b + at));
        at += L::countBytes;
        uint32_t col = 0;
        for (uint32_t r = 0; r < runs; ++r) {
            if (size - at < static_cast<size_t>(L::runBytes)) return *shortOfData = true, 0;
            const uint32_t skip = static_cast<uint32_t>(L::skip(b + at));
            const uint32_t len = static_cast<uint32_t>(L::length(b + at));
            at += L::runBytes;
            // Both terms are below 65536 and col never exceeds the width, so nothing overflows.
            col += skip + len;
            // Tested before the pixel bytes, so a run that is too wide counts as malformed rather
            // than short of data. In a row 10 wide, skip 4 with length 6 ends at 10 and passes;
            // length 7 fails.
            if (col > width) return 0;
            const size_t bytes = static_cast<size_t>(len) * L::pixelBytes;
            if (size - at < bytes) return *shortOfData = true, 0;
            at += bytes;
        }
    }
    // At least the 8 header bytes, even for a height of 0, so 0 is free to mean failure.
    return at;
}

template <class L>
size_t validateFrame(const void* data, size_t size, bool* truncated) {
    // Every failure for want of bytes says so, so that a reader can fetch more and try again.
    bool shortOfData = false;
    const size_t used = walkFrame<L>(data, size, &shortOfData);
    if (truncated) *truncated = used == 0 && shortOfData;
    return used;
}

}  // namespace

size_t validateRleFrame16(const void* data, size_t size, bool* truncated) {
    return validateFrame<rle::Layout16>(data, size, truncated);
}
size_t validateRleFrame8(const void* data, size_t size, bool* truncated) {
    return validateFrame<rle::Layout8>(data, size, truncated);
}
size_t validateMaskFrame(const void* data, size_t size, bool* truncated) {
    return validateFrame<rle::LayoutMask>(data, size, truncated);
}
