// One frame of every second-storage, carrot-shop, personal-shop and field-object message
// with values near their edges, from the writers.
#include "testkit/shop_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(shop_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleShopMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
