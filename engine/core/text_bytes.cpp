#include "engine/core/text_bytes.h"

#include <cstring>

#include "platform/text_encoding.h"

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
    return i > index;
}
