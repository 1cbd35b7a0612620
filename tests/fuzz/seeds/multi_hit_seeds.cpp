// One frame of every multi-hit, queued-attack, guardian-post, effect-hit and sprite message,
// from the writers.
#include "testkit/multi_hit_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(multi_hit) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleMultiHitMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
