#include "client/hud/forbidden_words.h"

#include <cstring>
#include <vector>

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

// Marks where each character of the text starts: a lead byte takes the byte after it with
// it, except at the very end.
void markStarts(const char* text, int length, char* starts) {
    for (int at = 0; at < length;) {
        starts[at] = 1;
        if (lead(text[at]) && at + 1 < length) {
            starts[at + 1] = 0;
            at += 2;
        } else {
            at += 1;
        }
    }
}

// Whether `part` stands in `text` (of `length` bytes) at a character start. The byte search
// runs first and the start is checked only at its hits: every incoming chat line goes
// through the whole word list.
bool findAtBoundary(const char* text, int length, const char* part, const char* starts) {
    if (length <= 0) return false;
    const size_t n = std::strlen(part);
    for (int from = 0; from < length;) {
        const void* hit = memmem(text + from, static_cast<size_t>(length - from), part, n);
        if (!hit) return false;
        const int at = static_cast<int>(static_cast<const char*>(hit) - text);
        if (starts[at]) return true;
        from = at + 1;
    }
    return false;
}

}  // namespace

int containsForbiddenWord(const char* text, const char* const* words, int count) {
    if (!text || !words || count <= 0) return 0;
    char normal[kForbiddenNormalMax + 1];
    char starts[kForbiddenNormalMax + 1];
    const int length = normalise(text, normal);
    markStarts(normal, length, starts);
    for (int w = 0; w < count; ++w)
        if (words[w] && findAtBoundary(normal, length, words[w], starts)) return 1;
    return 0;
}

int containsTableWord(const char* text, int slot) {
    if (slot < 0 || slot >= kTextCountSlots) return 0;
    return containsForbiddenWord(text, g_textTables[slot], s_loadTextData.m_counts[slot]);
}

int containsText(const char* text, const char* part) {
    if (!text || !part) return 0;
    const int length = static_cast<int>(std::strlen(text));
    std::vector<char> starts(static_cast<size_t>(length) + 1);
    markStarts(text, length, starts.data());
    return findAtBoundary(text, length, part, starts.data()) ? 1 : 0;
}
