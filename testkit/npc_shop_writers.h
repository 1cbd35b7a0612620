#pragma once
// Writers of the server's NPC dialogue, NPC shop, delivery and quest-slot messages, and of the
// personal shop's owner opening and notices, each field at its own offset, so the decoders
// are checked against a second reading of the layouts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

using ShopItemBytes = std::array<uint8_t, 27>;

// An item of a template and count, with a price in its first u32 (as the shop rows carry it).
ShopItemBytes shopItem(uint16_t templateIndex, uint8_t count, uint32_t priceOrSerial = 0);

// 0x115C; choices NUL-terminated after the main text. `announced` (>= 0) replaces the count.
Frame makeNpcDialog(uint16_t npcIndex, uint16_t valueB, uint16_t valueA, uint16_t kind, const std::string& text,
                    const std::vector<std::string>& choices, int announced = -1);
Frame makeNpcNotice(uint16_t code);  // 0x115D, code at +8
Frame makeNpcDialogClose();          // 0x115E

struct NpcShopWriter {
    uint16_t valueA = 0, valueB = 0;
    bool secondCurrency = false;
    bool formulaPrice = false;
    uint16_t priceFactor = 0;
    uint16_t sellValue = 0;
    uint16_t currencyTemplate = 0xffff;
    bool viewOnly = false, requestFlag = false;
    std::vector<ShopItemBytes> rows;
    int announced = -1;  // >= 0 replaces the count bits
};
Frame makeNpcShop(const NpcShopWriter& w);                                       // 0x115F
Frame makeNpcShopTemplates(const std::vector<uint16_t>& templates, int announced = -1);  // 0x1282
Frame makeNpcDelivery(uint32_t unitPrice, uint8_t flags, uint16_t currency, uint32_t balance,
                      const std::vector<ShopItemBytes>& items, int announced = -1);  // 0x1160
Frame makeNpcBuyResult(uint32_t gold, uint16_t code);                              // 0x1161
Frame makeNpcSale(uint16_t bagSlot, uint16_t count, uint32_t price, uint32_t gold);  // 0x1162
Frame makeNpcShopResult(uint16_t code);                                            // 0x1163
Frame makeQuestWords(const std::array<uint32_t, 6>& words);                        // 0x11A0
struct FlyingEffectWriter {
    uint16_t actor = 0;
    int32_t x = 0, y = 0;
};
Frame makeFlyingEffects(uint16_t mode, const std::vector<FlyingEffectWriter>& entries, int announced = -1);  // 0x11B8
Frame makeQuestSlot(uint16_t slotWord, uint32_t word, uint16_t value);  // 0x11BD

// The personal shop's owner opening (0x1204), the visitor's purchase (0x1208: entry, item,
// price, currency flag, seller) and the owner's sale (0x1209: buyer, entry, price, flag).
Frame makePersonalShopOwnerOpen(uint16_t shopId, uint16_t x, uint16_t y);
Frame makePersonalShopPurchase(uint16_t entry, const ShopItemBytes& item, uint32_t price, uint8_t currency,
                               const std::string& seller);
Frame makePersonalShopSale(const std::string& buyer, uint16_t entry, uint32_t price, uint8_t currency);

// One frame of every message above with values near their edges: the fuzz seeds.
std::vector<Frame> sampleNpcShopMessages();

}  // namespace testkit
