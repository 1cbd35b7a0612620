#include "launcher/patch_worker_manifest.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxLine = 511;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A decimal number as the C library's scanner reads it: optional sign and digits; out of
// range counts as not read.
bool readNumber(const char*& p, int64_t& value, int64_t limit) {
    while (isSpace(*p)) ++p;
    const char* start = p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        p = start;
        return false;
    }
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (v > (limit - (*p - '0')) / 10) return false;
        v = v * 10 + (*p++ - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool parseLine(const char* line, ManifestEntry& entry) {
    const char* p = line;
    int64_t version = 0, size = 0;
    if (!readNumber(p, version, INT32_MAX) || !readNumber(p, size, INT64_MAX)) return false;
    while (isSpace(*p)) ++p;
    const char* hash = p;
    while (*p && !isSpace(*p)) ++p;
    const size_t length = static_cast<size_t>(p - hash);
    if (version <= 0 || size <= 0 || length != 64) return false;
    entry.version = static_cast<int>(version);
    entry.size = size;
    for (size_t i = 0; i < 64; ++i) entry.sha256[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(hash[i])));
    entry.sha256[64] = 0;
    return true;
}

}  // namespace

const ManifestEntry* PatchManifest::find(int version) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].version == version) return &entries[i];
    return nullptr;
}

int parseManifest(const char* text, size_t size, PatchManifest& out) {
    out.count = 0;
    size_t at = 0;
    while (text && at < size && out.count < kMaxManifestEntries) {
        // Lines are read in pieces of at most 511 characters, as the launcher always has;
        // the rest of a longer line is read as the next piece.
        size_t end = at;
        while (end < size && end - at < kMaxLine && text[end] != '\n') ++end;
        if (end < size && text[end] == '\n') ++end;
        std::string line(text + at, end - at);
        at = end;
        line = line.c_str();  // a NUL ends the line's text
        size_t i = 0;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#' || line[i] == '\r' || line[i] == '\n') continue;
        ManifestEntry entry{};
        if (parseLine(line.c_str() + i, entry)) out.entries[out.count++] = entry;
    }
    return out.count;
}
