#pragma once
// Reads an open map file with every read, skip and seek held inside the file; the first
// refusal is kept with the field it concerns, for the load's one log line.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/table_scramble.h"

constexpr int kMapFormatCount = 100;

class MapReader {
public:
    explicit MapReader(cFILE& file) : m_file(file), m_size(file.size()) {}
    void setFormat(int format) { m_format = format; }

    bool refuse(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (m_reason.empty()) {
            char text[256];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            m_reason = text;
        }
        return false;
    }
    const std::string& reason() const { return m_reason; }

    long remaining() { return m_size - m_file.Tell(); }

    bool read(void* out, size_t n, const char* field) {
        if (n == 0) return true;
        if (static_cast<unsigned long long>(n) > static_cast<unsigned long long>(remaining()) ||
            !m_file.Read(out, n, 1))
            return refuse("%s: %zu bytes past the end of the file", field, n);
        return true;
    }
    // A block descrambled in place from format `from` on.
    bool readBlock(uint8_t* out, size_t n, int from, const char* field) {
        if (!read(out, n, field)) return false;
        if (m_format >= from) descrambleTableData(out, n);
        return true;
    }
    bool readU32(uint32_t& v, const char* field, int scrambledFrom = kMapFormatCount) {
        uint8_t b[4];
        if (!readBlock(b, 4, scrambledFrom, field)) return false;
        v = readU32LE(b);
        return true;
    }
    // Whether count records of size bytes each can still be read (before reading them).
    bool fits(unsigned long long count, size_t size, const char* field) {
        if (count * size > static_cast<unsigned long long>(remaining()))
            return refuse("%s: %llu records of %zu bytes past the end of the file", field, count, size);
        return true;
    }
    bool skip(unsigned long long n, const char* field) {
        if (n > static_cast<unsigned long long>(remaining())) return refuse("%s: %llu bytes past the end of the file", field, n);
        return n == 0 || m_file.Skip(static_cast<long>(n));
    }
    bool seekTo(unsigned long long position, const char* field) {
        if (position > static_cast<unsigned long long>(m_size))
            return refuse("%s: position %llu beyond the file's %ld bytes", field, position, m_size);
        return m_file.Seek(static_cast<long>(position), 0) || refuse("%s: seek to %llu failed", field, position);
    }
    long tell() { return m_file.Tell(); }
    int format() const { return m_format; }

private:
    cFILE& m_file;
    long m_size;
    int m_format = -1;
    std::string m_reason;
};
