// One frame of every cast, hit, duel and trap message, from the writers.
#include "testkit/combat_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(combat_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleCombatMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
