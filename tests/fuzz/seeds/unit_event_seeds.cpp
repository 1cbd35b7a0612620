// One unit event of every sub-code, and the few refused ones, from the writers.
#include "testkit/unit_event_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(unit_event) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleUnitEvents()) out.push_back({"frame_" + std::to_string(n++), f});
}
