// One frame of every actor state and hero notice message, from the writers.
#include "testkit/actor_state_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(actor_state) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleActorStateMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
