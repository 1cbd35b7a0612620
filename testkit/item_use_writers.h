#pragma once
// Writers of the server's item-use, item-service, companion and waypoint messages, each
// field at its own offset, so the decoders are checked against a second reading of the
// layouts.
#include <cstdint>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

Frame makeItemUseResult(uint16_t opcode, uint16_t code, uint16_t slot, uint16_t target);  // 0x113c, 0x113b
Frame makeItemServiceResult(uint16_t code, uint8_t slotA, uint8_t slotB);                 // 0x11c4
// 0x11cb: slotFlag says the first word is a slot (else a template index).
Frame makeItemsTaken(uint16_t slotOrTemplate, uint16_t count, bool slotFlag, bool flag, uint16_t kind);
Frame makeOptionRemoved(uint16_t index, uint16_t toolSlot, uint16_t itemSlot);            // 0x1262
Frame makeEquipmentQuality(uint8_t equipIndex, uint8_t quality);                         // 0x1212
Frame makeActorHpChange(uint16_t actor, int32_t change);                                 // 0x11e2
// 0x1286 with the 52-byte pet record (null: zeros).
Frame makeMiniPetRecord(const uint8_t* record, uint16_t slot, uint16_t code, uint16_t value, uint16_t activeA,
                        uint16_t activeB, uint32_t flags);
// 0x1289: sixteen values, a text of up to 16 bytes (not terminated when it fills them),
// the text index and three places.
Frame makeHeroRecordBlock(const uint32_t values[16], const char* text, uint32_t textIndex, const uint16_t places[3]);
Frame makeItemSelection();                                                               // 0x12e0
Frame makeItemPriceList(uint16_t value);                                                 // 0x1219
Frame makeItemPriceListResult(uint16_t code);                                            // 0x1218
Frame makeServiceWindowData(uint16_t value, uint8_t fill);                               // 0x1285
Frame makeWayPointWord(uint16_t map, uint16_t x, uint16_t y, uint16_t index);            // 0x11e3
Frame makeWayPointResult(uint16_t subCode, uint16_t index, uint16_t map, uint16_t x, uint16_t y);  // 0x11e7

// One frame of every message above with values near their edges: the fuzz target's seeds.
std::vector<Frame> sampleItemUseMessages();

}  // namespace testkit
