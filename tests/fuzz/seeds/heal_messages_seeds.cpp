// One frame of every heal, skill-sprite, sound, pending-skill and effect-end message, from
// the writers.
#include "testkit/heal_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(heal_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleHealMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
