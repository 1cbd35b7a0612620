// Talks the box must take: tags of both kinds, colour mark-up, a tag longer than the tag
// buffer, an unfinished tag, double-byte text, answers past the box's table and a text that
// runs to the frame's end; each behind every choice byte that matters.
#include <string>

#include "testkit/npc_shop_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(npc_dialog) {
    const std::string longTag = "<" + std::string(80, 'q') + ">";
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("answer " + std::to_string(i) + " <name>");
    const struct {
        const char* name;
        testkit::Frame frame;
    } talks[] = {
        {"tags", testkit::makeNpcDialog(5, 0xffff, 3, 0, "Hello <NAME>, level <lv>.", {"<c:RED>Yes<n>", "No"})},
        {"long_tag", testkit::makeNpcDialog(5, 0xffff, 3, 3, "x" + longTag + "<name", {longTag})},
        {"double_byte", testkit::makeNpcDialog(5, 12, 3, 2, "\x82\xa0\x82\xa2<name>\x82", {"\x82\xa4"})},
        {"many_answers", testkit::makeNpcDialog(5, 0xffff, 9, 1, std::string(3000, 'w'), many, 40)},
        {"bubble", testkit::makeNpcDialog(5, 0xffff, 1, 2, "Nice day.", {})},
    };
    for (const auto& t : talks)
        for (const uint8_t choice : {0x00, 0x85, 0xc1, 0xbf}) {
            std::vector<uint8_t> bytes{choice};
            bytes.insert(bytes.end(), t.frame.begin(), t.frame.end());
            out.push_back({std::string(t.name) + "_" + std::to_string(choice), bytes});
        }
    // A main text that runs to the frame's end without its terminator.
    testkit::Frame open = testkit::makeNpcDialog(5, 0xffff, 1, 0, "no end", {});
    open.pop_back();
    out.push_back({"unterminated", [&] {
                       std::vector<uint8_t> b{0x80};
                       b.insert(b.end(), open.begin(), open.end());
                       return b;
                   }()});
}
