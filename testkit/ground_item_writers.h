#pragma once
// The server's ground-item messages that item_writers.h has no writer for: many items at
// once, a new amount, many items gone.
#include <cstdint>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

struct GroundItemSpec {
    uint32_t packed = 0;  // packGroundItem (id, template, rarity)
    uint16_t amount = 1;
    uint16_t x = 0, y = 0;
};
Frame makeGroundItems(const std::vector<GroundItemSpec>& items);   // 0x1137
Frame makeGroundItemAmount(uint16_t id, uint32_t amount);          // 0x1136
Frame makeGroundItemsGone(const std::vector<uint16_t>& ids);       // 0x1134

}  // namespace testkit
