// One frame of every party, group and board message, from the writers.
#include "testkit/party_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(party_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::samplePartyMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
