// The duel rankings a fresh installation keeps ("data/duelRanking.dat"), from
// sources/duel_ranking.txt: the ranking window sets up its tabs only when the file is there,
// and shows these rows until the server's answers replace them.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testkit/guild_list_writers.h"
#include "tools/databuild/source_lines.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

constexpr int kTabs = 3;
constexpr int kRowsPerTab = 100;
constexpr size_t kNameMax = 17;  // the row's 18-byte field keeps its terminator
constexpr size_t kFields = 8;

// The whole field as a number within [low, high]; false for anything else.
bool parseNumber(const std::string& text, long low, long high, long& out) {
    // Without this an empty field would pass as 0, because strtol gives 0 and leaves end at the
    // terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A stop before the terminator refuses trailing text such as "12x". The errno test matters
    // where long is 32 bits: strtol then clamps an oversized score to INT32_MAX, which the range
    // test alone would let through.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// Returning false lets the caller report and give up in one statement. The number printed is the
// record's place in the parsed list, counted from 1.
bool refuse(size_t record, const char* why) {
    std::fprintf(stderr, "duel rankings: duel_ranking.txt record %zu: %s\n", record + 1, why);
    return false;
}

}  // namespace

// All records are checked before anything is written, so one bad record leaves an existing ranking
// file as it was.
bool buildDuelRankings(const BuildContext& ctx) {
    std::vector<std::vector<std::string>> records;
    if (!readSourceRecords(ctx.sourceFolder + "/duel_ranking.txt", records)) {
        std::fprintf(stderr, "duel rankings: %s/duel_ranking.txt does not open\n", ctx.sourceFolder.c_str());
        return false;
    }
    // Rows keep their source order within a tab; nothing here sorts them by score.
    std::vector<testkit::DuelRowSpec> rows[kTabs];
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string>& f = records[i];
        // The fields in order are tab, name, job, score and four results.
        if (f.size() != kFields) return refuse(i, "eight fields expected");
        long tab = 0, job = 0, score = 0, values[4] = {};
        if (!parseNumber(f[0], 0, kTabs - 1, tab)) return refuse(i, "the tab is not 0, 1 or 2");
        if (f[1].empty() || f[1].size() > kNameMax) return refuse(i, "the name is empty or longer than 17 bytes");
        if (!parseNumber(f[2], 0, 0xFFFF, job)) return refuse(i, "the job is not a number of 0-65535");
        if (!parseNumber(f[3], INT32_MIN, INT32_MAX, score)) return refuse(i, "the score is not a 32-bit number");
        for (int k = 0; k < 4; ++k)
            if (!parseNumber(f[4 + static_cast<size_t>(k)], 0, 0xFFFF, values[k]))
                return refuse(i, "a result is not a number of 0-65535");
        std::vector<testkit::DuelRowSpec>& tabRows = rows[tab];
        // Tested before the row is added, so the 100th row of a tab is accepted and the 101st
        // refused.
        if (tabRows.size() == kRowsPerTab) return refuse(i, "the tab already has 100 rows");
        testkit::DuelRowSpec row;
        row.name = f[1];
        row.job = static_cast<uint16_t>(job);
        row.score = static_cast<int32_t>(score);
        for (int k = 0; k < 4; ++k) row.values[k] = static_cast<uint16_t>(values[k]);
        tabRows.push_back(row);
    }
    // One entry is spelled out per tab, so a change of kTabs needs this list and the tab message
    // above changed too.
    const int32_t counts[kTabs] = {static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows[1].size()),
                                   static_cast<int32_t>(rows[2].size())};
    const std::vector<uint8_t> file = testkit::duelRankingFile(counts, rows);
    plat::makeFolder(ctx.gameFolder + "/data");
    if (plat::writeFileAtomically(ctx.gameFolder + "/data/duelRanking.dat", file.data(), file.size())) return true;
    std::fprintf(stderr, "duel rankings: cannot write %s/data/duelRanking.dat\n", ctx.gameFolder.c_str());
    return false;
}

}  // namespace databuild
