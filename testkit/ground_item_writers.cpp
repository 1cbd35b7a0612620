/*
 * Builds three ground-item messages as byte frames, the two lists sized by their entries with a
 * 16-bit count at offset 6.
 */
#include "testkit/ground_item_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

Frame makeGroundItems(const std::vector<GroundItemSpec>& items) {
    // Entries are 10 bytes, so two items make 8 + 20 = 28 bytes.
    Frame f = makeFrame(0x1137, static_cast<uint16_t>(8 + 10 * items.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        uint8_t* e = f.data() + 8 + 10 * i;
        writeU32LE(e, items[i].packed);
        writeU16LE(e + 4, items[i].amount);
        writeU16LE(e + 6, items[i].x);
        writeU16LE(e + 8, items[i].y);
    }
    return f;
}

Frame makeGroundItemAmount(uint16_t id, uint32_t amount) {
    Frame f = makeFrame(0x1136, 12);
    writeU16LE(f.data() + 6, id);
    // The amount is 32 bits wide here but 16 in makeGroundItems, so larger amounts can be sent
    // only this way.
    writeU32LE(f.data() + 8, amount);
    return f;
}

Frame makeGroundItemsGone(const std::vector<uint16_t>& ids) {
    Frame f = makeFrame(0x1134, static_cast<uint16_t>(8 + 2 * ids.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) writeU16LE(f.data() + 8 + 2 * i, ids[i]);
    return f;
}

}  // namespace testkit
