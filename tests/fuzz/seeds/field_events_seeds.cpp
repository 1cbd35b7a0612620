// One frame of every field message with values near their edges, from the writers.
#include "testkit/field_event_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(field_events) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleFieldEventMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
