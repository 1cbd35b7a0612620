#pragma once
// The duel ranking lists the server sends, kept in the image the ranking window reads from
// "data/duelRanking.dat": three lists, each with its count, the game date it was stored at
// and up to 100 entries of 32 bytes as received.
#include <cstdint>

constexpr int kDuelRankingLists = 3;
constexpr int kDuelRankingCapacity = 100;
constexpr int kDuelRankingEntryBytes = 32;

struct DuelRankingData {
    int32_t counts[kDuelRankingLists];
    uint16_t stamps[kDuelRankingLists][7];  // year, month, day, hour, minute, second, weekday
    uint8_t spare[2];
    uint8_t entries[kDuelRankingLists][kDuelRankingCapacity][kDuelRankingEntryBytes];
};
static_assert(sizeof(DuelRankingData) == 9656);

extern DuelRankingData s_duelRanking;

// Replaces list 0..2 with count entries (at most 100), stamps it with the game date and
// writes the whole image to "data/duelRanking.dat" (replaced whole). 0 for a list outside
// the three or a count over 100 (logged, nothing stored).
int storeDuelRanking(int list, int count, const uint8_t* entries);
// The image as the file holds it: counts, stamps, then the three lists (9656 bytes).
void encodeDuelRanking(const DuelRankingData& ranking, uint8_t* out);
void resetDuelRanking();
