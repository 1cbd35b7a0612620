// One frame of every item-use, item-service, companion and waypoint message, from the
// writers.
#include "testkit/item_use_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(item_use) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleItemUseMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
