#pragma once
// A text assembled line by line into a fixed buffer: every append is cut at the buffer's
// end, so a tooltip can never run past it, and the text stays terminated.
#include <cstddef>

class BoundedText {
public:
    BoundedText(char* buffer, size_t size) : m_buffer(buffer), m_size(size) {
        if (m_size) m_buffer[0] = 0;
    }
    void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void append(const char* text);
    // The first n bytes of text (fewer when it ends before).
    void append(const char* text, size_t n);
    const char* text() const { return m_buffer; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
};
