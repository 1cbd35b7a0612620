#pragma once
// The server's item-use, item-service, companion and waypoint messages, decoded into plain
// records (values as sent). A frame shorter than its layout is refused with a log line and
// applies nothing; blocks the record points at lie inside the frame and live as long as it.
// The handlers clear the item-request gate where the message answers an item request,
// then hand the record to the hero through s_itemUseServices. Every layout is applied.
#include <cstdint>

// Which fields mean what depends on the opcode:
//   0x113c, 0x113b  code, slot, target
//   0x11c4          code, slot = slot A, target = slot B (bytes)
//   0x11cb          slot = slot or template, count (bits 0-13), slotFlag (bit 14), flag (15), kind
//   0x1262          index = option index, slot = tool slot, target = item slot
//   0x1212          slot = equipment index, value = quality (bytes)
//   0x11e2          target = actor id, amount = the HP change
//   0x1286          block = the 52-byte pet record, slot = pet slot, code = event, value,
//                   activeA, activeB (bits 0-4), flags (the low half the frame holds)
//   0x1289          block = the 80 bytes at 8, amount = text index, places (3 x u16)
//   0x12e0          nothing
//   0x1219, 0x1218  value (0x1218: a result code)
//   0x1285          value, block = the 3640 bytes at 8
//   0x11e3          map, x, y, index
//   0x11e7          code = sub-code, index, map, x, y
struct ItemUseMessage {
    uint16_t opcode = 0;
    uint16_t code = 0;
    uint16_t slot = 0;
    uint16_t target = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t count = 0;
    uint16_t kind = 0;
    uint8_t slotFlag = 0;
    uint8_t flag = 0;
    uint16_t map = 0, x = 0, y = 0;
    uint16_t activeA = 0, activeB = 0;
    uint16_t places[3] = {};
    uint32_t flags = 0;
    int32_t amount = 0;
    const uint8_t* block = nullptr;
};

constexpr uint32_t kMiniPetMessageRecordAt = 6;
constexpr uint32_t kRecordBlockAt = 8;
constexpr uint32_t kRecordBlockSize = 80;
constexpr uint32_t kServiceWindowBlockAt = 8;
constexpr uint32_t kServiceWindowBlockSize = 3640;

bool decodeItemUseMessage(const uint8_t* frame, ItemUseMessage& out);

// Filled by installItemUseServices (client/hero); an empty entry skips the message's steps.
struct ItemUseServices {
    void (*apply)(const ItemUseMessage& m) = nullptr;
    // The item-service panels: 0x1285's context and 3640-byte block for the item choice list
    // (panel 31), and 0x12e0's equipment selection (panel 40).
    void (*serviceWindowData)(uint16_t context, const uint8_t* block) = nullptr;
    void (*itemSelection)() = nullptr;
    // 0x1219: the priced item list (panel 12) opened with the message's value.
    void (*openPricedItemList)(int value) = nullptr;
};
extern ItemUseServices s_itemUseServices;
void resetItemUseServices();

void registerItemUseMessageHandlers();
