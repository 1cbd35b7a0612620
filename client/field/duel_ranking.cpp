/*
 * Keeps the three ranking lists in memory and mirrors them to disk. Each accepted list replaces
 * its predecessor, takes the current game date as its stamp, and causes the image of all three to
 * be encoded and written again. A refused list changes neither memory nor file.
 */
#include "client/field/duel_ranking.h"

#include <cstring>

#include "client/data/sprite_registry.h"
#include "client/state/game_clock.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

namespace {
constexpr const char* kDuelRankingFile = "data/duelRanking.dat";
}

DuelRankingData s_duelRanking;

void resetDuelRanking() { std::memset(&s_duelRanking, 0, sizeof s_duelRanking); }

// Numbers are written little-endian whatever the host: counts at 0..11, stamps at 12..53. The
// entries stay raw bytes, as received.
void encodeDuelRanking(const DuelRankingData& r, uint8_t* out) {
    uint8_t* p = out;
    for (int32_t c : r.counts) p = (writeI32LE(p, c), p + 4);
    for (const auto& stamp : r.stamps)
        for (uint16_t w : stamp) p = (writeU16LE(p, w), p + 2);
    // out[54..55]: the spare bytes after the third stamp; the lists start at 56.
    *p++ = r.spare[0];
    *p++ = r.spare[1];
    std::memcpy(p, r.entries, sizeof r.entries);
}

int storeDuelRanking(int list, int count, const uint8_t* entries) {
    if (list < 0 || list >= kDuelRankingLists) {
        writeLog("duel ranking: list %d is not kept", list);
        return 0;
    }
    if (count < 0 || count > kDuelRankingCapacity) {
        writeLog("duel ranking: %d entries for list %d, at most %d are kept", count, list, kDuelRankingCapacity);
        return 0;
    }
    s_duelRanking.counts[list] = count;
    // Cleared in full, so a shorter list leaves no old entries behind its end.
    std::memset(s_duelRanking.entries[list], 0, sizeof s_duelRanking.entries[list]);
    if (count) std::memcpy(s_duelRanking.entries[list], entries, size_t(count) * kDuelRankingEntryBytes);
    const cDATETIME& d = s_gameClock.now;
    const uint16_t stamp[7] = {d.m_wYear, d.m_wMonth, d.m_wDay, d.m_wHour, d.m_wMinute, d.m_wSecond, d.m_wWeekday};
    std::memcpy(s_duelRanking.stamps[list], stamp, sizeof stamp);
    uint8_t image[sizeof(DuelRankingData)] = {};
    encodeDuelRanking(s_duelRanking, image);
    // The ranking window reads the file on its own: it never sees half of it.
    if (!plat::writeFileAtomically(plat::nativePath(installFile(kDuelRankingFile)), image, sizeof image))
        writeLog("duel ranking: %s could not be written", kDuelRankingFile);
    // 1 means the list is kept in memory; a failed write is only logged.
    return 1;
}
