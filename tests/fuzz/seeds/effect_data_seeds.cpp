// Effect tables as the demo set and the tests write them.
#include "testkit/sprite_tree.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(effect_data) {
    out.push_back({"empty", testkit::effectDataFile({})});
    out.push_back({"two", testkit::effectDataFile({{"a.sad", 0}, {"b.sad", 1}})});
    std::vector<testkit::EffectFileEntry> many;
    for (int i = 0; i < 40; ++i) many.push_back({testkit::effectFileName(i), static_cast<uint16_t>(i & 1)});
    out.push_back({"forty", testkit::effectDataFile(many)});
    out.push_back({"count beyond", testkit::effectDataFile({{"a.sad", 1}}, 5)});
}
