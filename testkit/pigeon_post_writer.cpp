/*
 * Builds the shop file in memory at a fixed 1204 bytes: 4 for the count, then 100 slots of 12.
 */
#include "testkit/pigeon_post_writer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

std::vector<uint8_t> pigeonPostShopFile(const std::vector<PigeonPostEntry>& entries) {
    std::vector<uint8_t> out(kPigeonPostShopSize, 0);
    // Entries past the hundredth are dropped, and the stored count is capped with them.
    const size_t used = std::min<size_t>(entries.size(), 100);
    writeU32LE(out.data(), static_cast<uint32_t>(used));
    for (size_t i = 0; i < 100; ++i) {
        uint8_t* e = out.data() + 4 + i * 12;
        if (i < used) std::memcpy(e, entries[i].data(), 12);
        else writeI32LE(e, -1);
    }
    return out;
}

}  // namespace testkit
