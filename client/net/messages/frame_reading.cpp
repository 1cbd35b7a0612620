/*
 * Keeps message decoders inside their frame: frameHolds refuses a frame whose fixed part is
 * missing, while entriesInFrame and copyFieldText shorten what does not fit and let the frame
 * stand.
 */
#include "client/net/messages/frame_reading.h"

#include <cstring>

#include "client/net/packet.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"

bool frameHolds(const uint8_t* frame, uint32_t need, const char* what) {
    if (packetLength(frame) >= need) return true;
    writeLog("%s: frame of %u bytes is shorter than %u", what, packetLength(frame), need);
    refuseFrame();
    return false;
}

uint32_t entriesInFrame(const uint8_t* frame, uint32_t at, uint32_t entrySize, uint32_t announced, uint32_t max,
                        const char* what) {
    const uint32_t length = packetLength(frame);
    // A partial last entry is dropped: 20 bytes left at 8 per entry give 2. The comparison keeps
    // the unsigned subtraction from wrapping.
    const uint32_t fits = length > at ? (length - at) / entrySize : 0;
    uint32_t count = announced;
    if (count > fits) {
        writeLog("%s: %u entries announced, %u in the frame", what, announced, fits);
        count = fits;
    }
    if (count > max) {
        writeLog("%s: %u entries, %u kept", what, count, max);
        count = max;
    }
    return count;
}

void copyFieldText(char* out, int outSize, const uint8_t* field, uint32_t fieldBytes) {
    if (outSize <= 0) return;
    const uint32_t room = static_cast<uint32_t>(outSize - 1);
    const uint32_t limit = fieldBytes < room ? fieldBytes : room;
    const void* end = std::memchr(field, 0, limit);
    const uint32_t n = end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - field) : limit;
    std::memcpy(out, field, n);
    // n is at most outSize - 1, which leaves room for the terminator; the boundary is sought in
    // the bytes already copied.
    out[charBoundary(out, static_cast<int>(n))] = 0;
}
