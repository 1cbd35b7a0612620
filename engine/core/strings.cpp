/*
 * Does the engine's text work: printf-style formatting into fixed buffers, an owning heap string,
 * ASCII case helpers, extension and number handling, and a collector of CR LF lines that can be
 * saved to disk. The string class formats into s_scratchText first and then copies or joins from
 * there, so its formatting methods and the two case helpers overwrite each other's results.
 * formatText has a separate buffer and leaves the scratch text alone. Neither buffer has a lock,
 * so calls that share one must not overlap between threads.
 */
#include "engine/core/strings.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "platform/fs.h"
#include "platform/text_encoding.h"

char s_scratchText[kScratchTextSize];

namespace {

char s_formatText[kFormatTextSize];

// Formats through a local buffer so that arguments pointing into the destination (the
// previous result of the same helper) are read before it is overwritten.
void formatToBuffer(char* dest, size_t size, const char* format, va_list args) {
    // The shared buffers are 1024 bytes too, so the cut happens in the first call and the second
    // copy loses nothing more.
    char local[kScratchTextSize];
    vsnprintf(local, sizeof local, format, args);
    snprintf(dest, size, "%s", local);
}

// Adds the terminator itself, so the source needs no zero after its length bytes. The caller owns
// the block; null means the allocation failed.
char* heapCopy(const char* text, size_t length) {
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatToBuffer(s_formatText, sizeof s_formatText, format ? format : "", args);
    va_end(args);
    return s_formatText;
}

// ---- cSTRING ----

cSTRING::cSTRING() = default;

cSTRING::cSTRING(const char* text) { setText(text); }

cSTRING::~cSTRING() { clear(); }

void cSTRING::clear() {
    freeEngineBlock(m_pText);
    m_iLength = 0;
}

// The old text is freed before the new one is read, so text must not point into this object's own
// block. If the copy cannot be allocated, the length becomes 0 to match the null pointer.
void cSTRING::setText(const char* text) {
    clear();
    if (text == nullptr) return;
    const size_t length = strlen(text);
    m_pText = heapCopy(text, length);
    m_iLength = m_pText ? static_cast<int>(length) : 0;
}

// Formatting is finished in s_scratchText before setText frees the old text, so the arguments may
// include this object's own text(). The result is cut at 1023 bytes.
void cSTRING::set(const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatToBuffer(s_scratchText, sizeof s_scratchText, format ? format : "", args);
    va_end(args);
    setText(s_scratchText);
}

// Only the added part is limited to 1023 bytes; the whole text may grow beyond that, since
// joinScratch allocates for both parts.
const char* cSTRING::appendf(const char* format, ...) {
    if (format == nullptr) return m_pText;
    va_list args;
    va_start(args, format);
    formatToBuffer(s_scratchText, sizeof s_scratchText, format, args);
    va_end(args);
    return joinScratch(false);
}

const char* cSTRING::prependf(const char* format, ...) {
    if (format == nullptr) return m_pText;
    va_list args;
    va_start(args, format);
    formatToBuffer(s_scratchText, sizeof s_scratchText, format, args);
    va_end(args);
    return joinScratch(true);
}

// Builds the joined text in a new block and then swaps it in. With "abc" held and "de" in the
// scratch buffer, 3 + 2 + 1 = 6 bytes are allocated; scratchFirst puts "abc" at offset 2 and "de"
// at 0, giving "deabc", otherwise the result is "abcde". If the allocation fails, the current text
// stays as it was.
const char* cSTRING::joinScratch(bool scratchFirst) {
    const size_t addLength = strlen(s_scratchText);
    if (addLength == 0) return m_pText;
    const size_t oldLength = static_cast<size_t>(m_iLength);
    char* joined = static_cast<char*>(malloc(oldLength + addLength + 1));
    if (joined == nullptr) return m_pText;
    char* oldPart = scratchFirst ? joined + addLength : joined;
    char* addPart = scratchFirst ? joined : joined + oldLength;
    // An empty object may hold a null pointer, which memcpy must not be given.
    if (oldLength) memcpy(oldPart, m_pText, oldLength);
    memcpy(addPart, s_scratchText, addLength);
    joined[oldLength + addLength] = '\0';
    freeEngineBlock(m_pText);
    m_pText = joined;
    m_iLength = static_cast<int>(oldLength + addLength);
    return m_pText;
}

// Changes this object and also returns a separate copy of the result. Self-assignment skips
// setText, which would free the text before reading it.
cSTRING* cSTRING::assign(const cSTRING& other) {
    if (&other != this) setText(other.m_pText);
    return new cSTRING(m_pText);
}

// Both lengths are taken and both parts copied before the old block is freed, so other may be this
// object: "ab" joined to itself gives "abab". If the allocation fails, the returned copy holds the
// unchanged text.
cSTRING* cSTRING::concat(const cSTRING& other) {
    const size_t a = static_cast<size_t>(m_iLength);
    const size_t b = static_cast<size_t>(other.m_iLength);
    char* joined = static_cast<char*>(malloc(a + b + 1));
    if (joined != nullptr) {
        if (a) memcpy(joined, m_pText, a);
        if (b) memcpy(joined + a, other.m_pText, b);
        joined[a + b] = '\0';
        freeEngineBlock(m_pText);
        m_pText = joined;
        m_iLength = static_cast<int>(a + b);
    }
    return new cSTRING(m_pText);
}

// ---- text utilities ----

const char* toLowerAscii(const char* text) {
    size_t i = 0;
    // Each byte is read before its position is written, so text may be s_scratchText itself. Null
    // gives an empty result, and longer texts are cut at 1023 bytes.
    for (; text && text[i] && i < sizeof s_scratchText - 1; ++i) s_scratchText[i] = lowerAscii(text[i]);
    s_scratchText[i] = '\0';
    return s_scratchText;
}

const char* toUpperAscii(const char* text) {
    size_t i = 0;
    for (; text && text[i] && i < sizeof s_scratchText - 1; ++i) s_scratchText[i] = upperAscii(text[i]);
    s_scratchText[i] = '\0';
    return s_scratchText;
}

// Two nulls are equal, but null and "" are not; compareTextNoCase below treats those two as the
// same.
int textEquals(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
    return strcmp(a, b) == 0 ? 1 : 0;
}

// Bytes are compared as unsigned, so values from 0x80 up sort after ASCII. "Map" against "mat"
// differs at 'p' and 't' and returns 112 - 116 = -4; a text that is a prefix of the other sorts
// first, because its zero byte is the smaller.
int compareTextNoCase(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        const int cx = static_cast<unsigned char>(lowerAscii(static_cast<char>(*x)));
        const int cy = static_cast<unsigned char>(lowerAscii(static_cast<char>(*y)));
        if (cx != cy || cx == 0) return cx - cy;
    }
}

// The extension is passed without its dot. The last dot of the file name counts, so "a.b.c" with
// "dat" becomes "a.b.dat", and an empty extension leaves the dot standing at the end.
int setFileExtension(char* path, size_t capacity, const char* extension) {
    if (path == nullptr || path[0] == '\0') return 0;
    if (extension == nullptr) extension = "";
    const size_t length = strnlen(path, capacity);
    if (length >= capacity) return -1;  // not a terminated text of this buffer
    // Only a dot of the file name counts: "data.v2\\file" has no extension. The path is walked
    // character by character, so the second byte of a double-byte character (0x5C in many
    // of them) is never taken for a separator.
    size_t keep = length;  // bytes kept before the extension, the dot included
    bool hasDot = false;
    for (size_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (plat::isLeadByte(c) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/') {
            // A separator starts a new name, so a dot found in a folder name no longer counts.
            hasDot = false;
            keep = length;
        } else if (c == '.') {
            hasDot = true;
            keep = i + 1;
        }
        ++i;
    }
    const size_t extLength = strlen(extension);
    // For "map.bin" and "dat", keep is 4 and the new length is 4 + 0 + 3 = 7; for "map" it is 3 +
    // 1 + 3 = 7. Either needs a capacity of at least 8, and the check comes before the first write
    // so that a refused path stays unchanged.
    const size_t newLength = keep + (hasDot ? 0 : 1) + extLength;
    if (newLength >= capacity) return -1;
    if (!hasDot) path[keep++] = '.';
    memcpy(path + keep, extension, extLength + 1);
    return static_cast<int>(newLength);
}

// Reads digits up to the first character that does not fit the pattern; signs and leading spaces
// are not accepted. "1.5" with places 3 gives 1 * 1000 + 5 * 100 = 1500, and "250.5" with cap 100
// gives 100000. Surplus fraction digits are dropped, not rounded.
int parseFixedDecimal(const char* text, int cap, int places) {
    if (text == nullptr) return 0;
    if (places < 0) places = 0;
    if (places > 9) places = 9;
    int64_t integer = 0;
    int64_t fraction = 0;
    int integerDigits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (inFraction) {
                if (fractionDigits >= places) break;
                fraction = fraction * 10 + (*p - '0');
                ++fractionDigits;
                if (fractionDigits >= places) break;
            } else {
                integer = integer * 10 + (*p - '0');
                // Ten digits, leading zeros included, end the parsing, so a fraction after them is
                // ignored.
                if (++integerDigits >= 10) break;
            }
        } else if (*p == '.' && !inFraction) {
            inFraction = true;
            if (places == 0) break;
        } else {
            break;
        }
    }
    int64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    int64_t result;
    // Comparing with cap before scaling keeps the product within 64 bits: integer is below an int
    // here and scale is at most 10^9.
    if (integer < cap) {
        int64_t fractionScale = 1;
        // Supplies the fraction digits the text left out: "1.5" has one of three, so the 5 is
        // multiplied by 100.
        for (int i = fractionDigits; i < places; ++i) fractionScale *= 10;
        result = integer * scale + fraction * fractionScale;
    } else {
        result = static_cast<int64_t>(cap) * scale;
    }
    if (result > INT32_MAX) result = INT32_MAX;
    if (result < INT32_MIN) result = INT32_MIN;
    return static_cast<int>(result);
}

// ---- LineBuffer ----

int LineBuffer::init(int capacity) {
    // The earlier buffer is dropped even when the new capacity is refused or the allocation fails.
    free();
    if (capacity <= 0) return 0;
    m_pText = static_cast<char*>(malloc(static_cast<size_t>(capacity)));
    if (m_pText == nullptr) return 0;
    m_iCapacity = capacity;
    m_iUsed = 0;
    m_pText[0] = '\0';
    return 1;
}

int LineBuffer::add(const char* text) {
    if (m_pText == nullptr) return 0;
    if (text == nullptr) text = "";
    const size_t length = strlen(text);
    // The 3 covers CR, LF and the terminator. In an empty buffer of 16 bytes a text of 13 just
    // fits and leaves m_iUsed at 15, as the terminator is not counted. A refused line changes
    // nothing.
    if (static_cast<size_t>(m_iUsed) + length + 3 > static_cast<size_t>(m_iCapacity)) return 0;
    memcpy(m_pText + m_iUsed, text, length);
    m_iUsed += static_cast<int>(length);
    m_pText[m_iUsed++] = '\r';
    m_pText[m_iUsed++] = '\n';
    m_pText[m_iUsed] = '\0';
    return 1;
}

// The line is cut at 1023 bytes before its CR LF; a null format adds an empty line.
int LineBuffer::addf(const char* format, ...) {
    char line[kScratchTextSize];
    va_list args;
    va_start(args, format);
    line[0] = '\0';
    if (format != nullptr) vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return add(line);
}

// Clearing the fields lets init and the destructor call this again on an already released buffer.
void LineBuffer::free() {
    ::free(m_pText);
    m_pText = nullptr;
    m_iCapacity = 0;
    m_iUsed = 0;
}

int LineBuffer::save(const char* fileName, int reset) {
    if (fileName == nullptr) return 0;
    char path[kStartDirSize + 512];
    snprintf(path, sizeof path, "%s/%s", s_startDir, fileName);
    FILE* f = plat::openFile(path, "wb");
    if (f == nullptr) return 0;
    // Lines that did not all reach the disk are kept, and the caller hears it.
    bool written = m_iUsed <= 0 || fwrite(m_pText, 1, static_cast<size_t>(m_iUsed), f) == static_cast<size_t>(m_iUsed);
    // fclose comes first in the condition so the file is closed even after a short write. Its
    // result counts because buffered bytes may reach the disk only at this point.
    written = fclose(f) == 0 && written;
    if (!written) return 0;
    if (reset && m_pText != nullptr) {
        m_iUsed = 0;
        m_pText[0] = '\0';
    }
    return 1;
}
