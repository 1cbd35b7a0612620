#pragma once
// "data/pigeionPostShop.dat": a u32 count and 100 entries of 12 bytes, whose first field
// is -1 in an entry the shop does not use.
#include <array>
#include <cstdint>
#include <vector>

namespace testkit {

constexpr int kPigeonPostShopSize = 1204;
using PigeonPostEntry = std::array<uint8_t, 12>;

// The entries given, then unused ones; the count is the number given.
std::vector<uint8_t> pigeonPostShopFile(const std::vector<PigeonPostEntry>& entries);

}  // namespace testkit
