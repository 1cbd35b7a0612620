#pragma once
// Writers of the server's second-storage, carrot-shop, personal-shop and field-object
// messages, each field at its own offset, so the decoders are checked against a second
// reading of the layouts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

using ItemBytes = std::array<uint8_t, 27>;

Frame makeStorage2Open(uint16_t value, uint16_t count, const std::vector<uint8_t>& entries);  // 0x11DE
Frame makeStorage2Result(uint16_t code);                                                    // 0x11DF
Frame makeStorage2Take(uint16_t entry, uint16_t bagSlot, const ItemBytes& item);            // 0x11E0
Frame makeStorage2BagItem(uint16_t bagSlot, const ItemBytes& item);                         // 0x11E1
Frame makeStorage2Entry(uint16_t code, uint16_t entry);                                     // 0x11E8

struct CarrotPartWriter {
    uint16_t lastPart = 0, listIndex = 0, mode = 0, version = 0;
    int32_t openValue = -1;
    uint32_t listWord = 0;
    uint16_t listShort = 0;
    uint16_t entryCount = 0;           // the list's first word
    std::vector<uint8_t> listBytes;    // from +2 of the list, up to 614 bytes
};
Frame makeCarrotShopPart(const CarrotPartWriter& p);  // 0x1263, 642 bytes

struct FieldObjectWriter {
    uint16_t index = 0, kind = 0, value = 0;
    uint16_t flags = 0;        // bits 0-3
    int actor = -1;            // bits 4-14, -1: bit 15 (no actor)
    uint16_t x = 0, y = 0;
    std::string title;         // 0x1214 and 0x1207
};
std::vector<uint8_t> fieldObjectRecord(const FieldObjectWriter& o);  // the 10 bytes
Frame makeFieldObject(const FieldObjectWriter& o);                   // 0x120A
// 0x120C: (index, x, y) entries; `announced` (>= 0) replaces the count bits.
Frame makeFieldObjectPlaces(const std::vector<FieldObjectWriter>& places, bool reset, int announced = -1);
// 0x1214; `announced` (>= 0) replaces the count; titles end in their NUL.
Frame makeFieldObjectList(const std::vector<FieldObjectWriter>& objects, int announced = -1);
Frame makePersonalShopInfo(const FieldObjectWriter& o);  // 0x1207, the title NUL-terminated
Frame makeFieldObjectRemoved(uint16_t index);            // 0x120B
Frame makePersonalShopRow(uint16_t value, uint16_t row, uint32_t amount, uint8_t byteValue);  // 0x1205
Frame makePersonalShopWord(uint16_t opcode, uint16_t value);  // 0x1206, 0x120E
Frame makePersonalShopSwap(uint16_t first, uint16_t second);  // 0x120F

// One frame of every message above with values near their edges: the fuzz seeds.
std::vector<Frame> sampleShopMessages();

}  // namespace testkit
