#include "client/hud/forbidden_words.h"

#include "client/data/text_table.h"
#include "platform/text_encoding.h"

namespace {

bool lead(char c) { return plat::isLeadByte(static_cast<unsigned char>(c)); }

// Spaces out, ASCII capitals lowered, pairs kept whole; a lead byte at the very end keeps
// its place and the walk ends at the terminator after it. Returns the length.
int normalise(const char* text, char* out) {
    int n = 0;
    for (const char* p = text; *p;) {
        const char c = *p;
        if (lead(c)) {
            const int bytes = p[1] ? 2 : 1;
            if (n + bytes > kForbiddenNormalMax) break;
            out[n++] = c;
            if (bytes == 2) out[n++] = p[1];
            p += bytes;
            continue;
        }
        ++p;
        if (c == ' ') continue;
        if (n + 1 > kForbiddenNormalMax) break;
        out[n++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[n] = 0;
    return n;
}

// Whether `part` stands in `text` (of `length` bytes) at a character boundary.
bool findAtBoundary(const char* text, int length, const char* part) {
    for (int at = 0; at < length;) {
        int i = 0;
        while (part[i] && at + i < length && text[at + i] == part[i]) ++i;
        if (!part[i]) return true;
        at += lead(text[at]) && at + 1 < length ? 2 : 1;
    }
    return false;
}

}  // namespace

int containsForbiddenWord(const char* text, const char* const* words, int count) {
    if (!text || !words || count <= 0) return 0;
    char normal[kForbiddenNormalMax + 1];
    const int length = normalise(text, normal);
    for (int w = 0; w < count; ++w)
        if (words[w] && findAtBoundary(normal, length, words[w])) return 1;
    return 0;
}

int containsTableWord(const char* text, int slot) {
    if (slot < 0 || slot >= kTextCountSlots) return 0;
    return containsForbiddenWord(text, g_textTables[slot], s_loadTextData.m_counts[slot]);
}

int containsText(const char* text, const char* part) {
    if (!text || !part) return 0;
    int length = 0;
    while (text[length]) ++length;
    return findAtBoundary(text, length, part) ? 1 : 0;
}
