#include "client/field/duel_ranking.h"

#include <cstring>

#include "client/state/game_clock.h"
#include "engine/core/text_log.h"

DuelRanking s_duelRanking;

void resetDuelRanking() { std::memset(&s_duelRanking, 0, sizeof s_duelRanking); }

int storeDuelRanking(int list, int count, const uint8_t* entries) {
    if (list < 0 || list >= kDuelRankingLists) {
        writeLog("duel ranking: list %d is not kept", list);
        return 0;
    }
    if (count < 0) count = 0;
    if (count > kDuelRankingCapacity) count = kDuelRankingCapacity;
    s_duelRanking.counts[list] = count;
    std::memset(s_duelRanking.entries[list], 0, sizeof s_duelRanking.entries[list]);
    if (count) std::memcpy(s_duelRanking.entries[list], entries, size_t(count) * kDuelRankingEntryBytes);
    const cDATETIME& d = s_gameClock.now;
    const uint16_t stamp[7] = {d.m_wYear, d.m_wMonth, d.m_wDay, d.m_wHour, d.m_wMinute, d.m_wSecond, 0};
    std::memcpy(s_duelRanking.stamps[list], stamp, sizeof stamp);
    // not built yet: the whole image written to "data/duelRanking.dat" for the ranking
    // window (panels).
    return 1;
}
