#include "platform/text_encoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace plat {
namespace {
const char* iconvName(int codePage) { return codePage == kCodePageKorean ? "CP949" : "CP932"; }

// Bytes of the character that cannot be converted at p: a whole UTF-8 sequence, or a
// double-byte character of the 8-bit text, so that it becomes one '?' and its second byte
// (which may be 0x5C) never stands alone as another character.
size_t badCharLength(const char* p, size_t left, bool fromUtf8) {
    size_t n = 1;
    if (fromUtf8) {
        while (n < left && n < 4 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
        return n;
    }
    return left > 1 && isLeadByte(static_cast<unsigned char>(p[0])) && isTrailByte(static_cast<unsigned char>(p[1])) ? 2 : 1;
}

std::string convert(const std::string& in, const char* from, const char* to) {
    const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return in;
    std::string out;
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // Invalid, unmappable or cut-off character: one '?' for it, then go on.
        if (dstLeft == 0) {
            size_t used = out.size();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '?';
        --dstLeft;
        const size_t n = badCharLength(src, srcLeft, fromUtf8);
        src += n;
        srcLeft -= n;
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}
}  // namespace

std::string toUtf8(const std::string& text, int codePage) { return convert(text, iconvName(codePage), "UTF-8"); }
std::string fromUtf8(const std::string& utf8, int codePage) { return convert(utf8, "UTF-8", iconvName(codePage)); }

}  // namespace plat
