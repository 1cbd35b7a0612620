// Marked-up texts as the game's data and servers send them, behind the mode and width bytes.
#include <string>

#include "tests/fuzz/seeds/seeds.h"

namespace {
std::vector<uint8_t> bytesOf(uint8_t modes, uint8_t width, const std::string& text) {
    std::vector<uint8_t> out{modes, width};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
}  // namespace

DV_FUZZ_SEEDS(markup) {
    out.push_back({"colours", bytesOf(0, 80, "<c:255,0,0>Red<n> and <c:LTPINK>pink<n> <c:256,,>x <c:Red>y")});
    out.push_back({"japanese", bytesOf(0, 60,
                                       "<c:GOLDYELLOW>\x93\xfa\x96\x7b\x8c\xea<n> abc \x82\xa9\x82\xc8 \xba\xc5\r\n"
                                       "<b>bold<b> <s:14>big<s> <l:-2>tight<l>")});  // 日本語 かな ｺﾅ
    out.push_back({"bars", bytesOf(1, 40, "one|two||three <r>inverse<r> end")});
    out.push_back({"wrap", bytesOf(0x80, 30, "word word longerthanaline a.b.c 12345 \x88\x9f\x88\x9f\x88\x9f")});
    out.push_back({"colour_only", bytesOf(2, 50, "<b>not a tag<b> <c:0,255,0>green<n>")});
}
