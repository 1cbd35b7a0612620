#pragma once
// The patch server's bytes: cutting a read into length-prefixed messages and reading the
// version reply. Kept free of the rest of the launcher so the fuzz target can drive it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/byte_order.h"

constexpr uint16_t kMsgPatchQuery = 0x1007;
constexpr uint16_t kMsgPatchReply = 0x1108;
constexpr size_t kPatchQuerySize = 8;
constexpr size_t kPatchSlotSize = 2314;
constexpr size_t kPatchReplyUrlOffset = 10;
constexpr size_t kPatchReplyUrlSize = 256;
constexpr size_t kPatchReplyTextOffset = kPatchReplyUrlOffset + kPatchReplyUrlSize;
constexpr size_t kPatchMessageHeader = 4;  // length and type

struct PatchReply {
    uint16_t latestVersion = 0;
    uint16_t noPatch = 0;
    char baseUrl[kPatchReplyUrlSize] = {};
    char message[kPatchSlotSize] = {};
};

// One step of the cutter over buf[0..size): 1 and the message's length in *length when a
// whole message starts at buf; 0 when more bytes are needed; -1 when the length field
// cannot be a message of this protocol (shorter than its header or longer than a slot).
inline int cutPatchMessage(const uint8_t* buf, size_t size, size_t* length) {
    if (size < 2) return 0;
    const size_t n = readU16LE(buf);
    if (n < kPatchMessageHeader || n > kPatchSlotSize) return -1;
    if (size < n) return 0;
    *length = n;
    return 1;
}

// Reads a whole 0x1108 message. The URL and the text are cut at their NUL, at the end of
// their field or at the message's end, whichever comes first; a message that ends before the
// URL field starts is refused, and one that ends inside it keeps what it holds.
inline bool readPatchReply(const uint8_t* message, size_t length, PatchReply& out) {
    if (length < kPatchReplyUrlOffset || length > kPatchSlotSize || readU16LE(message) != length ||
        readU16LE(message + 2) != kMsgPatchReply)
        return false;
    out = PatchReply{};
    out.latestVersion = readU16LE(message + 6);
    out.noPatch = readU16LE(message + 8);
    auto copyField = [&](size_t offset, size_t field, char* to) {
        if (length <= offset) return;
        const size_t room = length - offset < field ? length - offset : field;
        size_t n = 0;
        while (n < room && n + 1 < field && message[offset + n]) ++n;
        std::memcpy(to, message + offset, n);
        to[n] = 0;
    };
    copyField(kPatchReplyUrlOffset, kPatchReplyUrlSize, out.baseUrl);
    copyField(kPatchReplyTextOffset, sizeof out.message, out.message);
    return true;
}
