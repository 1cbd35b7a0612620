// One frame of every NPC dialogue, NPC shop, delivery and quest-slot message with values near
// their edges, from the writers.
#include "testkit/npc_shop_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(npc_shop_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleNpcShopMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
