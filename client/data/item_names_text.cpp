/*
 * Builds item text in a caller-sized buffer, cutting at a character boundary when space runs out.
 * Formatted text is first made whole in a local piece, then takes the same append path as plain
 * text, which alone moves the length and writes the terminator. Message and table lookups turn a
 * null result into an empty string.
 */
#include "client/data/item_names_text.h"

#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "engine/core/text_bytes.h"

namespace {
// A formatted piece is made whole before it is appended; one that did not fit its buffer
// is cut back to its last whole character.
constexpr size_t kPieceSize = 4096;

// The formatter's count can exceed what was stored: 5000 for a 4096-byte piece means at most 4095
// usable bytes, and a negative count adds nothing.
size_t pieceLength(const char* piece, int written) {
    if (written < 0) return 0;
    if (static_cast<size_t>(written) < kPieceSize) return static_cast<size_t>(written);
    return static_cast<size_t>(charBoundary(piece, static_cast<int>(kPieceSize - 1)));
}
}  // namespace

void ItemTextOut::addBytes(const char* text, size_t length) {
    // A zero size must stop here, or the unsigned subtraction below would wrap to a huge room.
    if (!text || m_size == 0) return;
    // One byte stays reserved for the terminator: size 64 with 60 used leaves room for 3.
    const size_t room = m_size - 1 - m_length;
    if (length > room) length = static_cast<size_t>(charBoundary(text, static_cast<int>(room)));
    std::memcpy(m_buffer + m_length, text, length);
    m_length += length;
    m_buffer[m_length] = '\0';
}

void ItemTextOut::add(const char* text) {
    if (text) addBytes(text, std::strlen(text));
}

void ItemTextOut::addf(const char* format, ...) {
    char piece[kPieceSize];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(piece, sizeof piece, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    addBytes(piece, pieceLength(piece, n));
}

void ItemTextOut::addMessage(int number, const char* conversions, ...) {
    va_list args;
    va_start(args, conversions);
    // A null message text is harmless, since addFormatTextV returns before reading any argument.
    addFormatTextV(messageText(number), conversions, args);
    va_end(args);
}

void ItemTextOut::addFormatText(const char* format, const char* conversions, ...) {
    va_list args;
    va_start(args, conversions);
    addFormatTextV(format, conversions, args);
    va_end(args);
}

void ItemTextOut::addFormatTextV(const char* format, const char* conversions, va_list args) {
    if (!format) return;
    char piece[kPieceSize];
    const int n = formatTextV(piece, sizeof piece, format, conversions, args);
    addBytes(piece, pieceLength(piece, n));
}

const ItemTemplate* namedTemplate(const ItemInstance& item) { return getItemTemplate(item, 0); }

const char* itemMessage(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

const char* itemTableText(int slot, int number) {
    const char* t = tableText(slot, number);
    return t ? t : "";
}
