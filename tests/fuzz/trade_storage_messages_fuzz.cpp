// Hostile trade and storage messages through every decoder and, for their own numbers, the
// dispatch with the real trade data, warehouse and hero behind it. The input is one frame
// whose length field is set to the input's size, in a buffer of exactly that size, so a read
// past the frame is caught. A first byte with bit 0 set opens a trade and a storage visit
// first, so the steps behind the handlers are reached. Afterwards the trade's sides stay
// packed, the warehouse keeps to its 96 slots and its carried gold to the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/trade_storage_messages.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

bool ownOpcode(uint16_t op) { return (op >= 0x1190 && op <= 0x119c) || op == 0x11a7 || op == 0x11a8 || (op >= 0x11be && op <= 0x11c3); }

// The trade's entries stay packed: no used entry after an empty one.
void checkPacked(const ItemInstance* side) {
    bool empty = false;
    for (int i = 0; i < kTradeSides; ++i) {
        const bool used = side[i].templateIndex() != 0xffff;
        if (used && empty) std::abort();
        empty = empty || !used;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        registerTradeStorageMessageHandlers();
        installStoragePanel();
        installTradeWindow();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetHero();
    s_hero.m_bagSize = 30;
    s_hero.m_gold = 1999999950;
    resetTradeWindow();
    resetStoragePanel();
    if (data[0] & 1) {
        s_tradeData.init(3, "Mira", 5, "Hero");
        std::vector<uint8_t> record(kStorageRecordBytes, 0);
        s_warehouse.init(record.data(), 1, 40, 500);
        for (int i = 0; i < kStorageSlots; ++i) s_warehouse.storageItem(i)->clear();
    }

    const uint8_t* f = frame.data();
    decodeWith(decodeTradeRequest, f);
    decodeWith(decodeTradeOpen, f);
    decodeWith(decodeTradeWords, f);
    decodeWith(decodeTradePartnerItem, f);
    decodeWith(decodeTradeOwnCount, f);
    decodeWith(decodeTradeCompleted, f);
    decodeWith(decodeStorageOpen, f);
    decodeWith(decodeStorageMove, f);
    uint16_t code;
    decodeTradeCode(f, code);
    const uint16_t opcode = readU16LE(f + 2);
    if (ownOpcode(opcode)) packetHandler(opcode)(f);

    checkPacked(s_tradeData.own);
    checkPacked(s_tradeData.partner);
    if (s_warehouse.slotCount > kStorageSlots) std::abort();
    if (s_warehouse.carriedGold > kCarriedGoldCap && s_warehouse.carriedGold != s_hero.m_gold) std::abort();
    return 0;
}
