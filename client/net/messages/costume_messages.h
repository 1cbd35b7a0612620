#pragma once
// The costume messages decoded into plain records (values as sent): the shop's list
// (0x12a0) and purchase result (0x12a1), the costume bag (0x12a2) and the wear result
// (0x12a3). Their requests (0x10ca-0x10cd) are CAgent builders. A frame shorter than its
// layout is logged and decodes to nothing; lists are cut to what the frame holds.
#include <cstdint>

constexpr int kCostumeShopListCapacity = 64;
constexpr int kCostumeBagSlots = 30;
constexpr uint16_t kNoCostumeItem = 0xffff;

struct CostumeListMessage {
    int32_t balance = -1;                        // GEM
    uint16_t announced = 0;                      // the count as sent
    uint16_t count = 0;                          // entries kept: at most 64, all inside the frame
    uint16_t items[kCostumeShopListCapacity] = {};
};
struct CostumeBoughtMessage {
    uint8_t result = 0;                          // nonzero: bought
    int32_t balance = -1;                        // negative: unchanged
    uint16_t value = 0;
};
struct CostumeBagMessage {
    uint16_t announced = 0;
    uint16_t count = 0;                          // at most 30
    uint16_t items[kCostumeBagSlots] = {};
    uint8_t firstBytes[kCostumeBagSlots] = {};
    uint8_t secondBytes[kCostumeBagSlots] = {};
    uint16_t worn[2] = {kNoCostumeItem, kNoCostumeItem};  // main, appearance
    uint8_t wornSlot[2] = {};
};
struct CostumeWearMessage {
    uint8_t result = 0;                          // 0: failed
    uint8_t index = 0;                           // 0 main, 1 appearance
    uint16_t item = kNoCostumeItem;              // 0xffff: taken off
    uint8_t slotByte = 0;
};

constexpr uint32_t kCostumeListHead = 12;
constexpr uint32_t kCostumeBoughtSize = 13;
constexpr uint32_t kCostumeBagSize = 134;
constexpr uint32_t kCostumeWearSize = 13;

bool decodeCostumeList(const uint8_t* frame, CostumeListMessage& out);      // 0x12a0
bool decodeCostumeBought(const uint8_t* frame, CostumeBoughtMessage& out);  // 0x12a1
bool decodeCostumeBag(const uint8_t* frame, CostumeBagMessage& out);        // 0x12a2
bool decodeCostumeWear(const uint8_t* frame, CostumeWearMessage& out);      // 0x12a3
