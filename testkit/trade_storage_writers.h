#pragma once
// Writers of the server's trade and storage messages and of the 2624-byte storage record,
// each field at its own offset, so the decoders are checked against a second reading of the
// layouts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

using TradeItemBytes = std::array<uint8_t, 27>;

Frame makeTradeRequest(const std::string& name);                                         // 0x1190
Frame makeTradeCode(uint16_t opcode, uint16_t code);                                     // 0x1191, 0x119A, 0x11A8
Frame makeTradeOpened(uint16_t partner, uint16_t tradeValue, const std::string& name, uint16_t value);  // 0x1192
Frame makeTradeOwnItem(uint16_t bagSlot, uint16_t count);                                // 0x1193
Frame makeTradePartnerItem(const TradeItemBytes& item);                                 // 0x1194
Frame makeTradeGold(uint16_t unitId, uint32_t gold);                                     // 0x1195
Frame makeTradeRemoved(uint16_t unitId, uint16_t tradeSlot);                             // 0x1196
Frame makeTradeAccept(uint16_t unitId, int level);                                       // 0x1197, 0x1198
Frame makeTradeOwnCount(uint16_t tradeSlot, uint16_t bagSlot, uint16_t count);           // 0x119B
Frame makeTradePartnerCount(uint16_t tradeSlot, const TradeItemBytes& item);            // 0x119C

struct TradeCompletedWriter {
    uint32_t goldReceived = 0, goldGiven = 0;
    uint16_t unitId = 0;
    std::vector<std::pair<uint16_t, uint16_t>> given;  // (bag slot, count), at most 18
    std::vector<TradeItemBytes> received;
    int announced = -1;  // >= 0 replaces the received count
};
Frame makeTradeCompleted(const TradeCompletedWriter& w);  // 0x1199

struct StorageRecordWriter {
    std::string name;
    uint32_t gold = 0;
    uint32_t word24 = 0;
    uint16_t word28 = 0;
    std::vector<std::pair<int, TradeItemBytes>> items;  // (slot 0-95, item)
};
std::vector<uint8_t> makeStorageRecord(const StorageRecordWriter& w);  // 2624 bytes
// An empty slot's item: serial 0, template 0xffff, no prefixes.
TradeItemBytes emptyTradeItem();
Frame makeStorageOpened(const std::vector<uint8_t>& record, uint16_t session, uint16_t slots, uint16_t feeRate);  // 0x11A7
Frame makeStorageItemMove(uint16_t opcode, uint32_t check, uint16_t inventorySlot, uint16_t storageSlot);  // 0x11BE, 0x11C0
Frame makeStorageGoldMove(uint16_t opcode, uint32_t check, uint32_t amount);                               // 0x11BF, 0x11C1
Frame makeStorageSwap(uint16_t opcode, uint16_t first, uint16_t second, uint32_t check);                   // 0x11C2, 0x11C3

// One frame of every trade and storage message with values near their edges (fuzz seeds).
std::vector<Frame> sampleTradeStorageMessages();

}  // namespace testkit
