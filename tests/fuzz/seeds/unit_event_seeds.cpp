// One unit event of every sub-code, and the few refused ones, from the writers; and a split
// hit whose count is half a billion, the count that once held the client for half a minute.
#include "testkit/unit_event_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(unit_event) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleUnitEvents()) out.push_back({"frame_" + std::to_string(n++), f});
    out.push_back({"split_hit_large_count", testkit::makeUnitEvent(15, {2, 1, 2, 0x1e81fc7f, 357, 0})});
}
