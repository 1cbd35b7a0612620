#pragma once
// CTradeData, the state of one player-to-player trade: two sides of 18 offered items (own side
// first), the gold and the accept state of each side, both parties' unit ids and names. The
// server owns the trade: every change arrives as a message and lands here, and every change of
// items, counts or gold clears both accept states. On the own side the template word (+4) of
// an entry holds the bag slot it was offered from and the count byte the offered count; the
// partner side holds the items as the server sent them. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "client/net/messages/trade_storage_messages.h"

constexpr uint16_t kTradeNoEntry = 0xffff;

struct CTradeData {
    ItemInstance own[kTradeSides]{};
    int32_t ownGold = 0;
    uint16_t ownAccept = 0;
    uint16_t ownUnitId = 0xffff;
    char ownName[kTradeNameBytes] = {};
    ItemInstance partner[kTradeSides]{};
    int32_t partnerGold = 0;
    uint16_t partnerAccept = 0;
    uint16_t partnerUnitId = 0xffff;
    char partnerName[kTradeNameBytes] = {};
    int32_t active = 0;
    char partnerNameAgain[kTradeNameBytes] = {};

    // Opens a trade with the partner's unit id and name and the hero's.
    void init(uint16_t partnerUnit, const char* partner, uint16_t ownUnit, const char* ownNameText);
    void clear();
    int addOwnItem(const ItemInstance& entry);
    int addPartnerItem(const ItemInstance& item);
    int setOwnCount(uint16_t index, const ItemInstance& entry);
    int setPartnerCount(uint16_t index, const ItemInstance& item);
    int removeEntry(uint16_t unitId, uint16_t index);
    int setGold(uint16_t unitId, uint32_t amount);
    int setReady(uint16_t unitId);
    int setConfirmed(uint16_t unitId);
    uint16_t findOwnEntry(uint16_t slot) const;
    int hasOwnSlot(uint16_t slot) const;
    // The hero's item of the slot with the offered count; 0 when the slot is not offered.
    int getOfferedItem(uint16_t slot, ItemInstance& out) const;
    int checksum() const;
};
extern CTradeData s_tradeData;

// The own entry of a bag item offered with count: the template word holds the slot, and an
// item whose template says it has extended data keeps its whole stack.
ItemInstance makeOwnTradeEntry(const ItemInstance& bagItem, uint16_t slot, uint16_t count);
// How many of the bag slot's stack the trade offers (0 when none).
int offeredCountOfSlot(uint16_t slot);
