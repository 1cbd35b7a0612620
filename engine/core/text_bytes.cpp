/*
 * Cuts, copies and searches multi-byte text by walking whole characters from the start, since a
 * trail byte cannot be recognised by its value alone.
 */
#include "engine/core/text_bytes.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/text_encoding.h"

// A zero byte does not stop the walk, so length must lie within the text. If a lead byte is the
// last of 3 bytes, the result is 2.
int charBoundary(const char* text, int length) {
    int i = 0;
    while (i < length) {
        const int step = plat::isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > length) break;
        i += step;
    }
    return i;
}

int copyTextDbcs(char* destination, const char* source, size_t size) {
    if (!destination || size == 0) return 0;
    if (!source) {
        destination[0] = 0;
        return 0;
    }
    const size_t len = strnlen(source, size);
    // Without a terminator in the first size bytes, one byte is reserved for it. With size 4 and
    // "ab" plus a double-byte character, the limit is 3 and the boundary 2, so "ab" is copied.
    int n = charBoundary(source, static_cast<int>(len < size ? len : size - 1));
    std::memmove(destination, source, static_cast<size_t>(n));
    destination[n] = 0;
    return n;
}

bool isTrailByteAt(const char* text, int index) {
    int i = 0;
    while (i < index) {
        if (!text[i]) return false;
        i += plat::isLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    }
    // Stepping past index means it lies inside a character: a pair at 0 and 1 moves i from 0 to 2,
    // so index 1 is a trail byte.
    return i > index;
}

void replaceText(char* destination, const char* source, const char* search, const char* replacement, int capacity) {
    if (!destination || !source || !search || !replacement || capacity < 1) return;
    // The result is built apart because destination may be source.
    char* out = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
    if (!out) return;
    const int srcLen = static_cast<int>(std::strlen(source));
    const int findLen = static_cast<int>(std::strlen(search));
    const int replLen = static_cast<int>(std::strlen(replacement));
    int n = 0;
    int i = 0;
    while (i < srcLen) {
        // Matches are tried at character starts, and an empty search text matches nothing.
        if (findLen > 0 && srcLen - i >= findLen && strncasecmp(source + i, search, static_cast<size_t>(findLen)) == 0) {
            // A replacement that does not fit whole ends the output there.
            if (n + replLen >= capacity) break;
            std::memcpy(out + n, replacement, static_cast<size_t>(replLen));
            n += replLen;
            i += findLen;
            continue;
        }
        // One character at a time, whole, and only while it fits with the terminator.
        const int step = plat::isLeadByte(static_cast<unsigned char>(source[i])) && i + 1 < srcLen ? 2 : 1;
        if (n + step >= capacity) break;
        std::memcpy(out + n, source + i, static_cast<size_t>(step));
        n += step;
        i += step;
    }
    out[n] = 0;
    std::memcpy(destination, out, static_cast<size_t>(n) + 1);
    std::free(out);
}
