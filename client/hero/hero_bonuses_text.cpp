/*
 * Appends formatted or plain text at m_used, which stays below m_size in a non-empty buffer so
 * that the terminator fits.
 */
#include "client/hero/hero_bonuses_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void BoundedText::appendf(const char* format, ...) {
    // Also catches size 0, where the subtractions below would wrap.
    if (m_used + 1 >= m_size) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(m_buffer + m_used, m_size - m_used, format, args);
    va_end(args);
    // On a format error the text ends where it did before the call.
    if (n < 0) {
        m_buffer[m_used] = 0;
        return;
    }
    // vsnprintf cut what did not fit; the used length follows what was really written.
    m_used += static_cast<size_t>(n) < m_size - m_used ? static_cast<size_t>(n) : m_size - m_used - 1;
}

void BoundedText::append(const char* text) { append(text, m_size); }

void BoundedText::append(const char* text, size_t limit) {
    if (!text || m_used + 1 >= m_size) return;
    const size_t room = m_size - m_used - 1;
    // strnlen reads no further than the limit, so text needs no terminator within it.
    const size_t n = strnlen(text, limit < room ? limit : room);
    std::memcpy(m_buffer + m_used, text, n);
    m_used += n;
    m_buffer[m_used] = 0;
}
