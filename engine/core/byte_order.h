/*
 * Reads and writes 16-, 32- and 64-bit integers one byte at a time, lowest byte first, so the
 * result depends neither on the host's byte order nor on how the pointer is aligned. The 64-bit
 * forms are made of two 32-bit halves, and the signed forms cast to or from the unsigned ones.
 * Pointers and lengths are not checked here, so the caller must have 2, 4 or 8 bytes available.
 */
#pragma once
// Little-endian access to records on the wire and in files. Records are never read by
// casting a buffer to a struct: the in-memory layout of this build is not the stored one.
#include <cstdint>
#include <cstring>

inline uint16_t readU16LE(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t readU32LE(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as a
    // plain int would run into the sign bit. The bytes 21 43 34 12 give 0x12344321.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline uint64_t readU64LE(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint64_t>(readU32LE(b)) | (static_cast<uint64_t>(readU32LE(b + 4)) << 32);
}
inline int16_t readI16LE(const void* p) { return static_cast<int16_t>(readU16LE(p)); }
inline int32_t readI32LE(const void* p) { return static_cast<int32_t>(readU32LE(p)); }
inline int64_t readI64LE(const void* p) { return static_cast<int64_t>(readU64LE(p)); }

inline void writeU16LE(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeU32LE(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
inline void writeU64LE(void* p, uint64_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    writeU32LE(b, static_cast<uint32_t>(v));
    writeU32LE(b + 4, static_cast<uint32_t>(v >> 32));
}
inline void writeI16LE(void* p, int16_t v) { writeU16LE(p, static_cast<uint16_t>(v)); }
inline void writeI32LE(void* p, int32_t v) { writeU32LE(p, static_cast<uint32_t>(v)); }
