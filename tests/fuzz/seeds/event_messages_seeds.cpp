// One frame of every event channel, mark, camera and call-out message with values near
// their edges, from the writers.
#include "testkit/event_channel_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(event_messages) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleEventChannelMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
