#pragma once
// Text helpers of the engine: printf into shared buffers, the heap text node of the
// string lists, double-byte-safe copies and small parsers. Texts are 8-bit multi-byte
// game text; results that point into a shared buffer stay valid until the next call
// that uses the same buffer.
#include <cstddef>

#include "engine/core/text_bytes.h"  // copyTextDbcs, the one bounded copy of game text

constexpr int kFormatTextSize = 1024;
constexpr int kScratchTextSize = 1024;

// Shared scratch buffer of cSTRING formatting and of the path and case helpers.
extern char s_scratchText[kScratchTextSize];

// printf into formatText's own 1024-byte buffer; longer texts are cut at 1023 bytes.
const char* formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A heap text that is also a node of a doubly linked list (cSTRLIST).
class cSTRING {
public:
    cSTRING();
    // The text is taken as it stands (it is not a format).
    explicit cSTRING(const char* text);
    ~cSTRING();
    cSTRING(const cSTRING&) = delete;
    cSTRING& operator=(const cSTRING&) = delete;

    void clear();
    void set(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Take a copy of text as it stands.
    void setText(const char* text);
    // Append/prepend the formatted text; a null format or an empty result changes nothing.
    const char* appendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* prependf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // New strings the caller owns (delete).
    cSTRING* assign(const cSTRING& other);
    cSTRING* concat(const cSTRING& other);

    const char* text() const { return m_pText; }
    int length() const { return m_iLength; }

    char* m_pText = nullptr;  // malloc'ed, null when empty
    int m_iLength = 0;
    int m_iValue = 0;  // the owner's number (cSTRLIST::add)
    int m_iIndex = 0;  // position number kept by the lists of the older programs
    cSTRING* m_pPrev = nullptr;
    cSTRING* m_pNext = nullptr;

private:
    // Joins the formatted text waiting in s_scratchText before or after the current text.
    const char* joinScratch(bool scratchFirst);
};

// Copies in s_scratchText with only A..Z (a..z) changed.
const char* toLowerAscii(const char* text);
const char* toUpperAscii(const char* text);
int textEquals(const char* a, const char* b);
// ASCII case-insensitive order (<0, 0, >0).
int compareTextNoCase(const char* a, const char* b);
// Replaces the extension of the file name at the end of path (or appends "." + ext).
// Returns the new length; 0 for an empty path; -1 (path unchanged) when the result would
// not fit in capacity bytes.
int setFileExtension(char* path, size_t capacity, const char* extension);
template <size_t N>
int setFileExtension(char (&path)[N], const char* extension) {
    return setFileExtension(path, N, extension);
}
// Digits[.digits] scaled by 10^places; integers at or above cap give cap x 10^places.
int parseFixedDecimal(const char* text, int cap, int places);

// A fixed-capacity text of CR LF lines.
class LineBuffer {
public:
    LineBuffer() = default;
    ~LineBuffer() { free(); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    int init(int capacity);
    // 1 when the line (text + CR LF + terminator) fitted, else 0.
    int add(const char* text);
    int addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void free();
    // Writes the text to the start folder under fileName; with reset, empties the buffer.
    int save(const char* fileName, int reset);

    const char* text() const { return m_pText ? m_pText : ""; }
    int used() const { return m_iUsed; }

private:
    char* m_pText = nullptr;
    int m_iCapacity = 0;
    int m_iUsed = 0;
};
