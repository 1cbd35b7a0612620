#include "platform/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace plat {
namespace {
const char* iconvName(int codePage) { return codePage == kCodePageKorean ? "CP949" : "CP932"; }

std::string convert(const std::string& in, const char* from, const char* to) {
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
        // Invalid or cut-off sequence: one '?' for the byte, then go on.
        if (dstLeft == 0) {
            size_t used = out.size();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '?';
        --dstLeft;
        ++src;
        --srcLeft;
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}
}  // namespace

std::string toUtf8(const std::string& text, int codePage) { return convert(text, iconvName(codePage), "UTF-8"); }
std::string fromUtf8(const std::string& utf8, int codePage) { return convert(utf8, "UTF-8", iconvName(codePage)); }

}  // namespace plat
