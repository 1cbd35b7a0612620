// One frame of every trade and storage message with values near their edges, from the writers.
#include "testkit/trade_storage_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(trade_storage_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleTradeStorageMessages())
        out.push_back({"frame_" + std::to_string(n++), f});
}
