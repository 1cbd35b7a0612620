#pragma once
// The byte cursor the status window's file readers share: every read first checks that the
// bytes it needs lie inside the image, and a failed read leaves the cursor where it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/byte_order.h"

class LayoutCursor {
public:
    LayoutCursor(const uint8_t* data, size_t size, size_t at) : m_data(data), m_size(size), m_at(at) {}

    size_t at() const { return m_at; }
    bool fits(uint64_t n) const { return m_at <= m_size && n <= m_size - m_at; }
    bool skip(uint64_t n) {
        if (!fits(n)) return false;
        m_at += static_cast<size_t>(n);
        return true;
    }
    bool u8(uint8_t& v) {
        if (!fits(1)) return false;
        v = m_data[m_at++];
        return true;
    }
    bool u16(uint16_t& v) {
        if (!fits(2)) return false;
        v = readU16LE(m_data + m_at);
        m_at += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!fits(4)) return false;
        v = readU32LE(m_data + m_at);
        m_at += 4;
        return true;
    }
    // Big-endian, as MessagePack stores its numbers.
    bool be(uint64_t& v, int bytes) {
        if (!fits(static_cast<uint64_t>(bytes))) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | m_data[m_at + i];
        m_at += static_cast<size_t>(bytes);
        return true;
    }
    // A record stored in `stored` bytes into a zero-filled buffer of `expected` bytes.
    bool record(uint8_t* out, uint32_t expected, uint32_t stored) {
        const uint32_t copy = stored < expected ? stored : expected;
        if (!fits(stored)) return false;
        std::memset(out, 0, expected);
        std::memcpy(out, m_data + m_at, copy);
        m_at += stored;
        return true;
    }
    // `length` bytes of text: room - 1 characters kept at most, always terminated; a null
    // out passes them over.
    bool chars(char* out, size_t room, uint64_t length) {
        if (!fits(length)) return false;
        if (out && room > 0) {
            const size_t keep = length < room - 1 ? static_cast<size_t>(length) : room - 1;
            std::memcpy(out, m_data + m_at, keep);
            out[keep] = 0;
        }
        m_at += static_cast<size_t>(length);
        return true;
    }
    // u32 L, then L bytes (the terminator counted).
    bool string(char* out, size_t room) {
        const size_t start = m_at;
        uint32_t length = 0;
        if (u32(length) && chars(out, room, length)) return true;
        m_at = start;
        return false;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at;
};

// A game file read whole; false when it does not open, is shorter than minSize or a read
// fails.
bool readGameFile(const char* path, size_t minSize, std::vector<uint8_t>& out);
