/*
 * Adds each sample guild timetable frame as a seed, numbered from frame_0 in order.
 */
#include <string>

#include "testkit/guild_panel_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guild_timetable) {
    int n = 0;
    for (const testkit::Frame& f : testkit::sampleGuildTimetableMessages()) out.push_back({"frame_" + std::to_string(n++), f});
}
