// Help texts in their tab form, as the text data file carries them: the demo's tabs, eleven
// tabs, long and double-byte names, missing strings and a text without its end word.
#include <string>

#include "testkit/chapter_book_writers.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

DV_FUZZ_SEEDS(help_tabs) {
    using testkit::helpTabsText;
    out.push_back({"two_tabs", bytesOf(helpTabsText({{"Moving", "Click the ground.\\nHold to run."}, {"Talk", "Press"}}))});
    std::vector<std::pair<std::string, std::string>> eleven;
    for (int i = 0; i < 11; ++i) eleven.emplace_back("Tab" + std::to_string(i), "text\t" + std::to_string(i));
    out.push_back({"eleven_tabs", bytesOf(helpTabsText(eleven))});
    out.push_back({"long_names", bytesOf(helpTabsText({{std::string(62, 'x') + "\x82\xa0" "y", "t"},
                                                       {std::string(80, 'N'), "\x93\xfa\x96\x7b"}}, false))});
    out.push_back({"missing_strings", bytesOf("TAB \"only a name\"  tab")});
    out.push_back({"words_and_comments", bytesOf("intro { tab } ; / comment\n Tab \"A\" \"a\" __END tab \"B\" \"b\"")});
}
