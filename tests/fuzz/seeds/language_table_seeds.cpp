// Language files: numbered and keyed groups, map names, slot names, formats, two lists.
#include "testkit/data_writers.h"
#include "tests/fuzz/seeds/seeds.h"

// Writes small language files from three sets of groups, each group holding a number, a keyed flag
// and its entries. The sets are used alone, paired as two lists in one file, and once with another
// header size.
DV_FUZZ_SEEDS(language_table) {
    using testkit::LanguageGroupContent;
    // The entry numbers of the first group are deliberately not in rising order: 312, 100, 1362.
    const std::vector<LanguageGroupContent> texts = {
        {25, false, {{312, "%s %d %d %d %d"}, {100, "hundred"}, {1362, "Lv.%d"}}},
        {133, false, {{1, "Face"}}},
        {30, false, {{1, "job"}}},
    };
    const std::vector<LanguageGroupContent> maps = {
        {10, false, {{5, "Ember Road"}}},
        {12, false, {{0, "slot name"}, {0, "second slot"}}},
    };
    const std::vector<LanguageGroupContent> keyed = {{1, true, {{0, "value", "key"}}}};
    out.push_back({"texts", testkit::writeLanguageFile({texts}, false)});
    out.push_back({"maps", testkit::writeLanguageFile({maps}, false)});
    out.push_back({"two_lists", testkit::writeLanguageFile({texts, keyed}, false)});
    out.push_back({"wide_headers", testkit::writeLanguageFile({maps}, false, 64)});
}
