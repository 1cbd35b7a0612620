#pragma once
// The demo world's loot: once the hero stands in the world (its record-sum report), a few
// items lie around it (0x1137): coins and the demo inventories' items, one of each rarity.
// A pick-up (0x102c) of an item still lying is answered with 0x1138 and the item's removal
// (0x1135); the loot key's request (0x10f0) with 0x13f0 for each listed item and their
// removal (0x1134). What the hero picks up goes into the server's copy of the inventory, as
// the client places it, so the next check word still matches.
#include <cstdint>
#include <map>
#include <vector>

#include "client/data/item_model.h"

namespace testkit {

class TestServer;
struct DemoWorld;

// The ground sprite frames of the demo templates ("data/misc/ItemFieldShape.sd"): coins
// 0-3 by amount, then the inventories' items and a blade for the weapons.
constexpr uint16_t kGroundCoinFrame = 0;
constexpr uint16_t kGroundArrowsFrame = 4, kGroundTonicFrame = 5, kGroundCharmFrame = 6, kGroundRingFrame = 7,
                   kGroundBladeFrame = 8;
// Writes the frames into the demo item file's template rows.
void setDemoGroundFrames(std::vector<ItemTemplate>& rows);

struct DemoLoot {
    uint16_t id;
    uint16_t templateIndex;
    uint16_t amount;
    uint8_t rarity;
    int16_t dx, dy;  // from the hero
};
// What lies around the hero after the entry.
std::vector<DemoLoot> demoLoot();

struct DemoLootState {
    struct Lying {
        uint16_t templateIndex, amount, x, y;
    };
    std::map<uint16_t, Lying> lying;
    int pickUps = 0;          // 0x102c answered with an item
    int autoLoots = 0;        // 0x10f0 answered
    int lastAutoLootCount = 0;  // entries of the last 0x10f0
    std::vector<uint16_t> lastAutoLootIds;
    bool malformed = false;   // a 0x10f0 whose length or padding was wrong
};

// Wraps the world's record-sum report and answers the pick-ups (serveDemoWorld calls it
// when the world drops loot).
void serveDemoLoot(TestServer& server, const DemoWorld& world);

}  // namespace testkit
