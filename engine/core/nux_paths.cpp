// Name rules of archive entries: a name from an archive may only name something inside
// the destination folder, and never a device.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/nux.h"
#include "platform/fs.h"
#include "platform/text_encoding.h"

namespace {

const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "CLOCK$", "COM1", "COM2", "COM3",
                                    "COM4", "COM5", "COM6", "COM7", "COM8",   "COM9", "LPT1", "LPT2",
                                    "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",   "LPT8", "LPT9"};

bool equalsNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

bool isDeviceStem(std::string stem) {
    for (const char* d : kDeviceNames)
        if (equalsNoCase(stem, d)) return true;
    return false;
}

bool isForbiddenChar(uint32_t c) {
    return (c >= 1 && c <= 0x1F) || c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|' || c == ':';
}

// One component as characters (bytes or code points).
bool componentOk(const std::vector<uint32_t>& comp, bool trimBeforeDeviceTest) {
    if (comp.empty()) return false;
    if (comp.size() == 1 && comp[0] == '.') return false;
    if (comp.size() == 2 && comp[0] == '.' && comp[1] == '.') return false;
    for (uint32_t c : comp)
        if (c == 0 || isForbiddenChar(c)) return false;
    if (comp.back() == '.' || comp.back() == ' ') return false;
    std::string stem;
    for (uint32_t c : comp) {
        if (c == '.') break;
        stem.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
    }
    if (trimBeforeDeviceTest)
        while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return !isDeviceStem(stem);
}

// Strict UTF-8 to code points: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += n;
    }
    return true;
}

}  // namespace

bool isValidNuxName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '\\' || name[0] == '/') return false;
    const size_t len = std::strlen(name);
    if (std::memchr(name, ':', len) != nullptr) return false;
    // Walked by characters: the second byte of a double-byte character (0x5C in "表",
    // 0x7C in "ポ") is part of its character, never a separator or a forbidden byte.
    std::vector<uint32_t> comp;
    bool endsWithSeparator = false;
    for (size_t i = 0; i < len;) {
        const size_t n = plat::pathCharLength(name, len, i);
        const unsigned char c = static_cast<unsigned char>(name[i]);
        endsWithSeparator = n == 1 && (c == '\\' || c == '/');
        if (endsWithSeparator) {
            // Runs of separators count as one.
            if (!comp.empty() && !componentOk(comp, false)) return false;
            comp.clear();
        } else {
            comp.push_back(n == 2 ? (uint32_t{c} << 8 | static_cast<unsigned char>(name[i + 1])) : c);
        }
        i += n;
    }
    if (endsWithSeparator) return false;
    return componentOk(comp, false);
}

bool convertNuxPathV2(const char* bytes, size_t length, bool utf8, bool allowEmpty, std::string& path,
                      size_t* utf16Length) {
    path.clear();
    if (utf16Length) *utf16Length = 0;
    const std::string raw(bytes, length);
    if (raw.find('\0') != std::string::npos) return false;
    if (raw.empty()) return allowEmpty;
    std::string asUtf8 = utf8 ? raw : plat::toUtf8(raw, plat::kCodePageJapanese);
    std::vector<uint32_t> cps;
    if (!decodeUtf8(asUtf8, cps)) return false;
    size_t units = 0;
    for (uint32_t& c : cps) {
        if (c == '/') c = '\\';
        units += c >= 0x10000 ? 2 : 1;
    }
    if (units >= 30000 || cps[0] == '\\') return false;
    std::vector<uint32_t> comp;
    size_t compUnits = 0;
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\\') {
            if (compUnits > 255 || !componentOk(comp, true)) return false;
            comp.clear();
            compUnits = 0;
        } else {
            comp.push_back(cps[i]);
            compUnits += cps[i] >= 0x10000 ? 2 : 1;
        }
    }
    // The path stays Unicode all the way to the file system: code page 932 cannot hold
    // every name (Hangul, the euro sign).
    for (char& c : asUtf8)
        if (c == '/') c = '\\';
    path = asUtf8;
    if (utf16Length) *utf16Length = units;
    return true;
}
