// Table and script texts as the data files hold them, behind a few reader-choice bytes.
#include <string>

#include "tests/fuzz/seeds/seeds.h"

namespace {
std::vector<uint8_t> bytesOf(const std::string& choices, const std::string& text) {
    std::string all = choices + text;
    return {all.begin(), all.end()};
}
}  // namespace

DV_FUZZ_SEEDS(tokenizer) {
    out.push_back({"table", bytesOf("\x01\x02\x03\x04\x05\x06\x07\x08",
                                    "1\t\"Long Sword\"\t 7, +2, -12\r\n2\t\"Shield\"\t3\r\n")});
    out.push_back({"script", bytesOf("\x08\x07\x06\x05\x04\x03\x02\x01",
                                     "; comment\n{ quest 12 \"\x83\x65\x83\x58\x83\x67\" /* テスト */ { step 1 } }\n")});
}
