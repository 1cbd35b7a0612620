// One frame of every companion, summon, ride, unit-release and title-skill message, from
// the writers.
#include "testkit/companion_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(companion_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleCompanionMessages())
        out.push_back({"frame_" + std::to_string(n++), f});
}
