// Hostile ranking files through the duel ranking's reader and its row reading: a file of any
// length and any counts is either refused or gives tabs of 0-100 rows whose names are
// terminated, and no read leaves the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/panels/duel_ranking.h"
#include "engine/core/text_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetTextLogs();
    // The bytes in a buffer of exactly their size, so a read past them is caught.
    std::vector<uint8_t> file(data, data + size);
    if (!readDuelRankingFile(file.data(), file.size(), s_duelRanking)) {
        for (int32_t n : s_duelRanking.counts)
            if (n != 0) std::abort();
        return 0;
    }
    for (int t = 0; t < kDuelRankingLists; ++t) {
        const int32_t n = s_duelRanking.counts[t];
        if (n < 0 || n > kDuelRankingCapacity) std::abort();
        for (int r = 0; r < n; ++r) {
            const DuelRankingRow row = duelRankingRow(t, r);
            if (!std::memchr(row.name, 0, sizeof row.name)) std::abort();
        }
    }
    return 0;
}
