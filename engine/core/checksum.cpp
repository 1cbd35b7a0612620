/*
 * Computes CRC-32 byte by byte through a table built at compile time, running backwards over a
 * buffer or forwards over a text. Both directions share the same step, start value and final
 * inversion, so they differ only in byte order.
 */
#include "engine/core/checksum.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u);

inline uint32_t crcStep(uint32_t c, uint8_t b) { return (c >> 8) ^ kCrcTable[(c ^ b) & 0xFF]; }

}  // namespace

int calcCrc32Reverse(const void* buffer, size_t length, uint32_t* result) {
    // A null buffer is accepted with length 0; the result is then 0.
    if (!result || (!buffer && length > 0)) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t c = 0xFFFFFFFFu;
    // Counting from length down to 1 keeps the unsigned index from wrapping below zero.
    for (size_t i = length; i > 0; --i) c = crcStep(c, p[i - 1]);
    *result = c ^ 0xFFFFFFFFu;
    return 1;
}

int calcCrc32(const char* text, uint32_t* result) {
    if (!text || !result) return 0;
    uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) c = crcStep(c, *p);
    *result = c ^ 0xFFFFFFFFu;
    return 1;
}
