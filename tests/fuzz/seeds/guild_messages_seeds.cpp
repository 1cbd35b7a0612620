// One frame of every guild message, from the writers.
#include "testkit/guild_message_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guild_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleGuildMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
