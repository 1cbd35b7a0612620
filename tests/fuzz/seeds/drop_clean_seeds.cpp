// The keyed text file, an active profile name and a profile file as the testkit writes them,
// each behind the byte that picks its reader.
#include "testkit/drop_clean_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {
std::vector<uint8_t> tagged(uint8_t tag, const std::string& bytes) {
    std::vector<uint8_t> seed{tag};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}
}  // namespace

DV_FUZZ_SEEDS(drop_clean) {
    out.push_back({"keyed_texts", tagged(0, testkit::makeKeyedText(testkit::demoDropCleanTexts()))});
    out.push_back({"keyed_edges", tagged(0, "; note\r\n\r\n  \tKEY = value\r\nNOEQUALS\r\n=x\r\nTYPE_18=Swords")});
    out.push_back({"active_name", tagged(1, "Farm run")});
    out.push_back({"active_lines", tagged(1, "Default\r\nsecond line")});
    out.push_back({"profile_short", tagged(2, std::string("\x10\x01\x00\x01\x01", 5))});
    out.push_back({"profile_full", tagged(2, "\x40" + std::string(16384, '\x01'))});
}
