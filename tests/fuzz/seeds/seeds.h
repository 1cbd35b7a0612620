#pragma once
// Seed corpora for the fuzz targets, made by the fixture writers at test time. Each file in
// this folder registers one maker per target:
//
//     DV_FUZZ_SEEDS(sprite) { out.push_back({"v2_16bit", bytes}); }
//
// and `make_fuzz_seeds DIR` writes every seed to DIR/fuzz_<target>/<name>.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzzseeds {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};
using Maker = void (*)(std::vector<Seed>& out);

// Registers MAKE for the target fuzz_TARGET; returns true so it can run at static set-up.
bool add(const char* target, Maker make);

}  // namespace fuzzseeds

#define DV_FUZZ_SEEDS(target)                                                           \
    static void dvFuzzSeeds_##target(std::vector<fuzzseeds::Seed>& out);                \
    [[maybe_unused]] static const bool dvFuzzSeedsAdded_##target =                      \
        fuzzseeds::add(#target, dvFuzzSeeds_##target);                                  \
    static void dvFuzzSeeds_##target(std::vector<fuzzseeds::Seed>& out)
