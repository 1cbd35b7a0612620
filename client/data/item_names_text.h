#pragma once
// The bounded text the item names, descriptions and option texts are written into: every
// piece is appended whole or cut on a character boundary, the text is always terminated,
// and message texts used as formats go through the format check first.
#include <cstdarg>
#include <cstddef>

#include "client/data/item_model.h"

class ItemTextOut {
public:
    ItemTextOut(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { clear(); }
    void clear() {
        m_length = 0;
        if (m_size) m_buffer[0] = '\0';
    }
    // Appends a text (null appends nothing).
    void add(const char* text);
    void addBytes(const char* text, size_t length);
    // Appends one of our own formats.
    void addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends message `number` used as a format when it takes exactly `conversions`; a
    // text that asks for other arguments is appended as it stands.
    void addMessage(int number, const char* conversions, ...);
    // The same for a text kept elsewhere (a template's own format).
    void addFormatText(const char* format, const char* conversions, ...);
    const char* text() const { return m_buffer; }
    size_t length() const { return m_length; }
    bool empty() const { return m_length == 0; }

private:
    // A checked format's text added as one piece; a missing format adds nothing.
    void addFormatTextV(const char* format, const char* conversions, va_list args);
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

// The template an item is named by (the item model's rule): null for an index past the table.
const ItemTemplate* namedTemplate(const ItemInstance& item);

// Message n of the message table, or "" when there is none.
const char* itemMessage(int number);
// Text n of a text table slot, or "" when there is none.
const char* itemTableText(int slot, int number);
