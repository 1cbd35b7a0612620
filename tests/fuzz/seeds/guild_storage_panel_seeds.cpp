// The demo guild's storage and tracks and the hostile frames beside them, from the writers.
#include "testkit/guild_storage_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guild_storage_panel) {
    int n = 0;
    for (const testkit::Frame& f : testkit::guildStorageSeeds()) {
        // The first byte chooses the page the frame meets.
        testkit::Frame seed{static_cast<uint8_t>(n)};
        seed.insert(seed.end(), f.begin(), f.end());
        out.push_back({"frame_" + std::to_string(n++), seed});
    }
}
