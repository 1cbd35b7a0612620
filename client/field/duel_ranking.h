#pragma once
// The duel ranking lists the server sends, kept in the image the ranking window reads from
// "data/duelRanking.dat": three lists, each with its count, the game date it was stored at
// and up to 100 entries of 32 bytes as received.
#include <cstdint>

constexpr int kDuelRankingLists = 3;
constexpr int kDuelRankingCapacity = 100;
constexpr int kDuelRankingEntryBytes = 32;

struct DuelRanking {
    int32_t counts[kDuelRankingLists];
    uint16_t stamps[kDuelRankingLists][7];  // year, month, day, hour, minute, second, spare
    uint8_t spare[2];
    uint8_t entries[kDuelRankingLists][kDuelRankingCapacity][kDuelRankingEntryBytes];
};
static_assert(sizeof(DuelRanking) == 9656);

extern DuelRanking s_duelRanking;

// Replaces list 0..2 with count entries (at most 100) and stamps it with the game date.
// 0 for a list outside the three (logged, nothing stored).
int storeDuelRanking(int list, int count, const uint8_t* entries);
void resetDuelRanking();
