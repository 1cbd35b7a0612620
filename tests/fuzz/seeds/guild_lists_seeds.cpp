// The guild list panels' and the name form's messages, and ranking files with good and
// hostile counts, from the writers.
#include "testkit/guild_list_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guild_lists) {
    int n = 0;
    for (const testkit::Frame& f : testkit::guildListSampleFrames()) out.push_back({"frame_" + std::to_string(n++), f});
}

DV_FUZZ_SEEDS(duel_ranking_file) {
    const std::vector<testkit::DuelRowSpec> rows[3] = {
        {{"Aldo", 1, 1200, {3, 1, 0, 9}}, {"Maren", 2, 900, {2, 2, 1, 7}}}, {{"Wenna", 3, 40, {}}}, {}};
    const int32_t good[3] = {2, 1, 0};
    out.push_back({"two_tabs", testkit::duelRankingFile(good, rows)});
    const int32_t hostile[3] = {-1, 101, 0x7fffffff};
    out.push_back({"hostile_counts", testkit::duelRankingFile(hostile, rows)});
    std::vector<uint8_t> cut = testkit::duelRankingFile(good, rows);
    cut.resize(9655);
    out.push_back({"one_byte_short", cut});
}
