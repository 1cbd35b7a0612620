#pragma once
// The player-to-player trade (panel 14) and the storage visit (panel 15): the server's
// messages decoded into plain records (values as sent) and what each one does through the
// panels' steps.
//
// Decoders read only inside the frame: a frame shorter than its fixed part is refused (false,
// logged) and changes nothing; names are copied terminated and cut on a character boundary.
// The server's slot numbers and counts are checked here before any panel sees them.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kTradeNameBytes = 18;
constexpr int kTradeSides = 18;             // entries per side of a trade
constexpr uint16_t kActorSlots = 2048;
constexpr int kStorageRecordBytes = 2624;
constexpr int kStorageSlots = 96;
constexpr uint16_t kNoStorageSession = 0xffff;
constexpr uint32_t kCarriedGoldCap = 2000000000;

// 0x1190: the character that asks for a trade.
struct TradeRequestRecord {
    char name[kTradeNameBytes] = {};
};

// 0x1192: the trade opened with an actor.
struct TradeOpenRecord {
    uint16_t partnerIndex = 0;
    uint16_t tradeValue = 0;  // +8
    char name[kTradeNameBytes] = {};
    uint16_t value = 0;       // +28
};

// 0x1193 (bag slot, count), 0x1195 (actor, gold), 0x1196 (actor, slot), 0x1197/0x1198 (actor).
struct TradeWordsRecord {
    uint16_t first = 0;
    uint16_t second = 0;
    uint32_t gold = 0;
};

// 0x119B: the own offered count changed.
struct TradeOwnCountRecord {
    uint16_t tradeSlot = 0;
    uint16_t bagSlot = 0;
    uint16_t count = 0;
};

// 0x119C: the partner's offered count changed (0x1194 fills only the item).
struct TradePartnerItemRecord {
    uint16_t tradeSlot = 0;
    ItemInstance item{};
};

// 0x1199: the exchange as the server made it.
struct TradeGivenPair {
    uint16_t bagSlot = 0;
    uint16_t count = 0;
};
struct TradeCompletedRecord {
    uint16_t receivedAnnounced = 0;
    uint16_t receivedCount = 0;  // items wholly inside the frame, at most 18
    uint32_t goldReceived = 0;
    uint32_t goldGiven = 0;
    uint16_t unitId = 0;
    uint16_t givenCount = 0;     // pairs before the first bag slot 0xffff
    TradeGivenPair given[kTradeSides];
    ItemInstance received[kTradeSides];
};

// 0x11A7: the storage visit opened.
struct StorageOpenRecord {
    const uint8_t* record = nullptr;  // the 2624 bytes, inside the frame
    uint16_t sessionId = 0;
    uint16_t slotCount = 0;  // cut to 96
    uint16_t feeRate = 0;
};

// 0x11BE-0x11C3: a storage move echoed with the server's checksum. For the item moves a is
// the inventory slot and b the storage slot; for the swaps a and b are the two slots; for
// the gold moves the amount.
struct StorageMoveRecord {
    uint16_t opcode = 0;
    uint32_t check = 0;
    uint16_t a = 0, b = 0;
    uint32_t amount = 0;
};

bool decodeTradeRequest(const uint8_t* frame, TradeRequestRecord& out);            // 0x1190
bool decodeTradeCode(const uint8_t* frame, uint16_t& code);                        // 0x1191, 0x119A, 0x11A8
bool decodeTradeOpen(const uint8_t* frame, TradeOpenRecord& out);                  // 0x1192
bool decodeTradeWords(const uint8_t* frame, TradeWordsRecord& out);                // 0x1193, 0x1195-0x1198
bool decodeTradePartnerItem(const uint8_t* frame, TradePartnerItemRecord& out);    // 0x1194, 0x119C
bool decodeTradeOwnCount(const uint8_t* frame, TradeOwnCountRecord& out);          // 0x119B
bool decodeTradeCompleted(const uint8_t* frame, TradeCompletedRecord& out);        // 0x1199
bool decodeStorageOpen(const uint8_t* frame, StorageOpenRecord& out);              // 0x11A7
bool decodeStorageMove(const uint8_t* frame, StorageMoveRecord& out);              // 0x11BE-0x11C3

// The line texts of 0x1191 and the storage results of 0x11A8 by code; 0 for none.
int tradeResultText(uint16_t code);
int storageResultText(uint16_t code);

// What the messages do above the network: panels 14 and 15. Filled by the panels when they
// install (and by tests); an empty entry skips its step. Steps returning int give 0 when the
// message cannot be applied.
struct TradeStorageServices {
    // The trade data and window.
    bool (*tradeActive)() = nullptr;
    // The actor's name, for the open message's check (index below 2048, actor live).
    const char* (*actorName)(uint16_t index) = nullptr;
    void (*tradeRequest)(const TradeRequestRecord&) = nullptr;  // onTradeRequest
    // openTradeWindow: 1 when the window opened; 0 when the open panel refused to close.
    int (*openTrade)(const TradeOpenRecord&) = nullptr;
    int (*ownItemAdded)(uint16_t bagSlot, uint16_t count) = nullptr;
    int (*partnerItemAdded)(const ItemInstance& item) = nullptr;
    int (*goldChanged)(uint16_t unitId, uint32_t gold) = nullptr;
    int (*itemRemoved)(uint16_t unitId, uint16_t tradeSlot) = nullptr;
    int (*acceptChanged)(uint16_t unitId, int level) = nullptr;
    int (*ownCountChanged)(const TradeOwnCountRecord&) = nullptr;
    int (*partnerCountChanged)(const TradePartnerItemRecord&) = nullptr;
    void (*tradeCompleted)(const TradeCompletedRecord&) = nullptr;  // onTradeCompleted
    // 1 while the trade window is the open panel.
    int (*tradeWindowOpen)() = nullptr;
    void (*closeTradeWindow)() = nullptr;
    // The warehouse and the storage panel.
    // openStorage: 1 when the storage opened; 0 when the open panel refused to close.
    int (*openStorage)(const StorageOpenRecord&) = nullptr;
    void (*storageResultArrived)() = nullptr;  // the confirm no longer waits
    void (*endWarehouseSession)() = nullptr;   // cWarehouse::endSession
    void (*commitWarehouse)() = nullptr;       // cWarehouse::commit
    int (*applyStorageMove)(const StorageMoveRecord&) = nullptr;
    void (*endStorageSession)() = nullptr;
};
extern TradeStorageServices s_tradeStorageServices;
void resetTradeStorageServices();

void registerTradeStorageMessageHandlers();
