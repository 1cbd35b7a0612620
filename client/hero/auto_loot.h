#pragma once
// The hero's pick-up of ground items: one item on a click (CHero::pickUpGroundItem) or up
// to 40 near ones on the loot key (CHero::autoLoot, request 0x10f0). The choice and the
// request's layout are here on their own so tests and the benchmark reach them.
#include <cstdint>

class CHero;

constexpr int kAutoLootRequestSize = 492;
constexpr int kAutoLootEntries = 40;
constexpr int64_t kGroundReachSq = 1500000;

struct AutoLootCandidate {
    uint16_t id = 0;
    uint16_t templateIndex = 0;
    int32_t x = 0, y = 0;
    int64_t distance = 0;
};

// The items the loot key takes from (x, y): live, shown, within reach, not ignored, and
// with room in the bag (money always); the 40 nearest, nearest first. Returns their count.
int chooseAutoLootCandidates(CHero& hero, int x, int y, AutoLootCandidate out[kAutoLootEntries]);
// The 492-byte request for n (1..40) candidates; the rest of the frame is zero.
void writeAutoLootRequest(uint8_t frame[kAutoLootRequestSize], uint16_t checksum, const AutoLootCandidate* c, int n);
// Removes a ground item and every hover mark that named it.
void removeGroundItemEverywhere(uint16_t id);
